// The runtime's files on the host file system: only regular files are
// opened, and never in a way that can block; a file created for writing is
// made under a unique name beside its own and renamed over it whole, with
// the writers of one directory taking turns through a lock on it.
#pragma once
#include <sys/types.h>

#include <string>

namespace pc98::host_file {

// Why a file could not be opened, for a person: whether something is there
// at all, and in words ("not a regular file (a FIFO)", "Permission denied").
struct Failure {
  bool exists = false;
  std::string reason;
};

// An existing regular file opened in place, for reading (links followed)
// or for writing too (create: made when missing; links are not followed).
// Opened without blocking and without taking a terminal, then checked with
// fstat: a FIFO, a device, a socket or a directory is refused. The
// descriptor is blocking again when returned; -1 when refused.
int open_existing(const std::string& path, bool write, bool create, Failure& why);

// A file being written to replace path: a new file made exclusively beside
// it, never through a link (O_CREAT | O_EXCL | O_NOFOLLOW, the umask's
// mode), while this process holds the lock of the directory.
struct Replacement {
  int fd = -1;
  int slot = -1;     // where a signal handler finds the new file's name
  int lock = -1;     // the directory's lock
  std::string path;  // the name it replaces
  std::string temp;  // its own name until then
};
bool begin(const std::string& path, bool read_too, Replacement& r, Failure& why);
// Synced, closed and renamed over its path, so that a crash, a kill or a
// power cut leaves the old file or the whole new one under the name (the
// directory is not synced: a power cut soon after can undo the rename). The directory stays locked
// until the file is renamed or removed (the DOS way of replacing a file is
// to write a temporary name and rename it) or the run ends. False, with the
// new file gone and the old one untouched, when any step fails.
bool finish(Replacement& r);
// Closed and removed; the old file untouched.
void abandon(Replacement& r);

// The end of a new file that no one renames later (the host's own files,
// host/own_file.h): synced, closed and moved to its path, over what is there
// (kReplacing) or only while nothing at all has the name (kOnlyWhereFree,
// which leaves what is there: kNameTaken); the directory's lock is given
// back at once. Unless kNamed, the new file is gone.
enum class Naming { kReplacing, kOnlyWhereFree };
enum class Named { kNamed, kNameTaken, kFailed };
Named finish_alone(Replacement& r, Naming naming);

// rename and remove on host paths. A rename replaces its target (a link is
// replaced, never followed). A file this run wrote
// is moved only while it is still the file written.
bool rename_file(const std::string& from, const std::string& to);
bool remove_file(const std::string& path);

// The end of a run: every directory lock given back.
void release_all();

// From a signal handler: the new files not yet finished are removed (only
// unlink is called).
void discard_unfinished();

}  // namespace pc98::host_file
