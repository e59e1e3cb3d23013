// Keys a person typed ahead, held by a front end until the program waits for
// them: in order, one given a wait, at most a fixed number (a paste of a long
// text does not grow it without end; keys past the limit are dropped, as the
// machine's own keyboard buffer drops keys when it is full).
#pragma once
#include <cstddef>
#include <deque>

#include "host/key_map.h"

namespace host {

class TypedKeys {
 public:
  static constexpr size_t kLimit = 256;

  void push(const Pc98Key& key) {
    if (keys_.size() < kLimit) keys_.push_back(key);
  }
  bool empty() const { return keys_.empty(); }
  size_t size() const { return keys_.size(); }
  Pc98Key pop() {  // only when not empty()
    const Pc98Key k = keys_.front();
    keys_.pop_front();
    return k;
  }

 private:
  std::deque<Pc98Key> keys_;
};

}  // namespace host
