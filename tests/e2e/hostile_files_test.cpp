// Hostile and unlucky files where the program looks for its three files:
// FIFOs (with and without a writer), a device, a directory, a link loop,
// a file nobody may read, planted temporary names, a read-only and a full
// directory. The program never hangs, never writes through a link, and
// treats what is not a regular file as no file; the host says why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
                         bool as_nobody = false) {
    e2e::ProcessRequest request;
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
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    if (k.kind == Kind::kDirectory) {
      EXPECT_TRUE(fs::is_directory(path));
      EXPECT_EQ(e2e::names_in(root_ + "/host"), std::vector<std::string>{"rukosa.dat"});
      continue;
    }
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    EXPECT_EQ(e2e::read_file(path).rfind(kMarchSummary, 0), 0u);
    std::vector<std::string> want{"rukosa.dat"};
    if (k.kind == Kind::kLinkLoop) want.push_back("rukosa.dat.loop");
    EXPECT_EQ(e2e::names_in(root_ + "/host"), want);
  }
}

// The host's screen dumps (--snapshot, --screen-text) replace whatever
// entry has their name, as the summary does: a FIFO never holds the run, a
// link is replaced and its target (the call log, /dev/zero) is left alone.
TEST_F(HostileFiles, AScreenDumpReplacesTheEntryAndNeverWritesThroughIt) {
  struct Dump {
    const char* option;
    std::string start;  // what the file begins with
  };
  const Dump dumps[] = {{"--snapshot=", "\x89PNG\r\n"}, {"--screen-text=", ""}};
  const KindCase* kinds[] = {&kKinds[0], &kKinds[1], &kKinds[2]};
  for (const Dump& d : dumps) {
    for (int c = 0; c < 4; ++c) {
      TearDown();
      SetUp();
      put_log();
      const std::string path = root_ + "/host/out";
      std::string what;
      if (c == 3) {
        what = "a link to the call log";
        fs::create_symlink(cwd() + "/TELFEE.TEL", path);
      } else {
        what = kinds[c]->what;
        plant(kinds[c]->kind, path);
      }
      SCOPED_TRACE(std::string(d.option) + " " + what);
      const e2e::ProcessResult r = run("rukosa98", {"--keys=ESC", std::string(d.option) + path, "3"});
      ASSERT_FALSE(r.timed_out);
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
      const std::string bytes = e2e::read_file(path);
      EXPECT_FALSE(bytes.empty());
      EXPECT_EQ(bytes.rfind(d.start, 0), 0u);
      EXPECT_EQ(e2e::read_file(cwd() + "/TELFEE.TEL"), log_bytes());
      EXPECT_EQ(e2e::names_in(root_ + "/host"), std::vector<std::string>{"out"});
    }
  }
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
    EXPECT_EQ(r.status, 0) << r.err;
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
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(kept, old_summary);
    EXPECT_EQ(names, (std::vector<std::string>{"filler", "rukosa.dat"}));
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
