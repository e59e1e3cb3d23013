// The locale's character set for the terminal, through the C library's
// own conversion (the one ncurses writes with).
#include "host/tty/terminal_charset.h"

#include <langinfo.h>

#include <clocale>
#include <climits>
#include <cstring>
#include <cwchar>
#include <unordered_map>

namespace host {
namespace {

bool g_utf8 = true;  // the chosen character set is UTF-8 (no conversion)
std::string carried;  // the first bytes of a character the terminal's last read cut

bool is_one_of(const char* name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (strcasecmp(name, n) == 0) return true;
  return false;
}

// The character sets that hold every character of the screen (JIS X 0208,
// the half-width katakana, ASCII), as nl_langinfo names them.
bool holds_the_screen(const char* codeset) {
  return is_one_of(codeset, {"UTF-8", "utf8", "EUC-JP", "eucJP", "EUC-JP-MS", "SHIFT_JIS", "SJIS",
                             "Shift_JIS", "CP932", "WINDOWS-31J", "SHIFT_JISX0213", "EUC-JISX0213"});
}

// The C locale's ASCII: no character set chosen at all.
bool is_no_choice(const char* codeset) { return is_one_of(codeset, {"ANSI_X3.4-1968", "ASCII", "US-ASCII"}); }

const char* codeset() {
  const char* cs = nl_langinfo(CODESET);
  return cs != nullptr ? cs : "";
}

bool writable(wchar_t ch) {
  if (g_utf8 || ch < 0x80) return true;
  static std::unordered_map<wchar_t, bool> known;
  const auto it = known.find(ch);
  if (it != known.end()) return it->second;
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  const bool ok = std::wcrtomb(bytes, ch, &state) != static_cast<size_t>(-1);
  known.emplace(ch, ok);
  return ok;
}

}  // namespace

bool choose_terminal_charset(std::string& error) {
  std::setlocale(LC_CTYPE, "");
  const std::string own = codeset();
  if (!holds_the_screen(own.c_str())) {
    if (!is_no_choice(own.c_str())) {
      error = "--display=tty cannot show the screen in this locale's character set " + own +
              " (UTF-8, EUC-JP or Shift-JIS can)";
      return false;
    }
    std::setlocale(LC_CTYPE, "C.UTF-8");
    if (std::strcmp(codeset(), "UTF-8") != 0) {
      error = "--display=tty needs a UTF-8 locale (C.UTF-8 is not available)";
      return false;
    }
  }
  g_utf8 = is_one_of(codeset(), {"UTF-8", "utf8"});
  carried.clear();
  return true;
}

wchar_t terminal_char(wchar_t ch) {
  if (writable(ch)) return ch;
  if (ch >= 0x2800 && ch <= 0x28FF) return ch == 0x2800 ? L' ' : L'#';
  return L'?';
}

std::string in_terminal_charset(std::string_view utf8) {
  if (g_utf8) return std::string(utf8);
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    char32_t ch = length == 1 ? b : b & (0x7F >> length);
    bool whole = i + length <= utf8.size() && (length > 1 || b < 0x80);
    for (size_t k = 1; whole && k < length; ++k) {
      const auto c = static_cast<unsigned char>(utf8[i + k]);
      whole = (c & 0xC0) == 0x80;
      ch = ch << 6 | (c & 0x3F);
    }
    i += whole ? length : 1;
    if (ch < 0x80) {  // ASCII as it is, as above
      out += static_cast<char>(ch);
      continue;
    }
    const wchar_t shown = whole ? terminal_char(static_cast<wchar_t>(ch)) : L'?';
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    const size_t n = std::wcrtomb(bytes, shown, &state);
    if (n != static_cast<size_t>(-1)) out.append(bytes, n);
  }
  return out;
}

std::string terminal_bytes_as_utf8(std::string_view bytes) {
  if (g_utf8) return std::string(bytes);
  const std::string all = carried + std::string(bytes);
  carried.clear();
  std::string out;
  for (size_t i = 0; i < all.size();) {
    // ASCII as it is (Shift-JIS's tables read 5Ch as the yen sign and 7Eh
    // as the overline, which would break the terminal's sequences).
    if (static_cast<unsigned char>(all[i]) < 0x80) {
      out += all[i++];
      continue;
    }
    wchar_t wc = 0;
    std::mbstate_t state{};
    const size_t r = std::mbrtowc(&wc, all.data() + i, all.size() - i, &state);
    if (r == static_cast<size_t>(-2)) {
      carried = all.substr(i);  // its rest comes with the next read
      break;
    }
    if (r == static_cast<size_t>(-1)) {
      ++i;  // no character: the byte goes, the next is read anew
      continue;
    }
    i += r == 0 ? 1 : r;
    const auto ch = static_cast<char32_t>(wc);
    if (ch < 0x80) {
      out += static_cast<char>(ch);
    } else if (ch < 0x800) {
      out += static_cast<char>(0xC0 | ch >> 6);
      out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
      out += static_cast<char>(0xE0 | ch >> 12);
      out += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | ch >> 18);
      out += static_cast<char>(0x80 | (ch >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (ch & 0x3F));
    }
  }
  return out;
}

}  // namespace host
