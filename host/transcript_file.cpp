// The streamed transcript file.
#include "host/transcript_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace host {

TranscriptFile::~TranscriptFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool TranscriptFile::open(const std::string& host_path) {
  // Without blocking, so that a FIFO without a reader cannot hold the run;
  // anything but a regular file is refused before a byte is written.
  const int fd = ::open(host_path.c_str(),
                        O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  failed_ = false;
  return true;
}

void TranscriptFile::transcript_write(const char* bytes, size_t n) {
  if (fd_ < 0 || failed_) return;
  while (n > 0) {
    const ssize_t done = ::write(fd_, bytes, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      failed_ = true;  // said once, at the end of the run
      return;
    }
    bytes += done;
    n -= static_cast<size_t>(done);
  }
}

}  // namespace host
