// bench_measure: runs a command several times and says its best and median
// wall time, its CPU time and its peak memory (max RSS), as one line a
// command, so that bench/run.sh can put commands side by side.
//
//   bench_measure [-n RUNS] [-o OUT] [-l LABEL] -- COMMAND [ARGS...]
//
// The command's standard output goes to OUT (default /dev/null). The line
// printed: LABEL best_ms median_ms cpu_ms max_rss_kb status
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Run {
  double wall_ms;
  double cpu_ms;
  long max_rss_kb;
  int status;
};

Run run_once(char** argv, const char* out_path) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) {
    std::perror("fork");
    std::exit(2);
  }
  if (pid == 0) {
    const int fd = ::open(out_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::close(fd);
    }
    ::execvp(argv[0], argv);
    std::perror(argv[0]);
    ::_exit(127);
  }
  int status = 0;
  struct rusage ru {};
  if (::wait4(pid, &status, 0, &ru) < 0) {
    std::perror("wait4");
    std::exit(2);
  }
  const auto end = std::chrono::steady_clock::now();
  Run r;
  r.wall_ms = std::chrono::duration<double, std::milli>(end - start).count();
  r.cpu_ms = (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 +
             (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
  r.max_rss_kb = ru.ru_maxrss;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 10;
  const char* out = "/dev/null";
  std::string label = "command";
  int i = 1;
  for (; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      ++i;
      break;
    }
    if (std::strcmp(argv[i], "-n") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      out = argv[++i];
    } else if (std::strcmp(argv[i], "-l") == 0 && i + 1 < argc) {
      label = argv[++i];
    } else {
      std::fprintf(stderr, "usage: bench_measure [-n RUNS] [-o OUT] [-l LABEL] -- COMMAND...\n");
      return 2;
    }
  }
  if (i >= argc) {
    std::fprintf(stderr, "bench_measure: no command\n");
    return 2;
  }
  std::vector<Run> all;
  for (int k = 0; k < runs; ++k) all.push_back(run_once(argv + i, out));
  std::vector<double> walls;
  double best_cpu = 1e300;
  long rss = 0;
  int status = 0;
  for (const Run& r : all) {
    walls.push_back(r.wall_ms);
    best_cpu = std::min(best_cpu, r.cpu_ms);
    rss = std::max(rss, r.max_rss_kb);
    if (r.status != 0) status = r.status;
  }
  std::sort(walls.begin(), walls.end());
  std::printf("%s %.2f %.2f %.2f %ld %d\n", label.c_str(), walls.front(), walls[walls.size() / 2],
              best_cpu, rss, status);
  return 0;
}
