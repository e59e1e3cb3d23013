// A catchable signal while the machine writes a file: the new file is
// removed, the old one stays, and the process still ends by the signal.
#include "host/ending_signals.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pc98/dos_path.h"
#include "pc98/libc.h"
#include "pc98/machine.h"
#include "tests/support/child_wait.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
namespace libc = pc98::libc;

TEST(EndingSignals, AFileBeingWrittenIsRemovedAndTheOldOneStays) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE}) {
    SCOPED_TRACE(sig);
    test_support::ScratchDir scratch("rk98sig");
    const std::string dir = scratch.str();
    std::ofstream(dir + "/SUMMARY.DAT") << "old";
    const pid_t pid = ::fork();
    if (pid == 0) {
      std::signal(sig, SIG_DFL);
      host::install_ending_signal_handlers();
      pc98::machine_reset();
      pc98::map_drive('A', dir);
      libc::FILE* f = libc::fopen("A:\\SUMMARY.DAT", "w");
      if (f == nullptr) ::_exit(10);
      libc::fputs("half of a new file", f);
      libc::fflush(f);
      std::raise(sig);
      ::_exit(11);  // not reached: the signal ends the process
    }
    const int wstatus = test_support::wait_child(pid, 30, "the writing child");
    ASSERT_NE(wstatus, -1);
    ASSERT_TRUE(WIFSIGNALED(wstatus)) << wstatus;
    EXPECT_EQ(WTERMSIG(wstatus), sig);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"SUMMARY.DAT"});
    std::ifstream in(dir + "/SUMMARY.DAT");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
  }
}

}  // namespace
