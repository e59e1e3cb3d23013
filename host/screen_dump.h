// Writing the screen to host files: the text screen as UTF-8, the whole
// screen as a PNG. Shared by every front end's dumps and by main.
#pragma once
#include <string>

namespace host {

// False when the file cannot be written.
bool write_screen_text_file(const std::string& host_path);
bool write_screen_png_file(const std::string& host_path);
bool write_bytes_file(const std::string& host_path, const std::string& bytes);

}  // namespace host
