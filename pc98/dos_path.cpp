// DOS paths (placeholder).
#include "pc98/dos_path.h"

namespace pc98 {
void map_drive(char, const std::string&) {}
void clear_drive_map() {}
std::optional<std::string> resolve_dos_path(const std::string& p) { return p; }
}  // namespace pc98
