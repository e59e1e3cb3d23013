// The one writer of the bytes the terminal front end sends its terminal
// itself (ncurses writes the text screen; everything else comes here): the
// modes it sets, its questions, and the pictures, in pieces. It knows what
// the bytes written so far leave open (a control string, a kitty upload),
// so that a signal, a stop or an exit can end that first
// (host/tty/terminal_restore.h), and once the terminal was given back by a
// stop, the rest of what was being written is dropped, never sent to the
// shell's screen after the run is continued.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace host::terminal {

// One piece of a picture, and the bytes that end whatever it leaves open
// if the writing stops anywhere inside it or after it, before the next
// piece (a string terminator, a kitty upload's last chunk). Empty: nothing
// is left open.
struct Piece {
  std::string bytes;
  std::string ending;
};

// Writes pieces to standard output in order, each whole (a write cut short
// by a signal is taken up where it stopped). False when a stop gave the
// terminal back meanwhile: what was open was ended then, and the pieces not
// yet written, or the rest of the piece being written, are dropped.
bool write_pieces(const std::vector<Piece>& pieces);

// Bytes that leave nothing open (a mode set, a question): one piece.
bool write_bytes(std::string_view bytes);

// All of bytes to fd with write() alone, a write a signal interrupts taken
// up again; it stops at an error (a terminal gone: nothing more to do).
// Safe in a signal handler.
void write_all(int fd, const char* bytes, size_t n);

// For the restorer, in a signal handler or at exit: writes to fd the bytes
// that end what the writing left open (nothing when nothing is), and has
// the writing in progress drop its rest. Only write() is called.
void end_what_is_open(int fd);

// Whether something written is open now (a test's look, and the restorer's).
bool something_open();

}  // namespace host::terminal
