// Whole-program runs: fork, change directory, redirect, exec, wait (with the
// child's peak memory).
#include "tests/e2e/run_program.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

extern char** environ;

namespace e2e {

std::string read_file(const std::string& path) {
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
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// A copy of an executable that the user nobody may run, in a directory of
// its own: the tree it was built in may lie where only root can reach (a
// home directory of mode 0700). Removed when it goes.
class ExecutableCopy {
 public:
  explicit ExecutableCopy(const std::string& binary) {
    char pattern[] = "/tmp/rk98exe_XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return;
    dir_ = pattern;
    std::error_code ec;
    std::filesystem::permissions(dir_, std::filesystem::perms(0755), ec);
    path_ = dir_ + "/" + std::filesystem::path(binary).filename().string();
    if (!std::filesystem::copy_file(binary, path_, ec)) path_.clear();
  }
  ~ExecutableCopy() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  ExecutableCopy(const ExecutableCopy&) = delete;
  ExecutableCopy& operator=(const ExecutableCopy&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string dir_, path_;
};

}  // namespace

ProcessResult run_process(const ProcessRequest& request, const std::string& capture_dir) {
  const std::string out_path = capture_dir + "/stdout.capture";
  const std::string err_path = capture_dir + "/stderr.capture";
  const bool drop_root = request.as_nobody && ::geteuid() == 0;
  std::optional<ExecutableCopy> copy;
  if (drop_root) copy.emplace(request.binary);
  const std::string binary = drop_root ? copy->path() : request.binary;

  // Everything the child needs is made before the fork.
  std::vector<std::string> words{request.argv0};
  words.insert(words.end(), request.args.begin(), request.args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_words;
  auto replaced = [&](const char* word) {
    if (std::strncmp(word, "TELFEE=", 7) == 0) return true;
    for (const auto& [name, value] : request.env)
      if (std::strncmp(word, name.c_str(), name.size()) == 0 && word[name.size()] == '=') return true;
    return false;
  };
  for (char** e = environ; *e != nullptr; ++e)
    if (!replaced(*e)) env_words.emplace_back(*e);
  for (const auto& [name, value] : request.env) env_words.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& w : env_words) envp.push_back(w.data());
  envp.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) ::_exit(126);
    if (drop_root && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
      ::_exit(126);
    if (::chdir(request.cwd.c_str()) != 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    for (int fd : request.closed) ::close(fd);
    if (request.address_space_kb > 0) {
      const rlimit limit{static_cast<rlim_t>(request.address_space_kb) * 1024,
                         static_cast<rlim_t>(request.address_space_kb) * 1024};
      if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
    }
    ::execve(binary.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ProcessResult r;
  if (pid < 0) return r;
  // A run that does not end in time is killed: a hang fails its test
  // instead of the whole suite.
  int wstatus = 0;
  struct rusage usage {};
  // (The clock is read in seconds through <ctime>: <chrono>'s literals
  // do not compile in the program's character set.)
  auto now = [] {
    timespec t {};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec;
  };
  const time_t deadline = now() + request.timeout_seconds;
  for (;;) {
    const pid_t done = ::wait4(pid, &wstatus, WNOHANG, &usage);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return r;
    if (now() >= deadline && !r.timed_out) {
      r.timed_out = true;
      ::kill(pid, SIGKILL);
    }
    ::usleep(2000);
  }
  r.max_rss_kb = usage.ru_maxrss;
  if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
  else if (WIFSIGNALED(wstatus)) r.status = 128 + WTERMSIG(wstatus);
  r.out = read_file(out_path);
  r.err = read_file(err_path);
  return r;
}

ProcessResult run_headless(const std::string& binary, const std::string& keys,
                           const std::vector<std::string>& args, const std::string& cwd,
                           const std::string& capture_dir) {
  ProcessRequest request;
  request.binary = binary;
  request.argv0 = binary;
  request.args = {"--display=headless", "--keys=" + keys};
  request.args.insert(request.args.end(), args.begin(), args.end());
  request.cwd = cwd;
  return run_process(request, capture_dir);
}

}  // namespace e2e
