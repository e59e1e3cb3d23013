// A browser's key events as PC-98 keys: the host key table read by
// KeyboardEvent.code, then CTRL combinations and text.
#include "host/web/web_keys.h"

#include <cstring>

#include "host/key_table.h"
#include "pc98/utf8.h"

namespace host {
namespace {

struct DomRow {
  const char* code;
  NamedKey named;
  bool keypad;
};

#define RUKOSA_DOM_ROW(named, sdl, dom, keypad) DomRow{dom, NamedKey::named, keypad},
constexpr DomRow kDomRows[] = {RUKOSA_HOST_KEYS(RUKOSA_DOM_ROW)};
#undef RUKOSA_DOM_ROW

// Whether key is one character (one UTF-8 sequence) rather than a key name
// such as "Shift" or "Unidentified".
bool one_character(std::string_view key) { return pc98::is_one_utf8_character(key); }

}  // namespace

std::vector<Pc98Key> map_dom_key(const DomKeyEvent& event) {
  for (const DomRow& row : kDomRows) {
    if (row.code == nullptr || event.code != row.code) continue;
    // The keypad's digits are digits while Num Lock is on: they type text.
    if (row.keypad && one_character(event.key)) break;
    if (const auto k = map_named_key(row.named, event.shift, event.ctrl)) return {*k};
    return {};
  }
  if (event.meta) return {};  // the browser's and the desktop's own shortcuts
  if (event.ctrl && !event.alt) {
    if (event.key.size() == 1)
      if (const auto k = map_ctrl_char(event.key[0])) return {*k};
    return {};
  }
  if (one_character(event.key)) return map_text(event.key);
  return {};
}

}  // namespace host
