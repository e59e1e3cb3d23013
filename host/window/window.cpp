// The window front end: the screen image of the machine in an SDL2 window,
// whole-factor scaling, blink, key and text input, screenshots.
#include "host/window/window.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/blink.h"
#include "host/exit_status.h"
#include "host/key_table.h"
#include "host/message_line.h"
#include "host/own_file.h"
#include "host/png.h"
#include "host/screen_words.h"
#include "host/window/sdl_library.h"
#include "host/window/x_errors.h"
#include "pc98/bios.h"
#include "pc98/screen.h"

namespace host {
namespace {

// The longest the window waits for an event before it looks again.
constexpr int kLongestWaitMs = 250;

// Room a window manager takes above the window for its title bar.
constexpr int kTitleBarRoom = 32;

bool name_taken(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

WindowSize window_size(int scale, bool tall_dots) {
  const int s = std::max(scale, 1);
  return WindowSize{pc98::kScreenWidth * s, (tall_dots ? pc98::kDisplayHeight4x3 : pc98::kScreenHeight) * s};
}

int choose_scale(int usable_width, int usable_height, bool tall_dots) {
  const WindowSize one = window_size(1, tall_dots);
  const int across = usable_width / one.width;
  const int down = (usable_height - kTitleBarRoom) / one.height;
  return std::max(1, std::min(across, down));
}

int fit_scale(int asked, int usable_width, int usable_height, bool tall_dots) {
  const int fits = choose_scale(usable_width, usable_height, tall_dots);
  return asked <= 0 ? fits : std::min(asked, fits);
}

WindowKey window_key(int32_t sym, uint16_t mod) {
  if (sym == SDLK_F12 || sym == SDLK_PRINTSCREEN) return WindowKey::kScreenshot;
  if (sym == SDLK_F11) return WindowKey::kFullScreen;
  // Ctrl+Shift+C, as terminals copy: the screen's words to the clipboard.
  if (sym == SDLK_c && (mod & KMOD_CTRL) != 0 && (mod & KMOD_SHIFT) != 0) return WindowKey::kCopyText;
  const bool alt = (mod & KMOD_ALT) != 0;
  if (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)) return WindowKey::kFullScreen;
  return WindowKey::kNone;
}

std::string next_screenshot_path(const std::string& dir, int& from) {
  const std::string base = dir.empty() ? std::string(".") : dir;
  for (;; ++from) {
    char name[32];
    std::snprintf(name, sizeof name, "rukosa-%03d.png", from);
    std::string path = base + "/" + name;
    if (!name_taken(path)) return path;
  }
}
bool save_screenshot(const std::string& dir, const std::string& bytes, std::string& path) {
  int number = 1;
  path = next_screenshot_path(dir, number);
  // A name can be taken between the look and the write (another window's
  // screenshot of the same moment): the file there is kept, and the next
  // free name is taken.
  for (;;) {
    const NewFile written = write_new(path, bytes);
    if (written != NewFile::kNameTaken) return written == NewFile::kWritten;
    ++number;
    path = next_screenshot_path(dir, number);
  }
}

std::optional<Pc98Key> map_sdl_key(int32_t sym, uint16_t mod) {
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  struct Row {
    int32_t sym;
    NamedKey named;
    bool keypad;
  };
#define RUKOSA_SDL_ROW(named, sdl, dom, keypad) Row{sdl, NamedKey::named, keypad},
  static constexpr Row kRows[] = {RUKOSA_HOST_KEYS(RUKOSA_SDL_ROW)};
#undef RUKOSA_SDL_ROW
  for (const Row& row : kRows) {
    if (row.sym != sym) continue;
    // The keypad's digits are digits while Num Lock is on (they come as text).
    if (row.keypad && (mod & KMOD_NUM) != 0) return std::nullopt;
    return map_named_key(row.named, shift, ctrl);
  }
  if (ctrl && sym > 0 && sym < 0x80) return map_ctrl_char(static_cast<char>(sym));
  return std::nullopt;
}

WindowFrontEnd::WindowFrontEnd(WindowOptions options, KeyScript script)
    : options_(std::move(options)), keys_(std::move(script)) {}

WindowFrontEnd::~WindowFrontEnd() { stop(); }

bool WindowFrontEnd::start(std::string& error) {
  if (started_) return true;
  if (!load_sdl(error)) return false;
  // Ctrl+C in the terminal that started us ends the process as usual; SDL
  // would otherwise turn it into a close request.
  sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  sdl().SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest: dots stay dots
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
  };
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
    error = "--display=window cannot open a window: no display (neither DISPLAY nor "
            "WAYLAND_DISPLAY is set)";
    return false;
  }
  const std::string asked = set("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
  if (asked == "offscreen" || asked == "dummy") {
    error = "--display=window cannot open a window: SDL_VIDEODRIVER=" + asked + " shows nothing";
    return false;
  }
  // With X alone, X alone is tried: a dead X display is then one error,
  // not a second one from a Wayland attempt.
  if (!set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) ::setenv("SDL_VIDEODRIVER", "x11", 1);
  if (set("DISPLAY")) let_vanished_windows_pass();
  if (sdl().Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("--display=window cannot open a window: ") + sdl().GetError();
    return false;
  }
  // Without a display SDL falls back to drivers that show nothing: the run
  // would wait for keys no one can type, in a window no one can see.
  const char* driver = sdl().GetCurrentVideoDriver();
  const std::string driver_name = driver != nullptr ? driver : "";
  if (driver_name.empty() || driver_name == "offscreen" || driver_name == "dummy") {
    error = "--display=window cannot open a window: no display (SDL's video driver is " +
            (driver_name.empty() ? std::string("none") : driver_name) +
            "; is DISPLAY or WAYLAND_DISPLAY set?)";
    sdl().Quit();
    return false;
  }
  SDL_Rect usable{0, 0, 1280, 1024};
  if (sdl().GetDisplayUsableBounds(0, &usable) != 0) sdl().GetDisplayBounds(0, &usable);
  scale_ = fit_scale(options_.scale, usable.w, usable.h, options_.tall_dots);
  if (options_.scale > scale_) {
    say("--scale=" + std::to_string(options_.scale) + " does not fit the display (" +
        std::to_string(usable.w) + " x " + std::to_string(usable.h) + "); using --scale=" +
        std::to_string(scale_));
  }
  const WindowSize size = window_size(scale_, options_.tall_dots);
  // Hidden until it can be drawn in: a renderer may replace the window with
  // one made for it, and a window shown before that would vanish again, with
  // a close or a key given to it lost.
  window_ = sdl().CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             size.width, size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (window_ == nullptr) {
    error = std::string("--display=window cannot open a window: ") + sdl().GetError();
    sdl().Quit();
    return false;
  }
  auto fail = [&](const char* what) {
    error = std::string("--display=window ") + what + ": " + sdl().GetError();
    if (texture_ != nullptr) sdl().DestroyTexture(texture_);
    if (renderer_ != nullptr) sdl().DestroyRenderer(renderer_);
    sdl().DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    sdl().Quit();
    return false;
  };
  // On X11 SDL's software renderer draws into the window's own image, which
  // the display shares with us: for a screen that changes a key at a time
  // that is the least work (no GL, whose software form on a display without
  // a GPU, such as Xvfb, took 5 ms and 90 MB more a key and a run). Its
  // image would otherwise be a GL texture too, hence the hint. Elsewhere
  // (Wayland has no such image) an accelerated renderer comes first.
  // SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION in the environment
  // still choose.
  const bool own_image = driver_name == "x11";
  if (own_image) {
    sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = sdl().CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer_ == nullptr) renderer_ = sdl().CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
  if (renderer_ == nullptr) renderer_ = sdl().CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) return fail("cannot draw");
  // Four bytes a dot, as renderers and X keep them: an upload needs no
  // conversion.
  texture_ = sdl().CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                               pc98::kScreenWidth, pc98::kScreenHeight);
  if (texture_ == nullptr) return fail("cannot draw");
  // A larger window shows the largest whole factor that fits, centred.
  const WindowSize one = window_size(1, options_.tall_dots);
  if (sdl().RenderSetLogicalSize(renderer_, one.width, one.height) != 0 ||
      sdl().RenderSetIntegerScale(renderer_, SDL_TRUE) != 0)
    return fail("cannot scale");
  sdl().SetWindowMinimumSize(window_, one.width, one.height);
  sdl().ShowWindow(window_);
  sdl().StartTextInput();
  started_ = true;
  frame_shown_ = false;
  present();
  return true;
}

void WindowFrontEnd::stop() {
  if (!started_) return;
  started_ = false;
  sdl().StopTextInput();
  sdl().DestroyTexture(texture_);
  sdl().DestroyRenderer(renderer_);
  sdl().DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  sdl().Quit();
}

void WindowFrontEnd::present() {
  if (!started_) return;
  blink_shown_ = blink_on_now();
  pc98::render_screen_rgb(rgb_, blink_shown_);
  constexpr int kWidth = pc98::kScreenWidth;
  constexpr size_t kRowBytes = static_cast<size_t>(kWidth) * 3;
  rgb_.resize(kRowBytes * pc98::kScreenHeight);
  // The rows [first, last) that differ from the frame the texture holds; a
  // key mostly changes a few lines of text.
  int first = 0;
  int last = pc98::kScreenHeight;
  if (frame_shown_ && shown_.size() == rgb_.size()) {
    auto same = [&](int row) {
      return std::memcmp(&rgb_[row * kRowBytes], &shown_[row * kRowBytes], kRowBytes) == 0;
    };
    while (first < last && same(first)) ++first;
    if (first == last) return;  // the window shows this frame already
    while (same(last - 1)) --last;
  }
  pixels_.resize(static_cast<size_t>(kWidth) * pc98::kScreenHeight);
  for (size_t i = first * static_cast<size_t>(kWidth), end = last * static_cast<size_t>(kWidth);
       i < end; ++i) {
    const uint8_t* p = &rgb_[i * 3];
    pixels_[i] = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
  }
  const SDL_Rect band{0, first, kWidth, last - first};
  sdl().UpdateTexture(texture_, &band, &pixels_[first * static_cast<size_t>(kWidth)],
                      kWidth * 4);
  shown_ = rgb_;
  frame_shown_ = true;
  sdl().SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  sdl().RenderClear(renderer_);
  const WindowSize one = window_size(1, options_.tall_dots);
  const SDL_Rect whole{0, 0, one.width, one.height};
  sdl().RenderCopy(renderer_, texture_, nullptr, &whole);
  sdl().RenderPresent(renderer_);
}

void WindowFrontEnd::say(const std::string& line) const {
  if (options_.messages == nullptr) return;
  say_line(options_.messages, options_.program_name, line);
}

void WindowFrontEnd::console_output(int, const char*, size_t) {
  // Keys typed while the program works reach it as they arrive; a close
  // seen here ends the run at its next wait.
  if (started_ && !closed_ && !keys_.script_typing() && keys_.time_to_look() && !pump_events())
    closed_ = true;
}

void WindowFrontEnd::copy_text() {
  if (sdl().SetClipboardText(screen_words().c_str()) != 0)
    say(std::string("cannot copy the screen's text: ") + sdl().GetError());
}

void WindowFrontEnd::take_screenshot() {
  std::string bytes;
  std::string path;
  const bool ok = screen_png(bytes) && save_screenshot(options_.screenshot_dir, bytes, path);
  last_screenshot_ = ok ? path : std::string();
  say(ok ? "saved the screen as " + path : "cannot write the screenshot " + path);
  const std::string title =
      options_.title + (ok ? " - saved " + path : " - cannot write " + path);
  sdl().SetWindowTitle(window_, title.c_str());
}

void WindowFrontEnd::toggle_full_screen() {
  if (!started_) return;
  // The desktop's own mode: the screen keeps its whole factor and the rest of
  // the display is black around it, as the logical size has it.
  const bool want = !full_screen_;
  if (sdl().SetWindowFullscreen(window_, want ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    say(std::string("cannot ") + (want ? "go full screen: " : "leave full screen: ") +
        sdl().GetError());
    return;
  }
  full_screen_ = want;
  // Back in a window: the size it had, whatever the display made of it; and
  // the renderer fits the screen to the new size at once.
  if (!want) {
    const WindowSize size = window_size(scale_, options_.tall_dots);
    sdl().SetWindowSize(window_, size.width, size.height);
    const WindowSize one = window_size(1, options_.tall_dots);
    sdl().RenderSetLogicalSize(renderer_, one.width, one.height);
  }
  frame_shown_ = false;
  present();
}

bool WindowFrontEnd::handle_event(const void* raw) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
  switch (e.type) {
    case SDL_QUIT:
      return false;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) return false;
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_RESTORED) {
        frame_shown_ = false;  // what the window showed is gone
        present();
      }
      break;
    case SDL_KEYDOWN:
      if (const WindowKey own = window_key(e.key.keysym.sym, e.key.keysym.mod);
          own != WindowKey::kNone) {
        if (e.key.repeat != 0) break;
        if (own == WindowKey::kScreenshot) take_screenshot();
        else if (own == WindowKey::kCopyText) copy_text();
        else toggle_full_screen();
      } else if (const auto k = map_sdl_key(e.key.keysym.sym, e.key.keysym.mod)) {
        keys_.typed(*k);
      }
      break;
    case SDL_DROPFILE:
      take_drop(e.drop.file);
      break;
    case SDL_TEXTINPUT: {
      // Text typed with CTRL held came as its key press already.
      if ((sdl().GetModState() & KMOD_CTRL) != 0) break;
      for (const Pc98Key& k : map_text(e.text.text)) keys_.typed(k);
      break;
    }
    default:
      break;
  }
  return true;
}

bool WindowFrontEnd::pump_events() {
  SDL_Event e;
  while (sdl().PollEvent(&e) != 0)
    if (!handle_event(&e)) return false;
  return true;
}

void WindowFrontEnd::wait_for_key() {
  if (!started_) throw RunEnd{exit_status::kNobodyCanType};
  present();
  if (closed_ || !pump_events()) throw RunEnd{exit_status::kInterrupted};
  if (keys_.at_wait()) return;
  while (pc98::keyboard_waiting() == 0) {
    SDL_Event e;
    int got = 0;
    // Never an unbounded wait: SDL's endless wait on X11 was seen to sit with
    // keys and the close request unread (the window checks, on a loaded
    // machine), so the window looks again every kLongestWaitMs.
    const int blink_ms = blink_wait_ms();
    const int wait_ms = blink_ms >= 0 ? std::min(kLongestWaitMs, blink_ms) : kLongestWaitMs;
    got = sdl().WaitEventTimeout(&e, wait_ms);
    if (got == 0 && sdl().PollEvent(&e) != 0) got = 1;
    if (blink_changed(blink_shown_)) present();
    if (got == 0) continue;
    // Every event that came with this one: keys typed together arrive together.
    if (!handle_event(&e) || !pump_events())
      throw RunEnd{exit_status::kInterrupted};
  }
}

void WindowFrontEnd::hold_after_end(int status) {
  if (!started_ || closed_) return;
  // What was typed before the end is not the key that closes it; the title
  // says the end once the keys that follow it are waited for.
  if (!pump_events()) return;
  const std::string title =
      options_.title + " - ended (status " + std::to_string(status) + "): " +
      (taking_drops_ ? "drop a TELFEE.TEL here, or press a key to close" : "press a key to close");
  sdl().SetWindowTitle(window_, title.c_str());
  present();
  // Until a key, the close, or a log dropped to start again on (wait_for_log).
  while (dropped_.empty()) {
    SDL_Event e;
    if (sdl().WaitEventTimeout(&e, kLongestWaitMs) == 0) continue;
    if (e.type == SDL_KEYDOWN && e.key.repeat == 0 &&
        window_key(e.key.keysym.sym, e.key.keysym.mod) == WindowKey::kNone)
      return;
    if (!handle_event(&e)) return;  // closed; the window's own keys still work
  }
}

std::unique_ptr<HostFrontEnd> make_window_front_end(const FrontEndSettings& settings) {
  WindowOptions options;
  options.title = settings.program_name.empty() ? std::string("RUKOSA98")
                                                : "RUKOSA98 (" + settings.program_name + ")";
  if (settings.options != nullptr) {
    options.scale = settings.options->window_scale;
    options.tall_dots = settings.options->tall_dots;
    if (!settings.options->screenshot_dir.empty())
      options.screenshot_dir = settings.options->screenshot_dir;
  }
  options.messages = settings.err;
  if (!settings.program_name.empty()) options.program_name = settings.program_name;
  return std::make_unique<WindowFrontEnd>(options, settings.keys);
}

}  // namespace host
