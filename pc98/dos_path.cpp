// DOS paths on the host: drive letters mapped to host directories, both
// separators, and names matched without regard to case, as DOS matches them.
#include "pc98/dos_path.h"

#include "pc98/charset.h"
#include "pc98/disk_drive.h"
#include "pc98/host_text.h"

#include <dirent.h>
#include <sys/stat.h>

#include <array>
#include <utility>
#include <vector>

namespace pc98 {
namespace {

std::array<std::optional<std::string>, 26> g_drives;
std::vector<std::pair<std::string, std::string>> g_files;  // folded DOS path, host file

// The names of a path, split at "/" and at "\" (a "\" that is the second
// byte of a two-byte character is part of the name). Empty names are dropped.
std::vector<std::string> split_names(const std::string& path, size_t from, bool& trailing_sep) {
  std::vector<std::string> names;
  std::string name;
  trailing_sep = false;
  for (size_t i = from; i < path.size(); ++i) {
    const auto c = static_cast<unsigned char>(path[i]);
    if (sjis_is_lead(c) && i + 1 < path.size() && path[i + 1] != '/') {
      name.push_back(path[i]);
      name.push_back(path[++i]);
      trailing_sep = false;
      continue;
    }
    if (c == '\\' || c == '/') {
      if (!name.empty()) names.push_back(name);
      name.clear();
      trailing_sep = true;
      continue;
    }
    name.push_back(path[i]);
    trailing_sep = false;
  }
  if (!name.empty()) names.push_back(name);
  return names;
}

// A host (UTF-8) name with its ASCII letters in upper case: DOS matches
// names without regard to the case of one-byte letters, and no byte of a
// UTF-8 character is an ASCII letter.
std::string fold_ascii(const std::string& name) {
  std::string s = name;
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool exists(const std::string& path, bool want_dir) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  return !want_dir || S_ISDIR(st.st_mode);
}

// The entry of dir that the DOS name (in the host's UTF-8) names: the exact
// spelling when it exists, else the first (in byte order) that matches
// without regard to case.
std::optional<std::string> find_entry(const std::string& dir, const std::string& name,
                                      bool want_dir) {
  if (exists(join(dir, name), want_dir)) return name;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return std::nullopt;
  const std::string wanted = fold_ascii(name);
  std::optional<std::string> best;
  while (const dirent* e = ::readdir(d)) {
    const std::string entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    if (fold_ascii(entry) != wanted) continue;
    if (best && entry >= *best) continue;
    if (!exists(join(dir, entry), want_dir)) continue;
    best = entry;
  }
  ::closedir(d);
  return best;
}

}  // namespace

std::string dos_path_key(const std::string& dos_path) {
  std::string key;
  const std::string folded = sjis_fold_case(dos_path);
  for (size_t i = 0; i < folded.size(); ++i) {
    char c = folded[i];
    if (sjis_is_lead(static_cast<uint8_t>(c)) && i + 1 < folded.size()) {
      key.push_back(c);
      key.push_back(folded[++i]);
      continue;
    }
    if (c == '/') c = '\\';
    if (c == '\\' && !key.empty() && key.back() == '\\') continue;
    key.push_back(c);
  }
  return key;
}

void map_file(const std::string& dos_path, const std::string& host_path) {
  g_files.emplace_back(dos_path_key(dos_path), host_path);
}

void map_drive(char letter, const std::string& host_dir) {
  char up = letter;
  if (up >= 'a' && up <= 'z') up = static_cast<char>(up - 'a' + 'A');
  if (up < 'A' || up > 'Z') return;
  forget_image_drive(up);
  std::string dir = host_dir.empty() ? std::string(".") : host_dir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  g_drives[static_cast<size_t>(up - 'A')] = dir;
}

void clear_drive_map() {
  for (auto& d : g_drives) d.reset();
  g_files.clear();
  clear_image_drives();
}

std::optional<std::string> resolve_dos_path(const std::string& dos_path) {
  if (dos_path.empty()) return std::nullopt;
  if (!g_files.empty()) {
    const std::string key = dos_path_key(dos_path);
    for (const auto& [mapped, host_file] : g_files)
      if (mapped == key) return host_file;
  }
  if (image_place(dos_path)) return std::nullopt;  // an image's drive has no host path
  size_t from = 0;
  char drive = 'C';  // the current drive
  bool has_drive = false;
  if (dos_path.size() >= 2 && dos_path[1] == ':') {
    char d = dos_path[0];
    if (d >= 'a' && d <= 'z') d = static_cast<char>(d - 'a' + 'A');
    if (d < 'A' || d > 'Z') return std::nullopt;
    drive = d;
    has_drive = true;
    from = 2;
  }
  const std::optional<std::string>& mapped = g_drives[static_cast<size_t>(drive - 'A')];
  if (!mapped && drive != 'C') return std::nullopt;
  const std::string root = mapped ? *mapped : std::string("/");
  const bool absolute =
      from < dos_path.size() && (dos_path[from] == '\\' || dos_path[from] == '/');

  // Where the walk starts, and whether ".." may climb above it: the current
  // drive's current directory is the host's, another drive's is its root.
  std::string base;
  bool may_climb = false;
  if (absolute) {
    base = root;
  } else if (drive == 'C' || !has_drive) {
    base = "";
    may_climb = true;
  } else {
    base = root;
  }

  bool trailing_sep = false;
  const std::vector<std::string> names = split_names(dos_path, from, trailing_sep);
  std::vector<std::string> parts;  // host names below base; leading ".." when climbing
  auto here = [&] {
    std::string p = base;
    for (const auto& n : parts) p = join(p, n);
    return p;
  };
  for (size_t i = 0; i < names.size(); ++i) {
    // Each name crosses to the host's character set; one that has no exact
    // UTF-8 form, or holds a wildcard (as a character Shift-JIS could not
    // hold reaches the machine), names nothing.
    if (names[i].find_first_of("?*") != std::string::npos) return std::nullopt;
    const std::optional<std::string> host_name = to_host(names[i]);
    if (!host_name) return std::nullopt;
    const std::string& name = *host_name;
    const bool last = i + 1 == names.size() && !trailing_sep;
    if (name == ".") continue;
    if (name == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (may_climb) {
        parts.push_back("..");
      }
      continue;
    }
    const std::optional<std::string> found = find_entry(here(), name, !last);
    if (found) {
      parts.push_back(*found);
    } else if (last) {
      parts.push_back(name);  // a file to be created keeps its spelling
    } else {
      return std::nullopt;    // no such directory on the way
    }
  }
  std::string result = here();
  if (result.empty()) result = ".";
  if (!exists(result, false) && (names.empty() || names.back() == "." || names.back() == "..")) {
    return std::nullopt;
  }
  return result;
}

}  // namespace pc98
