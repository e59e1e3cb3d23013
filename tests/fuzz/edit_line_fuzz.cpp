// edit_line with any key sequence in a window of any size, at any field
// start, with any maxlen, kept text and mode: the buffer stays
// NUL-terminated inside its maxlen and never holds more than maxlen - 1
// bytes, the result is its length, and while editing nothing outside the
// field on its row is written (after the return key only the window's
// interior may scroll).
//   input: x, y, width, height of the interior, field column and row in it,
//          maxlen (signed byte), keep, insert, length of the kept text,
//          the kept text, then keys of three bytes (scan code, character,
//          shift state); when they run out, return is typed
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "program/app/program_reset.h"
#include "pc98/bios.h"
#include "pc98/machine.h"
#include "pc98/memory.h"
#include "tests/fuzz/fuzz_support.h"
#include "program/textui/keyboard.h"
#include "program/textui/line_entry.h"
#include "program/textui/window.h"

namespace {

bool is_lead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool is_printable(uint8_t b) { return (b >= 0x20 && b <= 0x7E) || (b >= 0xA1 && b <= 0xDF); }

// A text such as typing gives: one-byte printables and two-byte characters.
std::string typable(const std::string& bytes) {
  std::string s;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    if (is_lead(b) && i + 1 < bytes.size() && bytes[i + 1] != '\0') {
      s += bytes.substr(i++, 2);
    } else if (is_printable(b)) {
      s.push_back(bytes[i]);
    }
  }
  return s;
}

// Types the input's keys one at a time as the editor waits, checking the
// screen at every wait; after the keys, return (a few times at most).
class KeyFeeder : public pc98::FrontEnd {
 public:
  KeyFeeder(fuzz::Reader& keys, const std::vector<uint8_t>& before,
            const std::vector<fuzz::Range>& field)
      : keys_(keys), before_(before), field_(field) {}
  void wait_for_key() override {
    const long changed = fuzz::first_change_outside(before_, field_);
    FUZZ_CHECK(changed < 0, "written outside the field at " + std::to_string(changed));
    if (keys_.left() >= 3) {
      const uint16_t hi = keys_.u8();
      const uint16_t code = static_cast<uint16_t>(hi << 8 | keys_.u8());
      pc98::keyboard_push(code, keys_.u8());
      return;
    }
    FUZZ_CHECK(++returns_ <= 4, "the editor does not end on return");
    pc98::keyboard_push(pc98::key::kReturn);
  }

 private:
  fuzz::Reader& keys_;
  const std::vector<uint8_t>& before_;
  const std::vector<fuzz::Range>& field_;
  int returns_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Reader in(data, size);
  const int x = 1 + in.u8() % 78;
  const int y = 1 + in.u8() % 23;
  const int width = 1 + in.u8() % 78;
  const int height = 1 + in.u8() % 23;
  const int field_col = in.u8();
  const int field_row = in.u8();
  const int maxlen = static_cast<int8_t>(in.u8());
  const int keep = in.u8() % 3;  // 1 keeps; 0 and 2 start empty
  const int insert = in.u8() & 1;
  const size_t kept_length = in.u8();
  std::string kept_bytes;
  for (size_t i = 0; i < kept_length && in.left() > 0; ++i) kept_bytes.push_back(static_cast<char>(in.u8()));
  const std::string kept = typable(kept_bytes);

  pc98::machine_reset();
  program_reset();
  fuzz::fill_text_pattern();
  TextWindow* w = window_new(x, y, width, height);
  if (w == nullptr) return 0;  // the frame leaves the screen
  FUZZ_CHECK(window_open(w, 2, 7, 0, "") == 0, "window_open failed");
  window_locate(field_col, field_row, w);  // outside the interior: stays put
  const int field_x = w->cursor_x, field_y = w->cursor_y;
  const int room = w->right - field_x;
  const int limit = (maxlen <= 0 || maxlen > room) ? room : maxlen;
  // The smallest buffer a caller may give: maxlen bytes, or the kept text.
  const size_t buffer_size = std::max<size_t>(static_cast<size_t>(limit), kept.size() + 1);
  std::unique_ptr<char[]> buffer(new char[buffer_size]);
  std::memset(buffer.get(), 'Z', buffer_size);
  std::memcpy(buffer.get(), kept.c_str(), kept.size() + 1);

  static std::vector<uint8_t> before;
  fuzz::snapshot_memory(before);
  const auto row_at = static_cast<uint32_t>((field_y * 80 + field_x) * 2);
  const auto row_end = static_cast<uint32_t>((field_y * 80 + w->right) * 2);
  // The field's cells, and the BIOS work area (keyboard buffer, shift state).
  const std::vector<fuzz::Range> field = {{fuzz::kTextCodes + row_at, fuzz::kTextCodes + row_end},
                                          {fuzz::kTextAttrs + row_at, fuzz::kTextAttrs + row_end},
                                          {0x0400, 0x0600}};
  KeyFeeder feeder(in, before, field);
  pc98::attach_front_end(&feeder);
  int result = 0;
  try {
    result = edit_line(buffer.get(), maxlen, keep, insert, w);
  } catch (const pc98::ProgramEnd&) {
    pc98::attach_front_end(nullptr);
    FUZZ_CHECK(false, "the editor ended the program");
  } catch (const pc98::AssertionFailed&) {
    pc98::attach_front_end(nullptr);
    FUZZ_CHECK(false, "the editor ended the program");
  }
  pc98::attach_front_end(nullptr);

  const bool too_long = keep == 1 && static_cast<int>(kept.size()) > limit;
  if (too_long) {
    FUZZ_CHECK(result == -1, "a kept text longer than maxlen gave " + std::to_string(result));
    FUZZ_CHECK(std::strcmp(buffer.get(), kept.c_str()) == 0, "a refused text was changed");
  } else {
    FUZZ_CHECK(result >= 0, "result " + std::to_string(result));
    FUZZ_CHECK(static_cast<size_t>(result) < buffer_size && buffer[static_cast<size_t>(result)] == '\0' &&
                   std::strlen(buffer.get()) == static_cast<size_t>(result),
               "the result is not the text's length");
    // A kept text of exactly maxlen bytes is taken as it is; otherwise the
    // text holds at most maxlen - 1 bytes.
    const int most = std::max(limit - 1, keep == 1 ? static_cast<int>(kept.size()) : 0);
    FUZZ_CHECK(result <= most, "text of " + std::to_string(result) + " bytes for maxlen " +
                                   std::to_string(limit));
  }
  // After the return key the window may have scrolled: only its interior.
  std::vector<fuzz::Range> interior = {{0x0400, 0x0600}};
  for (int r = w->top + 1; r < w->bottom; ++r) {
    const auto from = static_cast<uint32_t>((r * 80 + w->left + 1) * 2);
    const auto to = static_cast<uint32_t>((r * 80 + w->right) * 2);
    interior.push_back({fuzz::kTextCodes + from, fuzz::kTextCodes + to});
    interior.push_back({fuzz::kTextAttrs + from, fuzz::kTextAttrs + to});
  }
  const long changed = fuzz::first_change_outside(before, interior);
  FUZZ_CHECK(changed < 0, "written outside the window at " + std::to_string(changed));
  window_close(w);
  return 0;
}
