// Large text: each character's glyph fetched, enlarged and put as a pattern;
// line breaks at the screen edge and on a newline, scrolling at the bottom.
#include "program/bigtext/large_text.h"

#include "program/bigtext/enlarge.h"
#include "program/bigtext/glyph.h"
#include "program/textui/cells.h"
#include "program/textui/gbios.h"

// Changed only when a string is completed or the state is reset; a failed draw leaves the earlier
// position.
LargeTextCursor large_text_cursor = {0, 0};

namespace {

// The program's own copy of its machine's screen size, as a PC-98 program knows it.
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 400;

// Positions are signed 16-bit and wrap as such.
int16_t add16(int16_t a, int b) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint16_t>(a) + static_cast<uint16_t>(b)));
}

}  // namespace

uint8_t put_pattern(int16_t x, int16_t y, pc98::FarPtr pattern, int16_t length, int16_t put_mode,
                    int16_t colour, int16_t background) {
  const uint16_t seg = graphics_work_segment();
  // Without a work area there is nowhere to put the parameter block, so nothing is written and the
  // BIOS is not called.
  if (seg == 0) return kNoGraphicsWorkArea;
  pc98::pokew(seg, 0, static_cast<uint16_t>(x));
  pc98::pokew(seg, 2, static_cast<uint16_t>(y));
  pc98::pokew(seg, 4, pattern.off);
  pc98::pokew(seg, 6, pattern.seg);
  pc98::pokew(seg, 8, static_cast<uint16_t>(length));
  pc98::pokeb(seg, 10, static_cast<uint8_t>(put_mode & 0x0F));
  pc98::pokeb(seg, 11, 1);
  pc98::pokeb(seg, 12, static_cast<uint8_t>(colour));
  pc98::pokeb(seg, 13, static_cast<uint8_t>(background));
  return call_graphics_bios(0xAC);
}

// The block starts at the same place as that of put_pattern and overwrites it, so each call must
// fill in its own fields anew.
uint8_t scroll_graphics(int16_t vertical, int16_t horizontal, int16_t last_byte) {
  const uint16_t seg = graphics_work_segment();
  if (seg == 0) return kNoGraphicsWorkArea;
  pc98::pokew(seg, 0, static_cast<uint16_t>(vertical));
  pc98::pokew(seg, 2, static_cast<uint16_t>(horizontal));
  pc98::pokeb(seg, 4, static_cast<uint8_t>(last_byte));
  return call_graphics_bios(0xAE);
}

int16_t draw_large_char(uint16_t glyph_code, int16_t x, int16_t y, uint16_t flags, int16_t colour,
                        int16_t background, int16_t x_scale, int16_t y_scale) {
  // The glyph buffer and the parameter block live in the work area.
  if (graphics_work_segment() == 0) return kNoGraphicsWorkArea;
  const pc98::FarPtr glyph = graphics_glyph_buffer();
  // Fetched anew for every character, since enlarge_glyph alters the buffer in place.
  fetch_glyph(glyph, glyph_code);
  const int w = 8 * pc98::peekb(far_add(glyph, kGlyphWidthOff)) * x_scale;
  const int h = 8 * pc98::peekb(far_add(glyph, kGlyphHeightOff)) * y_scale;
  const int16_t n = enlarge_glyph(kPatternBuffer, glyph, x_scale, y_scale, flags);
  // Under mirror x is the right edge, so the put position moves left by the width less one: 639
  // with a 64-dot glyph becomes 576. Flip does the same with the bottom edge.
  if (flags & kLargeMirror) x = add16(x, -(w - 1));
  if (flags & kLargeFlip) y = add16(y, -(h - 1));
  // The length includes the 4-byte header: a 16 x 16 glyph at 4 x 4 has 512 row bytes and passes
  // 516.
  return put_pattern(x, y, kPatternBuffer, static_cast<int16_t>(n + 4), static_cast<int16_t>(flags & kLargePutMode),
                     colour, background);
}

int16_t draw_large_text(const char* text, int16_t x, int16_t y, uint16_t flags, int16_t colour,
                        int16_t background, int16_t x_scale, int16_t y_scale) {
  const bool mirror = (flags & kLargeMirror) != 0;
  const bool flip = (flags & kLargeFlip) != 0;
  const int line_height = 16 * y_scale;
  // Each coordinate is replaced on its own, so a caller can continue at the old x on a given y, or
  // the reverse.
  if (x < 0) x = large_text_cursor.x;
  if (y < 0) y = large_text_cursor.y;
  uint8_t lead = 0;

  // Scroll when the line at y would leave the screen.
  auto vertical_check = [&]() {
    // At y_scale 4 a line is 64 dots high and the last y that fits is 336: from 384 the screen
    // scrolls by 64 and y becomes 320. Flip grows upwards, so there y must be at least 63.
    if (!flip && y > kScreenHeight - line_height) {
      scroll_graphics(static_cast<int16_t>(line_height), 0, 0xFF);
      y = add16(y, -line_height);
    } else if (flip && y < line_height - 1) {
      scroll_graphics(static_cast<int16_t>(-line_height), 0, 0xFF);
      y = add16(y, line_height);
    }
  };
  auto next_line = [&]() { y = add16(y, flip ? -line_height : line_height); };

  for (const char* p = text; *p != '\0'; ++p) {
    const uint8_t b = static_cast<uint8_t>(*p);
    uint16_t code = 0;
    int advance = 0;
    // A pending lead byte is handled first, so the second byte of a pair is never taken for a
    // newline or a character of its own. A lead byte at the end of the string draws nothing.
    if (lead != 0) {
      code = sjis_pair_to_jis(static_cast<uint16_t>(lead << 8 | b));
      advance = 16 * x_scale;
      lead = 0;
    } else if (is_lead_byte(b)) {
      lead = b;
    } else if (b == 0x0A) {
      x = static_cast<int16_t>(mirror ? kScreenWidth - 1 : 0);
      next_line();
      vertical_check();
    } else if (is_one_cell_byte(b)) {
      code = static_cast<uint16_t>(0x8000 | b);
      advance = 8 * x_scale;
    }
    // Lead bytes, newlines and bytes of no known kind have no advance and draw nothing.
    if (advance == 0) continue;

    // The wrap comes before drawing: a 64-dot character still fits at x 576, while a larger x
    // starts a new line. Under mirror the limit is x 63.
    if (!mirror && x > kScreenWidth - advance) {
      x = 0;
      next_line();
    } else if (mirror && x < advance - 1) {
      x = kScreenWidth - 1;
      next_line();
    }
    // Checked after the wrap, which may just have moved y off the screen.
    vertical_check();
    const int16_t status = draw_large_char(code, x, y, flags, colour, background, x_scale, y_scale);
    if (status != 0) return status;
    x = add16(x, mirror ? -advance : advance);
  }
  // x may lie at the screen edge here; the next string that continues from it wraps before its
  // first character.
  large_text_cursor = LargeTextCursor{x, y};
  return 0;
}

void reset_large_text_state() { large_text_cursor = LargeTextCursor{0, 0}; }
