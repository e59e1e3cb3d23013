// Text screen dump (placeholder).
#include "pc98/screen_text.h"

namespace pc98 {
std::string screen_text_utf8() { return {}; }
CellText cell_text(int, int) { return CellText{" ", 1}; }
}  // namespace pc98
