// The page's reads of the chosen files. The page reads a chosen file several
// blocks at a time on its own thread while the program works, and posts the
// blocks to the worker (host/web/worker.js); a read the blocks already hold
// is a copy, and one that needs a block still on its way waits for it,
// returning to the browser's event loop meanwhile (asyncify). Every other
// file is read through emscripten's file system.
#include "host/web/web_reads.h"

#include <emscripten.h>
#include <errno.h>
#include <sys/types.h>

// Bytes copied into buffer, kReadWaits when a block is on its way, or
// -errno. A file the page does not read is read through FS.
EM_JS(double, web_pread, (int fd, void* buffer, int n, double at, int read_waits, int eio, int ebadf), {
  var stream = FS.getStream(fd);
  if (!stream) return -ebadf;
  var got = rukosaPage.readChosenFile(stream.node.contents, HEAPU8, buffer, n, at);
  if (got === 'wait') return read_waits;
  if (got === 'failed') return -eio;
  if (got !== null) return got;
  try {
    return FS.read(stream, HEAP8, buffer, n, at);
  } catch (e) {
    return -(e.errno || eio);
  }
});
// Resolves when the next block of a chosen file has come from the page.
EM_ASYNC_JS(void, web_wait_for_block, (), {
  await rukosaPage.blockArrived();
});

namespace host {
namespace {

constexpr int kReadWaits = -1000000;  // no errno is this large

class PageFileReader : public pc98::FileReader {
 public:
  ssize_t read_at(int fd, void* buffer, size_t n, off_t at) override;
};

ssize_t PageFileReader::read_at(int fd, void* buffer, size_t n, off_t at) {
  if (at < 0) {
    errno = EINVAL;
    return -1;
  }
  // The page's side counts in an int (the runtime asks for far less).
  const int want = n > (1u << 30) ? (1 << 30) : static_cast<int>(n);
  for (;;) {
    const double got = web_pread(fd, buffer, want, static_cast<double>(at), kReadWaits, EIO, EBADF);
    if (got >= 0) return static_cast<ssize_t>(got);
    if (got == kReadWaits) {
      web_wait_for_block();
      continue;
    }
    errno = static_cast<int>(-got);
    return -1;
  }
}

}  // namespace

pc98::FileReader& page_file_reader() {
  static PageFileReader reader;
  return reader;
}

}  // namespace host
