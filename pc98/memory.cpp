// The address space and the far heap's first-fit arena.
#include "pc98/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <map>

#include "pc98/lio.h"
#include "pc98/text_cell.h"

namespace pc98 {

// Page-aligned and a whole number of pages, so that a reset can hand the
// pages back to the system, which gives them again zeroed on their next use.
alignas(4096) uint8_t detail::g_memory[kMemorySize + 0x10000];
static_assert(sizeof detail::g_memory % 4096 == 0);

namespace {

// The arena: conventional memory from 1000:0000 to 9FFF:000F, in paragraphs.
constexpr uint32_t kHeapFirstPara = 0x1000;
constexpr uint32_t kHeapEndPara = 0xA000;
// Blocks are handed out with the offset a DOS far allocator returns behind
// its block header.
constexpr uint16_t kBlockOffset = 4;

struct Arena {
  std::map<uint32_t, uint32_t> blocks;  // first paragraph -> paragraphs
  uint32_t used_bytes = 0;
  uint32_t limit = (kHeapEndPara - kHeapFirstPara) * 16;
  std::map<uint32_t, uint32_t> sizes;   // first paragraph -> bytes asked
};
Arena& arena() {
  static Arena a;
  return a;
}

}  // namespace

FarPtr peek_far(FarPtr p) { return FarPtr{peekw(p), peekw(far_add(p, 2))}; }
void poke_far(FarPtr p, FarPtr value) {
  pokew(p, value.off);
  pokew(far_add(p, 2), value.seg);
}


FarPtr far_malloc(uint32_t bytes) {
  Arena& a = arena();
  if (bytes == 0 || bytes > 0xA0000u) return FarPtr{};
  if (a.used_bytes + bytes > a.limit) return FarPtr{};
  const uint32_t paras = (bytes + kBlockOffset + 15) / 16;
  uint32_t candidate = kHeapFirstPara;
  for (const auto& [start, len] : a.blocks) {
    if (start >= candidate + paras) break;
    candidate = start + len;
  }
  if (candidate + paras > kHeapEndPara) return FarPtr{};
  a.blocks[candidate] = paras;
  a.sizes[candidate] = bytes;
  a.used_bytes += bytes;
  return far_ptr(static_cast<uint16_t>(candidate), kBlockOffset);
}

void far_free(FarPtr block) {
  if (block.is_null()) return;
  Arena& a = arena();
  const uint32_t para = (block.linear() - kBlockOffset) / 16;
  auto it = a.blocks.find(para);
  if (it == a.blocks.end()) return;
  a.used_bytes -= a.sizes[para];
  a.sizes.erase(para);
  a.blocks.erase(it);
}

uint32_t far_heap_used() { return arena().used_bytes; }
uint32_t far_heap_blocks() { return static_cast<uint32_t>(arena().blocks.size()); }
void set_far_heap_limit(uint32_t bytes) { arena().limit = bytes; }

void memory_reset() {
  // Untouched pages cost nothing: most of the space is never used by a run.
  if (::madvise(detail::g_memory, sizeof detail::g_memory, MADV_DONTNEED) != 0)
    std::memset(detail::g_memory, 0, sizeof detail::g_memory);
#ifdef MADV_POPULATE_WRITE
  // The text screen's first page of codes and of attributes and the three
  // graphics planes are written by every run (the main menu's banner fills
  // the planes): their pages put in with one call each rather than a page
  // fault each. Where the kernel cannot, they fault in as they are written.
  const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto base = reinterpret_cast<uintptr_t>(detail::g_memory);
  auto put_in = [&](uint32_t linear, uint32_t bytes) {
    const uintptr_t from = (base + linear) & ~(page - 1);
    const uintptr_t to = (base + linear + bytes + page - 1) & ~(page - 1);
    ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
  };
  put_in(kTextCodeSeg * 16u, kTextColumns * kTextVramRows * 2);
  put_in(kTextAttrSeg * 16u, kTextColumns * kTextVramRows * 2);
  put_in(kPlaneBlueSeg * 16u, (kPlaneGreenSeg - kPlaneBlueSeg) * 16u + kPlaneBytes);
#endif
  arena() = Arena{};
}

}  // namespace pc98
