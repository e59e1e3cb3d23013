// Screen dumps into host files, and the failures a run has to report.
#include "host/screen_dump.h"

#include <sys/stat.h>

#include "host/own_file.h"
#include "host/png.h"
#include "pc98/screen_text.h"

namespace host {
namespace {

// What the run's dumps share. The lines in unsaid are handed out once, while failed stays set
// after that, so the exit status can still depend on it.
struct Dumps {
  std::vector<std::string> unsaid;
  bool failed = false;
  std::FILE* out = stdout;
};
Dumps& dumps() {
  static Dumps d;
  return d;
}

// The flush is part of the test: fwrite may only fill the stream's buffer, and a full disk would
// then show up after the dump had been counted as written.
bool write_standard_output(const std::string& bytes) {
  std::FILE* out = dumps().out;
  return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
}

}  // namespace

std::string dump_target_refusal(const std::string& host_path) {
  if (host_path == kDumpToStandardOutput) return "";
  struct stat st {};
  // lstat looks at the name itself, so a link is refused even when it leads to a regular file.
  if (::lstat(host_path.c_str(), &st) != 0) return "";  // none yet, or the write says why
  const char* kind = S_ISREG(st.st_mode)   ? nullptr
                     : S_ISLNK(st.st_mode) ? "a link"
                     : S_ISDIR(st.st_mode) ? "a directory"
                     : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                     : S_ISFIFO(st.st_mode) ? "a FIFO"
                     : S_ISSOCK(st.st_mode) ? "a socket"
                                            : "not a regular file";
  if (kind == nullptr) return "";
  return "cannot write " + host_path + ": it is " + kind + ", and a dump replaces only a regular file";
}

bool check_dump_targets(const std::vector<std::string>& named, const KeyScript& keys,
                        std::string& error) {
  for (const std::string& path : named) {
    error = dump_target_refusal(path);
    if (!error.empty()) return false;
  }
  // Steps are read by taking them off the front, so a copy is used up and the caller's script
  // keeps its steps.
  KeyScript copy(keys);
  for (; !copy.empty(); copy.pop_front()) {
    const KeyStep& step = copy.front();
    if (step.kind == KeyStep::Kind::kKey) continue;
    error = dump_target_refusal(step.path);
    if (!error.empty()) return false;
  }
  return true;
}

bool take_screen_dump(KeyStep::Kind kind, const std::string& host_path) {
  // Checked again when written: the name may have been given to something
  // else since the run started.
  std::string refusal = dump_target_refusal(host_path);
  bool written = false;
  if (refusal.empty()) {
    std::string bytes;
    // The text branch sets bytes and then yields true through the comma operator; only the PNG can
    // fail to be made.
    const bool made = kind == KeyStep::Kind::kScreenPng ? screen_png(bytes)
                                                        : (bytes = pc98::screen_text_utf8(), true);
    written = made && (host_path == kDumpToStandardOutput ? write_standard_output(bytes)
                                                          : write_whole(host_path, bytes));
    // Reached only with an empty refusal, so a reason found by the target check is never
    // overwritten.
    if (!written) refusal = "cannot write " + (host_path == kDumpToStandardOutput ? "standard output" : host_path);
  }
  if (!written) {
    dumps().unsaid.push_back(refusal);
    dumps().failed = true;
  }
  return written;
}

std::vector<std::string> unsaid_dump_failures() {
  std::vector<std::string> out;
  // The swap leaves the kept list empty, so a second call returns only failures added since.
  out.swap(dumps().unsaid);
  return out;
}

bool a_dump_failed() { return dumps().failed; }

void reset_screen_dumps(std::FILE* standard_output) {
  // This also puts out back to stdout, so the caller's stream has to be set after it.
  dumps() = Dumps{};
  dumps().out = standard_output;
}

}  // namespace host
