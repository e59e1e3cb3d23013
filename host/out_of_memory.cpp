// The reserve for the end of a run that ran out of memory.
#include "host/out_of_memory.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "host/exit_status.h"
#include "pc98/libc_host.h"

namespace host {
namespace {

// Enough for the host's last steps: the exception itself, the front end's
// stop, a line on standard error, the file notes.
constexpr size_t kReserveBytes = 512 * 1024;
void* g_reserve = nullptr;

void give_back_the_reserve() {
  std::free(g_reserve);
  g_reserve = nullptr;
  // Later failures throw at once: the reserve is for the end only.
  std::set_new_handler(nullptr);
  throw std::bad_alloc();
}

void write_all(const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(STDERR_FILENO, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

}  // namespace

bool reserve_memory_for_the_end() {
  g_reserve = std::malloc(kReserveBytes);
  if (g_reserve == nullptr) return false;
  // Touched, so that it is really there when given back.
  std::memset(g_reserve, 0, kReserveBytes);
  std::set_new_handler(give_back_the_reserve);
  return true;
}

int end_out_of_memory(const char* program_name) {
  pc98::libc::discard_unfinished_files();
  write_all(program_name);
  write_all(": ");
  write_all(kOutOfMemory);
  write_all("\n");
  return exit_status::kAbnormal;
}

}  // namespace host
