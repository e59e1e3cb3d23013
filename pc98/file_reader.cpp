// The runtime's reads of its files: pread, or the reader the host attached.
#include "pc98/file_reader.h"

#include <unistd.h>

namespace pc98 {
namespace {
FileReader* g_reader = nullptr;
}  // namespace

void attach_file_reader(FileReader* reader) { g_reader = reader; }
FileReader* file_reader() { return g_reader; }

ssize_t read_file_at(int fd, void* buffer, size_t n, off_t at) {
  if (g_reader != nullptr) return g_reader->read_at(fd, buffer, n, at);
  return ::pread(fd, buffer, n, at);
}

}  // namespace pc98
