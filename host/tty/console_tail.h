// What the program last wrote to its console, kept so that the terminal can
// print it after the end: what followed the last screen clear, newest lines
// first to stay, never more than a fixed number of bytes.
#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace host {

class ConsoleTail {
 public:
  static constexpr size_t kLimit = 64 * 1024;  // bytes kept at most

  // Raw console bytes of DOS handle 1 or 2, in the order they were written.
  struct Piece {
    int handle;
    std::string bytes;
  };

  // Takes one write. Only its own bytes (and the few before them, for a
  // clear split between two writes) are looked through, so a long session
  // costs the same per write as a short one.
  void add(int handle, std::string_view bytes);

  const std::deque<Piece>& pieces() const { return pieces_; }
  size_t size() const { return bytes_; }

 private:
  void trim();

  std::deque<Piece> pieces_;
  size_t bytes_ = 0;
  int seam_handle_ = 0;  // the handle of the last write, and its last bytes
  std::string seam_;
};

}  // namespace host
