// A directory of a test's own under /tmp, removed with all it holds when the
// test is done with it: CTest runs tests side by side, and other builds of
// the suite may run on the same machine, so no two share one.
#pragma once
#include <filesystem>
#include <string>

namespace test_support {

class ScratchDir {
 public:
  // /tmp/LABEL_XXXXXX, new and empty (mode 0700). When none can be made the
  // test fails and the constructor throws, so that nothing is written elsewhere.
  explicit ScratchDir(const std::string& label = "rk98");
  ~ScratchDir();  // removes it, whatever modes a test left inside
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // Removes everything in it, whatever its modes: it is as new.
  void clear() const;

  const std::filesystem::path& path() const { return path_; }
  const std::string& str() const { return str_; }
  // The path of name within it.
  std::string operator/(const std::string& name) const { return str_ + "/" + name; }

 private:
  std::filesystem::path path_;
  std::string str_;
};

}  // namespace test_support
