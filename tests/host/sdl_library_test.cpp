// Loading SDL2 at the window front end's start: the functions it resolves and
// what a missing library says.
#include "host/window/sdl_library.h"

#include <gtest/gtest.h>

namespace {

TEST(SdlLibrary, TheInstalledLibraryGivesEveryFunction) {
  host::SdlLibrary table;
  std::string error;
  ASSERT_TRUE(host::open_sdl_library(host::kSdlLibraryName, table, error)) << error;
  EXPECT_TRUE(error.empty());
#define RUKOSA_SDL_EXPECT(fn) EXPECT_NE(table.fn, nullptr) << "SDL_" #fn;
  RUKOSA_SDL_FUNCTIONS(RUKOSA_SDL_EXPECT)
#undef RUKOSA_SDL_EXPECT
  // The same functions the program would call directly.
  EXPECT_EQ(table.GetError, &SDL_GetError);
}

TEST(SdlLibrary, AMissingLibraryIsNamedInTheMessage) {
  host::SdlLibrary table;
  std::string error;
  EXPECT_FALSE(host::open_sdl_library("libRukosaNoSuchSDL-2.0.so.0", table, error));
  EXPECT_NE(error.find("--display=window cannot load SDL2 (libRukosaNoSuchSDL-2.0.so.0)"),
            std::string::npos)
      << error;
  EXPECT_EQ(table.Init, nullptr);
}

TEST(SdlLibrary, ALibraryWithoutSdlIsRefused) {
  host::SdlLibrary table;
  std::string error;
  EXPECT_FALSE(host::open_sdl_library("libm.so.6", table, error));
  EXPECT_NE(error.find("it has no SDL_SetHint"), std::string::npos) << error;
  EXPECT_EQ(table.SetHint, nullptr);
}

}  // namespace
