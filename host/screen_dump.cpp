// Screen dumps into host files, and the failures a run has to report.
#include "host/screen_dump.h"

#include "host/own_file.h"
#include "host/png.h"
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

}  // namespace

bool take_screen_dump(KeyStep::Kind kind, const std::string& host_path) {
  const bool written = kind == KeyStep::Kind::kScreenPng
                           ? write_screen_png(host_path)
                           : write_whole(host_path, pc98::screen_text_utf8());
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
