// Screen dumps into host files.
#include "host/screen_dump.h"

#include <fstream>

#include "pc98/screen.h"
#include "pc98/screen_text.h"

namespace host {

bool write_bytes_file(const std::string& host_path, const std::string& bytes) {
  std::ofstream f(host_path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  f.close();
  return !f.fail();
}

bool write_screen_text_file(const std::string& host_path) {
  return write_bytes_file(host_path, pc98::screen_text_utf8());
}

bool write_screen_png_file(const std::string& host_path) {
  return pc98::write_screen_png(host_path);
}

}  // namespace host
