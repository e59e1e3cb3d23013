// Key scripts: tokens to PC-98 key codes with their shift state, and the
// screen dumps between keys.
#include "host/key_script.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <utility>

#include "host/key_map.h"
#include "pc98/bios.h"
#include "pc98/host_file.h"
#include "pc98/utf8.h"

namespace host {
namespace {

// Applied twice: add_file refuses a file already larger than this, and KeyFileReader stops here
// even if the file grows after it was opened.
constexpr uint64_t kMaxKeyFile = 1024 * 1024;

struct ScriptKey {
  const char* name;
  uint16_t code;
};
// Names must be in capitals, since same_name folds only the token's letters.
constexpr std::array<ScriptKey, 13> kScriptKeys{{
    {"RET", pc98::key::kReturn},
    {"ESC", pc98::key::kEsc},
    {"UP", pc98::key::kUp},
    {"DOWN", pc98::key::kDown},
    {"LEFT", pc98::key::kLeft},
    {"RIGHT", pc98::key::kRight},
    {"HELP", pc98::key::kHelp},
    {"BS", pc98::key::kBackspace},
    {"DEL", pc98::key::kDel},
    {"INS", pc98::key::kIns},
    {"TAB", pc98::key::kTab},
    {"SPACE", pc98::key::kSpace},
    {"HOME", pc98::key::kHome},
}};

// Ignores ASCII case in the token, so "ret" and "Ret" both match RET. Comparing lengths first
// keeps the index within name and stops "RE" from matching.
bool same_name(std::string_view token, const char* name) {
  if (token.size() != std::strlen(name)) return false;
  for (size_t i = 0; i < token.size(); ++i) {
    char c = token[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != name[i]) return false;
  }
  return true;
}

// parse_key_script and KeyScript::read_token both split with this test, so a line typed in and a
// script file break into the same tokens.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

KeyStep key_step(uint16_t code, uint8_t shift = 0) {
  KeyStep s;
  s.code = code;
  s.shift = shift;
  return s;
}

// The keys that type one character as text, as the terminal and the window
// type it; nothing when it has no key.
std::optional<std::vector<KeyStep>> keys_of(const std::vector<Pc98Key>& keys) {
  // No keys becomes no value, so a character that cannot be typed is reported as an unknown token
  // instead of being skipped silently.
  if (keys.empty()) return std::nullopt;
  std::vector<KeyStep> steps;
  for (const Pc98Key& k : keys) steps.push_back(key_step(k.code, k.shift));
  return steps;
}

}  // namespace

// The forms are tried in a fixed order: one byte, key name, C-x, dump, then one multibyte
// character. A lone C is therefore the letter, and only three bytes starting "C-" mean CTRL.
std::optional<std::vector<KeyStep>> parse_key_token(std::string_view token) {
  using Steps = std::vector<KeyStep>;
  if (token.size() == 1) {
    const auto c = static_cast<uint8_t>(token[0]);
    // The range starts after the blank, which separates tokens; a script types it as SPACE.
    if (c >= 0x21 && c <= 0x7E) return keys_of(map_text(token));
    return std::nullopt;
  }
  for (const ScriptKey& k : kScriptKeys)
    if (same_name(token, k.name)) return Steps{key_step(k.code)};
  if (token.size() == 3 && (token[0] == 'C' || token[0] == 'c') && token[1] == '-') {
    const std::optional<Pc98Key> key = map_ctrl_char(token[2]);
    if (!key) return std::nullopt;
    return Steps{key_step(key->code, key->shift)};
  }
  // The prefixes match in lower case only, and the file name is the rest of the token, so it
  // cannot hold a blank.
  for (const auto& [prefix, kind] :
       {std::pair{std::string_view("text:"), KeyStep::Kind::kScreenText},
        std::pair{std::string_view("snap:"), KeyStep::Kind::kScreenPng}}) {
    if (token.starts_with(prefix)) {
      if (token.size() == prefix.size()) return std::nullopt;  // no file named
      KeyStep s;
      s.kind = kind;
      s.path = std::string(token.substr(prefix.size()));
      return Steps{s};
    }
  }
  if (token.size() > 1 && pc98::is_one_utf8_character(token)) return keys_of(map_text(token));
  return std::nullopt;
}

// Steps are appended as tokens are parsed and stay there on failure: "a RET foo" returns false
// with two steps already added. Callers should use steps only on true.
bool parse_key_script(std::string_view script, std::vector<KeyStep>& steps,
                      std::string& error) {
  size_t at = 0;
  while (at < script.size()) {
    while (at < script.size() && is_blank(script[at])) ++at;
    size_t end = at;
    while (end < script.size() && !is_blank(script[end])) ++end;
    // Only blanks were left after the last token.
    if (end == at) break;
    const std::string_view token = script.substr(at, end - at);
    const auto parsed = parse_key_token(token);
    if (!parsed) {
      error = "unknown key token: " + std::string(token);
      return false;
    }
    steps.insert(steps.end(), parsed->begin(), parsed->end());
    at = end;
  }
  return true;
}

namespace {
// Longer than any host path a dump could name.
constexpr size_t kLongestToken = 8192;
}  // namespace

// A key file's descriptor, shared by every copy of the script.
struct KeyScript::OpenFile {
  // Stays -1 whenever error is set; open_source tests this to tell a usable file from a refused
  // one.
  int fd = -1;
  std::string error;  // why it cannot be read, for a person
  OpenFile() = default;
  // A copied descriptor would be closed twice, so copies of a script share the object through a
  // shared_ptr, and the last one to go closes it.
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
};

namespace {

// Reads a key file from an offset with pread, so that each copy of a script
// reads the one open file at its own place; never past the largest key file.
class KeyFileReader : public std::streambuf {
 public:
  // The descriptor is borrowed: the script's sources_ entry must keep it open while this reader is
  // in use.
  KeyFileReader(int fd, uint64_t at) : fd_(fd), at_(at) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (at_ >= kMaxKeyFile) return traits_type::eof();
    const size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof buffer_, kMaxKeyFile - at_));
    ssize_t got = 0;
    // A signal may interrupt the read before any byte arrives; it is then tried again.
    do {
      got = ::pread(fd_, buffer_, want, static_cast<off_t>(at_));
    } while (got < 0 && errno == EINTR);
    // A read error looks the same as the end of the file, so the script just ends there.
    if (got <= 0) return traits_type::eof();
    at_ += static_cast<uint64_t>(got);
    setg(buffer_, buffer_, buffer_ + got);
    return traits_type::to_int_type(*gptr());
  }

 private:
  int fd_;
  uint64_t at_;
  char buffer_[4096];
};

}  // namespace

KeyScript::KeyScript(std::vector<KeyStep> steps) : ready_(steps.begin(), steps.end()) {}

// The stream in_ is left out: it cannot be copied, and the copy makes its own at consumed_ when it
// first reads.
KeyScript::KeyScript(const KeyScript& other)
    : sources_(other.sources_),
      source_(other.source_),
      consumed_(other.consumed_),
      ready_(other.ready_) {}

KeyScript& KeyScript::operator=(const KeyScript& other) {
  // The temporary is moved in, which also replaces in_ with null; a stream kept from the old
  // script would read the wrong source.
  if (this != &other) *this = KeyScript(other);
  return *this;
}

void KeyScript::add_text(std::string script) { sources_.push_back(Source{false, std::move(script), nullptr}); }
void KeyScript::add_file(std::string host_path) {
  // A regular file only, opened without blocking: a FIFO or a device could
  // hold the run; and a sane size, as no one types a mebibyte of keys.
  auto file = std::make_shared<OpenFile>();
  // Required by the call but not used; the message below names just the path.
  pc98::host_file::Failure why;
  file->fd = pc98::host_file::open_existing(host_path, false, false, why);
  struct stat st {};
  if (file->fd < 0 || ::fstat(file->fd, &st) != 0) {
    file->error = "cannot read the key file " + host_path;
  } else if (static_cast<uint64_t>(st.st_size) > kMaxKeyFile) {
    file->error = "the key file " + host_path + " is larger than 1 MiB";
  }
  // A file that opened but was refused is closed now, which keeps the rule that an error goes with
  // fd -1. The source is still added, so the error comes out in check().
  if (!file->error.empty() && file->fd >= 0) {
    ::close(file->fd);
    file->fd = -1;
  }
  sources_.push_back(Source{true, std::move(host_path), std::move(file)});
}

bool KeyScript::open_source(std::string* error) {
  const Source& s = sources_[source_];
  if (s.is_file) {
    if (s.file->fd < 0) {
      if (error != nullptr) *error = s.file->error;
      return false;
    }
    in_ = std::make_unique<KeyFileReader>(s.file->fd, consumed_);
  } else {
    in_ = std::make_unique<std::stringbuf>(s.text.substr(consumed_));
  }
  return true;
}

// Tokens do not run across sources, as the end of a source ends its last token. With "a b", the
// first call leaves consumed_ at 2, the separator included, so a copy made then starts at "b".
bool KeyScript::read_token(std::string* error) {
  while (source_ < sources_.size()) {
    if (!in_ && !open_source(error)) return false;
    std::streambuf& buf = *in_;
    std::string token;
    for (int c = buf.sbumpc(); c != std::char_traits<char>::eof(); c = buf.sbumpc()) {
      ++consumed_;
      if (!is_blank(static_cast<char>(c))) {
        token += static_cast<char>(c);
        // Bounds the memory a source without blanks can take.
        if (token.size() > kLongestToken) {
          if (error != nullptr) *error = "a key token longer than " + std::to_string(kLongestToken) + " bytes";
          return false;
        }
      } else if (!token.empty()) {
        break;
      }
    }
    if (token.empty()) {  // this source is done
      // Dropping the stream makes the next round open the following source, from its first byte.
      in_.reset();
      ++source_;
      consumed_ = 0;
      continue;
    }
    const auto parsed = parse_key_token(token);
    if (!parsed) {
      if (error != nullptr) *error = "unknown key token: " + token;
      return false;
    }
    ready_.insert(ready_.end(), parsed->begin(), parsed->end());
    if (!ready_.empty()) return true;
  }
  return false;
}

// Works on a copy, so this script's own position does not move. read_token returns false both at
// the end and on an error; only an error fills the string, hence the clearing first and the test
// at the end.
bool KeyScript::check(std::string& error) const {
  KeyScript copy(*this);
  copy.ready_.clear();
  error.clear();
  while (copy.read_token(&error)) copy.ready_.clear();
  return error.empty();
}

bool KeyScript::empty() {
  // Dropping the sources makes the end final. Without it, the next call would carry on with the
  // token after a bad one.
  if (ready_.empty() && !read_token(nullptr)) sources_.clear();  // the end, or a bad token
  return ready_.empty();
}

const KeyStep& KeyScript::front() {
  // Called for its effect: it reads the next token into ready_ if none is waiting.
  empty();
  return ready_.front();
}

void KeyScript::pop_front() {
  if (!empty()) ready_.pop_front();
}

// Reads the whole rest of the script on each call, and counts steps rather than tokens: a two-byte
// character counts as two, a dump as one.
size_t KeyScript::size() const {
  KeyScript copy(*this);
  size_t n = 0;
  for (; !copy.empty(); copy.pop_front()) ++n;
  return n;
}

}  // namespace host
