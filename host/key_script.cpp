// Key scripts: tokens to PC-98 key codes with their shift state, and the
// screen dumps between keys.
#include "host/key_script.h"

#include <array>
#include <cstring>
#include <utility>

#include "host/key_map.h"
#include "pc98/bios.h"

namespace host {
namespace {

struct ScriptKey {
  const char* name;
  uint16_t code;
};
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

bool same_name(std::string_view token, const char* name) {
  if (token.size() != std::strlen(name)) return false;
  for (size_t i = 0; i < token.size(); ++i) {
    char c = token[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != name[i]) return false;
  }
  return true;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

KeyStep key_step(uint16_t code, uint8_t shift = 0) {
  KeyStep s;
  s.code = code;
  s.shift = shift;
  return s;
}

// Whether token is exactly one well-formed UTF-8 character of two to four bytes.
bool is_one_utf8_character(std::string_view token) {
  if (token.empty()) return false;
  const auto lead = static_cast<uint8_t>(token[0]);
  size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  if (length == 0 || token.size() != length) return false;
  for (size_t i = 1; i < length; ++i) {
    const auto b = static_cast<uint8_t>(token[i]);
    if (b < 0x80 || b > 0xBF) return false;
  }
  const auto second = static_cast<uint8_t>(token[1]);
  if (lead == 0xE0 && second < 0xA0) return false;  // overlong
  if (lead == 0xED && second > 0x9F) return false;  // surrogate
  if (lead == 0xF0 && second < 0x90) return false;  // overlong
  if (lead == 0xF4 && second > 0x8F) return false;  // beyond U+10FFFF
  return true;
}

// The keys that type one character as text, as the terminal and the window
// type it; nothing when it has no key.
std::optional<std::vector<KeyStep>> keys_of(const std::vector<Pc98Key>& keys) {
  if (keys.empty()) return std::nullopt;
  std::vector<KeyStep> steps;
  for (const Pc98Key& k : keys) steps.push_back(key_step(k.code, k.shift));
  return steps;
}

}  // namespace

std::optional<std::vector<KeyStep>> parse_key_token(std::string_view token) {
  using Steps = std::vector<KeyStep>;
  if (token.size() == 1) {
    const auto c = static_cast<uint8_t>(token[0]);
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
  for (const auto& [prefix, kind] :
       {std::pair{std::string_view("text:"), KeyStep::Kind::screen_text},
        std::pair{std::string_view("snap:"), KeyStep::Kind::screen_png}}) {
    if (token.starts_with(prefix)) {
      if (token.size() == prefix.size()) return std::nullopt;  // no file named
      KeyStep s;
      s.kind = kind;
      s.path = std::string(token.substr(prefix.size()));
      return Steps{s};
    }
  }
  if (is_one_utf8_character(token)) return keys_of(map_text(token));
  return std::nullopt;
}

bool parse_key_script(std::string_view script, std::vector<KeyStep>& steps,
                      std::string& error) {
  size_t at = 0;
  while (at < script.size()) {
    while (at < script.size() && is_blank(script[at])) ++at;
    size_t end = at;
    while (end < script.size() && !is_blank(script[end])) ++end;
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

}  // namespace host
