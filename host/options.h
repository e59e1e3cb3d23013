// The host options: what comes before a bare "--" and starts with "--",
// with the values of those that take one; every other word belongs to the
// program's command line. Which options there are: host/option_table.h.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/disk_images.h"
#include "pc98/libc_host.h"
#include "pc98/machine.h"

namespace host {

enum class Display { kAutomatic, kHeadless, kLines, kTty, kWindow };

// How the terminal shows the screen: as a picture (kitty graphics, sixel),
// as text with the graphics plane in braille, or as text alone; automatic
// asks the terminal what it can show.
enum class TerminalGraphics { kAutomatic, kKitty, kSixel, kBraille, kNone };

// How wide the terminal draws East Asian ambiguous-width characters;
// detect asks it at start.
enum class AmbiguousWidth { kDetect, kNarrow, kWide };

// Where the keys of a key script come from, in command-line order.
struct KeySource {
  bool from_file = false;
  std::string text;  // the script itself, or the host file that holds it
};

struct HostOptions {
  Display display = Display::kAutomatic;
  std::vector<KeySource> keys;
  std::optional<pc98::libc::LocalTime> date;  // a fixed local clock
  pc98::MachineConfig machine;
  std::vector<std::pair<char, std::string>> drives;  // letter, host directory
  std::string log;  // --log: the call log, whatever its name; empty: searched for
  std::vector<std::pair<char, ImageChoice>> image_drives;  // --drive=X:IMAGE[,N]
  std::optional<ImageChoice> log_image;  // --log=IMAGE[,N][:PATH]: the log inside an image
  std::string transcript;   // host files written at the end; empty: none
  std::string screen_text;
  std::string snapshot;
  TerminalGraphics graphics = TerminalGraphics::kAutomatic;  // --graphics=, --no-graphics
  AmbiguousWidth ambiguous_width = AmbiguousWidth::kDetect;  // --ambiguous=
  int window_scale = 0;              // --scale=N; 0: the largest that fits
  bool tall_dots = false;            // --tall-dots: 640 x 400 shown as 640 x 480
  std::string screenshot_dir;        // --screenshot-dir: the window's F12; empty: "."
  bool hold = false;                 // --hold: the window stays after an end with an error
  std::vector<std::string> program_words;  // the program's arguments
};

struct ParsedCommandLine {
  enum class Action { kRun, kHelp, kVersion, kError };
  Action action = Action::kRun;
  HostOptions options;
  std::string error;  // one line naming the bad option
};

// words: the command line without the host program's own path. --help and
// --version act at once, as they are met.
ParsedCommandLine parse_command_line(const std::vector<std::string>& words);

// "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM:SS", a real date of 1980 to 2099.
std::optional<pc98::libc::LocalTime> parse_date(const std::string& text);

std::string usage_text(const std::string& program_name);
std::string version_text(const std::string& program_name, const std::string& version);

}  // namespace host
