// Screen dumps into host files, and the failures a run has to report.
#include "host/screen_dump.h"

#include <fstream>

#include "pc98/screen.h"
#include "pc98/screen_text.h"

namespace host {
namespace {

struct Dumps {
  std::vector<std::string> unsaid;
  bool failed = false;
};
Dumps& dumps() {
  static Dumps d;
  return d;
}

bool write_bytes_file(const std::string& host_path, const std::string& bytes) {
  std::ofstream f(host_path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  f.close();
  return !f.fail();
}

}  // namespace

bool take_screen_dump(KeyStep::Kind kind, const std::string& host_path) {
  const bool written = kind == KeyStep::Kind::kScreenPng
                           ? pc98::write_screen_png(host_path)
                           : write_bytes_file(host_path, pc98::screen_text_utf8());
  if (!written) {
    dumps().unsaid.push_back(host_path);
    dumps().failed = true;
  }
  return written;
}

std::vector<std::string> unsaid_dump_failures() {
  std::vector<std::string> out;
  out.swap(dumps().unsaid);
  return out;
}

bool a_dump_failed() { return dumps().failed; }

void reset_screen_dumps() { dumps() = Dumps{}; }

}  // namespace host
