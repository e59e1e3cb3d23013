// The seams between the three layers, checked over every #include line of
// the tree: the program, the machine (pc98/) and the host. docs/ARCHITECTURE.md
// says what each layer may include; this test fails when a file crosses a
// seam it must not cross.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The front ends, each a folder of host/; host/ itself holds what they share.
const char* const kFrontEnds[] = {"tty", "window", "web"};
// The machine as the DOS program knows it: memory, interrupts, the C runtime
// (and not the host's side of it, pc98/libc_host.h).
const char* const kMachineInterfaces[] = {"pc98/memory.h", "pc98/cpu.h", "pc98/libc.h"};
// The program's entry, the one door from the host into the program, opened
// only by the programs' mains: host/main.cpp, and host/web/web_main.cpp for
// the browser.
const char* const kHostMains[] = {"host/main.cpp", "host/web/web_main.cpp"};
// The entry, and the log's layout and decimal reading (the --log file's
// place, and the host's hints about the log).
const char* const kProgramEntries[] = {"program/app/entry.h", "program/app/call_log.h",
                                       "program/app/decimal.h"};

struct Include {
  bool angle;        // <...> rather than "..."
  std::string name;  // as written
};

// The path's folders, from the top: "host/tty/tty.cpp" is {"host", "tty"}.
std::vector<std::string> folders_of(const std::string& path) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t slash; (slash = path.find('/', from)) != std::string::npos; from = slash + 1)
    out.push_back(path.substr(from, slash - from));
  return out;
}

std::string folder(const std::vector<std::string>& folders, size_t i) {
  return i < folders.size() ? folders[i] : std::string();
}

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The front end a host path belongs to, or "" for the host's shared part.
std::string front_end_of(const std::vector<std::string>& folders) {
  const std::string f = folder(folders, 1);
  for (const char* e : kFrontEnds)
    if (f == e) return f;
  return std::string();
}

// The library only one front end may use, or "" for one no front end owns.
std::string front_end_library(const std::string& name) {
  if (starts_with(name, "SDL")) return "window";
  if (starts_with(name, "curses") || starts_with(name, "ncurses") || name == "term.h") return "tty";
  if (starts_with(name, "emscripten")) return "web";
  return std::string();
}

// Libraries only the build-time generators in tools/ use: the machine's fonts
// and character tables are made when it is built.
bool is_generator_library(const std::string& name) {
  return name == "ft2build.h" || starts_with(name, "freetype") || starts_with(name, "fontconfig") ||
         name == "iconv.h";
}

// Why `file` (a path from the top of the tree) may not include `inc`, or
// nothing when it may.
std::optional<std::string> seam_crossed(const std::string& file, const Include& inc) {
  const std::vector<std::string> from = folders_of(file);
  const std::string layer = folder(from, 0);
  if (!inc.angle && folders_of(inc.name).empty()) return "a quoted include names its folder";
  const std::vector<std::string> to = inc.angle ? std::vector<std::string>() : folders_of(inc.name);
  const std::string target = folder(to, 0);
  if (layer == "pc98") {
    if (!inc.angle && target != "pc98") return "the machine includes only pc98/ headers";
    if (inc.angle && !front_end_library(inc.name).empty()) return "only the host shows the machine";
    if (inc.angle && is_generator_library(inc.name))
      return "the machine's glyphs and CP932 tables are made at build time (tools/)";
    if (inc.angle && inc.name == "png.h") return "the host writes the PNG files (host/png.h)";
    return std::nullopt;
  }
  if (layer == "program") {
    if (from.size() < 2) return "program/ holds the program's folders, no file of its own";
    if (inc.angle) {
      // The C++ standard library names its headers without ".h".
      if (inc.name.find('.') != std::string::npos)
        return "the program includes only the C++ standard library and pc98/ interfaces";
      return std::nullopt;
    }
    if (target == "program") return std::nullopt;
    for (const char* i : kMachineInterfaces)
      if (inc.name == i) return std::nullopt;
    if (target == "pc98")
      return "the program reaches the machine only through pc98/memory.h, cpu.h and libc.h";
    return "the program includes nothing of the host";
  }
  if (layer == "host") {
    const std::string own = front_end_of(from);
    if (inc.angle) {
      const std::string owner = front_end_library(inc.name);
      if (!owner.empty() && owner != own) return "only host/" + owner + "/ uses " + inc.name;
      return std::nullopt;
    }
    if (target == "pc98") return std::nullopt;
    if (target == "host") {
      const std::string theirs = front_end_of(to);
      if (theirs.empty() || theirs == own) return std::nullopt;
      if (own.empty()) return "the host's shared part includes no front end (host/" + theirs + "/)";
      return "a front end includes no sibling's folder (host/" + theirs + "/)";
    }
    for (const char* m : kHostMains)
      if (file == m)
        for (const char* e : kProgramEntries)
          if (inc.name == e) return std::nullopt;
    return "the host reaches the program only through its entry, in a main";
  }
  return std::nullopt;  // tests, tools and benchmarks may reach across
}

// One #include line read by hand: the regex library trips GCC's
// maybe-uninitialized warning in the sanitizer build.
std::optional<Include> include_on(const std::string& text) {
  size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos || text[i] != '#') return std::nullopt;
  i = text.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || text.compare(i, 7, "include") != 0) return std::nullopt;
  i = text.find_first_not_of(" \t", i + 7);
  if (i == std::string::npos || (text[i] != '<' && text[i] != '"')) return std::nullopt;
  const bool angle = text[i] == '<';
  const size_t end = text.find(angle ? '>' : '"', i + 1);
  if (end == std::string::npos) return std::nullopt;
  return Include{angle, text.substr(i + 1, end - i - 1)};
}

std::vector<Include> includes_of(const fs::path& file) {
  std::vector<Include> out;
  std::ifstream in(file);
  std::string text;
  while (std::getline(in, text))
    if (auto inc = include_on(text)) out.push_back(*inc);
  return out;
}

TEST(Seams, TheRulesCatchEachKindOfCrossing) {
  struct Case {
    const char* file;
    Include inc;
    bool allowed;
  };
  const Case cases[] = {
      {"pc98/console.cpp", {false, "pc98/text_cell.h"}, true},
      {"pc98/console.cpp", {false, "program/textui/cells.h"}, false},
      {"pc98/bios.cpp", {false, "host/exit_status.h"}, false},
      {"pc98/screen.cpp", {true, "SDL.h"}, false},
      {"pc98/screen.cpp", {true, "curses.h"}, false},
      {"pc98/font.cpp", {true, "ft2build.h"}, false},
      {"pc98/font.cpp", {true, "fontconfig/fontconfig.h"}, false},
      {"pc98/charset.cpp", {true, "iconv.h"}, false},
      {"pc98/screen.cpp", {true, "png.h"}, false},
      {"pc98/screen.cpp", {true, "unistd.h"}, true},
      {"host/png.cpp", {true, "png.h"}, true},
      {"tools/cgrom/font_face.h", {true, "ft2build.h"}, true},
      {"tools/cp932/make_cp932_tables.cpp", {true, "iconv.h"}, true},
      {"program/textui/cells.cpp", {false, "pc98/memory.h"}, true},
      {"program/textui/cells.cpp", {false, "pc98/console.h"}, false},
      {"program/app/entry.cpp", {false, "pc98/libc.h"}, true},
      {"program/app/entry.cpp", {false, "pc98/libc_host.h"}, false},
      {"program/app/call_log.cpp", {false, "pc98/file_reader.h"}, false},
      {"host/run.cpp", {false, "pc98/libc_host.h"}, true},
      {"program/app/entry.cpp", {false, "program/editions/edition.h"}, true},
      {"program/app/entry.cpp", {false, "host/run.h"}, false},
      {"program/app/entry.cpp", {false, "host/tty/tty.h"}, false},
      {"program/app/entry.cpp", {true, "vector"}, true},
      {"program/app/entry.cpp", {true, "unistd.h"}, false},
      {"program/reports/summary.cpp", {true, "png.h"}, false},
      {"program/app/entry.cpp", {false, "entry.h"}, false},
      {"program/stray.cpp", {true, "vector"}, false},
      {"host/tty/tty.cpp", {false, "pc98/screen_text.h"}, true},
      {"host/tty/tty.cpp", {true, "curses.h"}, true},
      {"host/tty/tty.cpp", {false, "host/key_map.h"}, true},
      {"host/tty/tty.cpp", {false, "host/tty/terminal_input.h"}, true},
      {"host/tty/tty.cpp", {false, "host/window/window.h"}, false},
      {"host/tty/tty.cpp", {false, "host/web/web_keys.h"}, false},
      {"host/tty/tty.cpp", {true, "SDL.h"}, false},
      {"host/tty/tty.cpp", {false, "program/textui/cells.h"}, false},
      {"host/tty/tty.cpp", {false, "program/app/entry.h"}, false},
      {"host/window/window.cpp", {true, "SDL.h"}, true},
      {"host/window/window.cpp", {false, "host/tty/terminal_picture.h"}, false},
      {"host/window/window.cpp", {true, "emscripten.h"}, false},
      {"host/web/web.cpp", {true, "emscripten.h"}, true},
      {"host/web/web.cpp", {false, "host/tty/terminal_input.h"}, false},
      {"host/web/web.cpp", {true, "ncurses.h"}, false},
      {"host/run.cpp", {false, "host/tty/tty.h"}, false},
      {"host/run.cpp", {false, "host/window/window.h"}, false},
      {"host/run.cpp", {false, "host/web/web.h"}, false},
      {"host/run.cpp", {true, "curses.h"}, false},
      {"host/run.cpp", {false, "host/options.h"}, true},
      {"host/main.cpp", {false, "program/app/entry.h"}, true},
      {"host/main.cpp", {false, "program/reports/summary.h"}, false},
      {"host/web/web_main.cpp", {false, "program/app/entry.h"}, true},
      {"host/web/web.cpp", {false, "program/app/entry.h"}, false},
      {"host/run.cpp", {false, "program/app/call_log.h"}, false},
      {"tests/host/run_test.cpp", {false, "program/app/entry.h"}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(!seam_crossed(c.file, c.inc).has_value(), c.allowed) << c.file << " " << c.inc.name;
}

TEST(Seams, NoFileOfTheTreeIncludesAcrossASeam) {
  const fs::path top = fs::path(TEST_SOURCE_DIR).parent_path().parent_path();
  int files = 0;
  for (const char* layer : {"program", "pc98", "host"}) {
    const fs::path dir = top / layer;
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      ++files;
      const std::string file = fs::relative(e.path(), top).generic_string();
      for (const Include& inc : includes_of(e.path())) {
        const auto why = seam_crossed(file, inc);
        EXPECT_FALSE(why.has_value()) << file << " includes " << (inc.angle ? "<" : "\"")
                                      << inc.name << (inc.angle ? ">" : "\"") << ": " << *why;
      }
    }
  }
  EXPECT_GT(files, 50) << "the tree was not found from " << top;
}

}  // namespace
