// The window after the program found no call log: the lines it adds under
// the program's message, a file dropped on it (SDL's drop event, as SDL
// makes it from an XDND drop) taken as the log when it can be read, a key
// or the close ending the wait; and the words the program starts again with.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/restart_on_log.h"
#include "host/window/window.h"
#include "pc98/bios.h"
#include "pc98/console.h"
#include "pc98/cpu.h"
#include "pc98/screen_text.h"
#include "tests/host/window_xvfb.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

std::string u8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// The program's own message, as it writes it (this file's literals are
// Shift-JIS), and as the screen shows it.
const std::string kNoLog = "TELFEE.TELがありません！\r\n";
const std::string kNoLogShown = u8(u8"TELFEE.TELがありません！");

void push_drop(SDL_Window* window, const std::string& path) {
  SDL_Event e{};
  e.type = SDL_DROPFILE;
  e.drop.file = SDL_strdup(path.c_str());
  e.drop.windowID = SDL_GetWindowID(window);
  SDL_PushEvent(&e);
}
void push_key(SDL_Keycode sym) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.state = SDL_PRESSED;
  SDL_PushEvent(&e);
}

// The wait for a log while a person presses Space: the keys typed before
// the wait began are not the one that ends it, so Space comes again and
// again until the wait has ended.
std::string wait_pressing_space(host::WindowFrontEnd& fe) {
  std::atomic<bool> ended{false};
  std::thread person([&] {
    while (!ended) {
      push_key(SDLK_SPACE);
      ::usleep(10000);
    }
  });
  std::string got = fe.wait_for_log(1);
  ended = true;
  person.join();
  return got;
}

std::vector<std::string> screen_rows() {
  std::vector<std::string> rows;
  std::istringstream text(pc98::screen_text_utf8());
  for (std::string row; std::getline(text, row);) {
    while (!row.empty() && row.back() == ' ') row.pop_back();
    rows.push_back(row);
  }
  return rows;
}

class WindowLogDrop : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!xvfb::start(why)) GTEST_FAIL() << why;
    pc98::machine_reset();
    std::ofstream(dir_ + "/TELFEE.TEL") << "1996/03/10 08:15:20 00:12:45    40\r\n";
    pc98::console_write(kNoLog.data(), kNoLog.size());
    host::WindowOptions options;
    options.scale = 1;
    options.title = "drop test";
    fe_ = std::make_unique<host::WindowFrontEnd>(options);
    std::string error;
    ASSERT_TRUE(fe_->start(error)) << error;
    fe_->pump_events();
  }
  void TearDown() override {
    fe_.reset();
  }

  test_support::ScratchDir scratch_{"rk98l"};
  const std::string dir_ = scratch_.str();
  std::unique_ptr<host::WindowFrontEnd> fe_;
};

TEST_F(WindowLogDrop, SaysSoUnderTheMessageAndTakesAReadableFileDroppedOnIt) {
  push_drop(fe_->sdl_window(), dir_);                      // a directory
  push_drop(fe_->sdl_window(), dir_ + "/NOTHERE.TEL");    // nothing there
  push_drop(fe_->sdl_window(), dir_ + "/TELFEE.TEL");
  EXPECT_EQ(fe_->wait_for_log(1), dir_ + "/TELFEE.TEL");

  const std::vector<std::string> rows = screen_rows();
  const std::vector<std::string> want = {
      kNoLogShown,
      "",
      "No call log (TELFEE.TEL) was found. Drop your TELFEE.TEL on this window",
      "to read it, or press a key to close.",
      "",
      u8(u8"通話記録（TELFEE.TEL）が見つかりません。このウィンドウに"),
      u8(u8"TELFEE.TELをドロップすると読み込みます。キーを押すと閉じます。"),
      dir_ + ": it is not a regular file",
      dir_ + "/NOTHERE.TEL: it is not there",
  };
  ASSERT_GE(rows.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(rows[i], want[i]) << "row " << i;
  EXPECT_NE(std::string(SDL_GetWindowTitle(fe_->sdl_window())).find("drop a TELFEE.TEL here"),
            std::string::npos);
}

TEST_F(WindowLogDrop, AKeyOrTheCloseEndsTheWaitWithoutALog) {
  EXPECT_EQ(wait_pressing_space(*fe_), "");
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_EQ(fe_->wait_for_log(1), "");
}

TEST_F(WindowLogDrop, AFileDroppedWhileTheProgramRunsIsNotTaken) {
  pc98::attach_front_end(fe_.get());
  push_drop(fe_->sdl_window(), dir_ + "/TELFEE.TEL");
  push_key(SDLK_ESCAPE);
  pc98::Regs r;
  r.ax = 0x0000;
  pc98::int86(0x18, r);  // the program reads a key
  EXPECT_EQ(r.ax, 0x001B);
  pc98::attach_front_end(nullptr);
  EXPECT_EQ(wait_pressing_space(*fe_), "");
}

TEST(RestartOnLog, TheLogComesFirstAmongTheHostOptions) {
  struct Case {
    std::vector<std::string> argv;
    std::vector<std::string> want;
  } cases[] = {
      {{"rukosa98"}, {"rukosa98", "--log=/home/me/TELFEE.TEL"}},
      {{"/usr/bin/rukosa98p", "--display=window", "--hold", "3"},
       {"/usr/bin/rukosa98p", "--log=/home/me/TELFEE.TEL", "--display=window", "--hold", "3"}},
      {{"rukosa98", "--", "--log=x"}, {"rukosa98", "--log=/home/me/TELFEE.TEL", "--", "--log=x"}},
  };
  for (Case& c : cases) {
    std::vector<char*> argv;
    for (std::string& w : c.argv) argv.push_back(w.data());
    argv.push_back(nullptr);
    EXPECT_EQ(host::words_with_log(static_cast<int>(c.argv.size()), argv.data(), "/home/me/TELFEE.TEL"),
              c.want);
  }
}

}  // namespace
