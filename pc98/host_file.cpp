// Regular files only, opened without blocking; whole-file replacement through
// a unique exclusive file, fsync and rename; the directory lock of writers.
//
// A replacement syncs the new file before it takes the name, so that no name
// ever points at blocks that are not on the disk yet: after a power cut a name
// holds its old file or the whole new one. The directory is not synced after
// a rename: that would only make the new name itself last, and these files
// are made again by the next run. A power cut soon after a rename can give
// the name back to the old file, never to a part of either.
#include "pc98/host_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <thread>
#include <vector>

namespace pc98::host_file {
namespace {

// How long a writer waits for another to finish with the directory before
// it gives up (and the file cannot be created). Writers hold it for the few
// milliseconds of a write, sync and rename. This is the whole wait of a run
// for a directory: once it ran out, the run's later steps there (removing
// the temporary name, the next month's summary) try once and do not wait.
constexpr auto kLockWait = std::chrono::seconds(20);
constexpr auto kLockPoll = std::chrono::milliseconds(2);
// For the tests only, so that a run against a stopped writer takes less
// than the 20 s: RUKOSA_LOCK_WAIT_MS_FOR_TESTS=milliseconds.
std::chrono::milliseconds lock_wait() {
  static const std::chrono::milliseconds wait = [] {
    const char* v = std::getenv("RUKOSA_LOCK_WAIT_MS_FOR_TESTS");
    char* end = nullptr;
    const long ms = v != nullptr ? std::strtol(v, &end, 10) : -1;
    if (v == nullptr || end == v || *end != '\0' || ms < 0 || ms > 20000)
      return std::chrono::milliseconds(kLockWait);
    return std::chrono::milliseconds(ms);
  }();
  return wait;
}

std::string directory_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

void fail(Failure& why, int error) {
  why.exists = error != ENOENT && error != ENOTDIR;
  why.reason = std::strerror(error);
}

// The names of new files not yet finished, where a signal handler can read
// them without allocating.
constexpr int kSlots = 16;
constexpr size_t kSlotPath = 4096;
char g_slot_path[kSlots][kSlotPath];
std::atomic<bool> g_slot_used[kSlots];

int take_slot(const std::string& path) {
  if (path.size() >= kSlotPath) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (g_slot_used[i].load()) continue;
    std::memcpy(g_slot_path[i], path.c_str(), path.size() + 1);
    g_slot_used[i].store(true);
    return i;
  }
  return -1;
}

void free_slot(int& slot) {
  if (slot >= 0) g_slot_used[slot].store(false);
  slot = -1;
}

// The directory locks this process holds: one descriptor a directory,
// shared by its writers in this run.
struct DirLock {
  dev_t dev = 0;
  ino_t ino = 0;
  int fd = -1;
  int users = 0;
  bool held = true;  // false on a file system without locks
};
std::vector<DirLock> g_locks;
// The directories whose wait ran out in this run.
std::vector<std::pair<dev_t, ino_t>> g_waited_out;

// A file this run wrote whose directory stays locked until it is renamed or
// removed.
struct Written {
  std::string path;
  dev_t dev = 0;
  ino_t ino = 0;
  int lock = -1;
};
std::vector<Written> g_written;

// Takes the lock of dir (waiting a while for another process to give it
// back); its index in g_locks, or -1 when the directory cannot be opened to
// be locked (the file is then written without it) or the wait ran out (-2).
int lock_directory(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return -1;
  }
  for (size_t i = 0; i < g_locks.size(); ++i) {
    DirLock& l = g_locks[i];
    if (l.users > 0 && l.dev == st.st_dev && l.ino == st.st_ino) {
      ::close(fd);
      ++l.users;
      return static_cast<int>(i);
    }
  }
  const std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
  const bool waited_out = std::find(g_waited_out.begin(), g_waited_out.end(), id) != g_waited_out.end();
  const auto give_up = std::chrono::steady_clock::now() +
                       (waited_out ? std::chrono::milliseconds(0) : lock_wait());
  bool held = true;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) {  // a file system without locks
      held = false;
      break;
    }
    if (std::chrono::steady_clock::now() >= give_up) {
      ::close(fd);
      if (!waited_out) g_waited_out.push_back(id);
      return -2;
    }
    std::this_thread::sleep_for(kLockPoll);
  }
  for (size_t i = 0; i < g_locks.size(); ++i) {
    if (g_locks[i].users == 0) {
      g_locks[i] = DirLock{st.st_dev, st.st_ino, fd, 1, held};
      return static_cast<int>(i);
    }
  }
  g_locks.push_back(DirLock{st.st_dev, st.st_ino, fd, 1, held});
  return static_cast<int>(g_locks.size() - 1);
}

void unlock(int& index) {
  if (index >= 0 && static_cast<size_t>(index) < g_locks.size()) {
    DirLock& l = g_locks[static_cast<size_t>(index)];
    if (l.users > 0 && --l.users == 0) {
      ::close(l.fd);  // gives the flock back
      l.fd = -1;
    }
  }
  index = -1;
}

constexpr char kTailChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr size_t kTailLength = 10;

// The new file's name up to its random tail: the old name, hidden, cut to
// leave room for the tail within a name's 255 bytes (at the start of a
// UTF-8 character), and a dot.
std::string hidden_stem(const std::string& path) {
  std::string name = name_of(path);
  if (name.size() > 200) {
    size_t cut = 200;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return "." + name + ".";
}

// A name for the new file: the old one's, hidden, with a random tail.
std::string unique_name(const std::string& path) {
  unsigned char noise[kTailLength] = {};
  // getentropy rather than getrandom: the web build's C library has only it.
  if (::getentropy(noise, sizeof noise) != 0) {
    static unsigned counter = 0;
    const unsigned mix = static_cast<unsigned>(::getpid()) * 2654435761u + ++counter;
    for (size_t i = 0; i < sizeof noise; ++i) noise[i] = static_cast<unsigned char>(mix >> (i % 4 * 8));
  }
  std::string tail;
  for (unsigned char b : noise) tail.push_back(kTailChars[b % (sizeof kTailChars - 1)]);
  const std::string prefix = path.rfind('/') == std::string::npos ? "" : directory_of(path) + "/";
  return prefix + hidden_stem(path) + tail;
}

// How old a new file that was never finished must be before it counts as
// left by a run that was killed (SIGKILL, a power cut): a writer takes
// milliseconds, and one that could not take the lock keeps its own.
constexpr time_t kLeftoverAge = 60;

// The new files for path that killed runs left beside it, removed while
// this run holds the directory's lock (no other writer is then between its
// create and its rename), as DOS writes over the temporary file a run left:
// regular files of the pattern only, and only names, never what a link
// points to.
void remove_leftovers(const std::string& path) {
  const std::string dir = directory_of(path);
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  const std::string stem = hidden_stem(path);
  const std::string prefix = path.rfind('/') == std::string::npos ? "" : dir + "/";
  const time_t now = std::time(nullptr);
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name.size() != stem.size() + kTailLength || !name.starts_with(stem)) continue;
    if (name.find_first_not_of(kTailChars, stem.size()) != std::string_view::npos) continue;
    const std::string full = prefix + std::string(name);
    struct stat st {};
    if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (now - st.st_mtime < kLeftoverAge) continue;
    ::unlink(full.c_str());
  }
  ::closedir(d);
}

std::vector<Written>::iterator written_at(const std::string& path) {
  for (auto it = g_written.begin(); it != g_written.end(); ++it)
    if (it->path == path) return it;
  return g_written.end();
}

// A name this run did not write is moved or removed only while this run
// holds its directory's lock: another run holds it from the creation of its
// file until its last rename, so that a file found under the lock is never
// one being written (a run whose summary failed removes the temporary name,
// which another run may have just filled). Nothing is done when the wait
// for the lock runs out.
template <typename Step>
bool under_directory_lock(const std::string& path, Step step) {
  int lock = lock_directory(directory_of(path));
  if (lock == -2) {
    errno = EWOULDBLOCK;
    return false;
  }
  const bool ok = step();
  unlock(lock);
  return ok;
}

}  // namespace

int open_existing(const std::string& path, bool write, bool create, Failure& why) {
  int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  flags |= write ? O_RDWR : O_RDONLY;
  if (write) flags |= O_NOFOLLOW;
  if (create) flags |= O_CREAT;
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) {
    // A FIFO without a reader refuses a non-blocking writer: it is there.
    fail(why, errno);
    if (errno == ENXIO) why.reason = "not a regular file";
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why.exists = true;
    why.reason = "not a regular file (" + kind_of(st.st_mode) + ")";
    ::close(fd);
    return -1;
  }
#ifdef __EMSCRIPTEN__
  // The web build reads files of up to 2 GiB: past that its 32-bit sizes
  // would sum a log wrongly. (The page refuses such a file before the run
  // with the same limit, kLargestFile in host/web/page/page.js.)
  constexpr off_t kLargestFileRead = 2147483647;
  if (st.st_size > kLargestFileRead) {
    why.exists = true;
    why.reason = std::to_string(st.st_size) +
                 " bytes, more than the 2147483647 this build reads (the installed program reads it)";
    ::close(fd);
    return -1;
  }
#endif
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return fd;
}

bool begin(const std::string& path, bool read_too, Replacement& r, Failure& why) {
  r = Replacement{};
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    why.exists = true;
    why.reason = "a directory";
    return false;
  }
  r.lock = lock_directory(directory_of(path));
  if (r.lock == -2) {
    why.exists = false;
    const long long ms = lock_wait().count();
    why.reason = "another program kept its directory locked for " + std::to_string(ms / 1000) +
                 (ms % 1000 != 0 ? "." + std::to_string(ms % 1000 / 100) : "") + " s";
    r.lock = -1;
    return false;
  }
  if (r.lock >= 0 && g_locks[static_cast<size_t>(r.lock)].held) remove_leftovers(path);
  const int access = read_too ? O_RDWR : O_WRONLY;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = unique_name(path);
    // The name is noted before the file exists, so that a signal arriving
    // at any moment after it does exist finds it.
    r.slot = take_slot(temp);
    const int fd = ::open(temp.c_str(), access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      r.fd = fd;
      r.path = path;
      r.temp = temp;
      return true;
    }
    const int error = errno;
    free_slot(r.slot);
    if (error != EEXIST) {
      fail(why, error);
      why.exists = false;
      break;
    }
  }
  unlock(r.lock);
  return false;
}

bool finish(Replacement& r) {
  bool ok = ::fsync(r.fd) == 0;
  struct stat st {};
  ok = ::fstat(r.fd, &st) == 0 && ok;
  ok = ::close(r.fd) == 0 && ok;
  r.fd = -1;
  ok = ok && ::rename(r.temp.c_str(), r.path.c_str()) == 0;
  if (!ok) {
    ::unlink(r.temp.c_str());
    free_slot(r.slot);
    unlock(r.lock);
    return false;
  }
  free_slot(r.slot);
  auto it = written_at(r.path);
  if (it != g_written.end()) {
    unlock(it->lock);
    g_written.erase(it);
  }
  if (r.lock >= 0) g_written.push_back(Written{r.path, st.st_dev, st.st_ino, r.lock});
  r.lock = -1;
  return true;
}

void abandon(Replacement& r) {
  if (r.fd >= 0) ::close(r.fd);
  r.fd = -1;
  if (!r.temp.empty()) ::unlink(r.temp.c_str());
  free_slot(r.slot);
  unlock(r.lock);
}

namespace {

// from takes the name to only while nothing has it: the kernel's rename that
// never replaces, or, on a file system without it, a second link (which
// fails just as surely when the name is there) and the first one removed.
Named move_to_free_name(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE  // (not in every C library: the web build's has none)
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return Named::kNamed;
  if (errno == EEXIST) return Named::kNameTaken;
  if (errno != EINVAL && errno != ENOSYS) return Named::kFailed;
#endif
  if (::link(from.c_str(), to.c_str()) != 0) return errno == EEXIST ? Named::kNameTaken : Named::kFailed;
  ::unlink(from.c_str());
  return Named::kNamed;
}

}  // namespace

Named finish_alone(Replacement& r, Naming naming) {
  // Synced before it takes the name, as a replacement is.
  bool ok = ::fsync(r.fd) == 0;
  ok = ::close(r.fd) == 0 && ok;
  r.fd = -1;
  Named result = Named::kFailed;
  if (ok && naming == Naming::kOnlyWhereFree) result = move_to_free_name(r.temp, r.path);
  if (ok && naming == Naming::kReplacing && ::rename(r.temp.c_str(), r.path.c_str()) == 0)
    result = Named::kNamed;
  if (result != Named::kNamed) {
    ::unlink(r.temp.c_str());
  } else if (auto it = written_at(r.path); it != g_written.end()) {
    // A file this run wrote there is replaced: no one renames it now.
    unlock(it->lock);
    g_written.erase(it);
  }
  free_slot(r.slot);
  unlock(r.lock);
  return result;
}

bool rename_file(const std::string& from, const std::string& to) {
  auto it = written_at(from);
  if (it != g_written.end()) {
    // Moved only while it is still the file written: a file put there by
    // someone else since is not carried over the target.
    struct stat st {};
    const bool same = ::lstat(from.c_str(), &st) == 0 && st.st_dev == it->dev &&
                      st.st_ino == it->ino;
    const bool ok = same && ::rename(from.c_str(), to.c_str()) == 0;
    unlock(it->lock);
    g_written.erase(it);
    return ok;
  }
  return under_directory_lock(from, [&] { return ::rename(from.c_str(), to.c_str()) == 0; });
}

bool remove_file(const std::string& path) {
  auto it = written_at(path);
  if (it == g_written.end()) return under_directory_lock(path, [&] { return ::unlink(path.c_str()) == 0; });
  const bool ok = ::unlink(path.c_str()) == 0;  // the lock taken to write it is still held
  unlock(it->lock);
  g_written.erase(it);
  return ok;
}

void release_all() {
  for (Written& w : g_written) unlock(w.lock);
  g_written.clear();
  g_waited_out.clear();
}

void discard_unfinished() {
  for (int i = 0; i < kSlots; ++i)
    if (g_slot_used[i].load()) ::unlink(g_slot_path[i]);
}

}  // namespace pc98::host_file
