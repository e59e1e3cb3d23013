// Host options: parsing the command line, the usage and the version line.
#include "host/options.h"

#include <unistd.h>

#include <filesystem>
#include <string_view>
#include <system_error>

#include "host/key_map.h"

namespace host {
namespace {

// Digits at text[at, at + n) as a number; nothing when any is not a digit.
std::optional<int> digits(const std::string& text, size_t at, size_t n) {
  if (at + n > text.size()) return std::nullopt;
  int v = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    v = v * 10 + (text[i] - '0');
  }
  return v;
}

int days_in_month(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

ParsedCommandLine failed(std::string message) {
  ParsedCommandLine r;
  r.action = ParsedCommandLine::Action::kError;
  r.error = std::move(message);
  return r;
}

}  // namespace

std::optional<pc98::libc::LocalTime> parse_date(const std::string& text) {
  if (text.size() != 10 && text.size() != 19) return std::nullopt;
  if (text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
  if (!year || !month || !day) return std::nullopt;
  pc98::libc::LocalTime t{*year, *month, *day, 0, 0, 0};
  if (text.size() == 19) {
    if (text[10] != 'T' || text[13] != ':' || text[16] != ':') return std::nullopt;
    const auto h = digits(text, 11, 2), m = digits(text, 14, 2), s = digits(text, 17, 2);
    if (!h || !m || !s) return std::nullopt;
    t.hour = *h;
    t.minute = *m;
    t.second = *s;
  }
  if (t.year < 1980 || t.year > 2099 || t.month < 1 || t.month > 12) return std::nullopt;
  if (t.day < 1 || t.day > days_in_month(t.year, t.month)) return std::nullopt;
  if (t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
  return t;
}

ParsedCommandLine parse_command_line(const std::vector<std::string>& words) {
  ParsedCommandLine result;
  HostOptions& o = result.options;
  bool host_words = true;
  for (const std::string& word : words) {
    if (host_words && word == "--") {
      host_words = false;
      continue;
    }
    if (host_words && word == "-h") {
      result.action = ParsedCommandLine::Action::kHelp;
      return result;
    }
    if (!host_words || !word.starts_with("--")) {
      o.program_words.push_back(word);
      continue;
    }
    const size_t eq = word.find('=');
    const std::string name = word.substr(0, eq);
    const bool has_value = eq != std::string::npos;
    const std::string value = has_value ? word.substr(eq + 1) : std::string();
    auto bad = [&](const char* why) {
      return failed("bad host option " + word + ": " + why);
    };

    if (name == "--no-graphics" || name == "--tall-dots" || name == "--hold") {
      if (has_value) return bad("it takes no value");
      if (name == "--no-graphics") {
        o.graphics_in_terminal = false;
        o.terminal_graphics = TerminalGraphics::kNone;
      }
      else if (name == "--hold") o.hold = true;
      else o.tall_dots = true;
      continue;
    }
    if (name == "--help" || name == "--version" || name == "--function-key-row") {
      if (has_value) return bad("it takes no value");
      if (name == "--help") {
        result.action = ParsedCommandLine::Action::kHelp;
        return result;
      }
      if (name == "--version") {
        result.action = ParsedCommandLine::Action::kVersion;
        return result;
      }
      o.machine.function_key_row = true;
      continue;
    }
    if (name != "--display" && name != "--keys" && name != "--keys-file" &&
        name != "--date" && name != "--rows" && name != "--drive" &&
        name != "--transcript" && name != "--screen-text" && name != "--snapshot" &&
        name != "--scale" && name != "--log" && name != "--screenshot-dir" &&
        name != "--graphics" && name != "--ambiguous") {
      return failed("unknown host option: " + word);
    }
    if (!has_value) return bad("it needs a value after =");
    if (value.empty() && name != "--keys") return bad("the value is empty");

    if (name == "--graphics") {
      if (value == "auto") o.terminal_graphics = TerminalGraphics::kAutomatic;
      else if (value == "kitty") o.terminal_graphics = TerminalGraphics::kKitty;
      else if (value == "sixel") o.terminal_graphics = TerminalGraphics::kSixel;
      else if (value == "braille") o.terminal_graphics = TerminalGraphics::kBraille;
      else if (value == "none") o.terminal_graphics = TerminalGraphics::kNone;
      else return bad("the graphics are auto, kitty, sixel, braille and none");
      o.graphics_in_terminal = o.terminal_graphics != TerminalGraphics::kNone;
    } else if (name == "--ambiguous") {
      if (value == "narrow") o.ambiguous_width = AmbiguousWidth::kNarrow;
      else if (value == "wide") o.ambiguous_width = AmbiguousWidth::kWide;
      else return bad("the widths are narrow and wide");
    } else if (name == "--display") {
      if (value == "headless") o.display = Display::kHeadless;
      else if (value == "tty") o.display = Display::kTty;
      else if (value == "window") o.display = Display::kWindow;
      else return bad("the displays are headless, tty and window");
    } else if (name == "--keys") {
      o.keys.push_back(KeySource{false, value});
    } else if (name == "--keys-file") {
      o.keys.push_back(KeySource{true, value});
    } else if (name == "--date") {
      o.date = parse_date(value);
      if (!o.date) return bad("the date is YYYY-MM-DD or YYYY-MM-DDTHH:MM:SS, 1980 to 2099");
    } else if (name == "--rows") {
      if (value == "25") o.machine.text_rows = 25;
      else if (value == "20") o.machine.text_rows = 20;
      else return bad("the rows are 25 or 20");
    } else if (name == "--drive") {
      const char letter = value[0];
      const bool is_letter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
      if (!is_letter || value.size() < 3 || value[1] != ':')
        return bad("the drive is a letter, a colon and a host directory");
      const std::string dir = value.substr(2);
      std::error_code ec;
      const char upper = letter >= 'a' ? static_cast<char>(letter - 'a' + 'A') : letter;
      std::string image_error;
      if (std::filesystem::is_directory(dir, ec)) {
        const std::filesystem::path absolute = std::filesystem::absolute(dir, ec);
        o.drives.emplace_back(upper, ec ? dir : absolute.string());
      } else if (auto image = image_drive_value(dir, image_error)) {
        if (!image_error.empty()) return bad(image_error.c_str());
        o.image_drives.emplace_back(upper, *image);
      } else {
        return bad("no such directory or disk image");
      }
    } else if (name == "--scale") {
      if (value.size() != 1 || value[0] < '1' || value[0] > '8')
        return bad("the scale is a whole factor from 1 to 8");
      o.window_scale = value[0] - '0';
    } else if (name == "--screenshot-dir") {
      std::error_code ec;
      if (!std::filesystem::is_directory(value, ec)) return bad("no such directory");
      const std::filesystem::path absolute = std::filesystem::absolute(value, ec);
      o.screenshot_dir = ec ? value : absolute.string();
    } else if (std::string image_error; name == "--log" && image_log_value(value, image_error)) {
      if (!image_error.empty()) return bad(image_error.c_str());
      o.log_image = image_log_value(value, image_error);
    } else if (name == "--log") {
      std::error_code ec;
      const auto status = std::filesystem::status(value, ec);
      if (!std::filesystem::exists(status)) return bad("no such file");
      if (!std::filesystem::is_regular_file(status)) return bad("it is not a regular file");
      if (::access(value.c_str(), R_OK) != 0) return bad("it cannot be read");
      const std::filesystem::path absolute = std::filesystem::absolute(value, ec);
      o.log = ec ? value : absolute.string();
    } else if (name == "--transcript") {
      o.transcript = value;
    } else if (name == "--screen-text") {
      o.screen_text = value;
    } else {
      o.snapshot = value;
    }
  }
  return result;
}

std::string usage_text(const std::string& program_name) {
  return "usage: " + program_name + " [HOST OPTIONS] [--] [MONTH]\n"
         "Host options come before a bare --; every other word is the program's.\n"
         "  --display=headless|tty|window  front end (default: tty on a terminal,\n"
         "                                 else headless)\n"
         "  --keys=SCRIPT                  keys to type, tokens separated by blanks\n"
         "  --keys-file=FILE               keys to type, read from FILE\n"
         "  --date=YYYY-MM-DD[THH:MM:SS]   a fixed local clock\n"
         "  --log=FILE                     the call log, whatever its name (read in\n"
         "                                 place of TELFEE.TEL in the first place looked)\n"
         "  --log=IMAGE[,N][:PATH]         the TELFEE.TEL in a PC-98 disk image (HDI, FDI,\n"
         "                                 NHD, D88, HDM, raw), or the file PATH in it\n"
         "  --rows=25|20                   text-screen lines\n"
         "  --function-key-row             the console keeps the function-key row\n"
         "  --drive=X:DIR                  DOS drive X: is host directory DIR (repeatable)\n"
         "  --drive=X:IMAGE[,N]            DOS drive X: is partition N (default: the\n"
         "                                 first FAT volume) of a disk image, read only\n"
         "  --transcript=FILE              what the program wrote to standard output and\n"
         "                                 standard error, streamed as it is written\n"
         "  --screen-text=FILE             the text screen as UTF-8 at the end\n"
         "  --snapshot=FILE                the screen as a PNG at the end\n"
         "  --graphics=auto|kitty|sixel|braille|none\n"
         "                                 tty: the screen as a picture (kitty graphics,\n"
         "                                 sixel), as text with braille graphics, or as\n"
         "                                 text alone (default auto: as the terminal can)\n"
         "  --no-graphics                  tty: the same as --graphics=none\n"
         "  --ambiguous=narrow|wide        tty: how the terminal draws ambiguous-width\n"
         "                                 characters (default: asked at start)\n"
         "  --scale=N                      window: dots N times as large (1-8; default and\n"
         "                                 at most: the largest that fits the display)\n"
         "  --tall-dots                    window: the PC-98's taller dots (640 x 480)\n"
         "  --screenshot-dir=DIR           window: where F12 writes rukosa-NNN.png\n"
         "                                 (default: the current directory)\n"
         "  --hold                         window: when the program ends with an error,\n"
         "                                 the window shows its last screen until a key\n"
         "                                 is pressed or the window is closed\n"
         "  -h, --help                     this text\n"
         "  --version                      the program's name and version\n"
         "Key tokens: a printable character; RET ESC UP DOWN LEFT RIGHT HELP BS DEL INS\n"
         "TAB SPACE HOME; C-x types x with CTRL held; one Japanese character types its\n"
         "Shift-JIS bytes; text:FILE and snap:FILE write the screen (UTF-8 text, PNG)\n"
         "when the program next waits for a key. When the keys run out while the\n"
         "program waits for one, the run ends with exit status 125 (with tty and\n"
         "window the keys are typed first and the person types on).\n" +
         key_mapping_text();
}

std::string version_text(const std::string& program_name, const std::string& version) {
  return program_name + " " + version + "\n";
}

}  // namespace host
