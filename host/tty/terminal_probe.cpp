// The terminal's answers to the start-up questions.
#include "host/tty/terminal_probe.h"

#include "host/tty/terminal_picture.h"

namespace host {
namespace {

// Builds one string of start-up queries and folds the replies into a picture format and a width
// flag. The constructor turns the options into what to ask and a starting choice, questions()
// opens the exchange, and take() accepts replies one at a time until the device attributes close
// it.
constexpr char kCursorToLineTwo[] = "\x1b[2;1H";
constexpr char kAmbiguousBoxLine[] = "\xe2\x94\x80";  // U+2500, ambiguous in East Asia
constexpr char kCursorReportQuery[] = "\x1b[6n";
constexpr char kDeviceAttributesQuery[] = "\x1b[c";
// The device attribute of a terminal that draws sixel images.
constexpr int kSixelAttribute = 4;

}  // namespace

// An automatic choice starts as braille, which stands if no reply improves on it.
TerminalProbe::TerminalProbe(TerminalGraphics picture, AmbiguousWidth width)
    : ask_graphics_(picture == TerminalGraphics::kAutomatic),
      confirm_picture_(picture == TerminalGraphics::kKitty || picture == TerminalGraphics::kSixel),
      ask_width_(width == AmbiguousWidth::kDetect),
      picture_(picture == TerminalGraphics::kAutomatic ? TerminalGraphics::kBraille : picture),
      wide_(width == AmbiguousWidth::kWide) {}

std::string TerminalProbe::questions() {
  if (!asks()) return {};
  std::string ask = kCursorToLineTwo;
  if (ask_width_) ask += std::string(kAmbiguousBoxLine) + kCursorReportQuery;
  if (ask_graphics_ || confirm_picture_) ask += kitty_query();
  // Sent even when only the width is asked, since its reply is what makes take() close the
  // exchange.
  ask += kDeviceAttributesQuery;
  open_ = true;
  return ask;
}

bool TerminalProbe::take(const TerminalInput& answer) {
  if (!open_) return false;
  const TerminalGraphics was_picture = picture_;
  const bool was_wide = wide_;
  switch (answer.kind) {
    case TerminalInput::Kind::kCursorReport:
      // The cursor after one character at column 1: column 3 when it was
      // drawn two columns wide.
      if (ask_width_ && answer.numbers.size() == 2 && answer.numbers[0] == 2)
        wide_ = answer.numbers[1] >= 3;
      break;
    case TerminalInput::Kind::kGraphicsReply:
      if (answer.text.find("OK") != std::string::npos) {
        said_kitty_ = true;
        if (ask_graphics_) picture_ = TerminalGraphics::kKitty;
      }
      break;
    case TerminalInput::Kind::kDeviceAttributes:
      open_ = false;
      // Starts at 1 because the first number is the terminal's class: 62;4 reports sixel, 4;6 does
      // not.
      for (size_t k = 1; k < answer.numbers.size(); ++k) {
        if (answer.numbers[k] != kSixelAttribute) continue;
        said_sixel_ = true;
        // Kitty, if already confirmed, outranks sixel.
        if (ask_graphics_ && picture_ != TerminalGraphics::kKitty) picture_ = TerminalGraphics::kSixel;
      }
      break;
    case TerminalInput::Kind::kKey:
      break;
  }
  return picture_ != was_picture || wide_ != was_wide;
}

}  // namespace host
