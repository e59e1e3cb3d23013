// What the terminal front end sends a terminal that shows pictures, read
// from the pseudo-terminal's other side: one picture a changed screen, none
// for a key that changes nothing, and the picture where it is centred.
// The pictures also tell, byte-exactly, when a key moved the menu: so the
// keys a terminal sends slowly, pasted, or its late answers are tried here,
// as is a terminal whose description is not installed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/support/child_wait.h"

namespace {

namespace fs = std::filesystem;

class PictureStream : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/rk98s_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::copy_file(std::string(TEST_SOURCE_DIR) + "/TELFEE.TEL", root_ + "/TELFEE.TEL");
  }
  void TearDown() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
    fs::remove_all(root_);
  }

  // The program on a terminal of 110 x 34 cells of 6 x 13 dots; under_shell:
  // started by a shell that stays after it (which then says "ended" and
  // sleeps), as a person runs it, rather than as the terminal's first process.
  void start(const std::string& graphics, const std::string& term = "xterm", bool under_shell = false) {
    struct winsize size {};
    size.ws_col = 110;
    size.ws_row = 34;
    size.ws_xpixel = 660;
    size.ws_ypixel = 442;
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      if (::chdir(root_.c_str()) != 0) ::_exit(126);
      ::setenv("TERM", term.c_str(), 1);
      const std::string binary = std::string(RUKOSA_BUILD_DIR) + "/rukosa98p";
      if (under_shell)
        ::execl("/bin/sh", "sh", "-c", "\"$0\" \"$@\"; echo ended $?; exec sleep 30", binary.c_str(),
                "--display=tty", graphics.c_str(), "--ambiguous=narrow", "--date=1996-03-20", "3",
                static_cast<char*>(nullptr));
      ::execl(binary.c_str(), binary.c_str(), "--display=tty", graphics.c_str(),
              "--ambiguous=narrow", "--date=1996-03-20", "3", static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }

  // Reads what the program writes until want appears want_count times in
  // all it wrote, or it goes quiet for a while after that.
  void read_until(const std::string& want, size_t want_count) {
    for (int i = 0; i < 3000 && count(want) < want_count; ++i) read_some(10);
  }
  void read_quiet() {  // until nothing has come for 300 ms
    while (read_some(300)) {
    }
  }
  bool read_some(int timeout_ms) {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) return false;
    char buffer[65536];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    out_.append(buffer, static_cast<size_t>(n));
    return true;
  }
  size_t count(const std::string& s) const {
    size_t n = 0;
    for (size_t at = out_.find(s); at != std::string::npos; at = out_.find(s, at + 1)) ++n;
    return n;
  }
  void type(const std::string& bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Escape ends the menu. It is typed again while the program has not ended
  // (a key that comes while the program redraws may go with the flush that
  // follows), and what the program writes is read meanwhile, so that it
  // never waits on a full terminal. Its exit status, or -1 when it has not
  // ended within 30 s (TearDown kills it then).
  int escape_and_wait() {
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 600 && !ended; ++i) {
      const char escape = '\x1b';
      if (i % 10 == 0 && ::write(master_, &escape, 1) != 1) break;
      read_some(50);
      ended = ::waitpid(pid_, &status, WNOHANG) == pid_;
    }
    if (!ended) ended = ::waitpid(pid_, &status, WNOHANG) == pid_;
    if (!ended) {
      ADD_FAILURE() << "the program did not end after Escape";
      return -1;
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The exit status of a run that ends by itself; -1 when it has not ended
  // within a minute (it is killed then).
  int wait_exit() {
    const int status = test_support::wait_child(pid_, 60, "rukosa98p");
    pid_ = -1;
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string root_, out_;
  pid_t pid_ = -1;
  int master_ = -1;
};

TEST_F(PictureStream, SixelOnlyForAChangedScreen) {
  start("--graphics=sixel");
  const std::string sixel = "\x1bP0;1;0q\"1;1;640;400";
  read_until(sixel, 1);
  read_quiet();
  EXPECT_EQ(count(sixel), 1u);
  // Centred: 107 x 31 cells of picture in 110 x 34, a line to spare below.
  EXPECT_NE(out_.find("\x1b[2;2H" + sixel), std::string::npos);
  type("\x1bOF");  // End (HELP): the menu has no help, nothing changes
  read_quiet();
  EXPECT_EQ(count(sixel), 1u) << "an unchanged screen was sent again";
  type("\x1bOB");  // Down: the highlight moves
  read_until(sixel, 2);
  read_quiet();
  EXPECT_EQ(count(sixel), 2u);
  EXPECT_EQ(escape_and_wait(), 0);
}

TEST_F(PictureStream, KittyOnlyForAChangedScreen) {
  start("--graphics=kitty");
  const std::string kitty = "\x1b_Ga=T,f=100,i=1";
  read_until(kitty, 1);
  read_quiet();
  EXPECT_EQ(count(kitty), 1u);
  type("\x1bOF");
  read_quiet();
  EXPECT_EQ(count(kitty), 1u) << "an unchanged screen was sent again";
  type("\x1bOB");
  read_until(kitty, 2);
  EXPECT_EQ(count(kitty), 2u);
}

const char kSixel[] = "\x1bP0;1;0q\"1;1;640;400";

TEST_F(PictureStream, ASequenceSplitByASlowLineIsStillOneKey) {
  start("--graphics=sixel");
  read_until(kSixel, 1);
  read_quiet();
  // Down, its first two bytes a tenth of a second before the third (a
  // slow line): the menu moves, no text is typed.
  type("\x1b[");
  ::usleep(100000);
  type("B");
  read_until(kSixel, 2);
  read_quiet();
  EXPECT_EQ(count(kSixel), 2u);
  // A late answer of the terminal's, split too, is not typed either: its
  // "5" would choose the menu's fifth item.
  type("\x1b[2;");
  ::usleep(100000);
  type("5R");
  type("\x1b[?64;1;2;6c");
  read_quiet();
  EXPECT_EQ(count(kSixel), 2u) << "an answer of the terminal's was taken as keys";
  EXPECT_EQ(escape_and_wait(), 0);
}

TEST_F(PictureStream, AnswersThatComeLateAreTakenNotTyped) {
  // The terminal answers nothing at first: the text screen is drawn.
  start("--graphics=auto");
  read_until("RUKOSA98", 1);
  ASSERT_EQ(count("RUKOSA98"), 1u) << "the screen was not drawn without answers";
  EXPECT_EQ(count(kSixel), 0u);
  // Then the device attributes arrive, saying sixel: the screen becomes a
  // picture, and nothing was typed (the menu is where it was).
  type("\x1b[?63;1;2;4c");
  read_until(kSixel, 1);
  read_quiet();
  EXPECT_EQ(count(kSixel), 1u);
  type("\x1bOB");
  read_until(kSixel, 2);
  EXPECT_EQ(count(kSixel), 2u);
  EXPECT_EQ(escape_and_wait(), 0);
}

TEST_F(PictureStream, AnswersStillMissingAtTheEndAreReadNotLeftForTheShell) {
  // A run that ends at once (no call log: an error end), from a shell
  // that stays; the terminal side held open here, to see what is left
  // unread on it.
  fs::remove(root_ + "/TELFEE.TEL");
  start("--graphics=auto", "xterm", true);
  const int tty = ::open(::ptsname(master_), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(tty, 0);
  read_until("\x1b[c", 1);  // asked
  // The answers come late (a far terminal): after the run would have ended.
  ::usleep(400000);
  type("\x1b[?64;1;2;6c");
  read_until("ended 1", 1);
  ASSERT_EQ(count("ended 1"), 1u) << out_;
  // The shell's terminal is line by line again: unfinished lines count
  // once it is not.
  termios modes{};
  ASSERT_EQ(::tcgetattr(tty, &modes), 0);
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  ::tcsetattr(tty, TCSANOW, &modes);
  int unread = -1;
  ::ioctl(tty, FIONREAD, &unread);
  ::close(tty);
  EXPECT_EQ(unread, 0) << "the answers were left for the shell to show";
}

TEST_F(PictureStream, APasteIsMarkedAndItsEscapesAreNoKeys) {
  start("--graphics=sixel");
  read_until(kSixel, 1);
  read_quiet();
  EXPECT_NE(out_.find("\x1b[?2004h"), std::string::npos) << "pastes are not asked to be marked";
  // A pasted Escape and cursor keys: nothing. Then a typed Down moves the
  // menu once.
  type("\x1b[200~\x1b\x1b[B\x1bOB\x1b\x1b[201~");
  read_quiet();
  EXPECT_EQ(count(kSixel), 1u) << "a paste was typed as keys";
  type("\x1bOB");
  read_until(kSixel, 2);
  EXPECT_EQ(escape_and_wait(), 0);
  read_quiet();
  // The mode is given back at the end.
  EXPECT_NE(out_.find("\x1b[?2004l", out_.rfind("\x1b[?2004h")), std::string::npos);
}

TEST_F(PictureStream, ATerminalWithoutItsDescriptionRunsAsItsFamilyOrIsRefused) {
  // A name of the xterm-like family that no description has: run with
  // xterm's.
  start("--graphics=sixel", "foot-not-installed");
  read_until(kSixel, 1);
  EXPECT_EQ(count(kSixel), 1u);
  EXPECT_EQ(escape_and_wait(), 0);
  // A name of no family: one line and status 2.
  out_.clear();
  ::close(master_);
  master_ = -1;
  start("--graphics=sixel", "nonesuch-terminal");
  read_quiet();
  EXPECT_EQ(wait_exit(), 2);
  EXPECT_NE(out_.find("TERM=nonesuch-terminal"), std::string::npos) << out_;
  size_t lines = 0;
  for (char c : out_) lines += c == '\n';
  EXPECT_EQ(lines, 1u) << out_;
}

}  // namespace
