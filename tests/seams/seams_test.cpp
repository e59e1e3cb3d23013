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

const char* const kProgramFolders[] = {"app", "reports", "textui", "bigtext", "editions"};
// The machine as the DOS program knows it: memory, interrupts, the C runtime.
const char* const kMachineInterfaces[] = {"pc98/memory.h", "pc98/cpu.h", "pc98/libc.h"};
// The program's entry, the one door from the host into the program, opened
// only by the host's mains: host/main.cpp, and host/web_main.cpp for the browser.
bool is_host_main(const std::string& file) {
  return file.rfind("host/", 0) == 0 && file.size() >= 8 &&
         file.compare(file.size() - 8, 8, "main.cpp") == 0;
}
const char* const kProgramEntries[] = {"app/entry.h", "app/call_log.h"};

struct Include {
  bool angle;        // <...> rather than "..."
  std::string name;  // as written
};

std::string folder_of(const std::string& path) {
  const size_t slash = path.find('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool is_program_folder(const std::string& folder) {
  for (const char* f : kProgramFolders)
    if (folder == f) return true;
  return false;
}

// Libraries only the host may use: SDL2 and (n)curses.
bool is_host_library(const std::string& name) {
  return starts_with(name, "SDL") || starts_with(name, "curses") || starts_with(name, "ncurses") ||
         name == "term.h" || starts_with(name, "emscripten");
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
  const std::string layer = folder_of(file);
  if (!inc.angle && folder_of(inc.name).empty()) return "a quoted include names its folder";
  const std::string target = inc.angle ? std::string() : folder_of(inc.name);
  if (layer == "pc98") {
    if (!inc.angle && target != "pc98") return "the machine includes only pc98/ headers";
    if (inc.angle && is_host_library(inc.name)) return "only the host shows the machine";
    if (inc.angle && is_generator_library(inc.name))
      return "the machine's glyphs and CP932 tables are made at build time (tools/)";
    return std::nullopt;
  }
  if (is_program_folder(layer)) {
    if (inc.angle) {
      // The C++ standard library names its headers without ".h".
      if (inc.name.find('.') != std::string::npos)
        return "the program includes only the C++ standard library and pc98/ interfaces";
      return std::nullopt;
    }
    if (is_program_folder(target)) return std::nullopt;
    for (const char* i : kMachineInterfaces)
      if (inc.name == i) return std::nullopt;
    if (target == "pc98")
      return "the program reaches the machine only through pc98/memory.h, cpu.h and libc.h";
    return "the program includes nothing of the host";
  }
  if (layer == "host") {
    if (inc.angle) return std::nullopt;
    if (target == "host" || target == "pc98") return std::nullopt;
    if (is_host_main(file))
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
      {"pc98/console.cpp", {false, "textui/cells.h"}, false},
      {"pc98/bios.cpp", {false, "host/exit_status.h"}, false},
      {"pc98/screen.cpp", {true, "png.h"}, true},
      {"pc98/screen.cpp", {true, "SDL.h"}, false},
      {"pc98/screen.cpp", {true, "curses.h"}, false},
      {"pc98/font.cpp", {true, "ft2build.h"}, false},
      {"pc98/font.cpp", {true, "fontconfig/fontconfig.h"}, false},
      {"pc98/charset.cpp", {true, "iconv.h"}, false},
      {"tools/cgrom/font_face.h", {true, "ft2build.h"}, true},
      {"tools/cp932/make_cp932_tables.cpp", {true, "iconv.h"}, true},
      {"textui/cells.cpp", {false, "pc98/memory.h"}, true},
      {"textui/cells.cpp", {false, "pc98/console.h"}, false},
      {"app/entry.cpp", {false, "pc98/libc.h"}, true},
      {"app/entry.cpp", {false, "editions/edition.h"}, true},
      {"app/entry.cpp", {false, "host/run.h"}, false},
      {"app/entry.cpp", {true, "vector"}, true},
      {"app/entry.cpp", {true, "unistd.h"}, false},
      {"reports/summary.cpp", {true, "png.h"}, false},
      {"app/entry.cpp", {false, "entry.h"}, false},
      {"host/tty.cpp", {false, "pc98/screen_text.h"}, true},
      {"host/tty.cpp", {true, "curses.h"}, true},
      {"host/tty.cpp", {false, "textui/cells.h"}, false},
      {"host/tty.cpp", {false, "app/entry.h"}, false},
      {"host/main.cpp", {false, "app/entry.h"}, true},
      {"host/main.cpp", {false, "reports/summary.h"}, false},
      {"host/web_main.cpp", {false, "app/entry.h"}, true},
      {"host/run.cpp", {false, "app/call_log.h"}, false},
      {"tests/host/run_test.cpp", {false, "app/entry.h"}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(!seam_crossed(c.file, c.inc).has_value(), c.allowed) << c.file << " " << c.inc.name;
}

TEST(Seams, NoFileOfTheTreeIncludesAcrossASeam) {
  const fs::path top = fs::path(TEST_SOURCE_DIR).parent_path().parent_path();
  int files = 0;
  for (const char* layer : {"app", "reports", "textui", "bigtext", "editions", "pc98", "host"}) {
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
