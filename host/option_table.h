// The host options, each once: its name, the value it takes, its line in
// --help and its paragraph in the man page. The parser, --help, the man page
// and both shell completions (made from it at build time by
// tools/option_files.cpp) and the option tests all read this table.
#pragma once
#include <array>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// One per option, in the table's order.
enum class OptionId {
  kDisplay, kKeys, kKeysFile, kDate, kLog, kRows, kFunctionKeyRow, kDrive, kTranscript,
  kScreenText, kSnapshot, kGraphics, kNoGraphics, kAmbiguous, kScale, kTallDots,
  kScreenshotDir, kHold, kHelp, kVersion,
};

// What an option takes. A value follows the option's name after "=", or is
// the next word (but never a bare "--", which always ends the host options).
enum class OptionValue {
  kNone,       // nothing: a switch
  kWord,       // one of a fixed list of words
  kNumber,     // a whole number from low to high, written without leading zeros
  kFile,       // a host file
  kDirectory,  // a host directory
  kText,       // anything the option itself checks (a key script, a date, a drive)
};

struct OptionEntry {
  OptionId id;
  std::string_view name;  // without the leading "--"
  char short_name;        // a one-dash spelling ('h' is -h); '\0': none
  OptionValue value;
  std::array<std::string_view, 8> words;  // kWord: the words, the rest empty
  int low, high;                          // kNumber: the range
  std::string_view placeholder;  // what --help shows for a value not listed: FILE, N
  std::string_view noun;   // the values in an error: "the rows are 25 or 20"
  bool repeatable;         // each use adds one (the others: the last use counts)
  bool may_be_empty;       // an empty value is allowed
  std::string_view help;   // its --help text, wrapped when printed
  // Its paragraph in the man page (scdoc). Empty: described in the
  // paragraph of the option before it, whose heading names both.
  std::string_view man;
};

inline constexpr OptionEntry kOptions[] = {
    {OptionId::kDisplay, "display", '\0', OptionValue::kWord, {"headless", "lines", "tty", "window"},
     0, 0, "", "displays", false, false,
     "front end (default: tty on a terminal, else headless); lines: each screen as text, keys a "
     "line at a time from standard input",
     "The front end: the terminal, an SDL2 window, none, or _lines_: each screen the program "
     "waits on written to standard output as its text lines, followed by a line of one form "
     "feed, and keys read from standard input a line at a time, written as a key script is (for "
     "screen readers and pipes; at the end of standard input the run ends with status 125). "
     "Default: _tty_ when standard input and output are a terminal, else _headless_."},
    {OptionId::kKeys, "keys", '\0', OptionValue::kText, {}, 0, 0, "SCRIPT", "", true, true,
     "keys to type, tokens separated by blanks",
     "Keys to type, tokens separated by blanks (see *KEY SCRIPTS*). Headless, the run ends with "
     "status 125 when the program waits for a key that no script gives; in the terminal and the "
     "window the person types on."},
    {OptionId::kKeysFile, "keys-file", '\0', OptionValue::kFile, {}, 0, 0, "FILE", "", true, false,
     "keys to type, read from FILE", ""},
    {OptionId::kDate, "date", '\0', OptionValue::kText, {}, 0, 0, "YYYY-MM-DD[THH:MM:SS]", "",
     false, false, "a fixed local clock",
     "A fixed local clock, 1980 to 2099. The month shown without _MONTH_, and the day count of "
     "the averages, come from it: use it for old logs."},
    {OptionId::kLog, "log", '\0', OptionValue::kFile, {}, 0, 0, "FILE", "", false, false,
     "the call log, whatever its name (read in place of TELFEE.TEL in the first place looked); "
     "or IMAGE[,N][:PATH], the TELFEE.TEL in a PC-98 disk image (HDI, FDI, NHD, D88, HDM, raw), "
     "or the file PATH in it",
     "The call log, whatever its name: read as if it were *TELFEE.TEL* in the first place the "
     "program looks. A PC-98 disk image (HDI, FDI, NHD, D88, HDM or raw) given here, as "
     "_IMAGE_, _IMAGE_,_N_ (its Nth partition), _IMAGE_:_PATH_ or _IMAGE_,_N_:_PATH_, gives the "
     "*TELFEE.TEL* it holds: one is used at once, several are listed one a line (status 2), and "
     "_PATH_ names one of them."},
    {OptionId::kRows, "rows", '\0', OptionValue::kWord, {"25", "20"}, 0, 0, "", "rows", false,
     false, "text-screen lines",
     "Text-screen lines; the console keeps the function-key row."},
    {OptionId::kFunctionKeyRow, "function-key-row", '\0', OptionValue::kNone, {}, 0, 0, "", "",
     false, false, "the console keeps the function-key row", ""},
    {OptionId::kDrive, "drive", '\0', OptionValue::kText, {}, 0, 0, "X:DIR", "", true, false,
     "DOS drive X: is host directory DIR (repeatable); X:IMAGE[,N] is partition N (default: the "
     "first FAT volume) of a disk image, read only",
     "DOS drive _X_: is host directory _DIR_ (repeatable). Drive C: is the host's root unless "
     "mapped; another drive opens nothing until mapped. _X_:_IMAGE_ or _X_:_IMAGE_,_N_ makes it "
     "a volume of a PC-98 disk image (its Nth partition; default the first FAT volume), read "
     "only: nothing is written there."},
    {OptionId::kTranscript, "transcript", '\0', OptionValue::kFile, {}, 0, 0, "FILE", "", false,
     false,
     "what the program wrote to standard output and standard error, streamed as it is written",
     "Every byte the program writes to standard output and error (Shift-JIS, with the console's "
     "escape sequences), streamed into _FILE_ as it is written, so that a run ended part-way "
     "leaves what it wrote. _FILE_ must be a regular file; a symbolic link is not followed."},
    {OptionId::kScreenText, "screen-text", '\0', OptionValue::kFile, {}, 0, 0, "FILE", "", false,
     false, "the text screen as UTF-8 at the end",
     "The screen at the end, as UTF-8 text or as a 640 x 400 PNG."},
    {OptionId::kSnapshot, "snapshot", '\0', OptionValue::kFile, {}, 0, 0, "FILE", "", false, false,
     "the screen as a PNG at the end", ""},
    {OptionId::kGraphics, "graphics", '\0', OptionValue::kWord,
     {"auto", "kitty", "sixel", "braille", "none"}, 0, 0, "", "graphics", false, false,
     "tty: the screen as a picture (kitty graphics, sixel), as text with braille graphics, or "
     "as text alone (default auto: as the terminal can)",
     "How the terminal shows the screen: as one picture, dot for dot (the kitty graphics "
     "protocol, sixel), as text with the graphics plane in braille dots, or as text alone. "
     "_auto_ (the default) asks the terminal at start."},
    {OptionId::kNoGraphics, "no-graphics", '\0', OptionValue::kNone, {}, 0, 0, "", "", false,
     false, "tty: the same as --graphics=none", "The same as *--graphics=none*."},
    {OptionId::kAmbiguous, "ambiguous", '\0', OptionValue::kWord, {"narrow", "wide"}, 0, 0, "",
     "widths", false, false,
     "tty: how the terminal draws ambiguous-width characters (default: asked at start)",
     "How wide the terminal draws East Asian ambiguous-width characters (line pieces, circles, "
     "arrows); by default the terminal is asked at start. When wide, stand-ins of a certain "
     "width keep every cell in its column."},
    {OptionId::kScale, "scale", '\0', OptionValue::kNumber, {}, 1, 8, "N", "scale", false, false,
     "window: dots N times as large (1-8; default and at most: the largest that fits the "
     "display)",
     "The window's whole-factor scale, 1 to 8 (default: the largest that fits; a scale larger "
     "than the display fits is reduced, with a notice); the PC-98's taller dots (640 x 480)."},
    {OptionId::kTallDots, "tall-dots", '\0', OptionValue::kNone, {}, 0, 0, "", "", false, false,
     "window: the PC-98's taller dots (640 x 480)", ""},
    {OptionId::kScreenshotDir, "screenshot-dir", '\0', OptionValue::kDirectory, {}, 0, 0, "DIR",
     "", false, false,
     "window: where F12 writes rukosa-NNN.png (default: the current directory)",
     "Where the window's screenshot key writes (default: the current directory)."},
    {OptionId::kHold, "hold", '\0', OptionValue::kNone, {}, 0, 0, "", "", false, false,
     "window: when the program ends with an error, the window shows its last screen until a "
     "key is pressed or the window is closed",
     "When the program ends with an error (no log found, no data for the month), the window "
     "keeps showing its last screen, with the end in its title, until a key is pressed or the "
     "window is closed. The exit status is the program's. The desktop entry starts the program "
     "with it."},
    {OptionId::kHelp, "help", 'h', OptionValue::kNone, {}, 0, 0, "", "", false, false,
     "this text", "Print the usage or the version and end."},
    {OptionId::kVersion, "version", '\0', OptionValue::kNone, {}, 0, 0, "", "", false, false,
     "the program's name and version", ""},
};

// The table is in OptionId's order, so an id is its entry's index.
constexpr bool options_in_id_order() {
  for (size_t i = 0; i < std::size(kOptions); ++i)
    if (static_cast<size_t>(kOptions[i].id) != i) return false;
  return true;
}
static_assert(options_in_id_order());

constexpr const OptionEntry& option(OptionId id) { return kOptions[static_cast<size_t>(id)]; }

// The option named name (without "--"); nullptr when there is none.
constexpr const OptionEntry* find_option(std::string_view name) {
  for (const OptionEntry& o : kOptions)
    if (o.name == name) return &o;
  return nullptr;
}

constexpr const OptionEntry* find_short_option(char letter) {
  for (const OptionEntry& o : kOptions)
    if (o.short_name != '\0' && o.short_name == letter) return &o;
  return nullptr;
}

// Whether the option takes a value.
constexpr bool takes_value(const OptionEntry& o) { return o.value != OptionValue::kNone; }

// The values an option takes when they are a fixed list (kWord, kNumber),
// in order; empty for the others.
inline std::vector<std::string> option_words(const OptionEntry& o) {
  std::vector<std::string> words;
  if (o.value == OptionValue::kWord) {
    for (std::string_view w : o.words)
      if (!w.empty()) words.emplace_back(w);
  } else if (o.value == OptionValue::kNumber) {
    for (int n = o.low; n <= o.high; ++n) words.push_back(std::to_string(n));
  }
  return words;
}

// The value as --help shows it: the words between "|", else the placeholder.
inline std::string option_value_text(const OptionEntry& o) {
  if (o.value != OptionValue::kWord) return std::string(o.placeholder);
  std::string text;
  for (const std::string& w : option_words(o)) text += (text.empty() ? "" : "|") + w;
  return text;
}

// The option as --help and the README name it: "--rows=25|20", "--hold".
inline std::string option_term(const OptionEntry& o) {
  std::string term = "--" + std::string(o.name);
  if (takes_value(o)) term += "=" + option_value_text(o);
  return term;
}

}  // namespace host
