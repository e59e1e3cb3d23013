// Processes for tests: everything the child needs is made before the fork
// (only async-signal-safe calls follow it); the wait is bounded on the
// monotonic clock.
#include "tests/support/process.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "tests/support/scratch_dir.h"

extern char** environ;

namespace test_support {
namespace {

std::string file_bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A copy of an executable that the user nobody may run, in a directory of
// its own: the tree it was built in may lie where only root can reach (a
// home directory of mode 0700). Removed when it goes.
class ExecutableCopy {
 public:
  explicit ExecutableCopy(const std::string& binary) : dir_("rk98exe") {
    std::error_code ec;
    std::filesystem::permissions(dir_.path(), std::filesystem::perms(0755), ec);
    path_ = dir_ / std::filesystem::path(binary).filename().string();
    if (!std::filesystem::copy_file(binary, path_, ec)) path_.clear();
  }
  const std::string& path() const { return path_; }

 private:
  ScratchDir dir_;
  std::string path_;
};

// The words of a child's argv and environment, owned until the exec.
struct ChildWords {
  std::vector<std::string> argv_words, env_words;
  std::vector<char*> argv, envp;

  explicit ChildWords(const ProcessRequest& request) {
    argv_words.push_back(request.argv0.empty() ? request.binary : request.argv0);
    argv_words.insert(argv_words.end(), request.args.begin(), request.args.end());
    auto named = [](const char* word, const std::string& name) {
      return std::strncmp(word, name.c_str(), name.size()) == 0 && word[name.size()] == '=';
    };
    auto replaced = [&](const char* word) {
      for (const std::string& name : request.unset)
        if (named(word, name)) return true;
      for (const auto& [name, value] : request.env)
        if (named(word, name)) return true;
      return false;
    };
    for (char** e = environ; *e != nullptr; ++e)
      if (!replaced(*e)) env_words.emplace_back(*e);
    for (const auto& [name, value] : request.env) env_words.push_back(name + "=" + value);
    for (std::string& w : argv_words) argv.push_back(w.data());
    argv.push_back(nullptr);
    for (std::string& w : env_words) envp.push_back(w.data());
    envp.push_back(nullptr);
  }
};

// Opens path onto descriptor fd in the child ("" leaves fd as it is).
bool redirect(const std::string& path, int flags, int fd) {
  if (path.empty()) return true;
  const int opened = ::open(path.c_str(), flags, 0600);
  if (opened < 0) return false;
  if (opened != fd) {
    if (::dup2(opened, fd) < 0) return false;
    ::close(opened);
  }
  return true;
}

pid_t launch(const ProcessRequest& request, const std::string& binary, const Redirects& r, bool drop_root) {
  ChildWords words(request);
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  // The child: the descriptor handed on first, before a redirect may take its number.
  if (r.fd3 >= 0 && r.fd3 != 3) {
    if (::dup2(r.fd3, 3) < 0) ::_exit(126);
    ::close(r.fd3);
  }
  if (!redirect(r.in, O_RDONLY, 0) || !redirect(r.out, O_WRONLY | O_CREAT | O_TRUNC, 1) ||
      !redirect(r.err, O_WRONLY | O_CREAT | O_TRUNC, 2))
    ::_exit(126);
  if (drop_root && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
    ::_exit(126);
  if (!request.cwd.empty() && ::chdir(request.cwd.c_str()) != 0) ::_exit(126);
  for (int fd : request.closed) ::close(fd);
  if (request.address_space_kb > 0) {
    const rlim_t bytes = static_cast<rlim_t>(request.address_space_kb) * 1024;
    const rlimit limit{bytes, bytes};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
  }
  ::execvpe(binary.c_str(), words.argv.data(), words.envp.data());
  ::_exit(127);
}

long now_ms() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

int exit_status(int wstatus) {
  if (wstatus == -1) return -1;
  if (WIFEXITED(wstatus)) return WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) return 128 + WTERMSIG(wstatus);
  return -1;
}

pid_t start_process(const ProcessRequest& request, const Redirects& redirects) {
  return launch(request, request.binary, redirects, false);
}

ProcessResult run_process(const ProcessRequest& request) {
  ScratchDir capture("rk98run");
  Redirects r;
  r.out = capture / "stdout";
  r.err = capture / "stderr";
  if (!request.input.empty()) {
    r.in = capture / "stdin";
    std::ofstream in(r.in, std::ios::binary);
    in.write(request.input.data(), static_cast<std::streamsize>(request.input.size()));
  }
  const bool drop_root = request.as_nobody && ::geteuid() == 0;
  std::optional<ExecutableCopy> copy;
  if (drop_root) copy.emplace(request.binary);  // (the capture files are opened before root is dropped)
  const pid_t pid = launch(request, drop_root ? copy->path() : request.binary, r, drop_root);
  ProcessResult result;
  if (pid < 0) return result;
  int wstatus = 0;
  struct rusage usage {};
  const long deadline = now_ms() + request.timeout_seconds * 1000L;
  for (;;) {
    const pid_t done = ::wait4(pid, &wstatus, WNOHANG, &usage);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return result;
    if (now_ms() >= deadline && !result.timed_out) {
      result.timed_out = true;
      ::kill(pid, SIGKILL);
    }
    ::usleep(2000);
  }
  result.max_rss_kb = usage.ru_maxrss;
  result.status = exit_status(wstatus);
  result.out = file_bytes(r.out);
  result.err = file_bytes(r.err);
  return result;
}

}  // namespace test_support
