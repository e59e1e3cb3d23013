// A signal while the terminal front end is writing a picture: the program
// runs on a pseudo-terminal whose reader has stopped reading, so that its
// write blocks inside the picture, and is signalled there. What the
// terminal received is then read: the picture's open string ended (ST, and
// a kitty upload's last chunk) before the leave sequence, nothing of the
// picture after it, and after Ctrl+Z and fg the whole screen drawn afresh.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>

#include "tests/support/child_wait.h"
#include "tests/support/png_file.h"

namespace {

namespace fs = std::filesystem;

// What the front end writes to leave its screen mode, from xterm's
// description: sgr0, op, cnorm, rmkx, bracketed paste off, rmcup.
const std::string kLeave =
    "\x1b(B\x1b[m\x1b[39;49m\x1b[?12l\x1b[?25h\x1b[?1l\x1b>\x1b[?2004l\x1b[?1049l\x1b[23;0;0t";
const std::string kEnter = "\x1b[?1049h";  // xterm's smcup, as the run is continued
const std::string kKeypadOn = "\x1b[?1h\x1b=";  // xterm's smkx
const std::string kKittyStart = "\x1b_Ga=T,f=100,i=1";
const std::string kSixelStart = "\x1bP0;1;0q\"1;1;640;400";
const std::string kST = "\x1b\\";
const std::string kKittyUploadEnd = "\x1b_Gm=0,q=2;" + kST;
// The bytes the test itself puts before the program's: they fill the
// terminal's buffer, so that the program's writing blocks early.
constexpr char kFiller = '\x01';

// Every control string (APC, DCS, OSC, PM, SOS) is ended by ST before any
// other escape begins, and none is open at the end: the offset of the first
// escape written inside a string, or of the open string at the end; npos
// when all are closed.
size_t first_unclosed_string(const std::string& s) {
  size_t open_at = std::string::npos;
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] != '\x1b') continue;
    const char next = s[i + 1];
    if (open_at != std::string::npos) {
      if (next != '\\') return i;
      open_at = std::string::npos;
      ++i;
    } else if (next == '_' || next == 'P' || next == ']' || next == '^' || next == 'X') {
      open_at = i;
      ++i;
    }
  }
  return open_at;
}

// Milliseconds of a steady clock.
long long now_ms() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

// The process state letter of /proc/pid/stat (R, S, T...), or 0.
char process_state(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  const std::string stat((std::istreambuf_iterator<char>(in)), {});
  const size_t paren = stat.rfind(')');
  return paren != std::string::npos && paren + 2 < stat.size() ? stat[paren + 2] : 0;
}

// What /proc says pid is doing (a system call's number and arguments).
std::string syscall_now(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  std::string line;
  std::getline(in, line);
  return line;
}

// Whether pid is blocked in a write to its standard output of at least
// length bytes (the pieces of a picture are 4 KiB; the front end writes
// nothing else that long).
bool blocked_writing(pid_t pid, unsigned long length) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  std::string fd, buffer, count;
  in >> number >> fd >> buffer >> count;
  return number == SYS_write && fd == "0x1" && !count.empty() &&
         std::stoul(count, nullptr, 16) >= length && process_state(pid) == 'S';
}

using Case = std::tuple<int, std::string>;  // the signal, the picture protocol

class PictureCut : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/rk98cut_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::copy_file(std::string(TEST_SOURCE_DIR) + "/TELFEE.TEL", root_ + "/TELFEE.TEL");
  }
  void TearDown() override {
    if (program_ > 0) ::kill(program_, SIGKILL);
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
    fs::remove_all(root_);
  }

  // The program, as a shell with job control runs it: in a process group
  // of its own in the terminal's foreground, its parent (standing for the
  // shell) waiting for it and ending with its status, 128 + the signal's
  // number when a signal ended it. Before it starts, the terminal's buffer
  // is filled but for a little room.
  void start(const std::string& protocol) {
    struct winsize size {};
    size.ws_col = 110;
    size.ws_row = 34;
    size.ws_xpixel = 660;
    size.ws_ypixel = 442;
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      ::close(go[1]);
      char b = 0;
      if (::read(go[0], &b, 1) != 1 || ::chdir(root_.c_str()) != 0) ::_exit(126);
      ::setenv("TERM", "xterm", 1);
      const std::string binary = std::string(RUKOSA_BUILD_DIR) + "/rukosa98p";
      const std::string graphics = "--graphics=" + protocol;
      const pid_t program = ::fork();
      if (program == 0) {
        ::setpgid(0, 0);
        ::signal(SIGTTOU, SIG_IGN);
        ::tcsetpgrp(STDIN_FILENO, ::getpid());
        ::signal(SIGTTOU, SIG_DFL);
        ::execl(binary.c_str(), binary.c_str(), "--display=tty", graphics.c_str(),
                "--ambiguous=narrow", "--date=1996-03-20", "3", static_cast<char*>(nullptr));
        ::_exit(127);
      }
      ::setpgid(program, program);
      int status = 0;
      while (::waitpid(program, &status, WUNTRACED) == program && WIFSTOPPED(status)) {
      }
      ::_exit(WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status));
    }
    ::close(go[0]);
    fill_terminal_buffer();
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    ::close(go[1]);
    // The program is the terminal's foreground group once it has taken it.
    for (int i = 0; i < 10000 && (program_ <= 0 || program_ == pid_); ++i) {
      program_ = ::tcgetpgrp(master_);
      ::usleep(1000);
    }
    ASSERT_GT(program_, 0);
    ASSERT_NE(program_, pid_);
  }

  // The terminal's side written full of filler, then 2 KiB of it read
  // back: what the program writes before its picture (a few hundred bytes)
  // fits, the first piece of the picture (4 KiB) does not. The kernel moves what was
  // written on into what can be read (4095 bytes at most) on its own time:
  // each step waits until it has, so that the room is there, and stays,
  // before the program starts.
  void fill_terminal_buffer() {
    constexpr int kReadable = 4095;
    constexpr size_t kRoom = 2 * 1024;
    const int slave = ::open(::ptsname(master_), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(slave, 0);
    const std::string block(256, kFiller);
    while (::write(slave, block.data(), block.size()) > 0) {
    }
    wait_readable(kReadable);
    while (::write(slave, block.data(), block.size()) > 0) {
    }
    ::close(slave);
    size_t taken = 0;
    char buffer[256];
    while (taken < kRoom) {
      const ssize_t n = ::read(master_, buffer, std::min(sizeof buffer, kRoom - taken));
      ASSERT_GT(n, 0);
      taken += static_cast<size_t>(n);
    }
    wait_readable(kReadable);
  }
  void wait_readable(int bytes) {
    int waiting = 0;
    for (int i = 0; i < 20000 && ::ioctl(master_, FIONREAD, &waiting) == 0 && waiting < bytes; ++i)
      ::usleep(100);
    ASSERT_GE(waiting, bytes);
  }

  // Waits, without reading, until the program's write blocks inside the
  // picture: in a write of one of its pieces, part of which went out.
  void wait_blocked() {
    constexpr unsigned long kPiece = 4096;
    const long long give_up = now_ms() + 20000;
    while (!blocked_writing(program_, kPiece) && now_ms() < give_up) ::usleep(1000);
    ASSERT_TRUE(blocked_writing(program_, kPiece))
        << "the program never blocked writing its picture: state " << process_state(program_)
        << ", in " << syscall_now(program_);
  }

  bool read_some(int timeout_ms) {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) return false;
    char buffer[65536];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    for (ssize_t i = 0; i < n; ++i)
      if (buffer[i] != kFiller) out_ += buffer[i];
    return true;
  }

  // Reads until done() holds (at most 20 s).
  template <typename Done>
  void read_until(Done done) {
    const long long give_up = now_ms() + 20000;
    while (!done() && now_ms() < give_up) read_some(10);
  }

  // The program's end: everything it still writes read, its status (as its
  // parent gives it) answered.
  int read_to_end() {
    const std::string rest = test_support::read_to_end(master_, pid_, 30, "the program");
    for (char c : rest)
      if (c != kFiller) out_ += c;
    const int status = test_support::wait_child(pid_, 30, "the program");
    pid_ = -1;
    program_ = -1;
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string root_, out_;
  pid_t pid_ = -1;
  pid_t program_ = -1;
  int master_ = -1;
};

// Whether s holds, from from on, a whole picture: for kitty its chunks up to
// the last, whose payload is a whole PNG (its signature first, its IEND
// chunk last); for sixel the image to its terminator, with its 67 bands.
bool whole_picture_at(const std::string& s, size_t from, const std::string& protocol) {
  if (protocol == "kitty") {
    std::string payload;
    for (size_t at = from; at != std::string::npos;) {
      const size_t data = s.find(';', at);
      const size_t end = s.find(kST, at);
      if (data == std::string::npos || end == std::string::npos || end < data) return false;
      payload += s.substr(data + 1, end - data - 1);
      if (s.compare(data - 3, 3, "m=0") == 0) {
        const std::string png = test_support::unbase64(payload);
        return png.size() > 20 && png.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 &&
               png.compare(png.size() - 8, 4, "IEND") == 0;
      }
      at = end + kST.size();
      if (s.compare(at, 3, "\x1b_G") != 0) return false;
    }
    return false;
  }
  const size_t end = s.find(kST, from);
  if (end == std::string::npos) return false;
  size_t bands = 1;
  for (size_t i = from; i < end; ++i) bands += s[i] == '-';
  return bands == (400 + 5) / 6;
}

TEST_P(PictureCut, TheOpenStringEndsBeforeTheLeaveSequenceAndNothingOfThePictureFollows) {
  const auto& [sig, protocol] = GetParam();
  const std::string& picture_start = protocol == "kitty" ? kKittyStart : kSixelStart;
  start(protocol);
  wait_blocked();
  ASSERT_EQ(::kill(program_, sig), 0);
  if (sig == SIGTSTP) {
    // Stopped once it has given the terminal back; then continued (fg).
    read_until([&] { return out_.find(kLeave) != std::string::npos && process_state(program_) == 'T'; });
    ASSERT_EQ(process_state(program_), 'T') << "the program did not stop";
    ASSERT_EQ(::kill(program_, SIGCONT), 0);
    read_until([&] {
      const size_t enter = out_.find(kEnter, out_.find(kLeave));
      const size_t again = enter == std::string::npos ? enter : out_.find(picture_start, enter);
      return again != std::string::npos && whole_picture_at(out_, again, protocol);
    });
    ASSERT_EQ(::kill(program_, SIGTERM), 0);
    EXPECT_EQ(read_to_end(), 128 + SIGTERM);
  } else {
    EXPECT_EQ(read_to_end(), 128 + sig);
  }
  // The picture had begun, and was cut: the leave sequence comes after its
  // start, right after the bytes that end what was open.
  const size_t start_at = out_.find(picture_start);
  ASSERT_NE(start_at, std::string::npos) << "no picture was begun";
  const size_t leave_at = out_.find(kLeave, start_at);
  ASSERT_NE(leave_at, std::string::npos) << "the terminal was not given back";
  const std::string before = out_.substr(0, leave_at);
  EXPECT_EQ(first_unclosed_string(before), std::string::npos)
      << "the leave sequence was written inside an open string";
  const std::string ending = protocol == "kitty" ? kST + kKittyUploadEnd : kST;
  EXPECT_TRUE(before.ends_with(ending)) << "the cut picture was not ended";
  if (protocol == "kitty") {
    EXPECT_EQ(before.find("m=0;", start_at), std::string::npos) << "the picture was not cut";
  }
  const std::string after = out_.substr(leave_at + kLeave.size());
  if (sig != SIGTSTP) {
    EXPECT_EQ(after, "") << "bytes after the terminal was given back";
    return;
  }
  // Continued: nothing but the keypad mode (ncurses taking the program's
  // modes again) before the alternate screen is entered again, then the
  // whole screen anew, and every string closed.
  const std::string gap = after.substr(0, after.find(kEnter));
  EXPECT_EQ(gap.substr(0, 64), kKeypadOn) << "the rest of the cut picture was sent: "
                                           << gap.size() << " bytes";
  const size_t again = after.find(picture_start);
  ASSERT_NE(again, std::string::npos) << "no fresh picture after fg";
  EXPECT_TRUE(whole_picture_at(after, again, protocol)) << "the fresh picture is not whole";
  EXPECT_EQ(first_unclosed_string(out_), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    EachSignal, PictureCut,
    ::testing::Combine(::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGXFSZ, SIGXCPU),
                       ::testing::Values(std::string("kitty"), std::string("sixel"))),
    [](const ::testing::TestParamInfo<Case>& info) {
      return std::string(sigabbrev_np(std::get<0>(info.param))) + "_" + std::get<1>(info.param);
    });

}  // namespace
