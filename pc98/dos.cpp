// DOS, interrupt 21h: console key input (with the console's key settings),
// console output, and setting and getting interrupt vectors.
#include "pc98/dos.h"

#include <string>

#include "pc98/console.h"
#include "pc98/cpu.h"
#include "pc98/libc_host.h"
#include "pc98/machine.h"
#include "pc98/memory.h"

namespace pc98 {
namespace {

// Where the DOS kernel's interrupt 21h entry sits.
constexpr FarPtr kDosEntry = far_ptr(0x0400, 0x0040);
constexpr uint8_t kKeyPrefix = 0x7F;

// The second byte of a prefixed key, delivered by the next input call.
int g_pending_byte = -1;

// The byte or bytes the console gives for a key; 0 when it gives none.
int translate_key(uint16_t code, int& second) {
  second = -1;
  const auto ch = static_cast<uint8_t>(code & 0xFF);
  if (ch != 0) return ch;
  switch (code >> 8) {
    case 0x3B: second = 0x35; return kKeyPrefix;  // cursor left
    case 0x3C: second = 0x36; return kKeyPrefix;  // cursor right
    case 0x39: second = 0x33; return kKeyPrefix;  // DEL
    case 0x38: second = 0x32; return kKeyPrefix;  // INS
    case 0x3A: return 0x0B;                       // cursor up
    case 0x3D: return 0x0A;                       // cursor down
    case 0x3E: return 0x1A;                       // HOME/CLR
    default: return 0;
  }
}

uint16_t bios_read_key() {
  Regs r;
  r.set_ah(0x00);
  int86(0x18, r);
  return r.ax;
}

bool bios_key_waiting() {
  Regs r;
  r.set_ah(0x01);
  int86(0x18, r);
  return r.bh() != 0;
}

// One input byte. With wait false, -1 when no key is there to give one.
int read_input_byte(bool wait) {
  if (g_pending_byte >= 0) {
    const int b = g_pending_byte;
    g_pending_byte = -1;
    return b;
  }
  for (;;) {
    if (!wait && !bios_key_waiting()) return -1;
    int second = -1;
    const int b = translate_key(bios_read_key(), second);
    if (b == 0 && second < 0) continue;  // a key the console does not report
    g_pending_byte = second;
    return b;
  }
}

// Output to handle 1 or 2 through DOS: the bytes as given, no line-end change.
void write_handle(int handle, const char* bytes, size_t n) {
  libc::record_console_output(handle, bytes, n);
  dos_console_write(bytes, n);
}

void echo(uint8_t c) {
  const char b = static_cast<char>(c);
  if (FrontEnd* fe = front_end()) fe->console_output(1, &b, 1);
  dos_console_write(&b, 1);
}

void dos_service(Regs& r) {
  switch (r.ah()) {
    case 0x01: {  // key input with echo
      const auto c = static_cast<uint8_t>(read_input_byte(true));
      echo(c);
      r.set_al(c);
      break;
    }
    case 0x02: {  // write DL
      const char c = static_cast<char>(r.dl());
      write_handle(1, &c, 1);
      break;
    }
    case 0x06: {  // direct console: DL FFh reads without waiting, else writes DL
      if (r.dl() == 0xFF) {
        const int b = read_input_byte(false);
        r.set_al(b < 0 ? 0 : static_cast<uint8_t>(b));
      } else {
        const char c = static_cast<char>(r.dl());
        write_handle(1, &c, 1);
        r.set_al(r.dl());
      }
      break;
    }
    case 0x07:  // key input without echo
    case 0x08:
      r.set_al(static_cast<uint8_t>(read_input_byte(true)));
      break;
    case 0x09: {  // write the string at DS:DX up to "$" (within the segment)
      std::string s;
      FarPtr p = far_ptr(r.ds, r.dx);
      for (uint32_t i = 0; i < 0x10000u; ++i) {
        const uint8_t b = peekb(p);
        if (b == '$') break;
        s.push_back(static_cast<char>(b));
        p = far_add(p, 1);
      }
      write_handle(1, s.data(), s.size());
      r.set_al('$');
      break;
    }
    case 0x25:  // set vector AL to DS:DX
      set_vector(r.al(), far_ptr(r.ds, r.dx));
      break;
    case 0x35: {  // get vector AL into ES:BX
      const FarPtr v = get_vector(r.al());
      r.es = v.seg;
      r.bx = v.off;
      break;
    }
    case 0x40: {  // write CX bytes at DS:DX to handle BX
      if (r.bx != 1 && r.bx != 2) {
        r.ax = 6;  // invalid handle
        r.carry = true;
        break;
      }
      std::string s;
      s.reserve(r.cx);
      FarPtr p = far_ptr(r.ds, r.dx);
      for (uint16_t i = 0; i < r.cx; ++i) {
        s.push_back(static_cast<char>(peekb(p)));
        p = far_add(p, 1);
      }
      write_handle(r.bx, s.data(), s.size());
      r.ax = r.cx;
      r.carry = false;
      break;
    }
    default:
      break;
  }
}

}  // namespace

void dos_install() {
  g_pending_byte = -1;
  place_routine(kDosEntry, dos_service);
  set_vector(0x21, kDosEntry);
}

void dos_console_write(const char* bytes, size_t n) { console_write(bytes, n); }

}  // namespace pc98
