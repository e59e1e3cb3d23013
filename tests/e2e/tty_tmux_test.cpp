// The terminal front end in a real terminal: a whole session typed into tmux
// at 80 x 25, each screen compared with the headless front end's text dump of
// the same moment; the terminal as found after a normal end, an error end
// and the signals that end a run.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/support/process.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

std::string u8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// A command's standard output and exit status (its standard error is
// passed on to the test's).
struct Output {
  int status = -1;
  std::string out;
};

Output run(const Words& words) {
  test_support::ProcessRequest request;
  request.binary = words[0];
  request.args.assign(words.begin() + 1, words.end());
  const test_support::ProcessResult r = test_support::run_process(request);
  std::fputs(r.err.c_str(), stderr);
  if (r.timed_out) ADD_FAILURE() << words[0] << " did not end within a minute and was killed";
  return Output{r.timed_out ? -1 : r.status, r.out};
}

// The lines of a screen as a person reads them: trailing blanks dropped,
// braille (the graphics plane behind blank cells) read as blanks, trailing
// empty lines dropped.
std::string readable(const std::string& screen) {
  std::string text;
  for (size_t i = 0; i < screen.size(); ++i) {
    const auto b = static_cast<unsigned char>(screen[i]);
    // U+2800-U+28FF is E2 A0 80 to E2 A3 BF in UTF-8.
    if (b == 0xE2 && i + 2 < screen.size()) {
      const auto b1 = static_cast<unsigned char>(screen[i + 1]);
      if (b1 >= 0xA0 && b1 <= 0xA3) {
        text += ' ';
        i += 2;
        continue;
      }
    }
    text += screen[i];
  }
  return e2e::without_trailing_blanks(text);
}

bool has_braille(const std::string& screen) {
  for (size_t i = 0; i + 1 < screen.size(); ++i) {
    const auto b = static_cast<unsigned char>(screen[i]);
    const auto b1 = static_cast<unsigned char>(screen[i + 1]);
    if (b == 0xE2 && b1 >= 0xA0 && b1 <= 0xA3) return true;
  }
  return false;
}

// Braille cells drawn in black on a colour in a rendered capture (tmux's
// SGR escapes): blocks of colour with black dots, the graphics inverted.
int inverted_braille(const std::string& rendered) {
  int count = 0;
  bool black = false;
  for (size_t i = 0; i < rendered.size(); ++i) {
    if (rendered[i] == '\x1b' && i + 1 < rendered.size() && rendered[i + 1] == '[') {
      const size_t end = rendered.find('m', i);
      if (end == std::string::npos) break;
      std::string params = rendered.substr(i + 2, end - i - 2) + ";";
      for (size_t at = 0, next; (next = params.find(';', at)) != std::string::npos; at = next + 1) {
        const std::string p = params.substr(at, next - at);
        if (p == "30") black = true;
        else if (p == "0" || p == "39" || (p.size() == 2 && (p[0] == '3' || p[0] == '9'))) black = false;
      }
      i = end;
      continue;
    }
    const auto b = static_cast<unsigned char>(rendered[i]);
    const auto b1 = i + 1 < rendered.size() ? static_cast<unsigned char>(rendered[i + 1]) : 0;
    if (b == 0xE2 && b1 >= 0xA0 && b1 <= 0xA3 && black) ++count;
  }
  return count;
}

// The scale labels of a daily graph of the scale of key 1 (600 yen at the
// top, 100 a grid line) as the terminal shows the plane's characters: each
// character in the cell that holds the middle of its first 8 dots. The yen
// labels start at x 10 (column 1, their leading blank shows nothing) and
// y 32 + 50 i (rows 2, 5, 8, 11, 15, 18 and 21 for 0); the day labels at
// y 348 (row 22), x 224, 394 and 564 (columns 28, 49 and 71).
struct LabelLine {
  int row;
  std::string text;
};
std::vector<LabelLine> graph_labels_600() {
  const std::string yen = u8(u8"円"), day = u8(u8"日");
  return {{2, "  600" + yen},  {5, "  500" + yen},  {8, "  400" + yen},  {11, "  300" + yen},
          {15, "  200" + yen}, {18, "  100" + yen}, {21, "    0" + yen},
          {22, std::string(28, ' ') + "10" + day + std::string(17, ' ') + "20" + day +
                   std::string(18, ' ') + "30" + day}};
}

// A headless dump as the terminal shows it with the graph's labels: the
// dump holds nothing but blanks where a label goes.
std::string with_graph_labels(const std::string& dump) {
  std::vector<std::string> lines;
  std::istringstream in(readable(dump));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  for (const LabelLine& l : graph_labels_600()) {
    if (lines.size() <= static_cast<size_t>(l.row)) lines.resize(static_cast<size_t>(l.row) + 1);
    std::string& line = lines[static_cast<size_t>(l.row)];
    size_t columns = 0;  // ASCII one column, the three-byte kanji two
    for (unsigned char b : l.text) columns += b < 0x80 ? 1 : (b >= 0xE0 ? 2 : 0);
    const size_t blanks = line.find_first_not_of(' ');
    EXPECT_TRUE(blanks == std::string::npos || blanks >= columns) << "row " << l.row << ": " << line;
    line = l.text + (line.size() > columns ? line.substr(columns) : "");
  }
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// A private tmux server with one pane of 80 x 25 running a shell script.
class Tmux {
 public:
  explicit Tmux(std::string socket) : socket_(std::move(socket)) {}
  ~Tmux() { run({"tmux", "-L", socket_, "kill-server"}); }

  bool start(const std::string& script, int rows = 25) {
    return run({"tmux", "-u", "-L", socket_, "-f", "/dev/null", "new-session", "-d", "-s", "s",
                "-x", "80", "-y", std::to_string(rows), "sh", script})
               .status == 0;
  }
  std::string capture() { return run({"tmux", "-L", socket_, "capture-pane", "-p", "-t", "s"}).out; }
  // The pane with its colours and renditions as escape sequences.
  std::string capture_rendered() {
    return run({"tmux", "-L", socket_, "capture-pane", "-p", "-e", "-t", "s"}).out;
  }
  void keys(const Words& keys) {
    Words words{"tmux", "-L", socket_, "send-keys", "-t", "s"};
    words.insert(words.end(), keys.begin(), keys.end());
    run(words);
  }
  // The pane's modes: alternate screen, cursor shown, keypad modes.
  std::string modes() {
    return run({"tmux", "-L", socket_, "display-message", "-p", "-t", "s",
                "#{alternate_on} #{cursor_flag} #{keypad_flag} #{keypad_cursor_flag}"})
        .out;
  }
  // Bytes written to the pane's terminal as they are.
  void bytes(const std::string& raw) {
    Words words{"tmux", "-L", socket_, "send-keys", "-t", "s", "-H"};
    char hex[3];
    for (unsigned char b : raw) {
      std::snprintf(hex, sizeof hex, "%02x", b);
      words.push_back(hex);
    }
    run(words);
  }
  // Everything the pane's program writes, appended to file as it comes.
  void pipe_to(const std::string& file) {
    run({"tmux", "-L", socket_, "pipe-pane", "-o", "-t", "s", "cat >> '" + file + "'"});
  }
  std::string pane_tty() {
    std::string t = run({"tmux", "-L", socket_, "display-message", "-p", "-t", "s", "#{pane_tty}"}).out;
    while (!t.empty() && t.back() == '\n') t.pop_back();
    return t;
  }
  void resize(int cols, int rows) {
    run({"tmux", "-L", socket_, "resize-window", "-t", "s", "-x", std::to_string(cols), "-y",
         std::to_string(rows)});
  }

 private:
  std::string socket_;
};

class TtyInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (run({"tmux", "-V"}).status != 0) GTEST_FAIL() << "tmux is not installed";
    fs::create_directory(root_ + "/cwd");
    fs::copy_file(std::string(TEST_SOURCE_DIR) + "/TELFEE.TEL", root_ + "/cwd/TELFEE.TEL");
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& ch : name)
      if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '-';
    tmux_ = std::make_unique<Tmux>("rk98-" + std::to_string(::getpid()) + "-" + name);
  }
  void TearDown() override {
    tmux_.reset();
  }

  std::string binary() const { return std::string(RUKOSA_BUILD_DIR) + "/rukosa98p"; }

  // The pane's script: the terminal's modes before and after, the program's
  // process id and exit status in files; then the pane stays for reading.
  void start_program(const Words& args, const std::string& env = "") {
    std::string command = env + "'" + binary() + "' --display=tty";
    for (const std::string& a : args) command += " '" + a + "'";
    const std::string script = root_ + "/pane.sh";
    e2e::write_file(script,
                    "cd '" + root_ + "/cwd' || exit 1\n"
                    // Ctrl+C reaches the whole pane; the script outlives it
                    // (a trap, not an ignored signal, which the program would inherit).
                    "trap : INT\n"
                    "stty -g > ../before.stty\n"
                    "sh -c 'echo $$ > ../pid; exec \"$0\" \"$@\"' " + command + "\n"
                    "echo $? > ../status.part\n"
                    "stty -g > ../after.stty\n"
                    "mv ../status.part ../status\n"
                    "exec sleep 600\n");
    ASSERT_TRUE(tmux_->start(script));
  }

  // Waits until the pane shows what the headless dump shows; returns the
  // last capture (the test fails with both when they never agree).
  std::string wait_for_screen(const std::string& expected_dump) {
    return wait_for_readable(readable(expected_dump));
  }
  std::string wait_for_readable(const std::string& want) {
    std::string got;
    for (int i = 0; i < 1000; ++i) {
      got = tmux_->capture();
      if (readable(got) == want) return got;
      ::usleep(30000);
    }
    ADD_FAILURE() << "the terminal shows\n" << readable(got) << "\nbut headless shows\n" << want;
    return got;
  }

  // The program's exit status once the pane's script has written it.
  int wait_for_status() {
    for (int i = 0; i < 1000; ++i) {
      if (fs::exists(root_ + "/status")) return std::stoi(e2e::read_file(root_ + "/status"));
      ::usleep(30000);
    }
    return -1;
  }

  pid_t program_pid() {
    for (int i = 0; i < 1000; ++i) {
      const std::string s = e2e::read_file(root_ + "/pid");
      if (!s.empty()) return static_cast<pid_t>(std::stol(s));
      ::usleep(30000);
    }
    return -1;
  }

  void expect_terminal_as_found() {
    EXPECT_EQ(e2e::read_file(root_ + "/before.stty"), e2e::read_file(root_ + "/after.stty"))
        << "the terminal modes differ after the run";
    // Main screen, cursor shown, keypad modes off: as the shell had them.
    EXPECT_EQ(tmux_->modes(), "0 1 0 0\n");
  }

  // Headless dumps of the same session: the tokens, with text:NAME steps.
  void headless(const std::string& keys, const Words& args) {
    e2e::run_headless(binary(), keys, args, root_ + "/cwd");
  }
  std::string dump(const std::string& name) { return e2e::read_file(root_ + "/" + name); }

  test_support::ScratchDir scratch_{"rk98t"};
  const std::string root_ = scratch_.str();
  std::unique_ptr<Tmux> tmux_;
};

// One key of a session: its key-script token and its tmux key name.
struct SessionKey {
  const char* token;
  const char* tmux;
};

TEST_F(TtyInTmux, AWholeSessionShowsWhatHeadlessShows) {
  const Words args{"--date=1996-03-20", "3"};
  // Each key is typed once the screen shows that the program waits for it:
  // a key typed ahead is dropped by the program's flush, as on the machine.
  const SessionKey session[] = {
      {"RET", "Enter"},   {"SPACE", "Space"}, {"2", "2"},
      {"RET", "Enter"},   {"SPACE", "Space"}, {"DOWN", "Down"}, {"DOWN", "Down"},
      {"DOWN", "Down"},   {"RET", "Enter"}, {"1", "1"},         {"SPACE", "Space"},
      {"SPACE", "Space"}, {"9", "9"},       {"RET", "Enter"},   {"7", "7"},
      {"RET", "Enter"},
  };
  const size_t n = std::size(session);
  std::string script;
  for (size_t i = 0; i < n; ++i)
    script += "text:" + root_ + "/s" + std::to_string(i) + ".txt " + session[i].token + " ";
  headless(script, args);
  for (size_t i = 0; i < n; ++i) {
    const std::string name = "s" + std::to_string(i) + ".txt";
    ASSERT_FALSE(dump(name).empty()) << name << " was not written by the headless run";
  }

  start_program(args);
  std::string before;
  for (size_t i = 0; i < n; ++i) {
    // Screens 10 and 11 are the graph (the scale of key 1), with its labels.
    const std::string shown =
        i == 10 || i == 11 ? wait_for_readable(with_graph_labels(dump("s" + std::to_string(i) + ".txt")))
                           : wait_for_screen(dump("s" + std::to_string(i) + ".txt"));
    // A key that changes only colours (the menu's highlight) is seen taken
    // when the colours change.
    if (i > 0 && readable(dump("s" + std::to_string(i) + ".txt")) ==
                     readable(dump("s" + std::to_string(i - 1) + ".txt"))) {
      std::string now;
      for (int k = 0; k < 1000 && (now = tmux_->capture_rendered()) == before; ++k) ::usleep(30000);
      EXPECT_NE(now, before) << "key " << i - 1 << " changed nothing on the screen";
    }
    before = tmux_->capture_rendered();
    if (i == 0) {
      EXPECT_TRUE(has_braille(shown)) << "the banner on the graphics plane is not shown";
      EXPECT_EQ(inverted_braille(tmux_->capture_rendered()), 0) << "the banner has inverted cells";
    }
    if (i == 10) {  // the graph, before its first Space
      EXPECT_TRUE(has_braille(shown)) << "the graph's lines are not shown";
      EXPECT_EQ(inverted_braille(tmux_->capture_rendered()), 0) << "the graph has inverted cells";
    }
    tmux_->keys({session[i].tmux});
  }

  EXPECT_EQ(wait_for_status(), 1);
  expect_terminal_as_found();
  // The last thing the program wrote stays on the terminal's own screen.
  const std::string after = tmux_->capture();
  EXPECT_NE(after.find(u8(u8"その月のファイルはありません！")), std::string::npos) << after;
}

TEST_F(TtyInTmux, TheGraphsScaleLabelsShowAsTextInBraille) {
  const Words args{"--date=1996-03-20", "--graphics=braille", "3"};
  const SessionKey keys[] = {{"DOWN", "Down"}, {"DOWN", "Down"}, {"DOWN", "Down"}, {"RET", "Enter"},
                             {"1", "1"}};
  std::string script;
  for (size_t i = 0; i < std::size(keys); ++i)
    script += "text:" + root_ + "/k" + std::to_string(i) + ".txt " + keys[i].token + " ";
  headless(script + "text:" + root_ + "/graph.txt ESC", args);
  start_program(args);
  std::string before;
  for (size_t i = 0; i < std::size(keys); ++i) {
    wait_for_screen(dump("k" + std::to_string(i) + ".txt"));
    // A Down moves only the highlight: seen taken when the colours change.
    if (i >= 1 && i <= 3)
      for (int k = 0; k < 1000 && tmux_->capture_rendered() == before; ++k) ::usleep(30000);
    before = tmux_->capture_rendered();
    tmux_->keys({keys[i].tmux});
  }
  const std::string shown = wait_for_readable(with_graph_labels(dump("graph.txt")));
  std::vector<std::string> lines;
  std::istringstream in(shown);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 23u);
  // The grid line and axis beside a label are no glyph: they stay braille.
  EXPECT_TRUE(has_braille(lines[2])) << lines[2];
  EXPECT_EQ(lines[2].rfind("  600" + u8(u8"円"), 0), 0u) << lines[2];
  EXPECT_EQ(readable(lines[22] + "\n"), graph_labels_600().back().text + "\n");
  tmux_->keys({"Escape"});
}

TEST_F(TtyInTmux, EscapeEndsTheMenuAtOnceAndLeavesTheTerminalAsFound) {
  const Words args{"--date=1996-03-20", "3"};
  headless("text:" + root_ + "/menu.txt ESC", args);
  start_program(args);
  wait_for_screen(dump("menu.txt"));
  // While it runs: the alternate screen, and no cursor, as the program hid it.
  EXPECT_EQ(tmux_->modes().substr(0, 4), "1 0 ");
  tmux_->keys({"Escape"});
  EXPECT_EQ(wait_for_status(), 0);
  expect_terminal_as_found();
}

TEST_F(TtyInTmux, AnErrorEndLeavesItsMessageReadable) {
  fs::remove(root_ + "/cwd/TELFEE.TEL");
  start_program({});
  EXPECT_EQ(wait_for_status(), 1);
  expect_terminal_as_found();
  const std::string after = tmux_->capture();
  EXPECT_NE(after.find(u8(u8"TELFEE.TELがありません！")), std::string::npos) << after;
}

// The terminal is the display: a dump that cannot be written is said once
// it is given back, and the run ends with 2 although the program ended with 0.
TEST_F(TtyInTmux, ADumpThatCannotBeWrittenIsSaidAfterTheEnd) {
  const std::string path = root_ + "/no/such/dir/menu.txt";
  start_program({"--date=1996-03-20", "--keys=text:" + path + " ESC", "3"});
  EXPECT_EQ(wait_for_status(), 2);
  expect_terminal_as_found();
  const std::string after = tmux_->capture();
  EXPECT_NE(after.find("cannot write " + path), std::string::npos) << after;
}

TEST_F(TtyInTmux, ATerminalTooSmallSaysSoAndTheProgramGoesOnWhenItGrows) {
  const Words args{"--date=1996-03-20", "3"};
  headless("text:" + root_ + "/menu.txt ESC", args);
  start_program(args);
  wait_for_screen(dump("menu.txt"));  // the front end is running, then it shrinks
  tmux_->resize(60, 20);
  std::string small;
  for (int i = 0; i < 1000; ++i) {
    small = tmux_->capture();
    if (small.find("80 x 25") != std::string::npos) break;
    ::usleep(30000);
  }
  EXPECT_NE(small.find("80 x 25"), std::string::npos) << small;
  EXPECT_NE(small.find("60 x 20"), std::string::npos) << small;
  tmux_->keys({"Escape"});  // not taken while nobody can see the screen
  tmux_->resize(80, 25);
  wait_for_screen(dump("menu.txt"));
  tmux_->keys({"Escape"});
  EXPECT_EQ(wait_for_status(), 0);
  expect_terminal_as_found();
}

// Waits until the rendered pane (with colours) differs from before.
std::string wait_for_change(Tmux& tmux, const std::string& before) {
  std::string now;
  for (int i = 0; i < 1000 && (now = tmux.capture_rendered()) == before; ++i) ::usleep(30000);
  EXPECT_TRUE(now != before) << "the screen did not change:\n" << readable(now);
  return now;
}

TEST_F(TtyInTmux, KeysInEveryFormAreTakenAndNoSequenceEndsTheMenu) {
  const Words args{"--date=1996-03-20", "3"};
  headless("text:" + root_ + "/menu.txt DOWN DOWN DOWN UP RET text:" + root_ + "/item3.txt SPACE text:" +
               root_ + "/back.txt ESC",
           args);
  start_program(args);
  wait_for_screen(dump("menu.txt"));
  std::string before = tmux_->capture_rendered();
  // Each burst: sequences that give no PC-98 key (Alt+key, Alt with a
  // cursor key, focus reports, F11, F12, unknown keys), then one cursor key
  // in one of its forms. (A key the menu ignores would make it flush the
  // cursor key behind it.)
  const char* const bursts[] = {
      "\x1bx\x1b[1;3A\x1b[I\x1b[24~\x1b[99~\x1b\x1b[A\x1b[B",  // normal-mode Down
      "\x1b[23~\x1b\xe3\x81\x82\x1b[1;3B\x1bOB",                 // application Down
      "\x1b[O\x1b[1;2B",                                           // Shift+Down
      "\x1b[E\x1b_Gi=1;OK\x1b\\\x1b[A",                           // normal-mode Up
  };
  for (const char* burst : bursts) {
    tmux_->bytes(burst);
    SCOPED_TRACE(burst + 1);
    before = wait_for_change(*tmux_, before);
    ASSERT_FALSE(fs::exists(root_ + "/status")) << "the program ended";
  }
  tmux_->keys({"Enter"});
  wait_for_screen(dump("item3.txt"));
  tmux_->keys({"Space"});
  wait_for_screen(dump("back.txt"));
  tmux_->keys({"Escape"});
  EXPECT_EQ(wait_for_status(), 0);  // a lone Escape is still Escape at once
  expect_terminal_as_found();
}

TEST_F(TtyInTmux, TypedAheadKeysAreDroppedByTheProgramsFlush) {
  const Words args{"--date=1996-03-20", "3"};
  headless("text:" + root_ + "/menu.txt DOWN RET text:" + root_ + "/item2.txt SPACE text:" + root_ +
               "/back.txt ESC",
           args);
  start_program(args);
  wait_for_screen(dump("menu.txt"));
  const pid_t pid = program_pid();
  ASSERT_GT(pid, 0);
  // Three Downs typed while the program cannot read: they arrive together.
  ::kill(pid, SIGSTOP);
  const int tty = ::open(tmux_->pane_tty().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(tty, 0);
  tmux_->keys({"Down", "Down", "Down"});
  int waiting = 0;
  for (int i = 0; i < 1000 && waiting < 9; ++i) {
    ::ioctl(tty, FIONREAD, &waiting);
    if (waiting < 9) ::usleep(10000);
  }
  ::close(tty);
  ASSERT_EQ(waiting, 9) << "the keys did not reach the terminal";
  const std::string before = tmux_->capture_rendered();
  ::kill(pid, SIGCONT);
  // The first Down is read; the menu's flush drops the two typed ahead.
  wait_for_change(*tmux_, before);
  tmux_->keys({"Enter"});
  wait_for_screen(dump("item2.txt"));
  tmux_->keys({"Space"});
  wait_for_screen(dump("back.txt"));
  tmux_->keys({"Escape"});
  EXPECT_EQ(wait_for_status(), 0);
}

TEST_F(TtyInTmux, ATerminalThatCannotPlaceTheCursorIsRefused) {
  // Asked for, and chosen because a terminal is there.
  for (const std::string display : {"--display=tty", ""}) {
    fs::remove(root_ + "/status");
    const std::string script = root_ + "/dumb.sh";
    e2e::write_file(script, "cd '" + root_ + "/cwd' || exit 1\n"
                    "TERM=dumb '" + binary() + "' " + display + " 3\n"
                    "echo $? > ../status.part\n"
                    "mv ../status.part ../status\n"
                    "exec sleep 600\n");
    tmux_ = std::make_unique<Tmux>("rk98-" + std::to_string(::getpid()) + "-dumb" +
                                   std::to_string(display.size()));
    ASSERT_TRUE(tmux_->start(script));
    EXPECT_EQ(wait_for_status(), 2) << display;
    std::string shown = readable(tmux_->capture());
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 1) << shown;
    EXPECT_NE(shown.find("TERM=dumb"), std::string::npos) << shown;
  }
}

TEST_F(TtyInTmux, CtrlZGivesTheTerminalBackAndFgTakesItAgainWithItsKeys) {
  const Words args{"--date=1996-03-20", "3"};
  headless("text:" + root_ + "/menu.txt DOWN RET text:" + root_ + "/item2.txt SPACE text:" + root_ +
               "/back.txt ESC",
           args);
  const std::string script = root_ + "/shell.sh";
  e2e::write_file(script, "cd '" + root_ + "/cwd' || exit 1\n"
                  "PS1='$ ' exec bash --norc --noprofile -i\n");
  ASSERT_TRUE(tmux_->start(script));
  // The prompt ("$ ", its blank trimmed by the capture).
  for (int i = 0; i < 1000 && tmux_->capture().find('$') == std::string::npos; ++i) ::usleep(10000);
  // Each command a line of its own: a list would go on to its next command
  // when the program stops, and a shell script around it would not stop.
  auto type_line = [&](const std::string& line) {
    tmux_->keys({"-l", line});
    tmux_->keys({"Enter"});
  };
  type_line("stty -g > ../before.stty");
  type_line("'" + binary() + "' --display=tty " + args[0] + " " + args[1]);
  wait_for_screen(dump("menu.txt"));
  const std::string running_modes = tmux_->modes();
  tmux_->keys({"C-z"});
  // Stopped: the shell's own screen, cursor and keys.
  std::string shown;
  for (int i = 0; i < 1000; ++i) {
    shown = tmux_->capture();
    if (shown.find("Stopped") != std::string::npos && tmux_->modes() == "0 1 0 0\n") break;
    ::usleep(30000);
  }
  EXPECT_NE(shown.find("Stopped"), std::string::npos) << shown;
  EXPECT_EQ(tmux_->modes(), "0 1 0 0\n");
  type_line("fg");
  wait_for_screen(dump("menu.txt"));
  // The same modes as before the stop: alternate screen, cursor, keypad.
  for (int i = 0; i < 1000 && tmux_->modes() != running_modes; ++i) ::usleep(10000);
  EXPECT_EQ(tmux_->modes(), running_modes);
  const std::string before = tmux_->capture_rendered();
  tmux_->keys({"Down"});
  wait_for_change(*tmux_, before);
  ASSERT_FALSE(fs::exists(root_ + "/status")) << "the first key after fg ended the program";
  tmux_->keys({"Enter"});
  wait_for_screen(dump("item2.txt"));
  tmux_->keys({"Space"});
  wait_for_screen(dump("back.txt"));
  tmux_->keys({"Escape"});
  // The shell's prompt again once the program has ended.
  for (int i = 0; i < 1000 && tmux_->modes() != "0 1 0 0\n"; ++i) ::usleep(10000);
  for (int i = 0; i < 1000 && readable(tmux_->capture()).find("\n$\n") == std::string::npos; ++i)
    ::usleep(10000);
  type_line("echo $? > ../status.part; stty -g > ../after.stty; mv ../status.part ../status");
  EXPECT_EQ(wait_for_status(), 0);
  EXPECT_EQ(e2e::read_file(root_ + "/before.stty"), e2e::read_file(root_ + "/after.stty"));
}

struct SignalCase {
  const char* name;
  int sig;
  bool typed;  // sent as a key (Ctrl+C) rather than by kill
};

class TtySignals : public TtyInTmux, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(TtySignals, ASignalEndsTheRunAndTheTerminalIsRestored) {
  const SignalCase c = GetParam();
  const Words args{"--date=1996-03-20", "3"};
  headless("text:" + root_ + "/menu.txt ESC", args);
  start_program(args);
  wait_for_screen(dump("menu.txt"));
  if (c.typed) {
    tmux_->keys({"C-c"});
  } else {
    const pid_t pid = program_pid();
    ASSERT_GT(pid, 0);
    ::kill(pid, c.sig);
  }
  EXPECT_EQ(wait_for_status(), 128 + c.sig);
  expect_terminal_as_found();
}

INSTANTIATE_TEST_SUITE_P(Tty, TtySignals,
                         ::testing::Values(SignalCase{"term", SIGTERM, false},
                                           SignalCase{"hup", SIGHUP, false},
                                           SignalCase{"ctrl_c", SIGINT, true},
                                           // Ending signals nobody types: the
                                           // same handler ends the run.
                                           SignalCase{"usr1", SIGUSR1, false},
                                           SignalCase{"alrm", SIGALRM, false},
                                           SignalCase{"pipe", SIGPIPE, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// n records of 10 yen on 10 March 1996, each a connection of one minute.
std::string march_log(int n) {
  std::string one = "1996/03/10 09:00:00 00:01:00    10";
  one.resize(54, ' ');
  one += "\r\n";
  std::string log;
  for (int i = 0; i < n; ++i) log += one;
  return log;
}

// The month's telephone fee in the summary file: the number on its second line.
std::string summary_fee(const std::string& dat) {
  const size_t line = dat.find('\n');
  if (line == std::string::npos) return "";
  const size_t end = dat.find_first_of("\t\r\n", line + 1);
  return dat.substr(line + 1, end == std::string::npos ? std::string::npos : end - line - 1);
}

TEST_F(TtyInTmux, ALogCutWhileTheMenuWaitsIsSummedAsItIsThen) {
  const Words args{"--date=1996-03-20", "3"};
  const std::string log = root_ + "/cwd/TELFEE.TEL";
  e2e::write_file(root_ + "/cwd/rukosa.cfg", ".\\\r\n");  // the summary file beside the log
  // What the screens are after the month change: the log as it will be cut.
  e2e::write_file(log, march_log(1000));
  // A digit moves the menu's highlight, RET takes the entry.
  headless("text:" + root_ + "/menu.txt 9 RET text:" + root_ + "/prompt.txt 3 RET text:" + root_ +
               "/again.txt 1 RET text:" + root_ + "/summary.txt SPACE ESC",
           args);
  ASSERT_FALSE(dump("summary.txt").empty());

  e2e::write_file(log, march_log(3000));  // 168,000 bytes, more than the stream's window
  start_program(args);
  wait_for_screen(dump("menu.txt"));
  EXPECT_EQ(summary_fee(e2e::read_file(root_ + "/cwd/rukosa.dat")), "30000");
  fs::resize_file(log, 56 * 1000);  // another program cuts it
  // Each key once the screen shows the one before was taken (the menu's
  // flush drops a key typed ahead).
  std::string before = tmux_->capture_rendered();
  tmux_->keys({"9"});
  wait_for_change(*tmux_, before);
  tmux_->keys({"Enter"});
  wait_for_screen(dump("prompt.txt"));
  tmux_->keys({"3", "Enter"});
  wait_for_screen(dump("again.txt"));
  // The summary file of the new aggregation (written before the menu is
  // drawn again; waited for, should the old menu show through first).
  std::string fee;
  for (int i = 0; i < 1000; ++i) {
    fee = summary_fee(e2e::read_file(root_ + "/cwd/rukosa.dat"));
    if (fee == "10000") break;
    ::usleep(30000);
  }
  EXPECT_EQ(fee, "10000");
  // The highlight is on item 1 again (as the dump shows): Return takes it
  // (a "1" first would change nothing to wait for, and its flush could drop
  // the Return typed after it).
  tmux_->keys({"Enter"});
  wait_for_screen(dump("summary.txt"));
  tmux_->keys({"Space"});
  wait_for_screen(dump("again.txt"));
  tmux_->keys({"Escape"});
  EXPECT_EQ(wait_for_status(), 1);  // a run that changed the month ends with 1, as the program does
  expect_terminal_as_found();
}

// The terminal's character set is the locale's: under EUC-JP the screen
// goes out in EUC-JP (tmux itself reads UTF-8, so the bytes the program
// wrote are looked at, not the pane); under a character set that cannot
// hold the screen the run is refused with one line and status 2. The
// locales are made here with localedef.
TEST_F(TtyInTmux, TheScreenIsWrittenInTheLocalesCharacterSet) {
  const std::string locales = root_ + "/locales";
  fs::create_directory(locales);
  if (run({"localedef", "-f", "EUC-JP", "-i", "ja_JP", locales + "/ja_JP.eucJP"}).status != 0 ||
      run({"localedef", "-f", "ISO-8859-1", "-i", "en_US", locales + "/en_US.ISO-8859-1"}).status != 0)
    GTEST_SKIP() << "localedef cannot make the locales here";
  {
    SCOPED_TRACE("EUC-JP");
    const std::string raw = root_ + "/raw.bin";
    // (The C library keeps the LOCPATH list it read for the life of the
    // process, which the sanitizer build's leak check would count.)
    start_program({"--date=1996-03-20", "3"},
                  "env ASAN_OPTIONS=detect_leaks=0 LOCPATH='" + locales + "' LC_ALL=ja_JP.eucJP ");
    tmux_->pipe_to(raw);
    // "電話料金グラフ" and "┌─" in EUC-JP (the file's own strings are Shift-JIS).
    const std::string menu_item = "\xc5\xc5\xcf\xc3\xce\xc1\xb6\xe2\xa5\xb0\xa5\xe9\xa5\xd5";
    const std::string frame = "\xa8\xa3\xa8\xa1";
    for (int i = 0; i < 1000 && e2e::read_file(raw).find(frame) == std::string::npos; ++i) ::usleep(30000);
    // A redraw after the pipe was opened: the whole screen again.
    tmux_->resize(81, 25);
    tmux_->resize(80, 25);
    for (int i = 0; i < 1000 && e2e::read_file(raw).find(menu_item) == std::string::npos; ++i) ::usleep(30000);
    const std::string bytes = e2e::read_file(raw);
    EXPECT_NE(bytes.find(menu_item), std::string::npos);
    EXPECT_NE(bytes.find(frame), std::string::npos);
    EXPECT_EQ(bytes.find(u8(u8"電話料金")), std::string::npos) << "UTF-8 went out";
    EXPECT_EQ(bytes.find(u8(u8"┌")), std::string::npos) << "UTF-8 went out";
    tmux_->keys({"Escape"});
    EXPECT_EQ(wait_for_status(), 0);
    expect_terminal_as_found();
  }
  TearDown();
  scratch_.clear();
  SetUp();
  fs::create_directory(root_ + "/locales");
  ASSERT_EQ(run({"localedef", "-f", "ISO-8859-1", "-i", "en_US", root_ + "/locales/en_US.ISO-8859-1"}).status, 0);
  {
    SCOPED_TRACE("ISO-8859-1");
    start_program({"--date=1996-03-20", "3"},
                  "env ASAN_OPTIONS=detect_leaks=0 LOCPATH='" + root_ + "/locales' LC_ALL=en_US.ISO-8859-1 ");
    EXPECT_EQ(wait_for_status(), 2);
    std::string shown = tmux_->capture();  // the line, wrapped at 80 columns
    shown.erase(std::remove(shown.begin(), shown.end(), '\n'), shown.end());
    EXPECT_NE(shown.find("rukosa98p: --display=tty cannot show the screen in this locale's "
                         "character set ISO-8859-1 (UTF-8, EUC-JP or Shift-JIS can)"),
              std::string::npos)
        << shown;
    expect_terminal_as_found();
  }
}

}  // namespace

namespace {

// A terminal of 80 x 24 (xterm's default) is too small for 25 lines; the
// screen that says so says that --rows=20 fits it, and only where it does.
TEST_F(TtyInTmux, ATerminalOf24LinesIsToldThatRows20Fits) {
  const Words args{"--date=1996-03-20", "3"};
  headless("text:" + root_ + "/menu.txt ESC", args);
  start_program(args);
  wait_for_screen(dump("menu.txt"));
  const std::string fits = "--rows=20 fits this terminal.";
  for (const auto& [cols, rows, said] : {std::tuple{80, 24, true}, std::tuple{60, 24, false},
                                         std::tuple{80, 19, false}}) {
    tmux_->resize(cols, rows);
    const std::string size = std::to_string(cols) + " x " + std::to_string(rows);
    std::string small;
    for (int i = 0; i < 1000; ++i) {
      small = tmux_->capture();
      if (small.find(size) != std::string::npos) break;
      ::usleep(30000);
    }
    EXPECT_NE(small.find("80 x 25"), std::string::npos) << small;
    EXPECT_NE(small.find(size), std::string::npos) << small;
    EXPECT_EQ(small.find(fits) != std::string::npos, said) << size << "\n" << small;
  }
  tmux_->resize(80, 25);
  wait_for_screen(dump("menu.txt"));
  tmux_->keys({"Escape"});
  EXPECT_EQ(wait_for_status(), 0);
}

// tmux answers the device attributes itself, without sixel: a sixel
// picture forced there may not show, which is said after the run, below
// what the program left.
TEST_F(TtyInTmux, ASixelPictureForcedWhereTheTerminalDoesNotSaySoIsSaid) {
  fs::remove(root_ + "/cwd/TELFEE.TEL");
  start_program({"--graphics=sixel"});
  EXPECT_EQ(wait_for_status(), 1);
  expect_terminal_as_found();
  const std::string after = tmux_->capture();
  const size_t message = after.find(u8(u8"TELFEE.TELがありません！"));
  const size_t hint = after.find("rukosa98p: --graphics=sixel was asked for, but the terminal did not say");
  EXPECT_NE(message, std::string::npos) << after;
  EXPECT_NE(hint, std::string::npos) << after;
  EXPECT_LT(message, hint) << after;
  // Asked for by default, the picture is what the terminal says it shows:
  // nothing to say.
  fs::remove(root_ + "/status");
  tmux_.reset();
  tmux_ = std::make_unique<Tmux>("rk98-" + std::to_string(::getpid()) + "-auto");
  start_program({});
  EXPECT_EQ(wait_for_status(), 1);
  EXPECT_EQ(tmux_->capture().find("--graphics"), std::string::npos) << tmux_->capture();
}

}  // namespace
