// Any bytes as the configuration rukosa.cfg: the summary file goes exactly
// where the first word of the first line points, complete, or nothing is
// written at all; no temporary file is left behind.
//   input: the configuration's bytes
// The writes stay inside a scratch directory: drive C: is mapped there and
// the current directory is there; ".." (which would climb out of it from
// the current directory) is blunted to "._" before the file is written.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "program/app/stats.h"
#include "program/app/summary_file.h"
#include "pc98/libc.h"
#include "pc98/dos_path.h"
#include "pc98/machine.h"
#include "tests/fuzz/fuzz_support.h"

namespace fs = std::filesystem;

namespace {

// What the first line's first word is, as its reader must see it (text
// mode drops CR; the first 255 characters of the line count; blanks, tabs,
// CR and LF separate; a NUL ends the line), and whether it fits the
// 256-byte buffer with "rukosa.dat" behind it.
bool expected_word(const std::string& bytes, std::string& word) {
  std::string line;
  for (char c : bytes) {
    if (c == '\r') continue;
    if (line.size() == 255) break;
    line.push_back(c);
    if (c == '\n') break;
  }
  const size_t nul = line.find('\0');
  if (nul != std::string::npos) line.resize(nul);
  auto sep = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  size_t i = 0;
  while (i < line.size() && sep(line[i])) ++i;
  size_t n = 0;
  while (i + n < line.size() && !sep(line[i + n])) ++n;
  word = line.substr(i, n);
  return n > 0 && n + 11 <= 256;
}

// Every regular file under dir, relative, with its bytes.
std::vector<std::pair<std::string, std::string>> files_under(const fs::path& dir) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files.emplace_back(fs::relative(e.path(), dir).string(), fuzz::read_file(e.path()));
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path root = fuzz::scratch_dir() / "export";
  fs::remove_all(root);
  fs::create_directories(root / "HOST" / "Sub");
  fs::create_directories(root / "run");
  fs::current_path(root / "run");

  // Blunt every ".." as the reader sees the text, that is with CR dropped
  // (".\r." reads as "..").
  std::string cfg(reinterpret_cast<const char*>(data), size);
  char seen = 0;
  for (char& c : cfg) {
    if (c == '\r') continue;
    if (c == '.' && seen == '.') c = '_';
    seen = c;
  }
  fuzz::write_file(root / "run" / "rukosa.cfg", cfg);
  fuzz::write_file(root / "HOST" / "rukosa.dat", "old\r\n");

  fuzz::transcript();  // attached before the reset
  pc98::machine_reset();
  pc98::map_drive('C', root.string());
  pc98::map_drive('A', (root / "HOST").string());
  stats = MonthlyStats{};
  stats.month = -32768;
  stats.prev_month = 7;
  stats.current = {123456, -1, 2147483647, 0, 3};
  stats.previous = {-2147483647 - 1, 40000, 5, 6, -7};
  const std::string body =
      "-32768\t月\r\n123456\t今月の電話料金\r\n-1\t　　　通話時間\r\n2147483647\t　　　課金\r\n"
      "0\t　　　ログイン回数\r\n3\t　　　早朝ログイン回数\r\n-2147483648\t先月の電話料金\r\n"
      "40000\t　　　通話時間\r\n5\t　　　課金\r\n6\t　　　ログイン回数\r\n-7\t　　　早朝ログイン回数\r\n";

  std::string word;
  const bool has_word = expected_word(cfg, word);
  // Where the file must be when the word names a directory that exists.
  std::optional<std::string> target;
  if (has_word) target = pc98::resolve_dos_path(word + "rukosa.dat");
  std::string target_rel;
  if (target) {
    std::error_code ec;
    const fs::path parent = fs::path(*target).parent_path();
    const fs::path where = fs::weakly_canonical(parent.empty() ? fs::path(".") : parent, ec);
    // (A name longer than the file system holds has no place: no file is made.)
    if (!ec && fs::is_directory(where)) {
      const fs::path rel = fs::relative(where / fs::path(*target).filename(), root, ec);
      if (!ec) target_rel = rel.lexically_normal().string();
    }
    // Outside the scratch directory cannot be (".." is blunted); checked
    // before the export runs, so that a gap in the blunting stops the run
    // before anything is written out there.
    FUZZ_CHECK(target_rel.empty() || *fs::path(target_rel).begin() != "..",
               "a path outside the scratch directory: " + *target);
  }

  const auto before = files_under(root);
  try {
    export_summary();
  } catch (const pc98::ProgramEnd&) {
    FUZZ_CHECK(false, "the export ended the program");
  } catch (const pc98::AssertionFailed&) {
    FUZZ_CHECK(false, "the export ended the program");
  }
  FUZZ_CHECK(fuzz::transcript().text().empty() && !fuzz::transcript().overflowed(),
             "something was printed");
  const auto after = files_under(root);

  for (const auto& [name, bytes] : after) {
    const std::string file_name = fs::path(name).filename().string();
    FUZZ_CHECK(!file_name.ends_with("rukosa.$$$"), "a temporary file is left: " + name);
    if (name == target_rel) {
      FUZZ_CHECK(bytes == body, "the summary file at " + name + " is not the eleven lines");
      continue;
    }
    bool unchanged = false;
    for (const auto& [old_name, old_bytes] : before)
      if (old_name == name) unchanged = old_bytes == bytes;
    FUZZ_CHECK(unchanged, "a file other than the summary changed or appeared: " + name +
                              " (word \"" + word + "\")");
  }
  // A word that gives a writable place must have given a file there: only a
  // name that cannot be created (a directory of that name) may leave none.
  if (!target_rel.empty() && !fs::is_directory(root / target_rel)) {
    bool found = false;
    for (const auto& entry : after) found = found || entry.first == target_rel;
    FUZZ_CHECK(found, "no summary file at " + target_rel + " (word \"" + word + "\")");
  }
  fs::current_path(fuzz::scratch_dir());
  return 0;
}
