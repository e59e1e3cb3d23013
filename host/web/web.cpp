// The web front end: frames posted to the page, key events taken from it,
// the program's wait for a key turned into a wait of the browser's event loop.
#include "host/web/web.h"

#include <emscripten.h>

#include <utility>

#include "host/blink.h"
#include "host/screen_words.h"
#include "host/web/web_keys.h"
#include "pc98/bios.h"
#include "pc98/screen.h"

// The page's side (host/web/page/worker.js): rukosaPage holds the key events
// not yet taken and posts frames and text to the page.
EM_JS(void, web_post_frame, (const uint8_t* rgba, int width, int height, bool blink_shown), {
  rukosaPage.postFrame(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, blink_shown);
});
// The screen's words, posted when they changed: the page's text of the screen.
EM_JS(void, web_post_words, (const char* utf8, int n), {
  rukosaPage.postWords(UTF8ToString(utf8, n));
});
EM_JS(void, web_post_text, (int handle, const char* utf8, int n), {
  rukosaPage.postText(handle, UTF8ToString(utf8, n));
});
// The next key event as "code\nkey\nmodifiers" into buffer (size bytes);
// 0 when none waits, else the length.
EM_JS(int, web_next_key_event, (char* buffer, int size), {
  var e = rukosaPage.nextKeyEvent();
  if (e === null) return 0;
  return stringToUTF8(e, buffer, size);
});
// Resolves when a key event arrives or after timeout_ms (never when it is
// negative).
EM_ASYNC_JS(void, web_wait_for_event, (int timeout_ms), {
  await rukosaPage.waitForEvent(timeout_ms);
});

namespace host {
namespace {

// The modifiers as the page packs them.
constexpr int kShift = 1, kCtrl = 2, kAlt = 4, kMeta = 8;

}  // namespace

WebFrontEnd::WebFrontEnd(KeyScript script) : keys_(std::move(script)) {}

// No frame for the start: the machine's screen at reset is black, and the
// page clears the canvas when it starts a run.
bool WebFrontEnd::start(std::string&) {
  started_ = true;
  return true;
}

void WebFrontEnd::stop() {
  if (!started_) return;
  started_ = false;
  present();
  for (int h = 1; h <= 2; ++h) {
    const std::string rest = echo_[h - 1].finish();
    if (!rest.empty()) web_post_text(h, rest.data(), static_cast<int>(rest.size()));
  }
}

void WebFrontEnd::present() {
  // A screen with nothing blinking looks the same in both phases: it shows
  // its blinking glyphs (none), so the page never waits for a phase it
  // would not be drawn again for.
  blink_shown_ = !screen_has_blink() || blink_on_now();
  pc98::render_screen_rgb(rgb_, blink_shown_);
  // The canvas takes RGBA; the conversion costs far less here than in the
  // page's script.
  rgba_.resize(rgb_.size() / 3 * 4);
  for (size_t i = 0, j = 0; i + 2 < rgb_.size(); i += 3, j += 4) {
    rgba_[j] = rgb_[i];
    rgba_[j + 1] = rgb_[i + 1];
    rgba_[j + 2] = rgb_[i + 2];
    rgba_[j + 3] = 0xFF;
  }
  web_post_frame(rgba_.data(), pc98::kScreenWidth, pc98::kScreenHeight, blink_shown_);
  std::string words = screen_words();
  if (words != words_) {
    words_ = std::move(words);
    web_post_words(words_.data(), static_cast<int>(words_.size()));
  }
}

void WebFrontEnd::console_output(int handle, const char* bytes, size_t n) {
  // Keys that came while the program worked (the page's events reach the
  // worker when the program waits for a block of a file) reach it now, as
  // the terminal's do.
  if (started_ && !keys_.script_typing() && keys_.time_to_look()) take_page_keys();
  if (handle != 1 && handle != 2) return;
  const std::string utf8 = echo_[handle - 1].feed(std::string_view(bytes, n));
  if (!utf8.empty()) web_post_text(handle, utf8.data(), static_cast<int>(utf8.size()));
}

void WebFrontEnd::take_page_keys() {
  char buffer[256];
  for (;;) {
    const int n = web_next_key_event(buffer, sizeof buffer);
    if (n <= 0) return;
    const std::string_view packed(buffer, static_cast<size_t>(n));
    const size_t a = packed.find('\n');
    const size_t b = a == std::string_view::npos ? a : packed.find('\n', a + 1);
    if (b == std::string_view::npos) continue;
    DomKeyEvent e;
    e.code = packed.substr(0, a);
    e.key = packed.substr(a + 1, b - a - 1);
    int mods = 0;
    for (char c : packed.substr(b + 1)) mods = mods * 10 + (c - '0');
    e.shift = (mods & kShift) != 0;
    e.ctrl = (mods & kCtrl) != 0;
    e.alt = (mods & kAlt) != 0;
    e.meta = (mods & kMeta) != 0;
    for (const Pc98Key& k : map_dom_key(e)) keys_.typed(k);
  }
}

void WebFrontEnd::wait_for_key() {
  // The keys the page sent since the program last looked go into the
  // keyboard buffer as they come (host/key_delivery.h): the program reads
  // the first at once, and its flush drops those typed ahead. A screen that
  // a key typed ahead passes over is not drawn (keys typed fast cost no
  // frame each).
  take_page_keys();
  if (pc98::keyboard_waiting() > 0) return;
  present();
  if (keys_.at_wait()) return;
  while (pc98::keyboard_waiting() == 0) {
    web_wait_for_event(blink_wait_ms());
    take_page_keys();
    if (pc98::keyboard_waiting() == 0 && blink_changed(blink_shown_)) present();
  }
}

std::unique_ptr<HostFrontEnd> make_web_front_end(const FrontEndSettings& settings) {
  return std::make_unique<WebFrontEnd>(settings.keys);
}

}  // namespace host
