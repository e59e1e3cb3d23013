// The CP932 (Shift-JIS) character tables, made at build time from the host's
// iconv (tools/cp932) and linked into the machine, so that no platform
// converts through iconv at run time.
#pragma once
#include <cstddef>
#include <cstdint>

namespace pc98::cp932 {

// Lead bytes 81h-9Fh and E0h-FCh as 0..59; trail bytes 40h-FCh as 0..188.
constexpr int kLeads = 60;
constexpr int kTrails = 0xFC - 0x40 + 1;
constexpr int lead_index(uint8_t b) { return b <= 0x9F ? b - 0x81 : b - 0xE0 + 31; }
constexpr uint8_t lead_at(int i) { return static_cast<uint8_t>(i < 31 ? 0x81 + i : 0xE0 + i - 31); }

// The character of each pair, [lead_index * kTrails + trail - 40h]; 0 where
// CP932 has none. Every CP932 character lies in the Basic Multilingual Plane.
extern const char16_t pair_to_unicode[kLeads * kTrails];

// Every character from U+0080 up that CP932 encodes, in ascending order, with
// the bytes it encodes to: one byte (below 100h) or a pair (lead byte high).
struct Encoding {
  char16_t unicode;
  uint16_t sjis;
};
extern const Encoding from_unicode[];
extern const size_t from_unicode_count;

}  // namespace pc98::cp932
