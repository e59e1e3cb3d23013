// The whole program in a window on a private X server: the window's dots
// against the headless front end's PNG of the same moment, keys typed into
// the window, and closing the window ending the process.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/host/window_xvfb.h"
#include "tests/host/xdnd_source.h"
#include "tests/support/child_wait.h"
#include "tests/support/png_file.h"
#include "tests/support/process.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

constexpr unsigned long kKeysymSpace = 0x0020;  // X keysyms
constexpr unsigned long kKeysymDown = 0xFF54;
constexpr unsigned long kKeysymF12 = 0xFFC9;

// The program's exit status, or -1 when it has not ended within a minute
// (it is killed then, so that a test fails instead of hanging).
int wait_status(pid_t pid) {
  return test_support::exit_status(test_support::wait_child(pid, 60, "rukosa98p"));
}

// The program started in cwd with the environment's changes (its env and
// unset), the test's standard input, its console echo (not looked at) to
// /dev/null and its standard error to err_file ("": the test's).
pid_t spawn(const Words& words, const std::string& cwd, const test_support::ProcessRequest& environment = {},
            const std::string& err_file = "") {
  test_support::ProcessRequest request = environment;
  request.binary = words[0];
  request.args.assign(words.begin() + 1, words.end());
  request.cwd = cwd;
  test_support::Redirects redirects;
  redirects.in = "";
  redirects.out = "/dev/null";
  redirects.err = err_file;
  return test_support::start_process(request, redirects);
}

class WindowProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!xvfb::start(why)) GTEST_FAIL() << why;
    fs::copy_file(std::string(TEST_SOURCE_DIR) + "/../e2e/TELFEE.TEL", root_ + "/TELFEE.TEL");
  }
  void TearDown() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      wait_status(pid_);
    }
  }
  static std::string binary() { return std::string(RUKOSA_BUILD_DIR) + "/rukosa98p"; }

  void headless(const std::string& keys) {
    const pid_t pid = spawn({binary(), "--display=headless", "--date=1996-03-20", "--keys=" + keys, "3"},
                            root_);
    ASSERT_GT(pid, 0);
    wait_status(pid);
  }

  static test_support::ProcessRequest window_environment() {
    test_support::ProcessRequest env;
    env.unset = {"SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION"};
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.env = {{"ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":detect_leaks=0"}};
    return env;
  }

  // The program in a window with the window's own renderer, as a person gets
  // it (the graphics libraries' own allocations are not this program's
  // leaks); its X window once it appears, 0 when none does.
  unsigned long start_window(const Words& args, const std::string& err_file = "",
                             const std::string& title = "RUKOSA98 (rukosa98p)") {
    Words words{binary(), "--display=window"};
    words.insert(words.end(), args.begin(), args.end());
    pid_ = spawn(words, root_, window_environment(), err_file);
    if (pid_ <= 0) return 0;
    unsigned long window = 0;
    for (int i = 0; i < 1000 && window == 0; ++i) {
      window = xvfb::find_window(title);
      if (window == 0) ::usleep(30000);
    }
    return window;
  }

  // The window shows the picture; it is looked at again for a while (the
  // program draws, the blink comes and goes). A window gone meanwhile is
  // looked for again by its name, so that keys go to the one that shows it.
  void expect_window_shows(unsigned long& window, const std::string& png) {
    const test_support::Picture png_file = test_support::read_png(png);
    ASSERT_EQ(png_file.width, 640) << png;
    ASSERT_EQ(png_file.height, 400) << png;
    const std::vector<uint8_t>& want = png_file.rgb;
    std::vector<uint8_t> got;
    int w = 0, h = 0;
    for (int i = 0; i < 1000; ++i) {
      got = xvfb::grab_window(window, w, h);
      if (got == want) return;
      if (got.empty()) window = xvfb::find_window("RUKOSA98 (rukosa98p)");
      ::usleep(30000);
    }
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 400);
    size_t differing = 0;
    for (size_t i = 0; i < got.size(); i += 3) differing += std::memcmp(&got[i], &want[i], 3) != 0;
    ADD_FAILURE() << differing << " dots of the window differ from " << png;
  }

  test_support::ScratchDir scratch_{"rk98p"};
  const std::string root_ = scratch_.str();
  pid_t pid_ = -1;
};

TEST_F(WindowProgram, ShowsTheHeadlessPicturesKeysWorkAndClosingEndsTheProcess) {
  const std::string d = root_ + "/";
  headless("4 RET 1 snap:" + d + "graph.png SPACE snap:" + d + "box.png SPACE snap:" + d +
           "menu.png DOWN snap:" + d + "moved.png ESC");
  for (const char* name : {"menu.png", "graph.png", "box.png", "moved.png"})
    ASSERT_TRUE(fs::exists(d + name)) << name << " was not written by the headless run";

  unsigned long window = start_window({"--scale=1", "--date=1996-03-20", "--keys=4 RET 1", "3"});
  ASSERT_NE(window, 0u) << "no window appeared";

  expect_window_shows(window, d + "graph.png");
  xvfb::send_key(window, kKeysymSpace);
  expect_window_shows(window, d + "box.png");
  xvfb::send_key(window, kKeysymSpace);
  expect_window_shows(window, d + "menu.png");
  xvfb::send_key(window, kKeysymDown);
  expect_window_shows(window, d + "moved.png");

  xvfb::request_close(window);
  EXPECT_EQ(wait_status(pid_), 130);
  pid_ = -1;
}

// A scale the display (1600 x 1000) cannot hold is reduced to the largest
// that fits, 2, with one line saying so; F12 writes into --screenshot-dir and
// says which file on standard error.
TEST_F(WindowProgram, ScaleTooLargeIsReducedAndTheScreenshotGoesWhereAsked) {
  const std::string shots = root_ + "/shots", err = root_ + "/err.txt";
  fs::create_directory(shots);
  unsigned long window =
      start_window({"--scale=5", "--screenshot-dir=" + shots, "--date=1996-03-20", "3"}, err);
  ASSERT_NE(window, 0u) << "no window appeared";
  int w = 0, h = 0;
  for (int i = 0; i < 1000 && (w != 1280 || h != 800); ++i) {
    if (xvfb::grab_window(window, w, h).empty()) window = xvfb::find_window("RUKOSA98 (rukosa98p)");
    if (w != 1280 || h != 800) ::usleep(30000);
  }
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 800);

  const std::string shot = shots + "/rukosa-001.png";
  xvfb::send_key(window, kKeysymF12);
  for (int i = 0; i < 1000 && !fs::exists(shot); ++i) ::usleep(30000);
  EXPECT_TRUE(fs::exists(shot));
  EXPECT_FALSE(fs::exists(root_ + "/rukosa-001.png")) << "written into the current directory";
  // Both lines are out once the file is there; they are read after the end.
  xvfb::request_close(window);
  EXPECT_EQ(wait_status(pid_), 130);
  pid_ = -1;
  std::FILE* f = std::fopen(err.c_str(), "r");
  ASSERT_NE(f, nullptr);
  char text[1024] = {};
  const size_t n = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  EXPECT_EQ(std::string(text, n),
            "rukosa98p: --scale=5 does not fit the display (1600 x 1000); using --scale=2\n"
            "rukosa98p: saved the screen as " + shot + "\n");
}

// Without a log the program says so and ends with status 1. A window started
// from a desktop would vanish with the message; --hold keeps it, with the
// end in its title, until a key.
TEST_F(WindowProgram, HoldKeepsTheScreenOfAnErrorEndUntilAKey) {
  // Month 13: the log holds no such month.
  const std::string d = root_ + "/";
  const pid_t pid = spawn({binary(), "--display=headless", "--snapshot=" + d + "end.png", "13"},
                          root_, {});
  ASSERT_GT(pid, 0);
  ASSERT_EQ(wait_status(pid), 1);

  pid_ = spawn({binary(), "--display=window", "--scale=1", "13"}, root_, window_environment());
  EXPECT_EQ(wait_status(pid_), 1) << "the window's run did not end by itself";
  pid_ = -1;

  unsigned long window = start_window({"--hold", "--scale=1", "13"}, "",
                                      "RUKOSA98 (rukosa98p) - ended (status 1): press a key to close");
  ASSERT_NE(window, 0u) << "no held window appeared";
  expect_window_shows(window, d + "end.png");
  int wstatus = 0;
  EXPECT_EQ(::waitpid(pid_, &wstatus, WNOHANG), 0) << "the held window's process ended";
  xvfb::send_key(window, kKeysymSpace);
  EXPECT_EQ(wait_status(pid_), 1);
  pid_ = -1;
}

// Without a log the held window takes one dropped on it (a real XDND drop,
// as a file manager makes it) and the program starts again on it there.
TEST_F(WindowProgram, WithoutALogTheHeldWindowTakesADroppedOne) {
  const std::string d = root_ + "/";
  fs::create_directory(d + "my logs");
  const std::string log = d + "my logs/calls of march.tel";
  fs::rename(d + "TELFEE.TEL", log);
  const pid_t pid = spawn({binary(), "--display=headless", "--date=1996-03-20", "--log=" + log,
                           "--keys=snap:" + d + "menu.png ESC", "3"},
                          root_, {});
  ASSERT_GT(pid, 0);
  ASSERT_EQ(wait_status(pid), 0);

  unsigned long window = start_window(
      {"--hold", "--scale=1", "--date=1996-03-20", "3"}, "",
      "RUKOSA98 (rukosa98p) - ended (status 1): drop a TELFEE.TEL here, or press a key to close");
  ASSERT_NE(window, 0u) << "no window waiting for a log appeared";
  std::string why;
  ASSERT_TRUE(xdnd::drop_file(window, log, why)) << why;
  window = 0;
  for (int i = 0; i < 1000 && window == 0; ++i) {
    window = xvfb::find_window("RUKOSA98 (rukosa98p)");
    if (window == 0) ::usleep(30000);
  }
  ASSERT_NE(window, 0u) << "the program did not start again on the dropped log";
  expect_window_shows(window, d + "menu.png");
  xvfb::request_close(window);
  EXPECT_EQ(wait_status(pid_), 130);
  pid_ = -1;
}

TEST_F(WindowProgram, KeysTypedAheadAreDroppedByTheProgramsFlush) {
  const std::string d = root_ + "/";
  headless("snap:" + d + "menu.png DOWN snap:" + d + "moved.png ESC");
  unsigned long window = start_window({"--scale=1", "--date=1996-03-20", "3"});
  ASSERT_NE(window, 0u) << "no window appeared";
  expect_window_shows(window, d + "menu.png");
  // Three Downs typed while the program cannot read arrive together: the
  // first moves the selection, the menu's flush drops the other two.
  ::kill(pid_, SIGSTOP);
  for (int i = 0; i < 3; ++i) xvfb::send_key(window, kKeysymDown);
  ::kill(pid_, SIGCONT);
  expect_window_shows(window, d + "moved.png");
  xvfb::request_close(window);
  EXPECT_EQ(wait_status(pid_), 130);
  pid_ = -1;
}

// What a program run in cwd writes to standard output.
std::string output_of(const Words& words, const std::string& cwd = "", const std::string& input = "") {
  test_support::ProcessRequest request;
  request.cwd = cwd;
  request.binary = words[0];
  request.args.assign(words.begin() + 1, words.end());
  request.input = input;
  request.timeout_seconds = 10;
  return test_support::run_process(request).out;
}

TEST_F(WindowProgram, CtrlShiftCCopiesTheScreensWordsToTheClipboard) {
  const std::string d = root_ + "/";
  headless("4 RET 1 snap:" + d + "graph.png ESC ESC");
  std::string words = output_of({binary(), "--display=lines", "--date=1996-03-20", "3"}, root_,
                                "4 RET\n1\n");
  // The third screen: the menu, the limit's question, then the graph.
  for (int i = 0; i < 2; ++i) {
    ASSERT_NE(words.find("\f\n"), std::string::npos) << words;
    words.erase(0, words.find("\f\n") + 2);
  }
  ASSERT_NE(words.find("\f\n"), std::string::npos) << words;
  words.erase(words.find("\f\n"));
  ASSERT_NE(words.find(reinterpret_cast<const char*>(u8"600円")), std::string::npos) << words;

  unsigned long window = start_window({"--scale=1", "--date=1996-03-20", "--keys=4 RET 1", "3"});
  ASSERT_NE(window, 0u) << "no window appeared";
  expect_window_shows(window, d + "graph.png");
  // Through the X server's keyboard (XTEST), so that SDL sees the modifiers
  // pressed as a person presses them.
  output_of({"xdotool", "windowfocus", "--sync", std::to_string(window), "key", "ctrl+shift+c"});
  std::string copied;
  for (int i = 0; i < 200 && copied != words; ++i) {
    copied = output_of({"xclip", "-o", "-selection", "clipboard"});
    if (copied != words) ::usleep(30000);
  }
  EXPECT_EQ(copied, words);
  expect_window_shows(window, d + "graph.png");  // nothing typed into the program
  // A requestor gone before the program answers it (the program stopped
  // meanwhile, so that it answers only then): an X error the run goes on past.
  ::kill(pid_, SIGSTOP);
  xvfb::ask_for_the_clipboard_and_vanish();
  ::kill(pid_, SIGCONT);
  EXPECT_EQ(output_of({"xclip", "-o", "-selection", "clipboard"}), words) << "the program ended";
  expect_window_shows(window, d + "graph.png");
  xvfb::request_close(window);
  EXPECT_EQ(wait_status(pid_), 130);
  pid_ = -1;
}

}  // namespace
