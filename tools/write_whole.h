// The build tools' one way of writing a file: whole, into a temporary file of
// its own beside the target (parent folders made), renamed over it. A
// half-written file is never left where a build would read it.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace tools {

inline bool write_whole(const std::string& path, const std::string& text) {
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  const std::string temp = path + ".tmp." + std::to_string(getpid());
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (std::fclose(f) != 0 || !ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace tools
