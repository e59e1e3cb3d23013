// bench_measure: runs commands several times and says for each its best and
// median wall time, its CPU time and its peak memory (max RSS), one line a
// command, so that bench/run.sh can put commands side by side.
//
//   bench_measure [-n RUNS] [-o OUT] -l LABEL -- COMMAND [ARGS...] [';' -l LABEL -- ...]
//
// Several commands are run in rounds, each once a round in turn (the first
// of a round moves along), so that a change in the machine's load falls on
// all of them alike. The command's standard output goes to OUT (default
// /dev/null). The line printed for each:
//   LABEL best_ms median_ms cpu_ms max_rss_kb status ratio
// where ratio is the median over the rounds of its wall time over the first
// command's wall time in the same round (1 for the first command).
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

struct Command {
  std::string label = "command";
  std::vector<char*> argv;  // NULL-terminated
  std::vector<Run> runs;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

int usage() {
  std::fprintf(stderr,
               "usage: bench_measure [-n RUNS] [-o OUT] -l LABEL -- COMMAND... [';' -l LABEL -- COMMAND...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 10;
  const char* out = "/dev/null";
  std::vector<Command> commands;
  int i = 1;
  for (; i < argc; ++i) {
    if (std::strcmp(argv[i], "-n") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      out = argv[++i];
    } else {
      break;
    }
  }
  while (i < argc) {
    Command c;
    if (std::strcmp(argv[i], "-l") == 0 && i + 1 < argc) {
      c.label = argv[i + 1];
      i += 2;
    }
    if (i >= argc || std::strcmp(argv[i], "--") != 0) return usage();
    for (++i; i < argc && std::strcmp(argv[i], ";") != 0; ++i) c.argv.push_back(argv[i]);
    if (c.argv.empty()) return usage();
    c.argv.push_back(nullptr);
    commands.push_back(std::move(c));
    if (i < argc) ++i;  // the ';'
  }
  if (commands.empty()) return usage();

  const size_t n = commands.size();
  for (int round = 0; round < runs; ++round) {
    for (size_t k = 0; k < n; ++k) {
      Command& c = commands[(k + static_cast<size_t>(round)) % n];
      c.runs.push_back(run_once(c.argv.data(), out));
    }
  }
  for (const Command& c : commands) {
    std::vector<double> walls, ratios;
    double best_cpu = 1e300;
    long rss = 0;
    int status = 0;
    for (size_t r = 0; r < c.runs.size(); ++r) {
      walls.push_back(c.runs[r].wall_ms);
      ratios.push_back(c.runs[r].wall_ms / commands[0].runs[r].wall_ms);
      best_cpu = std::min(best_cpu, c.runs[r].cpu_ms);
      rss = std::max(rss, c.runs[r].max_rss_kb);
      if (c.runs[r].status != 0) status = c.runs[r].status;
    }
    std::printf("%s %.2f %.2f %.2f %ld %d %.3f\n", c.label.c_str(),
                *std::min_element(walls.begin(), walls.end()), median(walls), best_cpu, rss,
                status, median(ratios));
  }
  return 0;
}
