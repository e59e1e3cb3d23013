// cp932_literals: a copy of a C++ source whose ordinary string and character
// literals hold, as octal escapes, the CP932 bytes that GCC's
// -fexec-charset=CP932 would give them, for compilers (clang, emscripten)
// that have no Shift-JIS execution character set. The conversion is the
// host's iconv, which GCC uses too.
//
//   cp932_literals IN OUT
//
// What is rewritten, in literals without an encoding prefix: every character
// outside ASCII, and every universal character name (\uXXXX, \UXXXXXXXX).
// A raw literal holding either becomes the equivalent ordinary literal.
// Comments, identifiers and literals with a prefix (u8, u, U, L) are left as
// they are, since GCC does not convert them either. A character CP932 cannot
// hold, or a file that is not UTF-8, is an error naming its line: the copy is
// not written.
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/write_whole.h"

namespace {

std::string g_path;

[[noreturn]] void fail(int line, const std::string& message) {
  if (line > 0) {
    std::fprintf(stderr, "%s:%d: cp932_literals: %s\n", g_path.c_str(), line, message.c_str());
  } else {
    std::fprintf(stderr, "cp932_literals: %s\n", message.c_str());
  }
  std::exit(1);
}

class Encoder {
 public:
  Encoder() : cd_(iconv_open("CP932", "UTF-8")) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      fail(0, "the host's iconv cannot convert UTF-8 to CP932 (glibc's gconv modules: the Debian package libc6)");
  }
  ~Encoder() { iconv_close(cd_); }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;

  // The octal escapes of one character's CP932 bytes.
  std::string escapes(const std::string& utf8, int line) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string in = utf8;
    char* in_ptr = in.data();
    size_t in_left = in.size();
    char buffer[8];
    char* out_ptr = buffer;
    size_t out_left = sizeof buffer;
    if (iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1) || in_left != 0 ||
        out_ptr == buffer)
      fail(line, "U+" + hex(decode(utf8)) + " has no CP932 encoding");
    std::string out;
    for (char* p = buffer; p != out_ptr; ++p) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\%03o", static_cast<unsigned>(static_cast<uint8_t>(*p)));
      out += esc;
    }
    return out;
  }

  static std::string hex(char32_t ch) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(ch));
    return buf;
  }
  static char32_t decode(const std::string& utf8) {
    const auto b0 = static_cast<uint8_t>(utf8[0]);
    char32_t ch = utf8.size() == 1 ? b0 : utf8.size() == 2 ? (b0 & 0x1F) : utf8.size() == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (size_t i = 1; i < utf8.size(); ++i) ch = ch << 6 | (static_cast<uint8_t>(utf8[i]) & 0x3F);
    return ch;
  }
  static std::string encode(char32_t ch) {
    std::string out;
    if (ch < 0x80) {
      out += static_cast<char>(ch);
    } else if (ch < 0x800) {
      out += static_cast<char>(0xC0 | (ch >> 6));
      out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
      out += static_cast<char>(0xE0 | (ch >> 12));
      out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (ch >> 18));
      out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (ch & 0x3F));
    }
    return out;
  }

 private:
  iconv_t cd_;
};

bool is_ident(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<uint8_t>(c) >= 0x80;
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

class Rewriter {
 public:
  explicit Rewriter(const std::string& text) : s_(text) {}

  std::string run() {
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (c == '/' && peek(1) == '/') {
        line_comment();
      } else if (c == '/' && peek(1) == '*') {
        block_comment();
      } else if (c == '"' || c == '\'') {
        literal(c, "");
      } else if (is_digit(c) || (c == '.' && is_digit(peek(1)))) {
        pp_number();
      } else if (is_ident(c)) {
        identifier();
      } else {
        copy(1);
      }
    }
    return out_;
  }

 private:
  char peek(size_t k) const { return i_ + k < s_.size() ? s_[i_ + k] : '\0'; }
  void copy(size_t n) {
    for (size_t k = 0; k < n && i_ < s_.size(); ++k) {
      if (s_[i_] == '\n') ++line_;
      out_ += s_[i_++];
    }
  }

  void line_comment() {
    while (i_ < s_.size() && s_[i_] != '\n') {
      if (s_[i_] == '\\' && peek(1) == '\n') {
        copy(2);  // a spliced line goes on with the comment
      } else {
        copy(1);
      }
    }
  }
  void block_comment() {
    copy(2);
    while (i_ < s_.size() && !(s_[i_] == '*' && peek(1) == '/')) copy(1);
    copy(2);
  }
  // Digits, letters, digit separators and signed exponents: 1'000, 0x1Fu, 1e+5.
  void pp_number() {
    copy(1);
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if ((c == '+' || c == '-') && (s_[i_ - 1] == 'e' || s_[i_ - 1] == 'E' || s_[i_ - 1] == 'p' || s_[i_ - 1] == 'P')) {
        copy(1);
      } else if (c == '\'' && is_ident(peek(1))) {
        copy(2);
      } else if (is_ident(c) || c == '.') {
        copy(1);
      } else {
        break;
      }
    }
  }
  // An identifier, or the encoding prefix of the literal right after it.
  void identifier() {
    const size_t start = i_;
    while (i_ < s_.size() && is_ident(s_[i_])) copy(1);
    const std::string word = s_.substr(start, i_ - start);
    const char c = i_ < s_.size() ? s_[i_] : '\0';
    const bool raw = !word.empty() && word.back() == 'R';
    const std::string prefix = raw ? word.substr(0, word.size() - 1) : word;
    const bool is_prefix = prefix.empty() || prefix == "u8" || prefix == "u" || prefix == "U" || prefix == "L";
    if (!is_prefix) return;
    if (raw && c == '"') {
      raw_literal(start, prefix);
    } else if (!raw && (c == '"' || c == '\'')) {
      literal(c, prefix);
    }
  }

  // An ordinary literal from its opening quote. Without a prefix its
  // characters outside ASCII and its universal character names become
  // octal escapes of their CP932 bytes.
  void literal(char quote, const std::string& prefix) {
    const bool convert = prefix.empty();
    const int first_line = line_;
    copy(1);
    while (true) {
      if (i_ >= s_.size() || s_[i_] == '\n') fail(first_line, "a literal is not closed on its line");
      const char c = s_[i_];
      if (c == quote) {
        copy(1);
        return;
      }
      if (c == '\\') {
        const char n = peek(1);
        if (convert && (n == 'u' || n == 'U')) {
          const size_t digits = n == 'u' ? 4 : 8;
          char32_t ch = 0;
          for (size_t k = 0; k < digits; ++k) {
            const char h = peek(2 + k);
            if (!is_hex(h)) fail(line_, "a universal character name is not complete");
            ch = ch << 4 | static_cast<char32_t>(is_digit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
          }
          out_ += encoder_.escapes(Encoder::encode(ch), line_);
          i_ += 2 + digits;
        } else {
          copy(2);
        }
        continue;
      }
      if (convert && static_cast<uint8_t>(c) >= 0x80) {
        out_ += encoder_.escapes(character(), line_);
        continue;
      }
      copy(1);
    }
  }

  // One UTF-8 character at i_, advanced past; a malformed one is an error.
  std::string character() {
    const auto b0 = static_cast<uint8_t>(s_[i_]);
    const size_t n = (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i_ + n > s_.size()) fail(line_, "the file is not UTF-8");
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<uint8_t>(s_[i_ + k]) & 0xC0) != 0x80) fail(line_, "the file is not UTF-8");
    const std::string ch = s_.substr(i_, n);
    i_ += n;
    return ch;
  }

  // A raw literal, its prefix and R already copied (from `start`). Without an
  // encoding prefix and with a character outside ASCII it becomes the same
  // bytes as an ordinary literal, since a raw literal cannot hold escapes.
  void raw_literal(size_t start, const std::string& prefix) {
    const int first_line = line_;
    const size_t open = s_.find('(', i_);
    if (open == std::string::npos) fail(first_line, "a raw literal has no opening parenthesis");
    const std::string delimiter = s_.substr(i_ + 1, open - i_ - 1);
    const std::string closing = ")" + delimiter + "\"";
    const size_t close = s_.find(closing, open + 1);
    if (close == std::string::npos) fail(first_line, "a raw literal is not closed");
    const std::string body = s_.substr(open + 1, close - open - 1);
    bool ascii = true;
    for (char c : body) ascii = ascii && static_cast<uint8_t>(c) < 0x80;
    if (!prefix.empty() || ascii) {
      copy(close + closing.size() - i_);
      return;
    }
    out_.erase(out_.size() - (i_ - start));  // the R goes; the literal is written anew
    std::string text = "\"";
    size_t k = 0;
    int line = first_line;
    while (k < body.size()) {
      const char c = body[k];
      if (static_cast<uint8_t>(c) >= 0x80) {
        const size_t save = i_;
        i_ = open + 1 + k;
        line_ = line;
        const std::string ch = character();
        text += encoder_.escapes(ch, line);
        k += ch.size();
        i_ = save;
        continue;
      }
      if (c == '\n') {
        text += "\\n";
        ++line;
      } else if (c == '\\' || c == '"') {
        text += '\\';
        text += c;
      } else if (c == '?') {
        text += "\\?";  // no trigraphs
      } else {
        text += c;
      }
      ++k;
    }
    text += '"';
    out_ += text;
    // Keep the lines where they were, so that later lines keep their numbers.
    line_ = first_line;
    for (size_t p = i_; p < close + closing.size(); ++p)
      if (s_[p] == '\n') {
        ++line_;
      }
    for (int l = first_line; l < line_; ++l) out_ += "\\\n";
    i_ = close + closing.size();
  }

  const std::string& s_;
  size_t i_ = 0;
  int line_ = 1;
  std::string out_;
  Encoder encoder_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) fail(0, "usage: cp932_literals IN OUT");
  g_path = argv[1];
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) fail(0, std::string("cannot read ") + argv[1]);
  std::ostringstream text;
  text << in.rdbuf();
  const std::string source = text.str();
  const std::string out = Rewriter(source).run();

  if (!tools::write_whole(argv[2], out)) fail(0, std::string("cannot write ") + argv[2]);
  return 0;
}
