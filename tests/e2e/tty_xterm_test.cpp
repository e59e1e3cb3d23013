// The terminal front end in real terminals on a private X server: xterm in
// VT340 mode, mlterm, Konsole and foot (in sway) show sixel images and
// kitty its own graphics protocol, alacritty text; the
// program, asking each, shows the screen as one picture, dot for dot the
// headless front end's PNG; keys typed (through the X server) reach it; and
// xterm -cjk_width's wide ambiguous characters are found and laid out for.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/support/child_wait.h"
#include "tests/support/png_file.h"
#include "tests/support/proc_state.h"
#include "tests/support/process.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

using test_support::Picture;
using test_support::read_png;

// Whether want lies dot for dot somewhere in shot (xterm's border and the
// picture's cell make its place a matter of the font).
bool contains(const Picture& shot, const Picture& want) {
  if (want.width == 0 || shot.width < want.width || shot.height < want.height) return false;
  auto at = [](const Picture& p, int x, int y) { return p.dot(x, y); };
  for (int oy = 0; oy + want.height <= shot.height; ++oy) {
    for (int ox = 0; ox + want.width <= shot.width; ++ox) {
      if (std::memcmp(at(shot, ox, oy), at(want, 0, 0), 3) != 0) continue;
      bool same = true;
      for (int y = 0; y < want.height && same; ++y)
        same = std::memcmp(at(shot, ox, oy + y), at(want, 0, y), static_cast<size_t>(want.width) * 3) == 0;
      if (same) return true;
    }
  }
  return false;
}

// A helper started with the test's own standard descriptors, on the X
// display given (none: the test's), out_fd handed on as descriptor 3.
pid_t spawn(const Words& words, const std::string& display, int out_fd = -1) {
  test_support::ProcessRequest request;
  request.binary = words[0];
  request.args.assign(words.begin() + 1, words.end());
  if (!display.empty()) request.env = {{"DISPLAY", display}};
  test_support::Redirects redirects;
  redirects.in = "";
  redirects.fd3 = out_fd;
  return test_support::start_process(request, redirects);
}

int wait_for(pid_t pid) {
  const int status = test_support::wait_child(pid, 60, "a helper of the xterm checks");
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class TtyInXterm : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(root_ + "/cwd");
    fs::copy_file(std::string(TEST_SOURCE_DIR) + "/TELFEE.TEL", root_ + "/cwd/TELFEE.TEL");
    // A private X server on a display it chooses itself and names on a pipe.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    xvfb_ = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, "", fds[1]);
    ::close(fds[1]);
    std::string number;
    // It writes the number once it accepts clients; 20 s is plenty.
    char c;
    pollfd ready{fds[0], POLLIN, 0};
    while (::poll(&ready, 1, 20000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    display_ = ":" + number;
  }
  void TearDown() override {
    for (pid_t* p : {&xterm_, &xvfb_}) {
      if (*p > 0) {
        ::kill(*p, SIGTERM);
        wait_for(*p);
      }
    }
  }

  std::string binary() const { return std::string(RUKOSA_BUILD_DIR) + "/rukosa98p"; }

  void headless(const std::string& keys, const Words& args) {
    e2e::run_headless(binary(), keys, args, root_ + "/cwd");
  }

  // The shell command a terminal runs: the program in the terminal front
  // end, its process id written to root_/pid as it starts and its status
  // to root_/status when it ends.
  std::string program_command(const Words& args) const {
    const std::string program = program_.empty() ? binary() : program_;
    std::string command = "cd '" + root_ + "/cwd' && sh -c '" +
                          "echo $$ > ../pid.part && mv ../pid.part ../pid && exec \"$0\" \"$@\"' '" + program +
                          "' --display=tty";
    for (const std::string& a : args) command += " '" + a + "'";
    return command + "; echo $? > ../status.part; mv ../status.part ../status";
  }

  void start_xterm(const Words& xterm_options, const Words& args) {
    fs::remove(root_ + "/pid");
    const std::string command = program_command(args);
    Words words{"xterm", "-geometry", "110x34+0+0"};
    words.insert(words.end(), xterm_options.begin(), xterm_options.end());
    words.insert(words.end(), {"-e", "sh", "-c", command});
    xterm_ = spawn(words, display_);
  }

  // kitty (OpenGL through Mesa's software renderer on Xvfb), its window at
  // the top left of the screen and its cells from the window's corner.
  void start_kitty(const Words& args) {
    const std::string command = program_command(args);
    xterm_ = spawn({"kitty", "--config=NONE", "-o", "placement_strategy=top-left", "-o",
                    "remember_window_size=no", "-o", "initial_window_width=1000", "-o",
                    "initial_window_height=700", "-o", "font_size=9", "sh", "-c", command},
                   display_);
  }

  // mlterm, another sixel terminal (its own decoder, its own answers).
  void start_mlterm(const Words& args) {
    xterm_ = spawn({"mlterm", "-g", "100x32+0+0", "-e", "sh", "-c", program_command(args)}, display_);
  }

  // The environment of a terminal that keeps settings: its home and its
  // settings in the test's own directory.
  Words own_home() const {
    return {"env", "HOME=" + root_, "XDG_CONFIG_HOME=" + root_ + "/config",
            "XDG_DATA_HOME=" + root_ + "/data", "XDG_CACHE_HOME=" + root_ + "/cache"};
  }

  // Konsole (Qt; it shows sixel pictures too), without its menu and tabs.
  void start_konsole(const Words& args) {
    Words words = own_home();
    words.insert(words.end(), {"konsole", "--nofork", "--hide-menubar", "--hide-tabbar", "-p",
                               "TerminalColumns=110", "-p", "TerminalRows=34", "-e", "sh", "-c",
                               program_command(args)});
    xterm_ = spawn(words, display_);
  }

  // alacritty (OpenGL through Mesa's software renderer): no pictures.
  void start_alacritty(const Words& args) {
    Words words = own_home();
    words.insert(words.end(), {"alacritty", "-o", "window.dimensions.columns=100", "-o",
                               "window.dimensions.lines=32", "-e", "sh", "-c", program_command(args)});
    xterm_ = spawn(words, display_);
  }

  // foot, a Wayland terminal that shows sixel pictures too, alone in sway
  // on a headless output that the CPU draws; screenshots by grim and keys by
  // wtype. sway refuses to run as root: under root, sway, foot and the
  // program run as nobody, in the test's directory given to nobody (with a
  // copy of the program, which nobody may not reach where it was built).
  // The program starts once foot has drawn its window at its final size:
  // foot 1.13 can put the sixel pictures of a program that starts while its
  // first resize is under way some lines above their place, for as long as
  // it runs (its text is where it belongs).
  void start_foot(const Words& args) {
    wayland_runtime_ = root_ + "/runtime";
    fs::create_directory(wayland_runtime_);
    fs::permissions(wayland_runtime_, fs::perms::owner_all);
    if (::geteuid() == 0) {
      program_ = root_ + "/rukosa98p";
      fs::copy_file(binary(), program_);
      ASSERT_EQ(::chown(root_.c_str(), kNobody, kNobody), 0);
      for (const auto& entry : fs::recursive_directory_iterator(root_))
        ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0);
    }
    const std::string command =
        "while [ ! -e '" + root_ + "/go' ]; do sleep 0.05; done; " + program_command(args);
    std::string quoted;  // for sway's exec, in double quotes
    for (const char c : command) {
      if (c == '"' || c == '\\' || c == '$' || c == '`') quoted += '\\';
      quoted += c;
    }
    e2e::write_file(root_ + "/sway.config",
                    "output HEADLESS-1 resolution 1024x768\ndefault_border none\nxwayland disable\n"
                    "exec foot sh -c \"" + quoted + "\"\n");
    // (Started in the test's directory: the test's own may be where nobody
    // cannot go, and foot's shell starts where foot does.)
    Words words = as_test_user({"env", "-C", root_, "HOME=" + root_, "XDG_RUNTIME_DIR=" + wayland_runtime_,
                                "WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1",
                                "WLR_RENDERER=pixman", "sway", "-c", root_ + "/sway.config"});
    xterm_ = spawn(words, "");
    // Its display is the socket it makes; foot has drawn at its final size
    // once its dark background fills the output from corner to corner.
    for (int i = 0; i < 400 && !foot_drawn(); ++i) ::usleep(50000);
    e2e::write_file(root_ + "/go", "");
  }
  bool foot_drawn() {
    if (wayland_display_.empty()) {
      for (const auto& entry : fs::directory_iterator(wayland_runtime_)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("wayland-", 0) == 0 && name.find('.') == std::string::npos) wayland_display_ = name;
      }
      if (wayland_display_.empty()) return false;
    }
    const std::string shot = root_ + "/first.png";
    if (wait_for(spawn(shot_command(shot), "")) != 0) return false;
    const Picture p = read_png(shot);
    return !p.empty() && p.dot(5, 5)[0] > 0 && p.dot(p.width - 6, p.height - 6)[0] > 0;
  }
  static constexpr uid_t kNobody = 65534;
  Words as_test_user(Words words) const {
    if (::geteuid() == 0)
      words.insert(words.begin(), {"setpriv", "--reuid=" + std::to_string(kNobody),
                                   "--regid=" + std::to_string(kNobody), "--clear-groups"});
    return words;
  }
  Words wayland_client(const Words& command) const {
    Words words = as_test_user({"env", "XDG_RUNTIME_DIR=" + wayland_runtime_, "WAYLAND_DISPLAY=" + wayland_display_});
    words.insert(words.end(), command.begin(), command.end());
    return words;
  }

  // A screenshot of the whole screen: the X server's, or sway's output.
  Words shot_command(const std::string& shot) const {
    if (!wayland_runtime_.empty()) return wayland_client({"grim", shot});
    return {"import", "-window", "root", "png24:" + shot};
  }

  // Polls screenshots of the whole screen until the picture is in one.
  bool wait_for_picture(const std::string& png) {
    const Picture want = read_png(png);
    const std::string shot = root_ + "/shot.png";
    for (int i = 0; i < 300; ++i) {
      if (wait_for(spawn(shot_command(shot), display_)) == 0 &&
          contains(read_png(shot), want))
        return true;
      int status = 0;
      if (xterm_ > 0 && ::waitpid(xterm_, &status, WNOHANG) == xterm_) {
        xterm_ = -1;
        terminal_gone_ = true;  // the terminal ended (or never started)
        return false;
      }
      ::usleep(100000);
    }
    fs::copy_file(shot, root_ + "/../rk98x-last-shot.png", fs::copy_options::overwrite_existing);
    return false;
  }

  // The program the terminal runs (0 until it has started).
  pid_t program_pid() const {
    const std::string text = e2e::read_file(root_ + "/pid");
    return text.empty() ? 0 : static_cast<pid_t>(std::stol(text));
  }
  // Whether the program has read more than read_before bytes (the key
  // typed last) and sleeps waiting for the next key.
  bool program_waits(long long read_before) const {
    const pid_t pid = program_pid();
    return pid > 0 && test_support::bytes_read(pid) > read_before && e2e::tty_waits_for_key(pid);
  }
  // Whether the terminal has taken all the program wrote: a request for
  // its device attributes is written to the program's terminal after it,
  // and the program reads the answer (which it ignores).
  bool terminal_caught_up() const {
    const pid_t pid = program_pid();
    const long long before = test_support::bytes_read(pid);
    const int tty = ::open(("/proc/" + std::to_string(pid) + "/fd/1").c_str(), O_WRONLY | O_NOCTTY);
    if (tty < 0) return false;
    const bool sent = ::write(tty, "\x1b[c", 3) == 3;
    ::close(tty);
    return sent && test_support::wait_until([&] { return program_waits(before); }, 30);
  }

  // A screenshot of the whole X screen once the program has taken the key
  // typed last and waits for the next, the terminal has taken all it wrote,
  // and the terminal has drawn it: two shots in a row are the same and the
  // program's screen is there (some dot is yellow, as the menu's frame is,
  // in the palette of any terminal: alacritty's is E7C547h; any screen at
  // all when a screen without yellow is awaited).
  Picture settled_shot(bool menu = true) {
    if (!test_support::wait_until([&] { return program_waits(read_before_key_); }, 30)) {
      ADD_FAILURE() << "the program did not come to wait for a key";
      return {};
    }
    if (!terminal_caught_up()) {
      ADD_FAILURE() << "the terminal did not answer after the program's screen";
      return {};
    }
    const std::string shot = root_ + "/settled.png";
    Picture last;
    for (int i = 0; i < 300; ++i) {
      if (wait_for(spawn(shot_command(shot), display_)) != 0) continue;
      Picture now = read_png(shot);
      bool drawn = !menu;
      for (size_t k = 0; k + 2 < now.rgb.size() && !drawn; k += 3)
        drawn = now.rgb[k] > 200 && now.rgb[k + 1] > 170 && now.rgb[k + 2] < 100;
      if (drawn && now.rgb == last.rgb) return now;
      last = std::move(now);
    }
    return {};
  }
  void stop_xterm() {
    ::kill(xterm_, SIGTERM);
    wait_for(xterm_);
    xterm_ = -1;
    read_before_key_ = -1;
  }

  // A key typed on the X server's keyboard into the window under the
  // pointer; in sway, on a new virtual keyboard, after a Shift (the first
  // key of a new virtual keyboard can be lost).
  void key(const std::string& name) {
    read_before_key_ = program_pid() > 0 ? test_support::bytes_read(program_pid()) : -1;
    if (!wayland_runtime_.empty()) {
      wait_for(spawn(wayland_client({"wtype", "-k", "Shift_L", "-s", "100", "-k", name}), ""));
      return;
    }
    wait_for(spawn({"xdotool", "mousemove", "100", "100", "key", name}, display_));
  }

  // The headless pictures menu.png and moved.png shown in turn, Down typed
  // between; Escape ends the run.
  void expect_menu_then_moved_menu() {
    EXPECT_TRUE(wait_for_picture(root_ + "/menu.png")) << "the menu is not shown dot for dot";
    key("Down");
    EXPECT_TRUE(wait_for_picture(root_ + "/moved.png")) << "the moved menu is not shown dot for dot";
    key("Escape");
    EXPECT_EQ(wait_for_status(), 0);
  }

  int wait_for_status() {
    for (int i = 0; i < 1000; ++i) {
      if (fs::exists(root_ + "/status")) return std::stoi(e2e::read_file(root_ + "/status"));
      ::usleep(30000);
    }
    return -1;
  }

  test_support::ScratchDir scratch_{"rk98x"};
  const std::string root_ = scratch_.str();
  std::string display_;
  long long read_before_key_ = -1;  // what the program had read before the key typed last
  std::string program_;  // the program the terminal runs, when not binary()
  std::string wayland_runtime_, wayland_display_;  // foot's sway
  pid_t xvfb_ = -1, xterm_ = -1;
  bool terminal_gone_ = false;
};

TEST_F(TtyInXterm, SixelShowsTheHeadlessPictureDotForDot) {
  const Words args{"--date=1996-03-20", "3"};
  headless("snap:" + root_ + "/menu.png DOWN snap:" + root_ + "/moved.png ESC", args);
  start_xterm({"-ti", "vt340", "-xrm", "XTerm*decTerminalID: vt340"}, args);
  expect_menu_then_moved_menu();
}

// mlterm says sixel in its device attributes; its own sixel decoder shows
// the picture dot for dot too.
TEST_F(TtyInXterm, MltermShowsTheHeadlessPictureDotForDot) {
  const Words args{"--date=1996-03-20", "3"};
  headless("snap:" + root_ + "/menu.png DOWN snap:" + root_ + "/moved.png ESC", args);
  start_mlterm(args);
  expect_menu_then_moved_menu();
}

// Konsole says sixel in its device attributes too: the picture dot for dot.
TEST_F(TtyInXterm, KonsoleShowsTheHeadlessPictureDotForDot) {
  const Words args{"--date=1996-03-20", "3"};
  headless("snap:" + root_ + "/menu.png DOWN snap:" + root_ + "/moved.png ESC", args);
  start_konsole(args);
  expect_menu_then_moved_menu();
}

// foot, on Wayland, shows the sixel picture dot for dot too.
TEST_F(TtyInXterm, FootShowsTheHeadlessPictureDotForDot) {
  const Words args{"--date=1996-03-20", "3"};
  headless("snap:" + root_ + "/menu.png DOWN snap:" + root_ + "/moved.png ESC", args);
  start_foot(args);
  ASSERT_FALSE(wayland_display_.empty()) << "sway did not start";
  expect_menu_then_moved_menu();
}

// alacritty shows no pictures: the screen is text (braille graphics), and
// its keys reach the program in its own forms (the keypad's Enter is a line
// feed).
TEST_F(TtyInXterm, AlacrittyShowsTextAndItsKeysArrive) {
  start_alacritty({"--date=1996-03-20", "3"});
  const Picture menu = settled_shot();
  ASSERT_FALSE(menu.rgb.empty()) << "alacritty showed no menu";
  key("Down");
  const Picture moved = settled_shot();
  EXPECT_NE(moved.rgb, menu.rgb) << "Down did not move the bar";
  key("KP_Enter");  // item 2: the fee of each day, which has no yellow
  const Picture fees = settled_shot(false);
  EXPECT_NE(fees.rgb, moved.rgb) << "the keypad's Enter did not choose";
  key("Escape");  // any key: back to the menu
  EXPECT_EQ(settled_shot().rgb, moved.rgb) << "the menu did not come back as it was";
  key("Escape");
  EXPECT_EQ(wait_for_status(), 0);
}

// kitty answers the graphics query: the screen is one picture, dot for dot.
TEST_F(TtyInXterm, KittyShowsTheHeadlessPictureDotForDot) {
  const Words args{"--date=1996-03-20", "3"};
  headless("snap:" + root_ + "/menu.png DOWN snap:" + root_ + "/moved.png ESC", args);
  start_kitty(args);
  const bool shown = wait_for_picture(root_ + "/menu.png");
  // kitty needs OpenGL; where Mesa cannot give it, its byte stream is all
  // that is tested (host/terminal_picture tests).
  if (!shown && terminal_gone_ && !fs::exists(root_ + "/status")) GTEST_SKIP() << "kitty does not start here";
  EXPECT_TRUE(shown) << "the menu is not shown dot for dot";
  key("Down");
  EXPECT_TRUE(wait_for_picture(root_ + "/moved.png")) << "the moved menu is not shown dot for dot";
  key("Escape");
  EXPECT_EQ(wait_for_status(), 0);
}

// xterm -cjk_width draws ambiguous-width characters two columns wide: the
// program finds that out by itself (it asks where the cursor is after one),
// and shows what it shows when told --ambiguous=wide; told narrow, the
// frames would break, and the screen differs.
TEST_F(TtyInXterm, CjkWidthIsFoundAndTheScreenLaidOutForIt) {
  const Words cjk{"-cjk_width", "-u8", "-fa", "DejaVu Sans Mono", "-fd", "Noto Sans Mono CJK JP",
                  "-fs", "10"};
  start_xterm(cjk, {"--graphics=braille", "--ambiguous=wide", "--date=1996-03-20", "3"});
  const Picture wide = settled_shot();
  ASSERT_FALSE(wide.rgb.empty()) << "xterm showed nothing";
  stop_xterm();
  start_xterm(cjk, {"--graphics=braille", "--ambiguous=narrow", "--date=1996-03-20", "3"});
  const Picture narrow = settled_shot();
  stop_xterm();
  EXPECT_NE(narrow.rgb, wide.rgb) << "the stand-ins for wide ambiguous characters are not shown";
  start_xterm(cjk, {"--graphics=braille", "--date=1996-03-20", "3"});
  const Picture found = settled_shot();
  EXPECT_TRUE(found.rgb == wide.rgb) << "the width asked of xterm is not the wide one";
}

}  // namespace
