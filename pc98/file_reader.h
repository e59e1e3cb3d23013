// Where the C runtime's streams get the bytes of their files: the host
// file system's pread, unless the host attached another reader (the page's
// build reads the files a person chose through the page, host/web/).
#pragma once
#include <sys/types.h>

#include <cstddef>

namespace pc98 {

class FileReader {
 public:
  virtual ~FileReader() = default;
  // Up to n bytes of the open file fd from offset at, as pread gives them:
  // the count (0 at the end of the file), or -1 with errno set. A reader may
  // take its time; the program waits.
  virtual ssize_t read_at(int fd, void* buffer, size_t n, off_t at) = 0;
};

// Like the front end, a reader stays attached across a machine reset.
void attach_file_reader(FileReader* reader);  // null: pread again
FileReader* file_reader();

// A read through the attached reader, or pread when none is.
ssize_t read_file_at(int fd, void* buffer, size_t n, off_t at);

}  // namespace pc98
