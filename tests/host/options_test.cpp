// Host options: which words are the host's, their values (after "=" or as
// the next word), and the errors. The cases are tables; the option table
// (host/option_table.h) says which options there are.
#include "host/options.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/option_table.h"
#include "tests/support/scratch_dir.h"

namespace {

using host::Display;
using host::HostOptions;
using host::ParsedCommandLine;
using Words = std::vector<std::string>;

// The words are those after the program's own name, so an empty list stands for a bare run. The
// result carries the action, the options and, on an error, its message; the tests check the action
// before they trust the options.
ParsedCommandLine parse(const Words& words) { return host::parse_command_line(words); }

// words with every "--name=value" of an option that takes a value given the
// other way, as two words: "--name" "value".
Words with_blank_values(const Words& words) {
  Words out;
  for (const std::string& w : words) {
    // Only the first = splits the word, so a value may itself hold one. In "--rows=20" it stands
    // at 6, and the name is the 4 characters from 2: "rows".
    const size_t eq = w.find('=');
    // A word without the two dashes or without = is never looked up; it goes through as it is.
    const host::OptionEntry* entry =
        w.starts_with("--") && eq != std::string::npos ? host::find_option(w.substr(2, eq - 2))
                                                       : nullptr;
    // Unknown options and switches given a value, such as "--bogus=1" or "--help=yes", stay one
    // word. For such a case the callers' second pass repeats the first.
    if (entry != nullptr && host::takes_value(*entry)) {
      out.push_back(w.substr(0, eq));
      // An empty value still makes a word of its own: "--keys=" becomes "--keys" and "", which
      // differs from "--keys" with nothing after it.
      out.push_back(w.substr(eq + 1));
    } else {
      out.push_back(w);
    }
  }
  return out;
}

// A file and a directory that exist wherever the tests run.
const std::string kFile = std::string(TEST_SOURCE_DIR) + "/options_test.cpp";
const std::string kDirectory = TEST_SOURCE_DIR;

// The values that hold when no option is given. Other tests lean on them: a row count still at 25
// shows there that a --rows was left unread.
TEST(HostOptions, NoWordsRunWithDefaults) {
  const ParsedCommandLine p = parse({});
  ASSERT_EQ(p.action, ParsedCommandLine::Action::kRun);
  const HostOptions& o = p.options;
  EXPECT_EQ(o.display, Display::kAutomatic);
  EXPECT_EQ(o.machine.text_rows, 25);
  EXPECT_FALSE(o.machine.function_key_row);
  EXPECT_FALSE(o.date.has_value());
  EXPECT_TRUE(o.program_words.empty());
  EXPECT_TRUE(o.keys.empty());
  EXPECT_TRUE(o.drives.empty());
  EXPECT_EQ(o.log, "");
  EXPECT_EQ(o.graphics, host::TerminalGraphics::kAutomatic);
  // Detection can be had only by leaving the option out: "--ambiguous=detect" is refused in
  // BadOptionsAreNamed.
  EXPECT_EQ(o.ambiguous_width, host::AmbiguousWidth::kDetect);
  // 0 lies outside the 1 to 8 that --scale takes, so it can only mean that no scale was given.
  EXPECT_EQ(o.window_scale, 0);
  EXPECT_FALSE(o.tall_dots);
  EXPECT_FALSE(o.hold);
}

// Each case holds for the words as given and with their values after a
// blank; every option of the table has one.
TEST(HostOptions, EveryOptionTakesItsValue) {
  using host::AmbiguousWidth;
  using host::TerminalGraphics;
  // The words of one case go through a single parse, so a case can also show what repeats do: the
  // later --rows or --graphics wins, while --keys and --drive add up.
  struct Case {
    Words words;
    std::function<void(const HostOptions&)> check;
  };
  const Case cases[] = {
      {{"--display=headless"}, [](const HostOptions& o) { EXPECT_EQ(o.display, Display::kHeadless); }},
      {{"--display=lines"}, [](const HostOptions& o) { EXPECT_EQ(o.display, Display::kLines); }},
      {{"--display=tty"}, [](const HostOptions& o) { EXPECT_EQ(o.display, Display::kTty); }},
      {{"--display=window"}, [](const HostOptions& o) { EXPECT_EQ(o.display, Display::kWindow); }},
      {{"--keys=1 RET", "--keys-file=more.keys", "--keys=ESC"},
       [](const HostOptions& o) {
         // Scripts and script files share one list, told apart by from_file, so their order on the
         // command line survives. For a file the text is its name, not its contents. A failed
         // ASSERT in a check leaves only that check; the loop goes on to the next case.
         ASSERT_EQ(o.keys.size(), 3u);  // in command-line order
         EXPECT_FALSE(o.keys[0].from_file);
         EXPECT_EQ(o.keys[0].text, "1 RET");
         EXPECT_TRUE(o.keys[1].from_file);
         EXPECT_EQ(o.keys[1].text, "more.keys");
         EXPECT_FALSE(o.keys[2].from_file);
         EXPECT_EQ(o.keys[2].text, "ESC");
       }},
      {{"--keys="},
       [](const HostOptions& o) {  // an empty script is allowed
         // One entry with empty text, not an empty list: the option was given. The other options
         // tried with an empty value in BadOptionsAreNamed are errors.
         ASSERT_EQ(o.keys.size(), 1u);
         EXPECT_EQ(o.keys[0].text, "");
       }},
      {{"--date=1996-03-10T08:15:20"},
       [](const HostOptions& o) {
         ASSERT_TRUE(o.date.has_value());
         EXPECT_EQ(o.date->year, 1996);
         EXPECT_EQ(o.date->month, 3);
         EXPECT_EQ(o.date->day, 10);
         EXPECT_EQ(o.date->hour, 8);
         EXPECT_EQ(o.date->minute, 15);
         EXPECT_EQ(o.date->second, 20);
       }},
      {{"--log=" + kFile},
       [](const HostOptions& o) { EXPECT_TRUE(std::filesystem::equivalent(o.log, kFile)); }},
      {{"--rows=20"}, [](const HostOptions& o) { EXPECT_EQ(o.machine.text_rows, 20); }},
      {{"--rows=20", "--rows=25"}, [](const HostOptions& o) { EXPECT_EQ(o.machine.text_rows, 25); }},
      {{"--function-key-row"}, [](const HostOptions& o) { EXPECT_TRUE(o.machine.function_key_row); }},
      {{"--drive=q:" + kDirectory, "--drive=C:" + kDirectory},
       [](const HostOptions& o) {
         // The letter is made a capital, q to Q, and the drives keep the order in which they were
         // given, not that of the alphabet.
         ASSERT_EQ(o.drives.size(), 2u);
         EXPECT_EQ(o.drives[0].first, 'Q');
         EXPECT_TRUE(std::filesystem::equivalent(o.drives[0].second, kDirectory));
         EXPECT_EQ(o.drives[1].first, 'C');
       }},
      {{"--transcript=t.bin", "--screen-text=s.txt", "--snapshot=s.png"},
       [](const HostOptions& o) {
         // These output names are kept just as given, relative ones too, unlike the log, the
         // drives and the screenshot directory, which the later tests find absolute.
         EXPECT_EQ(o.transcript, "t.bin");
         EXPECT_EQ(o.screen_text, "s.txt");
         EXPECT_EQ(o.snapshot, "s.png");
       }},
      {{"--graphics=none", "--graphics=auto"},
       [](const HostOptions& o) { EXPECT_EQ(o.graphics, TerminalGraphics::kAutomatic); }},
      {{"--graphics=kitty"}, [](const HostOptions& o) { EXPECT_EQ(o.graphics, TerminalGraphics::kKitty); }},
      {{"--graphics=sixel"}, [](const HostOptions& o) { EXPECT_EQ(o.graphics, TerminalGraphics::kSixel); }},
      {{"--graphics=braille"},
       [](const HostOptions& o) { EXPECT_EQ(o.graphics, TerminalGraphics::kBraille); }},
      {{"--graphics=none"}, [](const HostOptions& o) { EXPECT_EQ(o.graphics, TerminalGraphics::kNone); }},
      {{"--graphics=sixel", "--no-graphics"},
       [](const HostOptions& o) { EXPECT_EQ(o.graphics, TerminalGraphics::kNone); }},
      {{"--ambiguous=narrow"},
       [](const HostOptions& o) { EXPECT_EQ(o.ambiguous_width, AmbiguousWidth::kNarrow); }},
      {{"--ambiguous=wide"}, [](const HostOptions& o) { EXPECT_EQ(o.ambiguous_width, AmbiguousWidth::kWide); }},
      {{"--scale=1"}, [](const HostOptions& o) { EXPECT_EQ(o.window_scale, 1); }},
      {{"--scale=8"}, [](const HostOptions& o) { EXPECT_EQ(o.window_scale, 8); }},
      {{"--tall-dots"}, [](const HostOptions& o) { EXPECT_TRUE(o.tall_dots); }},
      {{"--screenshot-dir=" + kDirectory},
       [](const HostOptions& o) {
         // equivalent() asks whether both paths lead to the same directory, so the test does not
         // depend on how the kept path is spelled.
         EXPECT_TRUE(std::filesystem::equivalent(o.screenshot_dir, kDirectory));
       }},
      {{"--hold"}, [](const HostOptions& o) { EXPECT_TRUE(o.hold); }},
  };
  for (const Case& c : cases) {
    for (const Words& words : {c.words, with_blank_values(c.words)}) {
      SCOPED_TRACE(testing::PrintToString(words));
      Words line = words;
      // The closing "3" shows where the options end. After "--scale" "8" it must be left for the
      // program, and after a switch such as --hold it must not be taken as a value.
      line.push_back("3");
      const ParsedCommandLine p = parse(line);
      ASSERT_EQ(p.action, ParsedCommandLine::Action::kRun) << p.error;
      EXPECT_EQ(p.options.program_words, Words{"3"});
      c.check(p.options);
    }
  }
  // --help and --version act rather than set: HelpAndVersionActAsMet.
  for (const host::OptionEntry& entry : host::kOptions) {
    if (entry.id == host::OptionId::kHelp || entry.id == host::OptionId::kVersion) continue;
    const std::string name = "--" + std::string(entry.name);
    // Guards the table itself: an option added to kOptions without a case here fails. The name
    // must match whole or be followed by =, so "--keys-file=more.keys" does not count as a case
    // for --keys.
    bool met = false;
    for (const Case& c : cases)
      for (const std::string& w : c.words) met = met || w == name || w.starts_with(name + "=");
    EXPECT_TRUE(met) << name << " has no case here";
  }
}

// Every word of an option's fixed list is taken, either way it is given.
TEST(HostOptions, EveryListedValueIsTaken) {
  for (const host::OptionEntry& entry : host::kOptions) {
    // An option without a fixed list has no words here, so the inner loop passes it over; free
    // values are covered by the cases above.
    for (const std::string& value : host::option_words(entry)) {
      const std::string name = "--" + std::string(entry.name);
      for (const Words& words : {Words{name + "=" + value}, Words{name, value}}) {
        const ParsedCommandLine p = parse(words);
        EXPECT_EQ(p.action, ParsedCommandLine::Action::kRun) << p.error;
      }
    }
  }
}

// Splitting the words between host and program: two dashes are the host's, anything else the
// program's, and the first bare -- hands over all that follows. That first -- is itself dropped,
// but a second one is kept, so "--" "--" leaves the program one "--".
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
      {{"-x"}, {"-x"}},
      {{"--", "--rows=20"}, {"--rows=20"}},        // after a bare -- all is the program's
      {{"--", "--rows", "20"}, {"--rows", "20"}},
      {{"--", "--"}, {"--"}},
      {{"1", "--", "--help", "x"}, {"1", "--help", "x"}},
      {{"--", "-h"}, {"-h"}},
      {{"--", ""}, {""}},
      {{"--rows", "20", "3"}, {"3"}},              // a value after a blank is the option's
      {{"--rows", "20", "--", "--rows", "20"}, {"--rows", "20"}},
      {{"--hold", "3"}, {"3"}},                    // a switch takes none
      {{"--keys", "-", "3"}, {"3"}},               // whatever the value looks like
      {{"--keys", "--help", "3"}, {"3"}},
      {{"--keys", "", "3"}, {"3"}},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine p = parse(c.words);
    ASSERT_EQ(p.action, ParsedCommandLine::Action::kRun) << p.error;
    EXPECT_EQ(p.options.program_words, c.program) << testing::PrintToString(c.words);
  }
  // The table compares only the program's words. These two show that words after the -- are not
  // also read as options: the rows stay at the default 25, not 20.
  EXPECT_EQ(parse({"--", "--rows=20"}).options.machine.text_rows, 25);
  EXPECT_EQ(parse({"--", "--rows", "20"}).options.machine.text_rows, 25);
  // The value is stored as the script and has no effect as an option, though it is spelled like
  // one.
  const ParsedCommandLine dashes = parse({"--keys", "--help"});
  ASSERT_EQ(dashes.options.keys.size(), 1u);
  EXPECT_EQ(dashes.options.keys[0].text, "--help");
}

// The parse stops at the first word that acts or fails, so order decides: "--help" before
// "--bogus" gives the help, and after it the error. A word taken as a value does not act at all,
// which is why "--keys" "--help" simply runs.
TEST(HostOptions, HelpAndVersionActAsMet) {
  using Action = ParsedCommandLine::Action;
  struct Case {
    Words words;
    Action action;
  };
  const Case cases[] = {
      {{"--help"}, Action::kHelp},
      {{"-h"}, Action::kHelp},
      {{"--version"}, Action::kVersion},
      {{"3", "--help", "--bogus"}, Action::kHelp},
      {{"--version", "--help"}, Action::kVersion},
      {{"--bogus", "--help"}, Action::kError},
      {{"--", "--help"}, Action::kRun},
      {{"--", "-h"}, Action::kRun},
      {{"--keys", "--help"}, Action::kRun},   // the script "--help"
      {{"--log", "--version"}, Action::kError},  // no file named --version
  };
  for (const Case& c : cases)
    EXPECT_EQ(parse(c.words).action, c.action) << testing::PrintToString(c.words);
}

// A bad option ends the parse with one line that names it as given and says
// why; each case also with its value after a blank.
TEST(HostOptions, BadOptionsAreNamed) {
  struct Case {
    Words words;        // after a "3"
    const char* said;   // how the error names the option; nullptr: the last word
    const char* why;
  };
  // The cases run from names to values to the file system. Names must match whole: "--displays" is
  // not taken for --display. Numbers must be written plainly, so "--scale=08" fails though 8 is
  // allowed. The last cases need /tmp to be a directory and /dev/null a device, to tell a path
  // that is missing from one of the wrong kind.
  const Case cases[] = {
      {{"--bogus"}, nullptr, "unknown host option"},
      {{"--bogus=1"}, nullptr, "unknown host option"},
      {{"--=1"}, nullptr, "unknown host option"},
      {{"--displays=tty"}, nullptr, "unknown host option"},
      {{"--display"}, nullptr, "it needs a value"},         // nothing after it
      {{"--rows"}, nullptr, "it needs a value"},
      {{"--keys"}, nullptr, "it needs a value"},
      {{"--display", "--"}, "--display", "it needs a value"},  // a bare -- is never a value
      {{"--keys", "--", "3"}, "--keys", "it needs a value"},
      {{"--display=vga"}, nullptr, "the displays are headless, lines, tty or window"},
      {{"--display=TTY"}, nullptr, "the displays are headless, lines, tty or window"},
      {{"--graphics=sixels"}, nullptr, "the graphics are auto, kitty, sixel, braille or none"},
      {{"--ambiguous=detect"}, nullptr, "the widths are narrow or wide"},
      {{"--rows=24"}, nullptr, "the rows are 25 or 20"},
      {{"--scale=0"}, nullptr, "the scale is a whole number from 1 to 8"},
      {{"--scale=9"}, nullptr, "the scale is a whole number from 1 to 8"},
      {{"--scale=08"}, nullptr, "the scale is a whole number from 1 to 8"},
      {{"--scale=2x"}, nullptr, "the scale is a whole number from 1 to 8"},
      {{"--rows="}, nullptr, "the value is empty"},
      {{"--date="}, nullptr, "the value is empty"},
      {{"--transcript="}, nullptr, "the value is empty"},
      {{"--snapshot="}, nullptr, "the value is empty"},
      {{"--screen-text="}, nullptr, "the value is empty"},
      {{"--keys-file="}, nullptr, "the value is empty"},
      {{"--log="}, nullptr, "the value is empty"},
      {{"--screenshot-dir="}, nullptr, "the value is empty"},
      {{"--help=yes"}, nullptr, "it takes no value"},
      {{"--version="}, nullptr, "it takes no value"},
      {{"--function-key-row=1"}, nullptr, "it takes no value"},
      {{"--hold=yes"}, nullptr, "it takes no value"},
      {{"--no-graphics="}, nullptr, "it takes no value"},
      {{"--date=1996-3-10"}, nullptr, "the date is YYYY-MM-DD"},
      {{"--date=96-03-10"}, nullptr, "the date is YYYY-MM-DD"},
      {{"--date=1996/03/10"}, nullptr, "the date is YYYY-MM-DD"},
      {{"--date=1996-03-10 08:00:00"}, nullptr, "the date is YYYY-MM-DD"},
      {{"--date=1996-03-10T8:00:00"}, nullptr, "the date is YYYY-MM-DD"},
      {{"--drive=A"}, nullptr, "the drive is a letter, a colon and a host directory"},
      {{"--drive=1:/tmp"}, nullptr, "the drive is a letter, a colon and a host directory"},
      {{"--drive=A:"}, nullptr, "the drive is a letter, a colon and a host directory"},
      {{"--drive=AB/tmp"}, nullptr, "the drive is a letter, a colon and a host directory"},
      {{"--drive=A:/no/such/directory/here"}, nullptr, "no such directory"},
      {{"--log=/no/such/log.tel"}, nullptr, "no such file"},
      {{"--log=/tmp"}, nullptr, "it is not a regular file"},
      {{"--log=/dev/null"}, nullptr, "it is not a regular file"},
      {{"--screenshot-dir=/no/such/dir"}, nullptr, "no such directory"},
      {{"--screenshot-dir=/dev/null"}, nullptr, "no such directory"},
  };
  for (const Case& c : cases) {
    for (const Words& words : {c.words, with_blank_values(c.words)}) {
      // The "3" goes in front here, not at the end: behind "--rows" it would be taken as the
      // value, and the case for a missing value would be lost. It also shows that a program word
      // does not stop the search for options.
      Words line = {"3"};
      line.insert(line.end(), words.begin(), words.end());
      const ParsedCommandLine p = parse(line);
      ASSERT_EQ(p.action, ParsedCommandLine::Action::kError) << testing::PrintToString(line);
      // The last word is the bad option in most cases. Where a -- or a program word follows it,
      // the case says the name itself.
      std::string said = c.said != nullptr ? c.said : c.words.back();
      // The two lists differ only when a word with = was split, so the = is there to be found.
      // "--rows=24" is then expected as "--rows 24", and "--rows=" as "--rows" with a blank after
      // it.
      if (words != c.words) said[said.find('=')] = ' ';  // the value as the next word
      // The blank in front makes sure the name starts a word of the message and is not found
      // inside a longer one.
      EXPECT_NE(p.error.find(" " + said), std::string::npos)
          << p.error << " should name " << said;
      EXPECT_NE(p.error.find(c.why), std::string::npos) << p.error << " should say " << c.why;
      EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
    }
  }
}

// Years run from 1980 to 2099, so 2100-02-28 fails for its year although the day exists. February
// 29 follows the leap years: 1996 and 2000 have one, 1997 has none. A time must be complete, with
// seconds, and joined by a T.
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
  // A date without a time means the start of that day; the time fields are set to 0 and not taken
  // from the real clock.
  const auto midnight = host::parse_date("1996-12-31");
  ASSERT_TRUE(midnight.has_value());
  EXPECT_EQ(midnight->hour, 0);
  EXPECT_EQ(midnight->minute, 0);
  EXPECT_EQ(midnight->second, 0);
}

TEST(HostOptions, DrivesMapToExistingDirectories) {
  namespace fs = std::filesystem;
  const test_support::ScratchDir scratch("rukosa_opt");
  const std::string dir = scratch.str();
  // One directory given twice, with a small letter and with a slash at its end: both must be
  // accepted and lead to the same place.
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
}

TEST(HostOptions, LogIsAnExistingRegularFileKeptAbsolute) {
  namespace fs = std::filesystem;
  const test_support::ScratchDir scratch("rukosa_opt");
  const std::string dir = scratch.str();
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the parse looks for it.
  std::ofstream(dir + "/calls.txt") << "x";
  const fs::path old_cwd = fs::current_path();
  // From inside the directory the bare name calls.txt can be found, which makes it a relative path
  // worth testing.
  fs::current_path(dir);
  const ParsedCommandLine p = parse({"--log=calls.txt"});
  // Restored before the first ASSERT, which would leave the test at once and strand later tests in
  // the scratch directory. It also gives the checks below their force: a path kept relative would
  // no longer lead to the file.
  fs::current_path(old_cwd);
  ASSERT_EQ(p.action, ParsedCommandLine::Action::kRun) << p.error;
  EXPECT_TRUE(fs::path(p.options.log).is_absolute());
  EXPECT_TRUE(fs::equivalent(p.options.log, dir + "/calls.txt"));
}

// Disk images: a drive's regular file (with a partition number or not), a
// log's image by its name or contents, and a file path inside it.
TEST(HostOptions, DiskImagesAsDrivesAndLogs) {
  namespace fs = std::filesystem;
  // mkdtemp writes the name it made over the six X's, so this must be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/rukosa_opt_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  // One byte is no disk image, yet partitions 2 and 3 of it are accepted below: the parse goes by
  // the name and the number, and does not look for the partition.
  std::ofstream(dir + "/disk.hdi") << "x";     // an image by its name
  // The comma here belongs to the file's name, so the word must not be cut at it: the whole
  // "a,b.img" is expected back as the image.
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
  // 0 stands for no number given. It cannot be mixed up with a given one, since ",0" is refused
  // below.
  EXPECT_EQ(drives[0].second.partition, 0);
  EXPECT_EQ(drives[1].second.partition, 2);
  EXPECT_EQ(drives[2].second.image, dir + "/a,b.img");
  // A log inside an image fills log_image and leaves log empty; a plain file does the reverse.
  // Code that uses the options can tell by this which kind it has. The path is what follows the
  // colon, its backslashes kept.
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

  // Partition numbers on both sides of the allowed range, one that is no number, and images that
  // do not exist, as a drive and as a log.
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

// --help lists every option of the table, with its value and its values,
// each at the start of a line, its help beside it or below it.
TEST(HostOptions, UsageNamesTheProgramAndEveryOption) {
  const std::string usage = host::usage_text("rukosa98p");
  // rfind from position 0 can match only at the very start, so nothing may come before the usage
  // line.
  EXPECT_EQ(usage.rfind("usage: rukosa98p [HOST OPTIONS] [--] [MONTH]\n", 0), 0u);
  struct Line {
    const char* term;  // as a person reads it in --help
    const char* help;  // the start of its help
  };
  // The terms are written out by hand instead of being built with option_term, so a mistake in
  // that function shows here as well.
  const Line lines[] = {
      {"--display=headless|lines|tty|window", "front end"},
      {"--keys=SCRIPT", "keys to type"},
      {"--keys-file=FILE", "keys to type, read from FILE"},
      {"--date=YYYY-MM-DD[THH:MM:SS]", "a fixed local clock"},
      {"--log=FILE", "the call log"},
      {"--rows=25|20", "text-screen lines"},
      {"--function-key-row", "the console keeps"},
      {"--drive=X:DIR", "DOS drive X:"},
      {"--transcript=FILE", "what the program wrote"},
      {"--screen-text=FILE", "the text screen"},
      {"--snapshot=FILE", "the screen as a PNG"},
      {"--graphics=auto|kitty|sixel|braille|none", "tty: the screen as a picture"},
      {"--no-graphics", "tty: the same as --graphics=none"},
      {"--ambiguous=narrow|wide", "tty: how the terminal draws"},
      {"--scale=N", "window: dots N times as large (1-8;"},
      {"--tall-dots", "window: the PC-98's taller dots"},
      {"--screenshot-dir=DIR", "window: where F12 writes"},
      {"--hold", "window: when the program ends"},
      {"-h, --help", "this text"},
      {"--version", "the program's name and version"},
  };
  // With the counts equal, a new option must get a line here. -h and --help are one entry of the
  // table and share one line.
  EXPECT_EQ(std::size(lines), std::size(host::kOptions));
  for (const Line& l : lines) {
    // A term is followed by a blank when its help stands beside it, and by a line end when the
    // help is below. The line end and two blanks in front keep a mention inside another option's
    // help from matching.
    const size_t at = usage.find("\n  " + std::string(l.term) + " ");
    const size_t alone = usage.find("\n  " + std::string(l.term) + "\n");
    ASSERT_TRUE(at != std::string::npos || alone != std::string::npos) << l.term;
    // The search begins at the term, so the same words in the help of an earlier option do not
    // count.
    const size_t help = usage.find(l.help, at != std::string::npos ? at : alone);
    EXPECT_NE(help, std::string::npos) << l.term;
    // The help starts in its column, on the term's line or the next.
    const size_t line_start = usage.rfind('\n', help) + 1;
    // 33 characters stand before the help, counted from the start of whichever line it is on, so
    // both layouts are held to the same column.
    EXPECT_EQ(help - line_start, 33u) << l.term;
  }
  for (const std::string_view line : {std::string_view(usage)}) {
    size_t start = 0;
    while (start < line.size()) {
      const size_t end = line.find('\n', start);
      // The line end is not counted: a line of exactly 80 characters passes, one of 81 fails.
      EXPECT_LE(end - start, 80u) << line.substr(start, end - start);
      start = end + 1;
    }
  }
  EXPECT_EQ(host::version_text("rukosa98", "1.31"), "rukosa98 1.31\n");
}

}  // namespace
