// Mapped windows of files, and the handler of the bus error a file cut under
// one would raise.
#include "pc98/mapped_window.h"

#if !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <csignal>

namespace pc98::mapped_window {

#if defined(__EMSCRIPTEN__)

bool available() { return false; }
int64_t page_size() { return 4096; }
bool map(Window&, int, int64_t, size_t) { return false; }
void unmap(Window&) {}

#else

namespace {

// Each window keeps its range of addresses from its first mapping to its
// unmap, so that the next stretch of the file goes in its place in one step
// and the fault handler knows it by address. A process reads few files at
// once; a window that finds no free slot is not mapped.
constexpr int kSlots = 8;
constexpr size_t kMaxWindow = size_t{1} << 30;
struct Slot {
  char* volatile base = nullptr;
  volatile size_t capacity = 0;
  volatile sig_atomic_t lost = 0;
};
Slot g_slots[kSlots];

struct sigaction g_previous {};
bool g_installed = false;

void on_bus_error(int sig, siginfo_t* info, void*) {
  const char* at = static_cast<const char*>(info->si_addr);
  for (Slot& s : g_slots) {
    char* const base = s.base;
    if (base == nullptr || at < base || at >= base + s.capacity) continue;
    // Zero pages where the file's were: the read that faulted completes,
    // and its reader, told by the mark, reads the file again.
    if (::mmap(base, s.capacity, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
        MAP_FAILED) {
      s.lost = 1;
      return;
    }
  }
  // Not a window's: the handler there was before takes it (a fault comes
  // again on return; a bus error sent as a signal is sent again).
  ::sigaction(SIGBUS, &g_previous, nullptr);
  if (info->si_code <= 0) ::raise(sig);
}

void install_handler() {
  if (g_installed) return;
  struct sigaction sa {};
  sa.sa_sigaction = on_bus_error;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_SIGINFO;
  if (::sigaction(SIGBUS, &sa, &g_previous) == 0) g_installed = true;
}

}  // namespace

bool available() { return true; }

int64_t page_size() {
  static const int64_t size = [] {
    const long s = ::sysconf(_SC_PAGESIZE);
    return s > 0 ? static_cast<int64_t>(s) : int64_t{4096};
  }();
  return size;
}

bool map(Window& w, int fd, int64_t offset, size_t length) {
  if (length == 0 || length > kMaxWindow || offset < 0 || offset % page_size() != 0) {
    unmap(w);
    return false;
  }
  const size_t page = static_cast<size_t>(page_size());
  const size_t span = (length + page - 1) / page * page;
  if (w.slot >= 0 && g_slots[w.slot].capacity < span) unmap(w);
  if (w.slot < 0) {
    int free_slot = -1;
    for (int i = 0; i < kSlots && free_slot < 0; ++i)
      if (g_slots[i].base == nullptr) free_slot = i;
    if (free_slot < 0) return false;
    void* range = ::mmap(nullptr, span, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (range == MAP_FAILED) return false;
    install_handler();
    Slot& s = g_slots[free_slot];
    s.capacity = span;
    s.base = static_cast<char*>(range);
    w.slot = free_slot;
    w.lost_flag = &s.lost;
  }
  Slot& s = g_slots[w.slot];
  // The file's pages in the range's first span bytes, every page's entry
  // made now (one fault each page, all in this call); the rest of the range
  // holds nothing.
  void* got = ::mmap(s.base, span, PROT_READ, MAP_SHARED | MAP_FIXED | MAP_POPULATE, fd,
                     static_cast<off_t>(offset));
  if (got == MAP_FAILED) {
    unmap(w);
    return false;
  }
  if (span < s.capacity)
    ::mmap(s.base + span, s.capacity - span, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
  s.lost = 0;
  w.bytes = s.base;
  w.length = length;
  return true;
}

void unmap(Window& w) {
  if (w.slot >= 0) {
    Slot& s = g_slots[w.slot];
    char* const base = s.base;
    const size_t capacity = s.capacity;
    s.base = nullptr;
    s.capacity = 0;
    s.lost = 0;
    ::munmap(base, capacity);
  }
  w = Window{};
}

#endif

}  // namespace pc98::mapped_window
