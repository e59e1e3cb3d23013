// Keys into the machine's keyboard buffer as they arrive; behind a key
// script while it types.
#include "host/key_delivery.h"

#include <utility>

#include "host/blink.h"
#include "pc98/bios.h"

namespace host {
namespace {

constexpr uint64_t kLookEveryMs = 10;

}  // namespace

KeyDelivery::KeyDelivery(KeyScript script) : script_(std::move(script)) {}

void KeyDelivery::typed(const Pc98Key& key) {
  if (!script_.empty()) {
    if (held_.size() < kHeldLimit) held_.push_back(key);
    return;
  }
  pc98::keyboard_push(key.code, key.shift);  // a full buffer drops it
}

bool KeyDelivery::at_wait() {
  if (type_scripted_key(script_)) return true;
  for (const Pc98Key& k : held_) pc98::keyboard_push(k.code, k.shift);
  held_.clear();
  return false;
}

bool KeyDelivery::script_typing() { return !script_.empty(); }

bool KeyDelivery::time_to_look() {
  const uint64_t now = steady_ms();
  if (now < next_look_ms_) return false;
  next_look_ms_ = now + kLookEveryMs;
  return true;
}

}  // namespace host
