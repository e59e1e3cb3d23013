// The window only where one can be seen: --display=window without a
// display, with a dead one, or with SDL's drivers that show nothing ends at
// once with one line and status 2; without --display and without a
// terminal the run is headless.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

class Display : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(std::string(TEST_SOURCE_DIR) + "/TELFEE.TEL", root_ + "/TELFEE.TEL");
  }

  e2e::ProcessResult run(std::vector<std::string> args,
                         std::vector<std::pair<std::string, std::string>> env) {
    e2e::ProcessRequest request;
    request.binary = std::string(RUKOSA_BUILD_DIR) + "/rukosa98p";
    request.argv0 = request.binary;
    request.args = std::move(args);
    request.cwd = root_;
    request.env = std::move(env);
    // SDL's failed start leaves the session bus library's memory behind; the
    // graphics libraries' own allocations are not this program's leaks.
    const char* asan = std::getenv("ASAN_OPTIONS");
    request.env.emplace_back("ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0");
    request.timeout_seconds = 20;
    return e2e::run_process(request);
  }
  test_support::ScratchDir scratch_{"rk98d"};
  const std::string root_ = scratch_.str();
};

TEST_F(Display, AWindowNoOneCanSeeIsRefused) {
  using Env = std::vector<std::pair<std::string, std::string>>;
  const Env cases[] = {
      {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}},
      {{"DISPLAY", ":97"}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}},  // nobody there
      {{"SDL_VIDEODRIVER", "offscreen"}},
      {{"SDL_VIDEODRIVER", "dummy"}},
  };
  for (const Env& env : cases) {
    SCOPED_TRACE(env[0].first + "=" + env[0].second);
    const e2e::ProcessResult r = run({"--display=window", "3"}, env);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("rukosa98p: --display=window cannot open a window: ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
}

TEST_F(Display, WithoutDisplayOptionOrTerminalTheRunIsHeadless) {
  const e2e::ProcessResult r =
      run({"--keys=ESC", "3"}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
