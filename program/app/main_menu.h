// The main menu and the screen frame around it: the screen run from the
// graphics start to its stop, the full-screen frame with the identification
// line, and the key prompt with which every report screen ends.
#pragma once

struct TextWindow;

// The full-screen frame, or null while it is closed or could not be made.
extern TextWindow* main_frame;

// Starts the graphics BIOS, shows the frame, the banner and the menu, and
// tears the screen down when the menu ends. Returns the status of the
// graphics BIOS stop (0 normally).
int run_main_menu();

// Opens main_frame over the whole screen and sets the graphics view port
// inside it. 0, or 1 when the window cannot be made (nothing is drawn).
int open_main_frame();

// Clears the graphics plane and closes main_frame: how a report screen
// takes the screen over. Does nothing to a frame that is not there.
void close_main_frame();

// The blinking key prompt: waits for one key, then clears the text screen.
// 0, or 1 when its box cannot be made.
int wait_any_key();

// The end of every report screen: the key prompt, then the frame and the
// banner again. The banner's status, which the menu takes as the handler's
// result.
int return_to_menu();
// The frame and the banner again, without the key prompt.
int reopen_menu_screen();

// The last entry of the menu: ends it.
int quit_menu(int selection);

// Forget the frame (tests, after a machine reset).
void main_menu_reset();
