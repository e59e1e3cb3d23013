// The host's lines about files the program could not open.
#include "host/file_notes.h"

#include <algorithm>

#include "pc98/charset.h"
#include "pc98/libc_host.h"

namespace host {
namespace {

// An absolute path, or one with no cwd to join, is shown unchanged. With cwd "/work", "./a.txt"
// becomes "/work/a.txt"; a cwd of "/" gets no second slash.
std::string shown_path(const std::string& host_path, const std::string& cwd) {
  if (host_path.empty() || host_path[0] == '/' || cwd.empty()) return host_path;
  std::string p = host_path;
  if (p.rfind("./", 0) == 0) p.erase(0, 2);
  return cwd + (cwd.back() == '/' ? "" : "/") + p;
}

// The directory part of a DOS path (Shift-JIS: a second byte 5Ch is no separator).
std::string directory_of(const std::string& dos_path) {
  // Holds the position just past the last separator, so the separator is kept: "B:\OUT\A.TXT"
  // gives "B:\OUT\", "B:A.TXT" gives "B:" and a bare name gives ".".
  size_t end = 0;
  for (size_t i = 0; i < dos_path.size(); ++i) {
    const auto c = static_cast<unsigned char>(dos_path[i]);
    if (pc98::sjis_is_lead(c)) {
      // Steps over the second byte unseen; a lead byte at the very end just ends the loop.
      ++i;
    } else if (c == '\\' || c == '/' || c == ':') {
      end = i + 1;
    }
  }
  return end == 0 ? std::string(".") : dos_path.substr(0, end);
}

std::string shown(const pc98::libc::FailedRead& r, const std::string& cwd) {
  if (r.host_path.empty()) return pc98::sjis_to_utf8(r.dos_path);
  return shown_path(r.host_path, cwd);
}

}  // namespace

std::vector<std::string> file_notes(const std::string& cwd) {
  std::vector<std::string> lines;
  const auto& failed = pc98::libc::failed_reads();
  bool any_there = false;
  for (const auto& r : failed) {
    // Files that were not there get no line of their own; they matter only for the summary of
    // places below.
    if (!r.exists) continue;
    any_there = true;
    lines.push_back("cannot read " + shown(r, cwd) + ": " + r.reason +
                    "; the program was told there is no such file");
  }
  for (const auto& w : pc98::libc::failed_writes())
    lines.push_back("cannot write " + (w.dos_path ? w.path : shown_path(w.path, cwd)) + ": " + w.reason);
  // Writes refused on an image drive, one line a directory (the program
  // may write a file under a passing name first).
  std::vector<std::string> directories;
  for (const auto& w : pc98::libc::refused_writes()) {
    const std::string dir = pc98::sjis_to_utf8(directory_of(w.dos_path));
    // Compares the converted text, so "B:\OUT\A.TMP" and "B:\OUT\A.TXT" share one line, in the
    // order first met.
    if (std::find(directories.begin(), directories.end(), dir) != directories.end()) continue;
    directories.push_back(dir);
    const std::string drive = std::string(1, w.drive) + ":";
    lines.push_back("nothing was written in " + dir + ": drive " + drive +
                    " is a disk image, which is only read; to write there, map a host directory to a "
                    "drive (for example --drive=B:DIR) and name that drive in place of " + drive);
  }
  // Once some file was opened for reading, a missing one is not mentioned, and a file that exists
  // but failed already has its line above.
  if (!any_there && !failed.empty() && !pc98::libc::opened_a_file_for_reading()) {
    std::string places;
    for (const auto& r : failed) places += (places.empty() ? "" : ", ") + shown(r, cwd);
    lines.push_back("no file found; looked for " + places);
  }
  return lines;
}

// Refused writes to image drives are kept in a list apart from the failed ones, so both must be
// asked.
bool a_write_failed() {
  return !pc98::libc::failed_writes().empty() || !pc98::libc::refused_writes().empty();
}

}  // namespace host
