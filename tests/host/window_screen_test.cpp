// The window front end on a private X server: the window's dots against the
// machine's screen image, whole-factor scaling, taller dots, keys and text
// input, the screenshot key, closing the window.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/exit_status.h"
#include "host/window/window.h"
#include "pc98/bios.h"
#include "pc98/console.h"
#include "pc98/cpu.h"
#include "pc98/memory.h"
#include "pc98/screen.h"
#include "tests/host/window_xvfb.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

class XServer : public ::testing::Environment {
 public:
  void TearDown() override { xvfb::stop(); }
};
const auto* const g_x_server = ::testing::AddGlobalTestEnvironment(new XServer);

// One dot of the graphics plane, straight into the three colour planes.
void put_dot(int x, int y, uint8_t colour) {
  const auto off = static_cast<uint16_t>(y * 80 + x / 8);
  const auto mask = static_cast<uint8_t>(0x80 >> (x % 8));
  const uint16_t planes[3] = {0xA800, 0xB000, 0xB800};
  for (int i = 0; i < 3; ++i) {
    uint8_t b = pc98::peekb(planes[i], off);
    b = (colour >> i) & 1 ? static_cast<uint8_t>(b | mask) : static_cast<uint8_t>(b & ~mask);
    pc98::pokeb(planes[i], off, b);
  }
}

void console(const std::string& bytes) { pc98::console_write(bytes.data(), bytes.size()); }

// Text in several colours and renditions, a kanji, a frame piece, and
// graphics behind and between them.
void draw_test_screen() {
  console("\x1b[2J\x1b[33mYELLOW\x1b[0m \x1b[7mREVERSE\x1b[0m \x1b[4munder\x1b[0m ");
  console("\x82\xa0\x95\x95 \x1b[36m\x8c\x8e\x1b[0m\r\n");
  for (int x = 0; x < 640; ++x) put_dot(x, 200 + (x % 64) / 4, 4);
  for (int y = 0; y < 400; ++y) put_dot(333, y, 6);
  for (int y = 300; y < 340; ++y)
    for (int x = 16; x < 80; ++x) put_dot(x, y, 1);
}

class WindowScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!xvfb::start(why)) GTEST_FAIL() << why;
    pc98::machine_reset();
  }

  // The X window of the front end, found by its title as a person's
  // screenshot tool would.
  static unsigned long x_window(host::WindowFrontEnd& fe) {
    return xvfb::find_window(SDL_GetWindowTitle(fe.sdl_window()));
  }

  // The window's dots once it shows something: the X server draws it a
  // little after it is mapped, so this asks again for a while.
  static std::vector<uint8_t> window_dots(host::WindowFrontEnd& fe, int& w, int& h,
                                          const std::vector<uint8_t>& hoped_for) {
    std::vector<uint8_t> dots;
    for (int attempt = 0; attempt < 300; ++attempt) {
      fe.pump_events();
      fe.present();
      dots = xvfb::grab_window(x_window(fe), w, h);
      if (!dots.empty() && dots == hoped_for) break;
      ::usleep(30000);
    }
    return dots;
  }

  test_support::ScratchDir scratch_{"rk98w"};
  const std::string dir_ = scratch_.str();
};

// The screen image enlarged by whole factors, as the window should show it.
std::vector<uint8_t> enlarged(const std::vector<uint8_t>& rgb, int scale) {
  const int w = 640 * scale;
  const int h = 400 * scale;
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      std::memcpy(&out[(static_cast<size_t>(y) * w + x) * 3],
                  &rgb[(static_cast<size_t>(y / scale) * 640 + x / scale) * 3], 3);
  return out;
}

size_t differing_dots(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return static_cast<size_t>(-1);
  size_t n = 0;
  for (size_t i = 0; i < a.size(); i += 3) n += std::memcmp(&a[i], &b[i], 3) != 0;
  return n;
}

TEST_F(WindowScreen, ShowsTheScreenImageDotForDotAtEachScale) {
  draw_test_screen();
  std::vector<uint8_t> image;
  pc98::render_screen_rgb(image, true);
  ASSERT_EQ(image.size(), 640u * 400u * 3u);
  ASSERT_GT(std::count_if(image.begin(), image.end(), [](uint8_t b) { return b != 0; }), 3000)
      << "the screen image shows nothing to compare";
  for (int scale : {1, 2}) {
    host::WindowOptions options;
    options.scale = scale;
    options.title = "window test";
    host::WindowFrontEnd fe(options);
    std::string error;
    ASSERT_TRUE(fe.start(error)) << error;
    const std::vector<uint8_t> expected = enlarged(image, scale);
    int w = 0, h = 0;
    const std::vector<uint8_t> shown = window_dots(fe, w, h, expected);
    EXPECT_EQ(w, 640 * scale);
    EXPECT_EQ(h, 400 * scale);
    EXPECT_EQ(differing_dots(shown, expected), 0u) << "scale " << scale;
    fe.stop();
  }
}

TEST_F(WindowScreen, TallDotsShowTheScreenAs640By480) {
  for (int x = 0; x < 640; ++x) put_dot(x, 200, 2);  // a red line across the middle
  host::WindowOptions options;
  options.scale = 1;
  options.tall_dots = true;
  options.title = "window test";
  host::WindowFrontEnd fe(options);
  std::string error;
  ASSERT_TRUE(fe.start(error)) << error;
  int w = 0, h = 0;
  std::vector<uint8_t> shown;
  auto shows_the_line = [&] {
    return std::any_of(shown.begin(), shown.end(), [](uint8_t b) { return b != 0; });
  };
  for (int attempt = 0; attempt < 300 && !shows_the_line(); ++attempt) {
    fe.pump_events();
    fe.present();
    shown = xvfb::grab_window(x_window(fe), w, h);
    ::usleep(30000);
  }
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 480);
  // Line 200 of 400 lands on rows 240 or 241 of 480; no other row is red.
  std::vector<int> red_rows;
  for (int y = 0; y < h; ++y) {
    const uint8_t* p = &shown[(static_cast<size_t>(y) * w + 320) * 3];
    if (p[0] == 0xFF && p[1] == 0 && p[2] == 0) red_rows.push_back(y);
  }
  ASSERT_FALSE(red_rows.empty());
  EXPECT_LE(red_rows.size(), 2u);
  EXPECT_GE(red_rows.front(), 239);
  EXPECT_LE(red_rows.back(), 241);
}

// F11 fills the display (Xvfb's 1600 x 1000 here) with the screen at the
// largest whole factor, 2, centred between black bars; Alt+Enter gives the
// window back. This X server has no window manager to resize a full-screen
// window, so the full screen is read from the renderer, as SDL draws it for
// the display; the window afterwards is read from the X server.
TEST_F(WindowScreen, FullScreenKeepsTheWholeFactorInBlackBars) {
  draw_test_screen();
  std::vector<uint8_t> image;
  pc98::render_screen_rgb(image, true);
  host::WindowOptions options;
  options.scale = 1;
  options.title = "window test";
  host::WindowFrontEnd fe(options);
  std::string error;
  ASSERT_TRUE(fe.start(error)) << error;

  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_F11;
  SDL_PushEvent(&e);
  fe.pump_events();
  EXPECT_TRUE(fe.full_screen());
  SDL_Window* window = fe.sdl_window();
  EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(w, 1600);
  EXPECT_EQ(h, 1000);
  SDL_Renderer* renderer = SDL_GetRenderer(window);
  ASSERT_NE(renderer, nullptr);
  float sx = 0, sy = 0;
  SDL_RenderGetScale(renderer, &sx, &sy);
  EXPECT_EQ(sx, 2.0f);
  EXPECT_EQ(sy, 2.0f);
  SDL_Rect viewport{};
  SDL_RenderGetViewport(renderer, &viewport);  // in screen dots: 160 and 100 display dots
  EXPECT_EQ(viewport.x, 80);
  EXPECT_EQ(viewport.y, 50);
  EXPECT_EQ(viewport.w, 640);
  EXPECT_EQ(viewport.h, 400);
  fe.present();
  std::vector<uint8_t> drawn(1280u * 800u * 3u);
  ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, drawn.data(), 1280 * 3), 0)
      << SDL_GetError();
  EXPECT_EQ(differing_dots(drawn, enlarged(image, 2)), 0u);

  e.key.keysym.sym = SDLK_RETURN;
  e.key.keysym.mod = KMOD_LALT;
  SDL_PushEvent(&e);
  const std::vector<uint8_t> shown = window_dots(fe, w, h, image);
  EXPECT_FALSE(fe.full_screen());
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 400);
  EXPECT_EQ(differing_dots(shown, image), 0u);
  EXPECT_EQ(pc98::keyboard_waiting(), 0) << "the window's own keys reached the machine";
  fe.stop();
}

// Pushes an SDL event as the window system would deliver it.
void push_key(SDL_Keycode sym, uint16_t mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  e.key.state = SDL_PRESSED;
  SDL_PushEvent(&e);
}

void push_text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
  SDL_PushEvent(&e);
}

struct ReadKey {
  uint16_t code;
  uint8_t shift;
};
// Interrupt 18h function 00h, then 02h, as the program reads a key.
ReadKey read_key() {
  pc98::Regs r;
  r.ax = 0x0000;
  pc98::int86(0x18, r);
  pc98::Regs s;
  s.ax = 0x0200;
  pc98::int86(0x18, s);
  return ReadKey{r.ax, s.al()};
}

TEST_F(WindowScreen, KeysAndTextReachTheKeyboardBufferAsTheyArrive) {
  host::WindowOptions options;
  options.scale = 1;
  options.title = "window test";
  host::WindowFrontEnd fe(options);
  std::string error;
  ASSERT_TRUE(fe.start(error)) << error;
  pc98::attach_front_end(&fe);
  fe.pump_events();
  push_key(SDLK_UP);
  push_key(SDLK_LEFT, KMOD_LCTRL);
  push_key(SDLK_a);                // a printable key comes as text, not here
  push_text("a");
  push_text(reinterpret_cast<const char*>(u8"\u3042"));  // あ: 82h A0h
  push_key(SDLK_y, KMOD_RCTRL);
  push_key(SDLK_F1);
  push_key(SDLK_ESCAPE);
  const ReadKey expected[] = {{0x3A00, 0},    {0x3B00, pc98::kShiftCtrl}, {0x1D61, 0},
                              {0x0082, 0},    {0x00A0, 0},                {0x1519, pc98::kShiftCtrl},
                              {0x3F00, 0},    {0x001B, 0}};
  // All typed before the first wait: all in the buffer after it, in order.
  int left = static_cast<int>(std::size(expected));
  for (const ReadKey& want : expected) {
    const ReadKey got = read_key();
    EXPECT_EQ(got.code, want.code);
    EXPECT_EQ(got.shift, want.shift) << std::hex << want.code;
    EXPECT_EQ(pc98::keyboard_waiting(), --left) << "keys go into the buffer as they arrive";
  }
  pc98::attach_front_end(nullptr);
}

TEST_F(WindowScreen, ScreenshotKeyWritesAPngAndClosingEndsTheRun) {
  draw_test_screen();
  host::WindowOptions options;
  options.scale = 1;
  options.title = "window test";
  options.screenshot_dir = dir_;
  options.program_name = "rukosa98p";
  std::FILE* messages = std::tmpfile();
  ASSERT_NE(messages, nullptr);
  options.messages = messages;
  host::WindowFrontEnd fe(options);
  std::string error;
  ASSERT_TRUE(fe.start(error)) << error;
  pc98::attach_front_end(&fe);
  fe.pump_events();
  push_key(SDLK_F12);
  push_key(SDLK_RETURN);
  EXPECT_EQ(read_key().code, 0x1C0D);
  EXPECT_EQ(fe.last_screenshot(), dir_ + "/rukosa-001.png");
  // It says which file it wrote, in one line.
  std::rewind(messages);
  char said[512] = {};
  const size_t n = std::fread(said, 1, sizeof said - 1, messages);
  std::fclose(messages);
  EXPECT_EQ(std::string(said, n), "rukosa98p: saved the screen as " + dir_ + "/rukosa-001.png\n");
  std::FILE* f = std::fopen((dir_ + "/rukosa-001.png").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char signature[8] = {};
  EXPECT_EQ(std::fread(signature, 1, 8, f), 8u);
  std::fclose(f);
  EXPECT_EQ(std::memcmp(signature, "\x89PNG\r\n\x1a\n", 8), 0);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  try {
    read_key();
    ADD_FAILURE() << "closing the window did not end the run";
  } catch (const host::RunEnd& end) {
    EXPECT_EQ(end.status, host::exit_status::kInterrupted);
  }
  pc98::attach_front_end(nullptr);
}

TEST(WindowSizes, WholeFactorsThatFitTheDisplay) {
  EXPECT_EQ(host::window_size(1, false), (host::WindowSize{640, 400}));
  EXPECT_EQ(host::window_size(3, false), (host::WindowSize{1920, 1200}));
  EXPECT_EQ(host::window_size(2, true), (host::WindowSize{1280, 960}));
  struct Case {
    int w, h;
    bool tall;
    int scale;
  };
  const Case cases[] = {
      {1920, 1080, false, 2},  // 1200 rows would not fit under a title bar
      {1920, 1080, true, 2},
      {2560, 1440, false, 3},
      {2560, 1440, true, 2},
      {3840, 2160, false, 5},
      {1280, 800, false, 1},   // 800 rows leave no room for the title bar
      {600, 300, false, 1},    // a display smaller than the screen still gets 1
  };
  for (const Case& c : cases)
    EXPECT_EQ(host::choose_scale(c.w, c.h, c.tall), c.scale) << c.w << "x" << c.h << " " << c.tall;
}

TEST(WindowSizes, AScaleLargerThanFitsIsReduced) {
  struct Case {
    int asked, w, h;
    bool tall;
    int scale;
  };
  const Case cases[] = {
      {0, 1600, 1000, false, 2},  // none asked: the largest that fits
      {1, 1600, 1000, false, 1},  // smaller than fits: as asked
      {2, 1600, 1000, false, 2},
      {3, 1600, 1000, false, 2},  // larger: reduced
      {8, 3840, 2160, false, 5},
      {8, 3840, 2160, true, 4},
      {4, 600, 300, false, 1},    // never below 1
  };
  for (const Case& c : cases)
    EXPECT_EQ(host::fit_scale(c.asked, c.w, c.h, c.tall), c.scale)
        << c.asked << " on " << c.w << "x" << c.h << " " << c.tall;
}

TEST(WindowSizes, KeysTheWindowKeeps) {
  using host::WindowKey;
  struct Case {
    SDL_Keycode sym;
    uint16_t mod;
    WindowKey want;
  };
  const Case cases[] = {
      {SDLK_F12, KMOD_NONE, WindowKey::kScreenshot},
      {SDLK_PRINTSCREEN, KMOD_NONE, WindowKey::kScreenshot},
      {SDLK_F11, KMOD_NONE, WindowKey::kFullScreen},
      {SDLK_RETURN, KMOD_LALT, WindowKey::kFullScreen},
      {SDLK_RETURN, KMOD_RALT, WindowKey::kFullScreen},
      {SDLK_KP_ENTER, KMOD_LALT, WindowKey::kFullScreen},
      {SDLK_RETURN, KMOD_NONE, WindowKey::kNone},   // RETURN for the machine
      {SDLK_RETURN, KMOD_LCTRL, WindowKey::kNone},
      {SDLK_F10, KMOD_NONE, WindowKey::kNone},      // f.10 for the machine
      {SDLK_a, KMOD_LALT, WindowKey::kNone},
  };
  for (const Case& c : cases)
    EXPECT_EQ(host::window_key(c.sym, c.mod), c.want) << c.sym << " " << c.mod;
}

TEST(WindowSizes, ScreenshotNamesCountUp) {
  test_support::ScratchDir scratch("rk98s");
  const std::string dir = scratch.str();
  const auto first_free = [&] {
    int from = 1;
    return host::next_screenshot_path(dir, from);
  };
  EXPECT_EQ(first_free(), dir + "/rukosa-001.png");
  std::fclose(std::fopen((dir + "/rukosa-001.png").c_str(), "wb"));
  std::fclose(std::fopen((dir + "/rukosa-003.png").c_str(), "wb"));
  EXPECT_EQ(first_free(), dir + "/rukosa-002.png");
  // A link that leads nowhere holds its name too: a screenshot never goes
  // through it or over it.
  fs::create_symlink(dir + "/elsewhere.png", dir + "/rukosa-002.png");
  EXPECT_EQ(first_free(), dir + "/rukosa-004.png");
  std::string path;
  ASSERT_TRUE(host::save_screenshot(dir, "picture", path));
  EXPECT_EQ(path, dir + "/rukosa-004.png");
  EXPECT_TRUE(fs::is_symlink(dir + "/rukosa-002.png"));
  EXPECT_FALSE(fs::exists(dir + "/elsewhere.png"));
}

// Windows that take a screenshot in one directory at the same moment each
// keep their own file: none is written over another that took the same
// name a moment before.
TEST(WindowSizes, ScreenshotsTakenAtOnceEachKeepTheirOwnFile) {
  test_support::ScratchDir scratch("rk98s");
  const std::string dir = scratch.str();
  constexpr int kWindows = 8;
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < kWindows; ++i) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(start[1]);
      char c;
      while (::read(start[0], &c, 1) < 0 && errno == EINTR) {
      }  // all go when the pipe closes
      std::string path;
      ::_exit(host::save_screenshot(dir, "picture " + std::to_string(i), path) ? 0 : 1);
    }
    children.push_back(pid);
  }
  ::close(start[0]);
  ::close(start[1]);
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::vector<std::string> names, pictures;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    pictures.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::sort(names.begin(), names.end());
  std::sort(pictures.begin(), pictures.end());
  std::vector<std::string> want_names, want_pictures;
  for (int i = 0; i < kWindows; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "rukosa-%03d.png", i + 1);
    want_names.push_back(name);
    want_pictures.push_back("picture " + std::to_string(i));
  }
  EXPECT_EQ(names, want_names);  // and no file left under another name
  EXPECT_EQ(pictures, want_pictures);
}

TEST(WindowSizes, SdlKeysWithoutACharacter) {
  EXPECT_EQ(host::map_sdl_key(SDLK_DOWN, KMOD_NONE), (host::Pc98Key{0x3D00, 0}));
  EXPECT_EQ(host::map_sdl_key(SDLK_KP_ENTER, KMOD_NONE), (host::Pc98Key{0x1C0D, 0}));
  EXPECT_EQ(host::map_sdl_key(SDLK_KP_8, KMOD_NONE), (host::Pc98Key{0x3A00, 0}));
  EXPECT_FALSE(host::map_sdl_key(SDLK_KP_8, KMOD_NUM).has_value());  // a digit, as text
  EXPECT_EQ(host::map_sdl_key(SDLK_HOME, KMOD_LSHIFT), (host::Pc98Key{0x3E00, pc98::kShiftShift}));
  EXPECT_EQ(host::map_sdl_key(SDLK_d, KMOD_LCTRL), (host::Pc98Key{0x1F04, pc98::kShiftCtrl}));
  EXPECT_FALSE(host::map_sdl_key(SDLK_d, KMOD_NONE).has_value());
  EXPECT_FALSE(host::map_sdl_key(SDLK_F12, KMOD_NONE).has_value());
}

}  // namespace
