// The address space (bytes, little-endian words, far pointers, wrap-around)
// and the far heap (allocation, free, limit).
#include "pc98/memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "pc98/machine.h"

namespace {

using namespace pc98;

// Each test starts from a reset machine: memory all zero, no far blocks and no heap limit. Tests
// can therefore use fixed addresses and exact block counts without cleaning up after each other.
class MemoryTest : public ::testing::Test {
 protected:
  void SetUp() override { machine_reset(); }
};

TEST_F(MemoryTest, WordsAreLittleEndian) {
  pokew(0x1234, 0x0010, 0xBEEF);
  EXPECT_EQ(peekb(0x1234, 0x0010), 0xEF);
  EXPECT_EQ(peekb(0x1234, 0x0011), 0xBE);
  // 1234h:0010h and 1235h:0000h are both linear 12350h, so the two pairs name the same bytes.
  EXPECT_EQ(peekw(0x1235, 0x0000), 0xBEEF);  // the same linear address
  pokeb(0x1235, 0x0001, 0x12);
  EXPECT_EQ(peekw(0x1234, 0x0010), 0x12EF);
  pokew(far_ptr(0x2000, 0x0003), 0x0102);  // odd addresses too
  EXPECT_EQ(peekw(far_ptr(0x2000, 0x0003)), 0x0102);
  EXPECT_EQ(peekb(far_ptr(0x2000, 0x0004)), 0x01);
}

TEST_F(MemoryTest, AddressesWrap) {
  pokew(0x3000, 0xFFFF, 0x5678);  // a word at the end of a segment wraps within it
  EXPECT_EQ(peekb(0x3000, 0xFFFF), 0x78);
  EXPECT_EQ(peekb(0x3000, 0x0000), 0x56);
  // FFFF0h + 10h is 100000h, one past the last address, which comes round to 0.
  pokeb(0xFFFF, 0x0010, 0x99);  // past 1 MiB wraps to 0
  EXPECT_EQ(peekb(0x0000, 0x0000), 0x99);
  EXPECT_EQ(far_ptr(0xFFFF, 0x0010).linear(), 0u);
  // Only the offset moves: FFFEh + 4 wraps to 0002h and the segment stays, with no carry into it.
  EXPECT_EQ(far_add(far_ptr(0x4000, 0xFFFE), 4), far_ptr(0x4000, 0x0002));
}

TEST_F(MemoryTest, FarPointersAreOffsetThenSegment) {
  poke_far(far_ptr(0x0100, 0x0020), far_ptr(0xA000, 0x1234));
  EXPECT_EQ(peekw(0x0100, 0x0020), 0x1234);
  EXPECT_EQ(peekw(0x0100, 0x0022), 0xA000);
  EXPECT_EQ(peek_far(far_ptr(0x0100, 0x0020)), far_ptr(0xA000, 0x1234));
}

TEST_F(MemoryTest, HostPointersSeeTheSameBytes) {
  uint8_t* p = host_ptr(far_ptr(0xA000, 0x0002));
  p[0] = 0x41;
  p[1] = 0x22;
  EXPECT_EQ(peekw(0xA000, 0x0002), 0x2241);
  EXPECT_EQ(host_ptr(0xA0002u), p);
  // a whole segment may be walked from the last paragraph
  uint8_t* top = host_ptr(far_ptr(0xFFFF, 0x0000));
  // This is linear FFFF0h + FFFFh = 10FFEFh, above 1 MiB. A host pointer does not wrap, so the
  // memory behind it must reach that far.
  top[0xFFFF] = 1;
}

TEST_F(MemoryTest, ResetClearsMemory) {
  pokew(0x5000, 0x0000, 0x1111);
  far_malloc(100);
  machine_reset();
  EXPECT_EQ(peekw(0x5000, 0x0000), 0);
  EXPECT_EQ(far_heap_blocks(), 0u);
  EXPECT_EQ(far_heap_used(), 0u);
}

TEST_F(MemoryTest, FarBlocksAreDisjointConventionalMemory) {
  // The sizes lie on both sides of a 16-byte paragraph and of a 64 KiB segment, where rounding
  // could make blocks overlap.
  const uint32_t sizes[] = {1, 15, 16, 17, 4000, 65535, 65536, 3};
  std::vector<std::pair<uint32_t, uint32_t>> spans;
  uint32_t total = 0;
  for (uint32_t n : sizes) {
    const FarPtr p = far_malloc(n);
    ASSERT_FALSE(p.is_null()) << n;
    EXPECT_GE(p.linear(), 0x10000u);
    EXPECT_LE(p.linear() + n, 0xA0000u);
    spans.emplace_back(p.linear(), p.linear() + n);
    total += n;
  }
  std::sort(spans.begin(), spans.end());
  // Once sorted by start, blocks are disjoint if each ends no later than the next begins.
  for (size_t i = 1; i < spans.size(); ++i) EXPECT_LE(spans[i - 1].second, spans[i].first);
  EXPECT_EQ(far_heap_blocks(), 8u);
  // The heap counts the bytes asked for, not the rounded block sizes.
  EXPECT_EQ(far_heap_used(), total);
}

TEST_F(MemoryTest, FreedBlocksAreReused) {
  const FarPtr a = far_malloc(1000);
  const FarPtr b = far_malloc(1000);
  const FarPtr c = far_malloc(1000);
  far_free(b);
  EXPECT_EQ(far_heap_blocks(), 2u);
  EXPECT_EQ(far_heap_used(), 2000u);
  const FarPtr d = far_malloc(500);  // first fit: the hole b left
  EXPECT_EQ(d, b);
  far_free(a);
  far_free(c);
  far_free(d);
  EXPECT_EQ(far_heap_blocks(), 0u);
  EXPECT_EQ(far_heap_used(), 0u);
}

TEST_F(MemoryTest, FreeIgnoresNullUnknownAndRepeatedPointers) {
  const FarPtr a = far_malloc(64);
  far_free(FarPtr{});
  far_free(far_ptr(0x0000, 0x0001));
  // Neither this address nor the one above was ever handed out, so the block count must stay at 1.
  far_free(far_ptr(0x2345, 0x0000));
  EXPECT_EQ(far_heap_blocks(), 1u);
  far_free(a);
  // The second free must not lower the counts again.
  far_free(a);
  EXPECT_EQ(far_heap_blocks(), 0u);
  EXPECT_EQ(far_heap_used(), 0u);
}

TEST_F(MemoryTest, FailedAllocationsGiveNull) {
  EXPECT_TRUE(far_malloc(0).is_null());
  EXPECT_TRUE(far_malloc(0x100000).is_null());
  // The arena runs from 10000h to A0000h, which is 90000h bytes, but the header takes some of
  // them.
  EXPECT_TRUE(far_malloc(0x90000).is_null());  // the arena less its block header
  const FarPtr big = far_malloc(0x80000);
  ASSERT_FALSE(big.is_null());
  // 90000h - 80000h leaves 10000h, less the headers, so a full 10000h cannot fit until the big
  // block is freed.
  EXPECT_TRUE(far_malloc(0x10000).is_null());  // no room is left for it
  EXPECT_EQ(far_heap_blocks(), 1u);
  far_free(big);
  EXPECT_FALSE(far_malloc(0x10000).is_null());
}

TEST_F(MemoryTest, LimitMakesAllocationsFail) {
  set_far_heap_limit(1000);
  const FarPtr a = far_malloc(600);
  EXPECT_FALSE(a.is_null());
  // 600 + 500 passes the limit of 1000, and the failed call uses up nothing: 600 + 400 then
  // reaches it exactly and is allowed, after which even one byte fails.
  EXPECT_TRUE(far_malloc(500).is_null());
  EXPECT_FALSE(far_malloc(400).is_null());
  EXPECT_TRUE(far_malloc(1).is_null());
  far_free(a);
  EXPECT_FALSE(far_malloc(600).is_null());
  machine_reset();  // the limit goes with the reset
  EXPECT_FALSE(far_malloc(0x10000).is_null());
}

}  // namespace
