// The host's lines about files the program could not open.
#include "host/file_notes.h"

#include "pc98/charset.h"
#include "pc98/libc_host.h"

namespace host {
namespace {

std::string shown(const pc98::libc::FailedRead& r, const std::string& cwd) {
  if (r.host_path.empty()) return pc98::sjis_to_utf8(r.dos_path);
  if (r.host_path[0] == '/' || cwd.empty()) return r.host_path;
  std::string p = r.host_path;
  if (p.rfind("./", 0) == 0) p.erase(0, 2);
  return cwd + (cwd.back() == '/' ? "" : "/") + p;
}

}  // namespace

std::vector<std::string> file_notes(const std::string& cwd) {
  std::vector<std::string> lines;
  const auto& failed = pc98::libc::failed_reads();
  bool any_there = false;
  for (const auto& r : failed) {
    if (!r.exists) continue;
    any_there = true;
    lines.push_back("cannot read " + shown(r, cwd) + ": " + r.reason +
                    "; the program was told there is no such file");
  }
  if (!any_there && !failed.empty() && !pc98::libc::opened_a_file_for_reading()) {
    std::string places;
    for (const auto& r : failed) places += (places.empty() ? "" : ", ") + shown(r, cwd);
    lines.push_back("no file found; looked for " + places);
  }
  return lines;
}

}  // namespace host
