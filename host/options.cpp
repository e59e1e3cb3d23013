// Host options: parsing the command line, the usage and the version line.
#include "host/options.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "host/key_map.h"
#include "host/option_table.h"

namespace host {
namespace {

// Digits at text[at, at + n) as a number; nothing when any is not a digit.
std::optional<int> digits(const std::string& text, size_t at, size_t n) {
  // Checked before the loop, so that no index below can run past the end of text.
  if (at + n > text.size()) return std::nullopt;
  int v = 0;
  for (size_t i = at; i < at + n; ++i) {
    // Signs and blanks fail here too, so a year such as "+198" is refused rather than read as 198.
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    v = v * 10 + (text[i] - '0');
  }
  return v;
}

// month must be 1 to 12, as it indexes kDays. By the leap rule 2000 has a 29 February (divisible
// by 400), while 2023 has none.
int days_in_month(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// The options gathered so far are left behind: the caller gets default options with the message.
ParsedCommandLine failed(std::string message) {
  ParsedCommandLine r;
  r.action = ParsedCommandLine::Action::kError;
  r.error = std::move(message);
  return r;
}

}  // namespace

std::optional<pc98::libc::LocalTime> parse_date(const std::string& text) {
  // Just the two full forms pass, 10 characters for a date and 19 with a time. This comes first
  // because the fixed positions read below rely on it.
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
  // The month's range has to be settled before the next line, where days_in_month uses it as an
  // index.
  if (t.year < 1980 || t.year > 2099 || t.month < 1 || t.month > 12) return std::nullopt;
  if (t.day < 1 || t.day > days_in_month(t.year, t.month)) return std::nullopt;
  // digits gives no negative number, so the upper bounds are enough. A leap second, 60, is
  // refused.
  if (t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
  return t;
}

namespace {

// The value of a fixed list as an error says it: "25 or 20", "a, b or c".
std::string said_words(const OptionEntry& entry) {
  const std::vector<std::string> words = option_words(entry);
  std::string text;
  for (size_t i = 0; i < words.size(); ++i) {
    // With the four displays, i = 1 and 2 put ", " and i = 3 puts " or ": "headless, lines, tty or
    // window".
    if (i > 0) text += i + 1 == words.size() ? " or " : ", ";
    text += words[i];
  }
  return text;
}

// What an option (with its value, when it takes one) sets; an empty string,
// or why the value is refused.
std::string set_option(OptionId id, const std::string& value, HostOptions& o) {
  // parse_command_line has already held fixed-list values against the table. The last branch of
  // each chain below therefore stands for the one word left, and a word added to the table needs
  // its own branch here.
  switch (id) {
    case OptionId::kDisplay:
      o.display = value == "headless" ? Display::kHeadless
                  : value == "lines"  ? Display::kLines
                  : value == "tty"    ? Display::kTty
                                      : Display::kWindow;
      return {};
    case OptionId::kKeys:
    case OptionId::kKeysFile:
      // Scripts and files share one list, so they keep the order they had on the command line.
      o.keys.push_back(KeySource{id == OptionId::kKeysFile, value});
      return {};
    case OptionId::kDate:
      o.date = parse_date(value);
      if (!o.date) return "the date is YYYY-MM-DD or YYYY-MM-DDTHH:MM:SS, 1980 to 2099";
      return {};
    case OptionId::kLog: {
      // A disk image holding the log (IMAGE[,N][:PATH]), or the log itself.
      std::string image_error;
      // Three outcomes: no image means the value is taken as a plain file; an image with an error
      // text is refused with that text; an image without one is kept.
      if (auto image = image_log_value(value, image_error)) {
        if (!image_error.empty()) return image_error;
        o.log_image = std::move(image);
        return {};
      }
      std::error_code ec;
      // With ec given, a failed lookup does not throw. It leaves a status that does not count as
      // existing, so it is answered with "no such file".
      const auto status = std::filesystem::status(value, ec);
      if (!std::filesystem::exists(status)) return "no such file";
      if (!std::filesystem::is_regular_file(status)) return "it is not a regular file";
      if (::access(value.c_str(), R_OK) != 0) return "it cannot be read";
      const std::filesystem::path absolute = std::filesystem::absolute(value, ec);
      // An absolute path names the same file even if the working directory changes later. When it
      // cannot be formed, the value is kept as typed.
      o.log = ec ? value : absolute.string();
      return {};
    }
    case OptionId::kRows:
      o.machine.text_rows = value == "20" ? 20 : 25;
      return {};
    case OptionId::kDrive: {
      // There is a first character to read because the parser refuses an empty value for this
      // option. The size test below then comes before value[1] is read.
      const char letter = value[0];
      const bool is_letter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
      if (!is_letter || value.size() < 3 || value[1] != ':')
        return "the drive is a letter, a colon and a host directory or disk image";
      const std::string dir = value.substr(2);
      std::error_code ec;
      // Drive letters are kept in upper case, so "b:/old" and "B:/old" both map B.
      const char upper = letter >= 'a' ? static_cast<char>(letter - 'a' + 'A') : letter;
      // A directory is tried before an image, so one whose own name looks like IMAGE,N is still
      // taken as a directory.
      if (std::filesystem::is_directory(dir, ec)) {
        const std::filesystem::path absolute = std::filesystem::absolute(dir, ec);
        o.drives.emplace_back(upper, ec ? dir : absolute.string());
        return {};
      }
      // A disk image's volume, read only (IMAGE[,N]).
      std::string image_error;
      if (auto image = image_drive_value(dir, image_error)) {
        if (!image_error.empty()) return image_error;
        o.image_drives.emplace_back(upper, *image);
        return {};
      }
      return "no such directory or disk image";
    }
    case OptionId::kTranscript:
      o.transcript = value;
      return {};
    case OptionId::kScreenText:
      o.screen_text = value;
      return {};
    case OptionId::kSnapshot:
      o.snapshot = value;
      return {};
    case OptionId::kGraphics:
      o.graphics = value == "kitty"     ? TerminalGraphics::kKitty
                   : value == "sixel"   ? TerminalGraphics::kSixel
                   : value == "braille" ? TerminalGraphics::kBraille
                   : value == "none"    ? TerminalGraphics::kNone
                                        : TerminalGraphics::kAutomatic;
      return {};
    case OptionId::kAmbiguous:
      o.ambiguous_width = value == "wide" ? AmbiguousWidth::kWide : AmbiguousWidth::kNarrow;
      return {};
    case OptionId::kScale:
      // One of the table's words: digits, in range.
      std::from_chars(value.data(), value.data() + value.size(), o.window_scale);
      return {};
    case OptionId::kScreenshotDir: {
      std::error_code ec;
      if (!std::filesystem::is_directory(value, ec)) return "no such directory";
      const std::filesystem::path absolute = std::filesystem::absolute(value, ec);
      o.screenshot_dir = ec ? value : absolute.string();
      return {};
    }
    case OptionId::kFunctionKeyRow:
      o.machine.function_key_row = true;
      return {};
    case OptionId::kNoGraphics:
      o.graphics = TerminalGraphics::kNone;
      return {};
    case OptionId::kTallDots:
      o.tall_dots = true;
      return {};
    case OptionId::kHold:
      o.hold = true;
      return {};
    case OptionId::kHelp:
    case OptionId::kVersion:
      break;  // acted on by the parser
  }
  return {};
}

// text wrapped into lines of at most width columns (a longer word alone on
// its line), each after indent blanks but the first, which follows first.
std::string wrapped(std::string first, std::string_view text, size_t indent, size_t width) {
  std::string out;
  // first counts towards the width of the first line, and it is expected to bring its own padding:
  // no blank is put between it and the first word.
  std::string line = std::move(first);
  bool line_has_words = false;
  size_t at = 0;
  while (at < text.size()) {
    // After the last word find gives npos, which min turns into the text's length. at then lands
    // one past the end and the loop stops.
    const size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    at = end + 1;
    // Two blanks in a row give an empty word, so runs of blanks shrink to one.
    if (word.empty()) continue;
    // The 1 is the blank before the word. The break needs a word already on the line, so an
    // overlong word is put there whole instead of leaving empty lines before it.
    if (line_has_words && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.assign(indent, ' ');
      line_has_words = false;
    }
    if (line_has_words) line += ' ';
    line += word;
    line_has_words = true;
  }
  // The last line is still unwritten here. With an empty text this gives first and a line end.
  return out + line + "\n";
}

}  // namespace

// Takes the words from left to right and stops at the first error, or at the first help or version
// option, so later words are not looked at. An error before --help therefore wins over it.
ParsedCommandLine parse_command_line(const std::vector<std::string>& words) {
  ParsedCommandLine result;
  HostOptions& o = result.options;
  bool host_words = true;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // Only the first bare "--" is dropped. Once host_words is false, a second one goes to the
    // program like any other word.
    if (host_words && word == "--") {
      host_words = false;
      continue;
    }
    const OptionEntry* entry = nullptr;
    // A one-dash word the table does not know is no error: entry stays null and the next test
    // passes the word, "-5" for instance, on to the program.
    if (host_words && word.size() == 2 && word[0] == '-') entry = find_short_option(word[1]);
    if (entry == nullptr && (!host_words || !word.starts_with("--"))) {
      o.program_words.push_back(word);
      continue;
    }
    const size_t eq = word.find('=');
    // For "--rows=20" eq is 6, so four characters are taken: "rows". Without "=" eq is npos, and
    // npos - 2 is still far beyond the word's length, so the rest of the word is taken.
    if (entry == nullptr) entry = find_option(std::string_view(word).substr(2, eq - 2));
    if (entry == nullptr) return failed("unknown host option: " + word);

    std::string said = word;  // the option as an error names it
    std::optional<std::string> value;
    if (eq != std::string::npos) {
      // Only the first "=" divides, so "--log=a=b" has the value "a=b". "--keys=" gives a value
      // that is present but empty, unlike an option with no value at all.
      value = word.substr(eq + 1);
    } else if (takes_value(*entry) && i + 1 < words.size() && words[i + 1] != "--") {
      value = words[++i];
      said += " " + *value;
    }
    // said is complete by now, with the value in it whether it came after "=" or as a word of its
    // own.
    auto bad = [&](const std::string& why) {
      return failed("bad host option " + said + ": " + why);
    };
    if (!takes_value(*entry)) {
      if (value) return bad("it takes no value");
      if (entry->id == OptionId::kHelp || entry->id == OptionId::kVersion) {
        result.action = entry->id == OptionId::kHelp ? ParsedCommandLine::Action::kHelp
                                                    : ParsedCommandLine::Action::kVersion;
        return result;
      }
      // The answer can be dropped because none of the switches' cases in set_option refuses.
      set_option(entry->id, {}, o);
      continue;
    }
    if (!value) return bad("it needs a value");
    // set_option relies on this for the drive, whose first character it reads at once.
    if (value->empty() && !entry->may_be_empty) return bad("the value is empty");
    // Empty for options without a fixed list, which set_option checks itself where needed. For the
    // scale the words are "1" to "8" compared as text, so "08" and "+3" are refused as well as
    // "9".
    const std::vector<std::string> fixed = option_words(*entry);
    if (!fixed.empty() && std::find(fixed.begin(), fixed.end(), *value) == fixed.end()) {
      if (entry->value == OptionValue::kNumber)
        return bad("the " + std::string(entry->noun) + " is a whole number from " +
                   std::to_string(entry->low) + " to " + std::to_string(entry->high));
      return bad("the " + std::string(entry->noun) + " are " + said_words(*entry));
    }
    const std::string refused = set_option(entry->id, *value, o);
    if (!refused.empty()) return bad(refused);
  }
  return result;
}

std::string usage_text(const std::string& program_name) {
  // The option's name and value in a column of their own; its help beside
  // them, or on the next line when they are too long.
  constexpr size_t kHelpColumn = 33, kWidth = 80;
  std::string text = "usage: " + program_name + " [HOST OPTIONS] [--] [MONTH]\n"
                     "Host options come before a bare --; every other word is the program's.\n"
                     "A value follows its option after = or as the next word.\n";
  for (const OptionEntry& entry : kOptions) {
    std::string term = "  ";
    if (entry.short_name != '\0') term += std::string("-") + entry.short_name + ", ";
    term += option_term(entry);
    // The 1 keeps at least one blank before the help. "  --rows=25|20" is 14 characters and is
    // padded to 33; the term for --graphics is 42, so it gets a line of its own and its help
    // starts on the next, after 33 blanks.
    if (term.size() + 1 > kHelpColumn) {
      text += term + "\n";
      term.assign(kHelpColumn, ' ');
    } else {
      term.resize(kHelpColumn, ' ');
    }
    // term is exactly kHelpColumn wide on both paths, so the first help line starts level with the
    // wrapped ones, and 47 columns remain for the text.
    text += wrapped(term, entry.help, kHelpColumn, kWidth);
  }
  return text +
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
