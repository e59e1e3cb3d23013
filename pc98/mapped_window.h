// A window of a file mapped into memory, read where it lies: the kernel
// makes no copy of it, and each of its pages is faulted in once, when it is
// mapped. A file cut short by another program while a window lies over it
// would end the process on the first touch of a page past its new end (a
// bus error); a handler of that fault puts zero pages in the window's place
// and marks it lost, so that its reader reads the file again as it is now.
#pragma once
#include <csignal>
#include <cstddef>
#include <cstdint>

namespace pc98::mapped_window {

// Whether this build maps files at all (the browser's reads are copies).
bool available();

// The page size: a window starts at a multiple of it.
int64_t page_size();

// The mark of a window that no fault can lose (none is mapped).
inline const volatile sig_atomic_t kNeverLost = 0;

struct Window {
  const char* bytes = nullptr;  // length bytes of the file from offset on
  size_t length = 0;
  int slot = -1;  // where the fault handler finds it; -1: nothing mapped
  const volatile sig_atomic_t* lost_flag = &kNeverLost;  // the slot's, set by the handler
};

// Maps `length` bytes of descriptor fd from `offset` (a multiple of the
// page size) in place of what w held. False, with nothing mapped, when the
// file cannot be mapped (the caller reads it instead).
bool map(Window& w, int fd, int64_t offset, size_t length);
void unmap(Window& w);

// True once a fault has found the file cut under the window: bytes read
// from it since may be zeros. Asked after every copy out of a window.
inline bool lost(const Window& w) { return *w.lost_flag != 0; }

}  // namespace pc98::mapped_window
