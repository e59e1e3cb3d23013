// Scratch directories: mkdtemp to make, a walk that restores the owner's
// access before removing (a test may leave a directory unreadable).
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <stdexcept>
#include <system_error>
#include <vector>

namespace test_support {
namespace {

namespace fs = std::filesystem;

// The owner may read, write and enter every directory below dir (links are
// not followed), so that removing them cannot fail on a mode.
void open_up(const fs::path& dir) {
  std::error_code ec;
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_directory(ec) && !it->is_symlink(ec)) open_up(it->path());
}

}  // namespace

ScratchDir::ScratchDir(const std::string& label) {
  std::string pattern = "/tmp/" + label + "_XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) {
    ADD_FAILURE() << "no scratch directory " << pattern << " could be made";
    throw std::runtime_error("no scratch directory");
  }
  str_ = buffer.data();
  path_ = str_;
}

void ScratchDir::clear() const {
  open_up(path_);
  std::error_code ec;
  for (fs::directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code removed;
    fs::remove_all(it->path(), removed);
    if (removed) ADD_FAILURE() << it->path() << " could not be removed: " << removed.message();
  }
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
  if (!ec) return;
  open_up(path_);
  fs::remove_all(path_, ec);
  if (ec) ADD_FAILURE() << "the scratch directory " << str_ << " could not be removed: " << ec.message();
}

}  // namespace test_support
