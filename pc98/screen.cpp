// Screen composite (placeholder).
#include "pc98/screen.h"

namespace pc98 {
void render_screen_rgb(std::vector<uint8_t>& rgb, bool) { rgb.assign(kScreenWidth * kScreenHeight * 3, 0); }
bool write_screen_png(const std::string&) { return false; }
}  // namespace pc98
