// Whole-program runs and the files around them.
#include "tests/e2e/run_program.h"

#include "tests/support/proc_state.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace e2e {

// Splits at each newline, trims each piece, then joins again, so "a  \n\n \n" becomes "a\n" and a
// screen of blanks alone becomes the empty string.
std::string without_trailing_blanks(const std::string& screen) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < screen.size()) {
    size_t end = screen.find('\n', from);
    // A last line without a newline runs to the end of the text; from then passes the size and the
    // loop stops.
    if (end == std::string::npos) end = screen.size();
    std::string line = screen.substr(from, end - from);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
    from = end + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

std::string read_file(const std::string& path) {
  // A file that cannot be opened reads as an empty string, just as an empty file does.
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
  // The directory is iterated in no specified order; sorting lets a test compare the names with a
  // fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

bool tty_waits_for_key(pid_t pid) {
  const std::optional<test_support::PollWait> wait = test_support::poll_wait(pid);
  // The descriptor count alone tells the two waits apart; no poll found gives false.
  return wait && wait->descriptors == 2;
}

std::optional<long> tty_waits_for_more(pid_t pid) {
  const std::optional<test_support::PollWait> wait = test_support::poll_wait(pid);
  if (!wait || wait->descriptors != 1) return std::nullopt;
  return wait->limit_ms;
}

ProcessResult run_process(ProcessRequest request) {
  // The request is a by-value copy, so the caller's own unset list stays as it was.
  request.unset.push_back("TELFEE");
  return test_support::run_process(request);
}

ProcessResult run_headless(const std::string& binary, const std::string& keys,
                           const std::vector<std::string>& args, const std::string& cwd) {
  ProcessRequest request;
  request.binary = binary;
  request.args = {"--display=headless", "--keys=" + keys};
  request.args.insert(request.args.end(), args.begin(), args.end());
  request.cwd = cwd;
  // Qualified because ProcessRequest belongs to test_support: argument-dependent lookup would
  // consider that namespace's run_process too.
  return e2e::run_process(request);
}

}  // namespace e2e
