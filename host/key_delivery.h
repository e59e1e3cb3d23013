// How a person's keys reach the machine, the same in every front end: into
// the machine's keyboard buffer as they arrive, as the keyboard interrupt
// puts them there, so the program's flush drops keys typed ahead and a key
// past the buffer's 16 is lost, as on the machine. A key script (--keys)
// types first, one key each time the program waits, with its dumps; keys
// typed meanwhile are held behind it (at most kHeldLimit, the rest dropped)
// and go into the buffer once it is done.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>

#include "host/key_map.h"
#include "host/key_script.h"

namespace host {

class KeyDelivery {
 public:
  static constexpr size_t kHeldLimit = 256;

  explicit KeyDelivery(KeyScript script = {});

  // A key the person typed.
  void typed(const Pc98Key& key);

  // At the program's wait for a key: the script's next key (with the dumps
  // due now) typed, true; false once the script is done, and the keys held
  // behind it are in the keyboard buffer then.
  bool at_wait();

  // Whether the script still types (the front end need not look for keys).
  bool script_typing();

  // While the program works (it may write a great deal), whether a front
  // end looks for keys now: at most once every few milliseconds.
  bool time_to_look();

  size_t held() const { return held_.size(); }

 private:
  KeyScript script_;
  std::deque<Pc98Key> held_;
  uint64_t next_look_ms_ = 0;
};

}  // namespace host
