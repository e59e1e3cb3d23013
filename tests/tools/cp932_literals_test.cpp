// The CP932 literal rewrite for compilers without a Shift-JIS execution
// character set: GCC gives the same object for a source compiled with
// -fexec-charset=CP932 and for its rewritten copy compiled without it; a
// character CP932 cannot hold stops the rewrite, naming its line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// This file's literals are Shift-JIS, as the program's are; the rewritten
// source is UTF-8.
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// A tool that does not end within a minute is killed (status 124 or 137).
int run(const std::string& command) {
  const int raw = std::system(("timeout -k 5 60 sh -c \"" + command + "\"").c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

class Cp932Literals : public ::testing::Test {
 protected:
  void SetUp() override {
  }

  // The tool on `in`, its copy at `out`, its message in err.
  int rewrite(const std::string& in, const std::string& out) {
    return run("'" + std::string(RUKOSA_BUILD_DIR) + "/tools/cp932_literals' '" + in + "' '" + out + "' 2> '" +
               root_ + "/err'");
  }
  std::string err() const { return read_file(root_ + "/err"); }

  test_support::ScratchDir scratch_{"rk98lit"};
  const std::string root_ = scratch_.str();
};

TEST_F(Cp932Literals, GccGivesTheSameObjectEitherWay) {
  // The same file name in two folders, so that nothing but the literals can differ.
  fs::create_directories(root_ + "/gcc");
  fs::create_directories(root_ + "/rewritten");
  fs::copy_file(std::string(TEST_SOURCE_DIR) + "/literals_fixture.txt", root_ + "/gcc/literals.cpp");
  ASSERT_EQ(rewrite(root_ + "/gcc/literals.cpp", root_ + "/rewritten/literals.cpp"), 0) << err();
  const std::string copy = read_file(root_ + "/rewritten/literals.cpp");
  EXPECT_EQ(copy.find(utf8(u8"\"電話")), std::string::npos);  // the literals hold escapes now
  EXPECT_NE(copy.find("\\223\\144\\230\\142"), std::string::npos);  // 電話: 93h 64h 98h 62h
  EXPECT_NE(copy.find(utf8(u8"A comment's 日本語")), std::string::npos);  // comments stay UTF-8
  EXPECT_NE(copy.find(utf8(u8"u8\"あ\\u3044\"")), std::string::npos);  // and prefixed literals
#ifndef RUKOSA_GXX
  GTEST_SKIP() << "no GCC to compare with";
#else
  const std::string flags = " -std=c++20 -O0 -g0 -w -c literals.cpp -o literals.o";
  const std::string gxx = RUKOSA_GXX;
  ASSERT_EQ(run("cd '" + root_ + "/gcc' && '" + gxx + "' -fexec-charset=CP932" + flags), 0);
  ASSERT_EQ(run("cd '" + root_ + "/rewritten' && '" + gxx + "'" + flags), 0);
  const std::string a = read_file(root_ + "/gcc/literals.o"), b = read_file(root_ + "/rewritten/literals.o");
  EXPECT_FALSE(a.empty());
  EXPECT_TRUE(a == b) << "the objects differ";
#endif
}

TEST_F(Cp932Literals, WhatCp932CannotHoldStopsTheRewrite) {
  struct Case {
    const char* source;
    const char* message;  // after "FILE:LINE: cp932_literals: "
  };
  const Case cases[] = {
      {"int a;\nconst char* s = \"price \xe2\x82\xac" "5\";\n", "2: cp932_literals: U+20AC has no CP932 encoding"},
      {"const char* s = \"\\U0001F600\";\n", "1: cp932_literals: U+1F600 has no CP932 encoding"},
      {"\n\nconst char c[] = R\"(\xc2\xa6)\";\n", "3: cp932_literals: U+00A6 has no CP932 encoding"},
      {"const char* s = \"\xff\";\n", "1: cp932_literals: the file is not UTF-8"},
      {"const char* s = \"open;\n", "1: cp932_literals: a literal is not closed on its line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const std::string in = root_ + "/bad.cpp", out = root_ + "/out/bad.cpp";
    std::ofstream(in, std::ios::binary) << c.source;
    EXPECT_EQ(rewrite(in, out), 1);
    EXPECT_EQ(err(), in + ":" + c.message + "\n");
    EXPECT_FALSE(fs::exists(out));
  }
  // Outside literals, and in prefixed ones, any character is left alone.
  const std::string in = root_ + "/good.cpp", out = root_ + "/out/good.cpp";
  const std::string good = "// \xe2\x82\xac in a comment\nconst char32_t* s = U\"\xf0\x9f\x98\x80\";\n";
  std::ofstream(in, std::ios::binary) << good;
  EXPECT_EQ(rewrite(in, out), 0) << err();
  EXPECT_EQ(read_file(out), good);
}

}  // namespace
