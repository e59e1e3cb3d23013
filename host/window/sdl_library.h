// SDL2, loaded when the window front end starts rather than with the program,
// so that runs in a terminal or headless never load it and its libraries.
#pragma once
#include <SDL.h>

#include <string>

namespace host {

// The SDL functions the window front end calls, resolved from the library.
struct SdlLibrary {
#define RUKOSA_SDL_FUNCTIONS(X)                                                                  \
  X(SetHint) X(Init) X(Quit) X(GetError) X(GetDisplayUsableBounds) X(GetDisplayBounds)           \
  X(CreateWindow) X(DestroyWindow) X(SetWindowMinimumSize) X(SetWindowTitle) X(CreateRenderer)   \
  X(DestroyRenderer) X(CreateTexture) X(DestroyTexture) X(UpdateTexture) X(RenderSetLogicalSize) \
  X(RenderSetIntegerScale) X(SetRenderDrawColor) X(RenderClear) X(RenderCopy) X(RenderPresent)   \
  X(StartTextInput) X(StopTextInput) X(GetModState) X(PollEvent) X(WaitEvent) X(WaitEventTimeout) \
  X(SetWindowFullscreen) X(SetWindowSize) X(GetCurrentVideoDriver) X(ShowWindow) X(free)        \
  X(SetClipboardText)
#define RUKOSA_SDL_POINTER(name) decltype(&SDL_##name) name = nullptr;
  RUKOSA_SDL_FUNCTIONS(RUKOSA_SDL_POINTER)
#undef RUKOSA_SDL_POINTER
};

// The library's soname, as the dynamic loader finds it.
inline constexpr const char* kSdlLibraryName = "libSDL2-2.0.so.0";

// Open the library of that name and resolve every function into table.
// False, with the reason in error, when it cannot be opened or lacks one of
// them (the library is closed again). An opened library stays loaded.
bool open_sdl_library(const char* name, SdlLibrary& table, std::string& error);

// The library loaded into the table sdl() answers: once; later calls answer
// true at once. False with the reason, as open_sdl_library.
bool load_sdl(std::string& error);

// The resolved functions; only after load_sdl succeeded.
const SdlLibrary& sdl();

}  // namespace host
