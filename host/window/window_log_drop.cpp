// The window when the program found no call log: under the program's own
// message it says, in English and Japanese, that a log may be dropped on it,
// and a TELFEE.TEL dropped there is the log to start the program again on.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "host/printable.h"
#include "host/window/sdl_library.h"
#include "host/window/window.h"
#include "pc98/charset.h"
#include "pc98/console.h"

namespace host {
namespace {

// Under the program's message, in the console's cyan.
constexpr const char* kNoLogLines =
    "\r\n\x1b[36m"
    "No call log (TELFEE.TEL) was found. Drop your TELFEE.TEL on this window\r\n"
    "to read it, or press a key to close.\r\n"
    "\r\n"
    "通話記録（TELFEE.TEL）が見つかりません。このウィンドウに\r\n"
    "TELFEE.TELをドロップすると読み込みます。キーを押すと閉じます。\r\n"
    "\x1b[0m";

// UTF-8 through the machine's console, as Shift-JIS.
void console_text(const std::string& utf8) {
  const std::string bytes = pc98::utf8_to_sjis(utf8);
  pc98::console_write(bytes.data(), bytes.size());
}

// Why a dropped file cannot be the log; empty when it can.
std::string why_not_a_log(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "it is not there";
  if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  if (::access(path.c_str(), R_OK) != 0) return "it cannot be read";
  return {};
}

}  // namespace

void WindowFrontEnd::take_drop(char* file) {
  if (file == nullptr) return;
  const std::string path = file;
  sdl().free(file);
  if (!taking_drops_ || !dropped_.empty()) return;
  const std::string why = why_not_a_log(path);
  if (why.empty()) {
    dropped_ = path;
    return;
  }
  console_text("\x1b[33m" + printable(path) + ": " + why + "\x1b[0m\r\n");
  present();
}

std::string WindowFrontEnd::wait_for_log(int status) {
  if (!started_) return {};
  console_text(kNoLogLines);
  taking_drops_ = true;
  dropped_.clear();
  hold_after_end(status);
  taking_drops_ = false;
  std::string path;
  path.swap(dropped_);
  return path;
}

}  // namespace host
