// What the terminal front end sends a terminal that shows pictures, read
// from the pseudo-terminal's other side: one picture a changed screen, none
// for a key that changes nothing, and the picture where it is centred.
// The pictures also tell, byte-exactly, when a key moved the menu: so the
// keys a terminal sends slowly, pasted, or its late answers are tried here,
// as is a terminal whose description is not installed. Nothing here waits
// a time: what the program has done is told by /proc (it has read the bytes
// typed and sleeps waiting for the next key) and by the pictures it sends
// after a key that moves the menu, which follow whatever it sent before.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/support/child_wait.h"
#include "tests/support/proc_state.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

class PictureStream : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(std::string(TEST_SOURCE_DIR) + "/TELFEE.TEL", root_ + "/TELFEE.TEL");
  }
  void TearDown() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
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
    under_shell_ = under_shell;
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
  // all it wrote (for at most 30 s).
  void read_until(const std::string& want, size_t want_count) {
    for (int i = 0; i < 3000 && count(want) < want_count; ++i) read_some(10);
  }
  // The whole pictures sent so far that begin with start, in order: a sixel
  // image to its string terminator, a kitty image to the terminator of its
  // last chunk (m=0).
  std::vector<std::string> pictures(const std::string& start) const {
    const bool kitty = start.rfind("\x1b_G", 0) == 0;
    std::vector<std::string> found;
    for (size_t at = out_.find(start); at != std::string::npos; at = out_.find(start, at + 1)) {
      size_t end = kitty ? out_.find("m=0;", at) : at;
      if (end != std::string::npos) end = out_.find("\x1b\\", end);
      if (end == std::string::npos) break;
      found.push_back(out_.substr(at, end + 2 - at));
    }
    return found;
  }
  // Reads until n whole pictures have come (for at most 30 s).
  std::vector<std::string> read_pictures(const std::string& start, size_t n) {
    for (int i = 0; i < 3000 && pictures(start).size() < n; ++i) read_some(10);
    return pictures(start);
  }
  // The program's own process: the shell's child when started under one.
  pid_t program() const { return under_shell_ ? test_support::child_of(pid_) : pid_; }
  // Waits, reading what it writes meanwhile, until the program has read
  // typed bytes more than it had read at read_before and sleeps waiting
  // for a key: it has done all they ask.
  void wait_idle(long long read_before, size_t typed) {
    const bool idle = test_support::wait_until(
        [&] {
          read_some(1);
          return test_support::bytes_read(program()) >= read_before + static_cast<long long>(typed) &&
                 e2e::tty_waits_for_key(program());
        },
        30);
    ASSERT_TRUE(idle) << "the program did not come to wait for a key (it has read "
                      << test_support::bytes_read(program()) << " bytes, "
                      << read_before + static_cast<long long>(typed) << " awaited)";
  }
  // Types bytes and waits until the program has taken them.
  void type_and_settle(const std::string& bytes) {
    const long long before = test_support::bytes_read(program());
    type(bytes);
    wait_idle(before, bytes.size());
  }
  // Types the first part of a sequence and waits until the program has read
  // it and waits, for a while, for its rest.
  void type_part(const std::string& bytes) {
    const long long before = test_support::bytes_read(program());
    type(bytes);
    const bool waiting = test_support::wait_until(
        [&] {
          read_some(1);
          const std::optional<long> limit = e2e::tty_waits_for_more(program());
          return test_support::bytes_read(program()) >= before + static_cast<long long>(bytes.size()) &&
                 limit && *limit > 0;
        },
        30);
    ASSERT_TRUE(waiting) << "the program did not wait for the rest of the sequence";
  }
  // Once the program has ended: the rest of what it wrote, to the
  // pseudo-terminal's end (for at most 30 s).
  void read_to_end() {
    for (int i = 0; i < 3000; ++i) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 10) == 0) continue;
      char buffer[65536];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) return;
      out_.append(buffer, static_cast<size_t>(n));
    }
    ADD_FAILURE() << "the terminal's other side did not close";
  }
  bool read_some(int timeout_ms) {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) return false;
    char buffer[65536];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) {
      closed_ = n == 0 || errno == EIO;  // the program has closed its terminal
      return false;
    }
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
      if (!ended && closed_) {
        // The terminal's other side has closed: the program is ending.
        status = test_support::wait_child(pid_, 30, "rukosa98p");
        ended = status != -1;
      }
    }
    if (!ended) ended = ::waitpid(pid_, &status, WNOHANG) == pid_;
    if (!ended) {
      ADD_FAILURE() << "the program did not end after Escape";
      return -1;
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The exit status of a run that ends by itself, what it wrote read
  // meanwhile and to the end; -1 when it has not ended within a minute (it
  // is killed then).
  int wait_exit() {
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 6000 && !ended; ++i) {
      read_some(10);
      ended = ::waitpid(pid_, &status, WNOHANG) == pid_;
    }
    if (!ended) status = test_support::wait_child(pid_, 1, "rukosa98p");
    pid_ = -1;
    read_to_end();
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  test_support::ScratchDir scratch_{"rk98s"};
  const std::string root_ = scratch_.str();
  std::string out_;
  bool under_shell_ = false;
  bool closed_ = false;  // the terminal's other side has closed
  pid_t pid_ = -1;
  int master_ = -1;
};

// A key that changes nothing sends nothing: the next picture, after a key
// that moves the menu, is another one; and, the run ended and all it wrote
// read, there were two.
TEST_F(PictureStream, SixelOnlyForAChangedScreen) {
  start("--graphics=sixel");
  const std::string sixel = "\x1bP0;1;0q\"1;1;640;400";
  read_pictures(sixel, 1);
  wait_idle(test_support::bytes_read(pid_), 0);
  EXPECT_EQ(count(sixel), 1u);
  // Centred: 107 x 31 cells of picture in 110 x 34, a line to spare below.
  EXPECT_NE(out_.find("\x1b[2;2H" + sixel), std::string::npos);
  type_and_settle("\x1bOF");  // End (HELP): the menu has no help, nothing changes
  EXPECT_EQ(count(sixel), 1u) << "an unchanged screen was sent again";
  type("\x1bOB");  // Down: the highlight moves
  const std::vector<std::string> shown = read_pictures(sixel, 2);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[1] != shown[0]) << "an unchanged screen was sent again";
  EXPECT_EQ(escape_and_wait(), 0);
  read_to_end();
  EXPECT_EQ(count(sixel), 2u);
}

TEST_F(PictureStream, KittyOnlyForAChangedScreen) {
  start("--graphics=kitty");
  const std::string kitty = "\x1b_Ga=T,f=100,i=1";
  read_pictures(kitty, 1);
  wait_idle(test_support::bytes_read(pid_), 0);
  EXPECT_EQ(count(kitty), 1u);
  type_and_settle("\x1bOF");
  EXPECT_EQ(count(kitty), 1u) << "an unchanged screen was sent again";
  type("\x1bOB");
  const std::vector<std::string> shown = read_pictures(kitty, 2);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[1] != shown[0]) << "an unchanged screen was sent again";
  EXPECT_EQ(escape_and_wait(), 0);
  read_to_end();
  EXPECT_EQ(count(kitty), 2u);
}

const char kSixel[] = "\x1bP0;1;0q\"1;1;640;400";

TEST_F(PictureStream, ASequenceSplitByASlowLineIsStillOneKey) {
  start("--graphics=sixel");
  read_pictures(kSixel, 1);
  wait_idle(test_support::bytes_read(pid_), 0);
  // Down, its first two bytes read before the third is sent (a slow line):
  // the menu moves, no text is typed.
  type_part("\x1b[");
  type("B");
  ASSERT_EQ(read_pictures(kSixel, 2).size(), 2u);
  wait_idle(test_support::bytes_read(pid_), 0);
  // A late answer of the terminal's, split too, is not typed either: its
  // "5" would choose the menu's fifth item.
  const long long before = test_support::bytes_read(pid_);
  type_part("\x1b[2;");
  type("5R");
  type("\x1b[?64;1;2;6c");
  wait_idle(before, std::string("\x1b[2;5R\x1b[?64;1;2;6c").size());
  EXPECT_EQ(count(kSixel), 2u) << "an answer of the terminal's was taken as keys";
  // Down again: the next picture is its own.
  type("\x1bOB");
  const std::vector<std::string> shown = read_pictures(kSixel, 3);
  ASSERT_EQ(shown.size(), 3u) << "an answer of the terminal's was taken as keys";
  EXPECT_TRUE(shown[2] != shown[1]);
  EXPECT_EQ(escape_and_wait(), 0);
  read_to_end();
  EXPECT_EQ(count(kSixel), 3u) << "an answer of the terminal's was taken as keys";
}

TEST_F(PictureStream, AnswersThatComeLateAreTakenNotTyped) {
  // The terminal answers nothing at first: the text screen is drawn.
  start("--graphics=auto");
  read_until("RUKOSA98", 1);
  ASSERT_EQ(count("RUKOSA98"), 1u) << "the screen was not drawn without answers";
  EXPECT_EQ(count(kSixel), 0u);
  // Then the device attributes arrive, saying sixel: the screen becomes a
  // picture, and nothing was typed (the menu is where it was).
  type_and_settle("\x1b[?63;1;2;4c");
  ASSERT_EQ(read_pictures(kSixel, 1).size(), 1u);
  EXPECT_EQ(count(kSixel), 1u);
  type("\x1bOB");
  const std::vector<std::string> shown = read_pictures(kSixel, 2);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[1] != shown[0]) << "the answer moved the menu";
  EXPECT_EQ(escape_and_wait(), 0);
  read_to_end();
  EXPECT_EQ(count(kSixel), 2u);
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
  // The answers come late (a far terminal): after the run would have
  // ended, while the program waits for them at its end (a poll of up to a
  // second from the question; the one at the start waits 150 ms at most).
  const bool at_the_end = test_support::wait_until(
      [&] {
        read_some(1);
        const std::optional<long> limit = e2e::tty_waits_for_more(program());
        return limit && *limit > 150;
      },
      30);
  ASSERT_TRUE(at_the_end) << "the run did not wait for the answers at its end";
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
  read_pictures(kSixel, 1);
  wait_idle(test_support::bytes_read(pid_), 0);
  EXPECT_NE(out_.find("\x1b[?2004h"), std::string::npos) << "pastes are not asked to be marked";
  // A pasted Escape and cursor keys: nothing. Then a typed Down moves the
  // menu once.
  type_and_settle("\x1b[200~\x1b\x1b[B\x1bOB\x1b\x1b[201~");
  EXPECT_EQ(count(kSixel), 1u) << "a paste was typed as keys";
  type("\x1bOB");
  const std::vector<std::string> shown = read_pictures(kSixel, 2);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[1] != shown[0]) << "a paste was typed as keys";
  EXPECT_EQ(escape_and_wait(), 0);
  read_to_end();
  EXPECT_EQ(count(kSixel), 2u) << "a paste was typed as keys";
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
  closed_ = false;
  ::close(master_);
  master_ = -1;
  start("--graphics=sixel", "nonesuch-terminal");
  EXPECT_EQ(wait_exit(), 2);
  EXPECT_NE(out_.find("TERM=nonesuch-terminal"), std::string::npos) << out_;
  size_t lines = 0;
  for (char c : out_) lines += c == '\n';
  EXPECT_EQ(lines, 1u) << out_;
}

}  // namespace
