// Host options: which words are the host's, their values, and the errors.
#include "host/options.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using host::Display;
using host::ParsedCommandLine;
using Words = std::vector<std::string>;

ParsedCommandLine parse(const Words& words) { return host::parse_command_line(words); }

TEST(HostOptions, NoWordsRunWithDefaults) {
  const ParsedCommandLine p = parse({});
  ASSERT_EQ(p.action, ParsedCommandLine::Action::kRun);
  EXPECT_EQ(p.options.display, Display::kAutomatic);
  EXPECT_EQ(p.options.machine.text_rows, 25);
  EXPECT_FALSE(p.options.machine.function_key_row);
  EXPECT_FALSE(p.options.date.has_value());
  EXPECT_TRUE(p.options.program_words.empty());
  EXPECT_TRUE(p.options.keys.empty());
  EXPECT_FALSE(p.options.hold);
}

TEST(HostOptions, EveryOptionTakesItsValue) {
  const ParsedCommandLine p =
      parse({"--display=headless", "--rows=20", "--function-key-row", "--keys=1 RET",
             "--keys-file=more.keys", "--keys=ESC", "--date=1996-03-10T08:15:20",
             "--transcript=t.bin", "--screen-text=s.txt", "--snapshot=s.png", "--hold", "3"});
  ASSERT_EQ(p.action, ParsedCommandLine::Action::kRun) << p.error;
  const host::HostOptions& o = p.options;
  EXPECT_EQ(o.display, Display::kHeadless);
  EXPECT_EQ(o.machine.text_rows, 20);
  EXPECT_TRUE(o.machine.function_key_row);
  ASSERT_EQ(o.keys.size(), 3u);  // in command-line order
  EXPECT_FALSE(o.keys[0].from_file);
  EXPECT_EQ(o.keys[0].text, "1 RET");
  EXPECT_TRUE(o.keys[1].from_file);
  EXPECT_EQ(o.keys[1].text, "more.keys");
  EXPECT_EQ(o.keys[2].text, "ESC");
  ASSERT_TRUE(o.date.has_value());
  EXPECT_EQ(o.date->year, 1996);
  EXPECT_EQ(o.date->month, 3);
  EXPECT_EQ(o.date->day, 10);
  EXPECT_EQ(o.date->hour, 8);
  EXPECT_EQ(o.date->minute, 15);
  EXPECT_EQ(o.date->second, 20);
  EXPECT_EQ(o.transcript, "t.bin");
  EXPECT_EQ(o.screen_text, "s.txt");
  EXPECT_EQ(o.snapshot, "s.png");
  EXPECT_TRUE(o.hold);
  EXPECT_EQ(o.program_words, Words{"3"});
}

TEST(HostOptions, ProgramWords) {
  struct Case {
    Words words;
    Words program;
  };
  const Case cases[] = {
      {{"3", "4"}, {"3", "4"}},
      {{"3", "--rows=20", "4"}, {"3", "4"}},       // host options may stand between
      {{"-5"}, {"-5"}},                            // one dash is the program's
      {{"-"}, {"-"}},
      {{"--", "--rows=20"}, {"--rows=20"}},        // after a bare -- all is the program's
      {{"--", "--"}, {"--"}},
      {{"1", "--", "--help", "x"}, {"1", "--help", "x"}},
      {{"--", ""}, {""}},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine p = parse(c.words);
    ASSERT_EQ(p.action, ParsedCommandLine::Action::kRun) << p.error;
    EXPECT_EQ(p.options.program_words, c.program);
  }
  EXPECT_EQ(parse({"--", "--rows=20"}).options.machine.text_rows, 25);
}

TEST(HostOptions, HelpAndVersionActAsMet) {
  EXPECT_EQ(parse({"--help"}).action, ParsedCommandLine::Action::kHelp);
  EXPECT_EQ(parse({"--version"}).action, ParsedCommandLine::Action::kVersion);
  EXPECT_EQ(parse({"3", "--help", "--bogus"}).action, ParsedCommandLine::Action::kHelp);
  EXPECT_EQ(parse({"--bogus", "--help"}).action, ParsedCommandLine::Action::kError);
  EXPECT_EQ(parse({"--", "--help"}).action, ParsedCommandLine::Action::kRun);
}

TEST(HostOptions, BadOptionsAreNamed) {
  for (const char* word :
       {"--bogus", "--display=vga", "--display", "--rows=24", "--rows", "--rows=", "--date=",
        "--date=1996-3-10", "--date=96-03-10", "--date=1996/03/10", "--date=1996-03-10 08:00:00",
        "--date=1996-03-10T8:00:00", "--drive=A", "--drive=1:/tmp", "--drive=A:", "--drive=AB/tmp",
        "--drive=A:/no/such/directory/here", "--help=yes", "--function-key-row=1", "--hold=yes",
        "--transcript=", "--screen-text", "--snapshot=", "--keys-file=", "--keys", "--log",
        "--log=", "--log=/no/such/log.tel", "--log=/tmp", "--log=/dev/null",
        "--screenshot-dir=", "--screenshot-dir=/no/such/dir", "--screenshot-dir=/dev/null"}) {
    const ParsedCommandLine p = parse({"3", word});
    EXPECT_EQ(p.action, ParsedCommandLine::Action::kError) << word;
    EXPECT_NE(p.error.find(word), std::string::npos) << p.error;
    EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
  }
}

TEST(HostOptions, EmptyKeyScriptIsAllowed) {
  const ParsedCommandLine p = parse({"--keys="});
  ASSERT_EQ(p.action, ParsedCommandLine::Action::kRun);
  ASSERT_EQ(p.options.keys.size(), 1u);
  EXPECT_EQ(p.options.keys[0].text, "");
}

TEST(HostOptions, Dates) {
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {
      {"1996-02-29", true},  {"1997-02-29", false}, {"2000-02-29", true},  {"2100-02-28", false},
      {"1980-01-01", true},  {"1979-12-31", false}, {"2099-12-31", true},  {"1996-04-31", false},
      {"1996-00-10", false}, {"1996-13-10", false}, {"1996-01-00", false}, {"1996-01-32", false},
      {"1996-03-10T23:59:59", true}, {"1996-03-10T24:00:00", false},
      {"1996-03-10T12:60:00", false}, {"1996-03-10T12:00:60", false},
      {"1996-03-10T12:00", false}, {"1996-03-10X12:00:00", false}, {"1996-03-1a", false},
  };
  for (const Case& c : cases) EXPECT_EQ(host::parse_date(c.text).has_value(), c.valid) << c.text;
  const auto midnight = host::parse_date("1996-12-31");
  ASSERT_TRUE(midnight.has_value());
  EXPECT_EQ(midnight->hour, 0);
  EXPECT_EQ(midnight->minute, 0);
  EXPECT_EQ(midnight->second, 0);
}

TEST(HostOptions, DrivesMapToExistingDirectories) {
  namespace fs = std::filesystem;
  char pattern[] = "/tmp/rukosa_opt_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const ParsedCommandLine p = parse({"--drive=a:" + dir, "--drive=Q:" + dir + "/"});
  ASSERT_EQ(p.action, ParsedCommandLine::Action::kRun) << p.error;
  ASSERT_EQ(p.options.drives.size(), 2u);
  EXPECT_EQ(p.options.drives[0].first, 'A');
  EXPECT_TRUE(fs::equivalent(p.options.drives[0].second, dir));
  EXPECT_EQ(p.options.drives[1].first, 'Q');
  EXPECT_TRUE(fs::equivalent(p.options.drives[1].second, dir));

  // A relative directory is kept as an absolute one, whatever happens later
  // to the current directory.
  const ParsedCommandLine rel = parse({"--drive=D:."});
  ASSERT_EQ(rel.action, ParsedCommandLine::Action::kRun) << rel.error;
  EXPECT_TRUE(fs::path(rel.options.drives[0].second).is_absolute());
  EXPECT_TRUE(fs::equivalent(rel.options.drives[0].second, fs::current_path()));
  fs::remove_all(dir);
}

TEST(HostOptions, LogIsAnExistingRegularFileKeptAbsolute) {
  namespace fs = std::filesystem;
  char pattern[] = "/tmp/rukosa_opt_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  std::ofstream(dir + "/calls.txt") << "x";
  const fs::path old_cwd = fs::current_path();
  fs::current_path(dir);
  const ParsedCommandLine p = parse({"--log=calls.txt"});
  fs::current_path(old_cwd);
  ASSERT_EQ(p.action, ParsedCommandLine::Action::kRun) << p.error;
  EXPECT_TRUE(fs::path(p.options.log).is_absolute());
  EXPECT_TRUE(fs::equivalent(p.options.log, dir + "/calls.txt"));
  fs::remove_all(dir);
}

// Disk images: a drive's regular file (with a partition number or not), a
// log's image by its name or contents, and a file path inside it.
TEST(HostOptions, DiskImagesAsDrivesAndLogs) {
  namespace fs = std::filesystem;
  char pattern[] = "/tmp/rukosa_opt_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  std::ofstream(dir + "/disk.hdi") << "x";     // an image by its name
  std::ofstream(dir + "/a,b.img") << "x";       // a comma in the name itself
  std::ofstream(dir + "/calls.tel") << "1996/03/10 08:15:20 00:12:45   40\r\n";  // a log
  const ParsedCommandLine p =
      parse({"--drive=a:" + dir + "/disk.hdi", "--drive=B:" + dir + "/disk.hdi,2", "--drive=C:" + dir + "/a,b.img",
             "--log=" + dir + "/disk.hdi,3:\\NIFTY\\TELFEE.TEL"});
  ASSERT_EQ(p.action, ParsedCommandLine::Action::kRun) << p.error;
  const auto& drives = p.options.image_drives;
  ASSERT_EQ(drives.size(), 3u);
  EXPECT_EQ(drives[0].first, 'A');
  EXPECT_EQ(drives[0].second.image, dir + "/disk.hdi");
  EXPECT_EQ(drives[0].second.partition, 0);
  EXPECT_EQ(drives[1].second.partition, 2);
  EXPECT_EQ(drives[2].second.image, dir + "/a,b.img");
  ASSERT_TRUE(p.options.log_image);
  EXPECT_EQ(p.options.log_image->image, dir + "/disk.hdi");
  EXPECT_EQ(p.options.log_image->partition, 3);
  EXPECT_EQ(p.options.log_image->path, "\\NIFTY\\TELFEE.TEL");
  EXPECT_TRUE(p.options.log.empty());

  // A log is a log, whatever the image reader would make of it.
  const ParsedCommandLine log = parse({"--log=" + dir + "/calls.tel"});
  ASSERT_EQ(log.action, ParsedCommandLine::Action::kRun) << log.error;
  EXPECT_FALSE(log.options.log_image);
  EXPECT_FALSE(log.options.log.empty());

  for (const std::string& bad : {"--drive=A:" + dir + "/disk.hdi,0", "--drive=A:" + dir + "/disk.hdi,17",
                                 "--drive=A:" + dir + "/disk.hdi,x", "--drive=A:" + dir + "/none.hdi",
                                 "--log=" + dir + "/none.hdi:\\TELFEE.TEL"}) {
    const ParsedCommandLine e = parse({bad});
    EXPECT_EQ(e.action, ParsedCommandLine::Action::kError) << bad;
  }
  fs::remove_all(dir);
}

TEST(HostOptions, ScreenshotDirIsAnExistingDirectoryKeptAbsolute) {
  namespace fs = std::filesystem;
  const ParsedCommandLine p = parse({"--screenshot-dir=."});
  ASSERT_EQ(p.action, ParsedCommandLine::Action::kRun) << p.error;
  EXPECT_TRUE(fs::path(p.options.screenshot_dir).is_absolute());
  EXPECT_TRUE(fs::equivalent(p.options.screenshot_dir, fs::current_path()));
  EXPECT_EQ(parse({}).options.screenshot_dir, "");  // the window's default: "."
}

TEST(HostOptions, UsageNamesTheProgramAndEveryOption) {
  const std::string usage = host::usage_text("rukosa98p");
  EXPECT_EQ(usage.rfind("usage: rukosa98p [HOST OPTIONS] [--] [MONTH]\n", 0), 0u);
  for (const char* name : {"--display=", "--keys=", "--keys-file=", "--date=", "--rows=",
                           "--function-key-row", "--drive=", "--transcript=", "--screen-text=",
                           "--snapshot=", "--log=", "--screenshot-dir=", "--hold", "--help", "--version"}) {
    EXPECT_NE(usage.find(name), std::string::npos) << name;
  }
  EXPECT_EQ(host::version_text("rukosa98", "1.31"), "rukosa98 1.31\n");
}

}  // namespace
