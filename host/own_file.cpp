// The host's own files: a new file beside the name, the bytes, then the name.
#include "host/own_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "pc98/host_file.h"

namespace host {
namespace {

namespace host_file = pc98::host_file;

// The bytes into a new file for path, ready to take its name; false (and
// nothing left) when it cannot be made or written.
bool write_new_file(const std::string& path, const std::string& bytes,
                    host_file::Replacement& r) {
  host_file::Failure why;
  if (!host_file::begin(path, false, r, why)) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t w = ::write(r.fd, bytes.data() + done, bytes.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      host_file::abandon(r);
      return false;
    }
    done += static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

bool write_whole(const std::string& path, const std::string& bytes) {
  host_file::Replacement r;
  return write_new_file(path, bytes, r) &&
         host_file::finish_alone(r, host_file::Naming::kReplacing) == host_file::Named::kNamed;
}

NewFile write_new(const std::string& path, const std::string& bytes) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return NewFile::kNameTaken;
  host_file::Replacement r;
  if (!write_new_file(path, bytes, r)) return NewFile::kFailed;
  switch (host_file::finish_alone(r, host_file::Naming::kOnlyWhereFree)) {
    case host_file::Named::kNamed:
      return NewFile::kWritten;
    case host_file::Named::kNameTaken:
      return NewFile::kNameTaken;
    case host_file::Named::kFailed:
      break;
  }
  return NewFile::kFailed;
}

}  // namespace host
