// A browser's key events as PC-98 keys, for the web front end; kept apart
// from the page so that the mapping is tested in every build.
#pragma once
#include <string_view>
#include <vector>

#include "host/key_map.h"

namespace host {

// One key event as the page hands it over: KeyboardEvent.code (the key's
// place on the keyboard), KeyboardEvent.key (what it types, or its name) and
// the modifiers held.
struct DomKeyEvent {
  std::string_view code;
  std::string_view key;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
};

// The keys the program gets for one event, in order: a key without a
// character by the host key table (the window's), CTRL with a letter or
// symbol, or typed text; nothing for a key the PC-98 has no key for.
std::vector<Pc98Key> map_dom_key(const DomKeyEvent& event);

}  // namespace host
