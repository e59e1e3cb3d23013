// The window front end: the 640 x 400 screen in an SDL2 window, dot for dot,
// scaled by whole factors; keys and text input in; a screenshot key.
#pragma once
#include <cstdint>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "host/key_map.h"
#include "host/front_end.h"
#include "host/key_delivery.h"
#include "host/key_script.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace host {

struct WindowOptions {
  int scale = 0;            // whole factor; 0: the largest that fits the display
  bool tall_dots = false;   // the PC-98's taller dots: 640 x 400 shown as 640 x 480
  std::string title = "RUKOSA98";
  std::string screenshot_dir = ".";
  // Where the window says what it did (the screenshot written, a scale that
  // did not fit), each line after "name: "; null: nowhere.
  std::FILE* messages = nullptr;
  std::string program_name = "rukosa98";
};

// The size of the screen at a whole factor: 640 x 400 times scale, or
// 640 x 480 times scale with taller dots.
struct WindowSize {
  int width;
  int height;
  bool operator==(const WindowSize&) const = default;
};
WindowSize window_size(int scale, bool tall_dots);
// The largest whole factor whose window fits a display area of usable_width x
// usable_height (room left for the window's title bar); at least 1.
int choose_scale(int usable_width, int usable_height, bool tall_dots);
// The scale a window gets: the one asked for (0: the largest that fits), but
// never more than fits.
int fit_scale(int asked, int usable_width, int usable_height, bool tall_dots);

// Keys the window keeps for itself rather than giving them to the machine.
enum class WindowKey { kNone, kScreenshot, kFullScreen, kCopyText };
WindowKey window_key(int32_t sym, uint16_t mod);

// The first free name rukosa-NNN.png in dir, from number `from` upwards;
// from is then the number of that name. A name is free while nothing has
// it, not even a link that leads nowhere.
std::string next_screenshot_path(const std::string& dir, int& from);
// A screenshot's bytes saved as a new file under the first free name in dir,
// never over another file, even one that took its name a moment ago; path is
// the name written (or the one that could not be). False when it cannot be
// written.
bool save_screenshot(const std::string& dir, const std::string& bytes, std::string& path);

// An SDL key press (SDL_Keycode sym, SDL_Keymod mod): the PC-98 key of a key
// without a character, or of a letter or symbol typed with CTRL. Printable
// keys without CTRL come as text input instead (map_text).
std::optional<Pc98Key> map_sdl_key(int32_t sym, uint16_t mod);

// Keys of a script (--keys) are typed first, one a wait, with their dumps.
class WindowFrontEnd : public HostFrontEnd {
 public:
  explicit WindowFrontEnd(WindowOptions options = {}, KeyScript script = {});
  ~WindowFrontEnd() override;  // stops if still started

  // False (with a message in error) when there is no display to open on.
  bool start(std::string& error) override;
  void stop() override;

  // Shows the screen as the machine has it now (wait_for_key does this too):
  // only the rows that changed since the last frame are sent, and a frame
  // the window shows already is not drawn again.
  void present();
  // Handles the events that wait now, without waiting; returns false when
  // the window was closed. Keys go into the keyboard buffer as they arrive
  // (host/key_delivery.h).
  bool pump_events();

  // Waits (without using the processor) for a key, redrawing for the blink
  // and on exposure. Closing the window ends the run with
  // exit_status::kInterrupted.
  void wait_for_key() override;
  // Looks for the person's keys now and then while the program writes.
  void console_output(int handle, const char* bytes, size_t n) override;
  void hold_after_end(int status) override;
  // Says under the program's message, in English and Japanese, that no log
  // was found and one may be dropped on the window; holds as hold_after_end,
  // until a key, the close or a readable regular file dropped on the window,
  // whose path it returns (host/window/window_log_drop.cpp).
  std::string wait_for_log(int status) override;

  int scale() const { return scale_; }
  SDL_Window* sdl_window() const { return window_; }
  const std::string& last_screenshot() const { return last_screenshot_; }
  bool full_screen() const { return full_screen_; }
  // Full screen on the whole display, or back to the window (F11, Alt+Enter).
  void toggle_full_screen();

 private:
  bool handle_event(const void* event);  // false: the window was closed
  void take_screenshot();
  void copy_text();  // the screen's words to the clipboard (host/screen_words.h)
  void say(const std::string& line) const;
  // A file dropped on the window (SDL's drop event; it frees the name): kept
  // as dropped_ while wait_for_log takes one and it can be read, else said
  // why not on the screen; ignored while the program runs.
  void take_drop(char* file);

  WindowOptions options_;
  KeyDelivery keys_;
  bool started_ = false;
  int scale_ = 1;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::vector<uint8_t> rgb_;     // the screen as composed now
  std::vector<uint8_t> shown_;   // the frame in the texture, as composed
  std::vector<uint32_t> pixels_;  // rows for the texture, in its format
  bool frame_shown_ = false;      // false: the next present draws everything
  std::string last_screenshot_;
  bool blink_shown_ = true;
  bool full_screen_ = false;
  bool closed_ = false;  // closed while the program worked
  bool taking_drops_ = false;
  std::string dropped_;
};

}  // namespace host
