// The web front end: the 640 x 400 screen on the page's canvas, keys from
// the page, blink as in the window. Runs in a browser worker (emscripten):
// frames and console text go to the page, key events come from it.
#pragma once
#include <string>
#include <vector>

#include "host/console_echo.h"
#include "host/front_end.h"
#include "host/key_delivery.h"
#include "host/key_map.h"
#include "host/key_script.h"

namespace host {

class WebFrontEnd : public HostFrontEnd {
 public:
  explicit WebFrontEnd(KeyScript script = {});

  bool start(std::string& error) override;
  void stop() override;  // the last frame and the end of the console text

  // Shows the screen, then waits for a key from the page without using the
  // processor, waking for the blink.
  void wait_for_key() override;
  // The console text goes to the page in UTF-8, beside the canvas.
  void console_output(int handle, const char* bytes, size_t n) override;

 private:
  void present();
  void take_page_keys();

  KeyDelivery keys_;
  std::vector<uint8_t> rgb_;
  std::vector<uint8_t> rgba_;  // rgb_ as the canvas takes it
  bool started_ = false;
  bool blink_shown_ = true;
  std::string words_;  // the screen's words last posted
  ConsoleEcho echo_[2];
};

}  // namespace host
