// Hostile and unlucky files where the program looks for its three files:
// FIFOs (with and without a writer), a device, a directory, a link loop,
// a file nobody may read, planted temporary names, a read-only and a full
// directory. The program never hangs, never writes through a link, and
// treats what is not a regular file as no file; the host says why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

std::string u8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

const std::string kNoLogUtf8 = u8(u8"TELFEE.TELがありません！\n");
// The start of March's summary from the sample log (Shift-JIS, as written).
const std::string kMarchSummary = "3\t月\r\n260\t今月の電話料金\r\n";

// What is put where a file is looked for.
enum class Kind { kFifo, kFifoWithWriter, kDevice, kDirectory, kLinkLoop, kUnreadable };

struct KindCase {
  const char* what;
  Kind kind;
  const char* reason;  // in the host's line
};

const KindCase kKinds[] = {
    {"a FIFO", Kind::kFifo, "not a regular file (a FIFO)"},
    {"a FIFO with a writer", Kind::kFifoWithWriter, "not a regular file (a FIFO)"},
    {"a link to /dev/zero", Kind::kDevice, "not a regular file (a character device)"},
    {"a directory", Kind::kDirectory, "not a regular file (a directory)"},
    {"a link loop", Kind::kLinkLoop, "Too many levels of symbolic links"},
    {"a file nobody may read", Kind::kUnreadable, "Permission denied"},
};

class HostileFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::permissions(root_, fs::perms(0755));
    for (const char* d : {"/cwd", "/bin", "/host"}) {
      fs::create_directory(root_ + d);
      fs::permissions(root_ + d, fs::perms(0777));
    }
  }
  void TearDown() override {
    for (int fd : held_) ::close(fd);
    fs::permissions(root_ + "/host", fs::perms(0777));
    scratch_.clear();  // a test that runs its cases one by one starts each afresh
  }

  std::string log_bytes() const { return e2e::read_file(std::string(TEST_SOURCE_DIR) + "/TELFEE.TEL"); }
  void put_log() { e2e::write_file(cwd() + "/TELFEE.TEL", log_bytes()); }
  void put_config() { e2e::write_file(cwd() + "/rukosa.cfg", root_ + "/host/\r\n"); }
  std::string cwd() const { return root_ + "/cwd"; }

  // Puts the hostile thing at path.
  void plant(Kind kind, const std::string& path) {
    switch (kind) {
      case Kind::kFifo:
        ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
        break;
      case Kind::kFifoWithWriter: {
        ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
        const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        held_.push_back(fd);
        break;
      }
      case Kind::kDevice:
        fs::create_symlink("/dev/zero", path);
        break;
      case Kind::kDirectory:
        fs::create_directory(path);
        break;
      case Kind::kLinkLoop:
        fs::create_symlink(path + ".loop", path);
        fs::create_symlink(path, path + ".loop");
        break;
      case Kind::kUnreadable:
        e2e::write_file(path, "3\t\r\n");
        fs::permissions(path, fs::perms(0));
        break;
    }
  }

  e2e::ProcessResult run(const std::string& program, const std::vector<std::string>& args,
                         bool as_nobody = false,
                         std::vector<std::pair<std::string, std::string>> env = {}) {
    e2e::ProcessRequest request;
    request.env = std::move(env);
    request.binary = std::string(RUKOSA_BUILD_DIR) + "/" + program;
    request.argv0 = root_ + "/bin/" + program;
    request.args = {"--display=headless"};
    request.args.insert(request.args.end(), args.begin(), args.end());
    request.cwd = cwd();
    request.timeout_seconds = 30;
    request.as_nobody = as_nobody;
    return e2e::run_process(request);
  }


  test_support::ScratchDir scratch_{"rk98h"};
  const std::string root_ = scratch_.str();
  std::vector<int> held_;
};

// Each kind as the call log, as rukosa.cfg (edition P) and as rukosa.dat
// read by edition S: no file, no hang, and one line from the host.
TEST_F(HostileFiles, WhatIsNotARegularFileIsNoFile) {
  struct Target {
    const char* name;
    const char* program;
    std::vector<std::string> args;
  };
  const Target targets[] = {
      {"TELFEE.TEL", "rukosa98p", {"3"}},
      {"rukosa.cfg", "rukosa98p", {"--keys=ESC", "3"}},
      {"rukosa.dat", "rukosa98", {"--keys=ESC", "3"}},
  };
  for (const Target& t : targets) {
    for (const KindCase& k : kKinds) {
      SCOPED_TRACE(std::string(t.name) + " as " + k.what);
      TearDown();
      SetUp();
      const bool log = std::string(t.name) != "TELFEE.TEL";
      if (log) put_log();
      if (std::string(t.name) == "rukosa.dat") put_config();
      const std::string path = cwd() + "/" + t.name;
      plant(k.kind, path);
      const e2e::ProcessResult r = run(t.program, t.args, k.kind == Kind::kUnreadable);
      ASSERT_FALSE(r.timed_out);
      EXPECT_EQ(r.status, log ? 0 : 1) << r.err;
      if (!log) {
        EXPECT_EQ(r.out, kNoLogUtf8);
      }
      const std::string line =
          std::string(t.program) + ": cannot read " + path + ": " + k.reason;
      EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      // Edition P with a configuration it cannot read writes nothing.
      if (std::string(t.name) == "rukosa.cfg") {
        EXPECT_TRUE(e2e::names_in(root_ + "/host").empty());
      }
    }
  }
}

// The summary edition P writes replaces whatever entry has its name (a
// link is replaced, never followed) and leaves nothing beside it; a
// directory of that name stays, and no summary is written.
TEST_F(HostileFiles, TheSummaryReplacesTheEntryAndNeverWritesThroughIt) {
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.what);
    TearDown();
    SetUp();
    put_log();
    put_config();
    const std::string path = root_ + "/host/rukosa.dat";
    plant(k.kind, path);
    const e2e::ProcessResult r = run("rukosa98p", {"--keys=ESC", "3"});
    ASSERT_FALSE(r.timed_out);
    if (k.kind == Kind::kDirectory) {
      // The summary was not written: the host says so, and the run ends 2.
      EXPECT_EQ(r.status, 2) << r.err;
      EXPECT_EQ(r.err, "rukosa98p: cannot write " + path + ": Is a directory\n");
      EXPECT_TRUE(fs::is_directory(path));
      EXPECT_EQ(e2e::names_in(root_ + "/host"), std::vector<std::string>{"rukosa.dat"});
      continue;
    }
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    EXPECT_EQ(e2e::read_file(path).rfind(kMarchSummary, 0), 0u);
    std::vector<std::string> want{"rukosa.dat"};
    if (k.kind == Kind::kLinkLoop) want.push_back("rukosa.dat.loop");
    EXPECT_EQ(e2e::names_in(root_ + "/host"), want);
  }
}

// The host's screen dumps (--screen-text, --snapshot, a key script's text:
// and snap:) replace a regular file whole or make a new one, and "-" is
// standard output. Anything else under the name (a FIFO with or without a
// writer, a socket, a directory, a device, a link to anything) is refused
// before the run with one line and status 2, and left as it was.
TEST_F(HostileFiles, AScreenDumpReplacesOnlyARegularFileAndRefusesEverythingElse) {
  struct Dump {
    const char* name;
    std::vector<std::string> args;  // with @ for the file's name
    bool png;
  };
  const Dump dumps[] = {
      {"--screen-text", {"--keys=ESC", "--screen-text=@"}, false},
      {"--snapshot", {"--keys=ESC", "--snapshot=@"}, true},
      {"text:", {"--keys=text:@ ESC"}, false},
      {"snap:", {"--keys=snap:@ ESC"}, true},
  };
  enum class Target {
    kRegular, kMissing, kFifo, kFifoWithWriter, kSocket, kDirectory, kDevice, kLinkToLog,
    kLinkToStandardOutput, kLinkToDevNull, kDanglingLink
  };
  struct TargetCase {
    const char* what;
    Target target;
    const char* kind;  // in the refusal; nullptr: written
  };
  const TargetCase targets[] = {
      {"a regular file", Target::kRegular, nullptr},
      {"no file yet", Target::kMissing, nullptr},
      {"a FIFO", Target::kFifo, "a FIFO"},
      {"a FIFO with a writer", Target::kFifoWithWriter, "a FIFO"},
      {"a socket", Target::kSocket, "a socket"},
      {"a directory", Target::kDirectory, "a directory"},
      {"a character device", Target::kDevice, "a device"},
      {"a link to the call log", Target::kLinkToLog, "a link"},
      {"a link to /proc/self/fd/1", Target::kLinkToStandardOutput, "a link"},
      {"a link to /dev/null", Target::kLinkToDevNull, "a link"},
      {"a link to nothing", Target::kDanglingLink, "a link"},
  };
  for (const Dump& d : dumps) {
    for (const TargetCase& t : targets) {
      TearDown();
      SetUp();
      put_log();
      const std::string path = root_ + "/host/out";
      SCOPED_TRACE(std::string(d.name) + " into " + t.what);
      switch (t.target) {
        case Target::kRegular: e2e::write_file(path, std::string(100000, 'x')); break;
        case Target::kMissing: break;
        case Target::kFifo: plant(Kind::kFifo, path); break;
        case Target::kFifoWithWriter: plant(Kind::kFifoWithWriter, path); break;
        case Target::kSocket: {
          const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
          ASSERT_GE(fd, 0);
          held_.push_back(fd);
          sockaddr_un a{};
          a.sun_family = AF_UNIX;
          ASSERT_LT(path.size(), sizeof a.sun_path);
          path.copy(a.sun_path, path.size());
          ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
          break;
        }
        case Target::kDirectory: fs::create_directory(path); break;
        case Target::kDevice:
          // Only root may make a device; the kinds that follow show the rule too.
          if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) continue;
          break;
        case Target::kLinkToLog: fs::create_symlink(cwd() + "/TELFEE.TEL", path); break;
        case Target::kLinkToStandardOutput: fs::create_symlink("/proc/self/fd/1", path); break;
        case Target::kLinkToDevNull: fs::create_symlink("/dev/null", path); break;
        case Target::kDanglingLink: fs::create_symlink(root_ + "/host/none", path); break;
      }
      const fs::file_type type_before = fs::symlink_status(path).type();
      std::vector<std::string> args;
      for (std::string a : d.args) {
        if (const size_t at = a.find('@'); at != std::string::npos) a.replace(at, 1, path);
        args.push_back(a);
      }
      args.push_back("3");
      const e2e::ProcessResult r = run("rukosa98", args);
      ASSERT_FALSE(r.timed_out);
      EXPECT_EQ(e2e::read_file(cwd() + "/TELFEE.TEL"), log_bytes());
      if (t.kind == nullptr) {
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
        const std::string bytes = e2e::read_file(path);
        if (d.png) {
          EXPECT_EQ(bytes.rfind("\x89PNG\r\n", 0), 0u);
        } else {
          // text: is taken at the menu; --screen-text after the program ended.
          if (d.args.size() == 1) {
            EXPECT_NE(bytes.find(u8(u8"電話料金")), std::string::npos) << bytes;
          }
          EXPECT_FALSE(bytes.empty());
          EXPECT_EQ(bytes.find('x'), std::string::npos);
        }
        EXPECT_EQ(e2e::names_in(root_ + "/host"), std::vector<std::string>{"out"});
        continue;
      }
      EXPECT_EQ(r.status, 2) << r.err;
      const std::string line = "cannot write " + path + ": it is " + t.kind;
      EXPECT_EQ(r.err.find(line), r.err.rfind(line)) << r.err;
      EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      EXPECT_EQ(r.out, "");  // refused before the program started
      EXPECT_EQ(fs::symlink_status(path).type(), type_before);
      if (t.target == Target::kLinkToStandardOutput) {
        EXPECT_EQ(fs::read_symlink(path), "/proc/self/fd/1");
      }
    }
  }
}

// "-" as a dump's name is standard output: the same screen a file gets.
TEST_F(HostileFiles, ADumpNamedDashGoesToStandardOutput) {
  put_log();
  const std::string file = root_ + "/host/screen.txt";
  const e2e::ProcessResult to_file = run("rukosa98", {"--keys=text:" + file + " ESC", "3"});
  ASSERT_EQ(to_file.status, 0) << to_file.err;
  const std::string screen = e2e::read_file(file);
  ASSERT_NE(screen.find(u8(u8"電話料金")), std::string::npos);
  const e2e::ProcessResult text_dash = run("rukosa98", {"--keys=text:- ESC", "3"});
  EXPECT_EQ(text_dash.status, 0) << text_dash.err;
  EXPECT_NE(text_dash.out.find(screen), std::string::npos) << text_dash.out;
  // At the end: the same screen as --screen-text into a file, after the program's output.
  const e2e::ProcessResult end_file = run("rukosa98", {"--keys=ESC", "--screen-text=" + file, "3"});
  const e2e::ProcessResult end_dash = run("rukosa98", {"--keys=ESC", "--screen-text=-", "3"});
  EXPECT_EQ(end_dash.status, 0) << end_dash.err;
  EXPECT_EQ(end_dash.out, end_file.out + e2e::read_file(file));
  EXPECT_FALSE(fs::exists(cwd() + "/-"));
  const e2e::ProcessResult png = run("rukosa98", {"--keys=ESC", "--snapshot=-", "3"});
  EXPECT_EQ(png.status, 0) << png.err;
  EXPECT_NE(png.out.find("\x89PNG\r\n\x1a\n"), std::string::npos);
}

// The temporary name rukosa.$$$, planted in any case form as a link to the
// call log, a hard link to it, or a FIFO: the log is never written, the
// run never hangs, the summary is whole.
TEST_F(HostileFiles, APlantedTemporaryNameIsNeverWrittenThrough) {
  const char* spellings[] = {"rukosa.$$$", "RUKOSA.$$$", "Rukosa.$$$", "rUKOSA.$$$"};
  enum class Plant { kSymlink, kHardLink, kFifo };
  for (const char* spelling : spellings) {
    for (Plant p : {Plant::kSymlink, Plant::kHardLink, Plant::kFifo}) {
      SCOPED_TRACE(std::string(spelling) + " as plant " + std::to_string(static_cast<int>(p)));
      TearDown();
      SetUp();
      put_log();
      put_config();
      const std::string planted = root_ + "/host/" + spelling;
      const std::string log = cwd() + "/TELFEE.TEL";
      if (p == Plant::kSymlink) fs::create_symlink(log, planted);
      if (p == Plant::kHardLink) fs::create_hard_link(log, planted);
      if (p == Plant::kFifo) {
        ASSERT_EQ(::mkfifo(planted.c_str(), 0666), 0);
      }
      const e2e::ProcessResult r = run("rukosa98p", {"--keys=ESC", "3"});
      ASSERT_FALSE(r.timed_out);
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(e2e::read_file(log), log_bytes());
      EXPECT_EQ(e2e::read_file(root_ + "/host/rukosa.dat").rfind(kMarchSummary, 0), 0u);
      // Nothing but the summary is left (the planted name was replaced and
      // renamed away); no hidden temporary file either.
      EXPECT_EQ(e2e::names_in(root_ + "/host"), std::vector<std::string>{"rukosa.dat"});
    }
  }
}

// A directory the program may not write in, and a full one: the old summary
// stays whole, nothing is left beside it, the menu still follows.
TEST_F(HostileFiles, AReadOnlyOrFullDirectoryKeepsTheOldSummary) {
  const std::string old_summary = "2\told\r\n";
  {
    SCOPED_TRACE("read-only directory");
    put_log();
    put_config();
    e2e::write_file(root_ + "/host/rukosa.dat", old_summary);
    fs::permissions(root_ + "/host", fs::perms(0555));
    const e2e::ProcessResult r = run("rukosa98p", {"--keys=ESC", "3"}, true);
    ASSERT_FALSE(r.timed_out);
    // Said in one line naming the file and why; the run ends 2.
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err, "rukosa98p: cannot write " + root_ + "/host/rukosa.$$$: Permission denied\n");
    EXPECT_EQ(e2e::read_file(root_ + "/host/rukosa.dat"), old_summary);
    EXPECT_EQ(e2e::names_in(root_ + "/host"), std::vector<std::string>{"rukosa.dat"});
  }
  TearDown();
  SetUp();
  {
    SCOPED_TRACE("full file system");
    const std::string small = root_ + "/host";
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=16k") != 0) {
      GTEST_SKIP() << "no small tmpfs can be mounted here";
    }
    put_log();
    put_config();
    e2e::write_file(small + "/rukosa.dat", old_summary);
    // Filled to the last block.
    const int fd = ::open((small + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
    const std::string block(512, 'x');
    while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
    }
    while (fd >= 0 && ::write(fd, "x", 1) > 0) {
    }
    if (fd >= 0) ::close(fd);
    const e2e::ProcessResult r = run("rukosa98p", {"--keys=ESC", "3"});
    const std::string kept = e2e::read_file(small + "/rukosa.dat");
    const std::vector<std::string> names = e2e::names_in(small);
    ::umount2(small.c_str(), MNT_DETACH);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err, "rukosa98p: cannot write " + small + "/rukosa.$$$: No space left on device\n");
    EXPECT_EQ(kept, old_summary);
    EXPECT_EQ(names, (std::vector<std::string>{"filler", "rukosa.dat"}));
  }
}

// Edition P could not write its summary: another run holds the directory's
// lock (a writer stopped between its create and its rename), or rukosa.cfg
// names a directory that is not there. The program's screen stays silent;
// the host says which file and why in one line, and the run ends 2. The
// whole wait for the lock is bounded once (removing the temporary name after
// the wait ran out does not wait again).
TEST_F(HostileFiles, ASummaryThatCouldNotBeWrittenIsSaidAndTheRunEnds2) {
  const std::string old_summary = "2\told\r\n";
  constexpr int kWaitMs = 2000;  // the lock's wait, shortened for the test
  {
    SCOPED_TRACE("the directory locked by a stopped writer");
    put_log();
    put_config();
    const std::string host = root_ + "/host";
    e2e::write_file(host + "/rukosa.dat", old_summary);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      const int fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
      ::raise(SIGSTOP);
      ::_exit(0);
    }
    int ws = 0;
    ASSERT_EQ(::waitpid(writer, &ws, WUNTRACED), writer);
    ASSERT_TRUE(WIFSTOPPED(ws));
    // (Timed with the C clock: <chrono> does not build under this file's character set.)
    auto now_ms = [] {
      timespec t{};
      ::clock_gettime(CLOCK_MONOTONIC, &t);
      return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    };
    const long long start = now_ms();
    const e2e::ProcessResult r =
        run("rukosa98p", {"--keys=ESC", "3"}, false,
            {{"RUKOSA_LOCK_WAIT_MS_FOR_TESTS", std::to_string(kWaitMs)}});
    const long long took = now_ms() - start;
    ::kill(writer, SIGKILL);
    ::waitpid(writer, &ws, 0);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err, "rukosa98p: cannot write " + host +
                         "/rukosa.$$$: another program kept its directory locked for 2 s\n");
    EXPECT_EQ(r.out.find("rukosa"), std::string::npos);  // nothing on the program's screen
    // One wait, not one for the write and one more for the removal.
    EXPECT_GE(took, kWaitMs);
    EXPECT_LT(took, kWaitMs * 7 / 4) << "waited " << took << " ms";
    EXPECT_EQ(e2e::read_file(host + "/rukosa.dat"), old_summary);
    EXPECT_EQ(e2e::names_in(host), std::vector<std::string>{"rukosa.dat"});
  }
  TearDown();
  SetUp();
  {
    SCOPED_TRACE("rukosa.cfg naming a directory that is not there");
    put_log();
    e2e::write_file(cwd() + "/rukosa.cfg", root_ + "/nowhere/\r\n");
    const e2e::ProcessResult r = run("rukosa98p", {"--keys=ESC", "3"});
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err, "rukosa98p: cannot write " + root_ +
                         "/nowhere/rukosa.$$$: no such directory or drive\n");
    EXPECT_FALSE(fs::exists(root_ + "/nowhere"));
  }
  {
    SCOPED_TRACE("rukosa.cfg naming a drive that is not mapped");
    e2e::write_file(cwd() + "/rukosa.cfg", "Z:\\HOST\\\r\n");
    const e2e::ProcessResult r = run("rukosa98p", {"--keys=ESC", "3"});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err, "rukosa98p: cannot write Z:\\HOST\\rukosa.$$$: no such directory or drive\n");
  }
}

// A regular file that never ends: /proc/self/pagemap says size 0 and gives
// bytes (and no line end) for the whole address space. Read as the size it
// gives: an empty log (no data), a summary that adds nothing.
TEST_F(HostileFiles, AFileThatNeverEndsReadsAsTheSizeItGives) {
  if (!fs::exists("/proc/self/pagemap")) GTEST_SKIP() << "no /proc/self/pagemap here";
  {
    SCOPED_TRACE("TELFEE.TEL");
    fs::create_symlink("/proc/self/pagemap", cwd() + "/TELFEE.TEL");
    const e2e::ProcessResult r = run("rukosa98p", {"3"});
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, u8(u8"\x1b[31mその月のファイルはありません！\x1b[0m\n"));
  }
  TearDown();
  SetUp();
  {
    SCOPED_TRACE("rukosa.dat");
    put_log();
    fs::create_symlink("/proc/self/pagemap", cwd() + "/rukosa.dat");
    const e2e::ProcessResult r = run("rukosa98", {"--keys=ESC", "3"});
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0) << r.err;
  }
}

}  // namespace
