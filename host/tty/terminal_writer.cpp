// The terminal writer: pieces written whole, what they leave open kept
// where a signal handler can read it without allocating, and a stop's cut
// noticed between and inside writes.
#include "host/tty/terminal_writer.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host::terminal {
namespace {

// The ending of what is open, in one of two fixed buffers: the next ending
// is copied into the other one and then published, so that a handler never
// reads a buffer being filled. g_open -1: nothing is open.
constexpr size_t kMaxEnding = 64;
struct Ending {
  char bytes[kMaxEnding];
  size_t length;
};
Ending g_endings[2];
std::atomic<int> g_open{-1};
// Counts the times the terminal was given back (end_what_is_open): a write
// that sees it change drops the rest of what it was writing.
std::atomic<unsigned> g_cuts{0};

void set_open(const std::string& ending) {
  if (ending.empty()) {
    g_open.store(-1);
    return;
  }
  const int slot = g_open.load() == 0 ? 1 : 0;
  const size_t n = ending.size() < kMaxEnding ? ending.size() : kMaxEnding;
  std::memcpy(g_endings[slot].bytes, ending.data(), n);
  g_endings[slot].length = n;
  g_open.store(slot);
}

// One piece to standard output; false when cut (or the terminal is gone).
bool write_piece(const Piece& piece, unsigned cuts) {
  set_open(piece.ending);  // before its first byte can go out
  if (g_cuts.load() != cuts) return false;
  const char* p = piece.bytes.data();
  size_t left = piece.bytes.size();
  while (left > 0) {
    const ssize_t w = ::write(STDOUT_FILENO, p, left);
    // A stop interrupts a blocked write (Ctrl+Z does not restart it,
    // host/signals.h): whatever was written of it, the rest is dropped.
    if (g_cuts.load() != cuts) return false;
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {  // someone made the terminal non-blocking
        pollfd out{STDOUT_FILENO, POLLOUT, 0};
        ::poll(&out, 1, -1);
        continue;
      }
      return false;  // the terminal is gone
    }
    p += w;
    left -= static_cast<size_t>(w);
  }
  return g_cuts.load() == cuts;
}

}  // namespace

bool write_pieces(const std::vector<Piece>& pieces) {
  std::fflush(stdout);  // anything written through stdio goes first
  const unsigned cuts = g_cuts.load();
  bool whole = true;
  for (const Piece& piece : pieces) {
    if (!write_piece(piece, cuts)) {
      whole = false;
      break;
    }
  }
  // A whole picture leaves nothing open; a cut ended what was open (and
  // a terminal gone has nothing open).
  set_open({});
  return whole && g_cuts.load() == cuts;
}

bool write_bytes(std::string_view bytes) {
  return write_pieces({Piece{std::string(bytes), {}}});
}

void write_all(int fd, const char* bytes, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, bytes, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes += w;
    n -= static_cast<size_t>(w);
  }
}

void end_what_is_open(int fd) {
  const int slot = g_open.exchange(-1);
  g_cuts.fetch_add(1);
  if (slot < 0 || fd < 0) return;
  write_all(fd, g_endings[slot].bytes, g_endings[slot].length);
}

bool something_open() { return g_open.load() >= 0; }

}  // namespace host::terminal
