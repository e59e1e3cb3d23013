// The terminal front end in a real terminal: a whole session typed into tmux
// at 80 x 25, each screen compared with the headless front end's text dump of
// the same moment; the terminal as found after a normal end, an error end
// and the signals that end a run.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"

namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

std::string u8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// A command's standard output and exit status.
struct Output {
  int status = -1;
  std::string out;
};

Output run(const Words& words) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 1);
    ::close(fds[0]);
    ::close(fds[1]);
    std::vector<char*> argv;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  Output o;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) o.out.append(buffer, static_cast<size_t>(n));
  ::close(fds[0]);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  o.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return o;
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
  std::istringstream in(text);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

bool has_braille(const std::string& screen) {
  for (size_t i = 0; i + 1 < screen.size(); ++i) {
    const auto b = static_cast<unsigned char>(screen[i]);
    const auto b1 = static_cast<unsigned char>(screen[i + 1]);
    if (b == 0xE2 && b1 >= 0xA0 && b1 <= 0xA3) return true;
  }
  return false;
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
    char pattern[] = "/tmp/rk98t_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directory(root_ + "/cwd");
    fs::copy_file(std::string(TEST_SOURCE_DIR) + "/TELFEE.TEL", root_ + "/cwd/TELFEE.TEL");
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& ch : name)
      if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '-';
    tmux_ = std::make_unique<Tmux>("rk98-" + std::to_string(::getpid()) + "-" + name);
  }
  void TearDown() override {
    tmux_.reset();
    fs::remove_all(root_);
  }

  std::string binary() const { return std::string(RUKOSA_BUILD_DIR) + "/rukosa98p"; }

  // The pane's script: the terminal's modes before and after, the program's
  // process id and exit status in files; then the pane stays for reading.
  void start_program(const Words& args) {
    std::string command = "'" + binary() + "' --display=tty";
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
    const std::string want = readable(expected_dump);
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
    e2e::ProcessRequest request;
    request.binary = binary();
    request.argv0 = binary();
    request.args = {"--display=headless", "--keys=" + keys};
    request.args.insert(request.args.end(), args.begin(), args.end());
    request.cwd = root_ + "/cwd";
    e2e::run_process(request, root_);
  }
  std::string dump(const std::string& name) { return e2e::read_file(root_ + "/" + name); }

  std::string root_;
  std::unique_ptr<Tmux> tmux_;
};

TEST_F(TtyInTmux, AWholeSessionShowsWhatHeadlessShows) {
  const Words args{"--date=1996-03-20", "3"};
  const std::string d = root_ + "/";
  headless("text:" + d + "menu.txt 1 RET text:" + d + "summary.txt SPACE text:" + d +
               "menu2.txt 2 RET text:" + d + "list.txt SPACE DOWN DOWN DOWN text:" + d +
               "moved.txt RET text:" + d + "prompt.txt 1 text:" + d + "graph.txt SPACE text:" + d +
               "box.txt SPACE 9 RET text:" + d + "month.txt 7 RET",
           args);
  for (const char* name : {"menu.txt", "summary.txt", "list.txt", "graph.txt", "month.txt"})
    ASSERT_FALSE(dump(name).empty()) << name << " was not written by the headless run";

  start_program(args);
  const std::string menu = wait_for_screen(dump("menu.txt"));
  EXPECT_TRUE(has_braille(menu)) << "the banner on the graphics plane is not shown";
  tmux_->keys({"1", "Enter"});
  wait_for_screen(dump("summary.txt"));
  tmux_->keys({"Space"});
  wait_for_screen(dump("menu2.txt"));
  tmux_->keys({"2", "Enter"});
  wait_for_screen(dump("list.txt"));
  tmux_->keys({"Space", "Down", "Down", "Down"});
  wait_for_screen(dump("moved.txt"));
  tmux_->keys({"Enter"});
  wait_for_screen(dump("prompt.txt"));
  tmux_->keys({"1"});
  const std::string graph = wait_for_screen(dump("graph.txt"));
  EXPECT_TRUE(has_braille(graph)) << "the graph's lines are not shown";
  tmux_->keys({"Space"});
  wait_for_screen(dump("box.txt"));
  tmux_->keys({"Space", "9", "Enter"});
  wait_for_screen(dump("month.txt"));
  tmux_->keys({"7", "Enter"});

  EXPECT_EQ(wait_for_status(), 1);
  expect_terminal_as_found();
  // The last thing the program wrote stays on the terminal's own screen.
  const std::string after = tmux_->capture();
  EXPECT_NE(after.find(u8(u8"その月のファイルはありません！")), std::string::npos) << after;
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
                                           SignalCase{"ctrl_c", SIGINT, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
