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

// The page's side (host/web/worker.js): rukosaPage holds the key queue and
// posts frames and text to the page.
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

WebFrontEnd::WebFrontEnd(KeyScript script) : script_(std::move(script)) {}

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
  blink_shown_ = !screen_has_blink() || blink_phase_on(steady_ms());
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
    for (const Pc98Key& k : map_dom_key(e)) typed_.push(k);
  }
}

void WebFrontEnd::wait_for_key() {
  take_page_keys();
  // A screen that a key typed ahead passes over at once is not drawn: only
  // the one the program waits on (keys typed fast cost no frame each).
  bool drawn = typed_.empty();
  if (drawn) present();
  if (type_scripted_key(script_)) {
    if (!drawn) present();
    return;
  }
  for (;;) {
    take_page_keys();
    if (!typed_.empty()) {
      // One key a wait, as typed: keys typed ahead wait here (up to the
      // window's limit), so none is lost when the program empties the
      // keyboard buffer.
      const Pc98Key k = typed_.pop();
      pc98::keyboard_push(k.code, k.shift);
      return;
    }
    if (!drawn) {
      present();
      drawn = true;
    }
    const int timeout = screen_has_blink() ? ms_to_blink_change(steady_ms()) + 1 : -1;
    web_wait_for_event(timeout);
    if (screen_has_blink() && blink_phase_on(steady_ms()) != blink_shown_) present();
  }
}

std::unique_ptr<HostFrontEnd> make_web_front_end(const FrontEndSettings& settings) {
  return std::make_unique<WebFrontEnd>(settings.keys);
}

}  // namespace host
