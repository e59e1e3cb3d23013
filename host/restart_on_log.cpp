// The program started again on a call log given after it found none.
#include "host/restart_on_log.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "host/exit_status.h"
#include "pc98/libc_host.h"

namespace host {

bool ended_for_want_of_a_log(int status) {
  return status == exit_status::kProgramError && !pc98::libc::opened_a_file_for_reading();
}

std::vector<std::string> words_with_log(int argc, char** argv, const std::string& log) {
  std::vector<std::string> words;
  words.emplace_back(argc > 0 && argv[0] != nullptr ? argv[0] : "");
  words.push_back("--log=" + log);
  for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
  return words;
}

std::string restart_on_log(int argc, char** argv, const std::string& log) {
  std::vector<std::string> words = words_with_log(argc, argv, log);
  std::vector<char*> pointers;
  for (std::string& w : words) pointers.push_back(w.data());
  pointers.push_back(nullptr);
  // This very executable, whatever the path it was started under.
  char self[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  const std::string program = n > 0 ? std::string(self, static_cast<size_t>(n)) : words[0];
  ::execv(program.c_str(), pointers.data());
  return "cannot start again on " + log + ": " + std::strerror(errno);
}

}  // namespace host
