// Which terminfo description the terminal front end runs with: TERM's own,
// or, where it is not installed (common over ssh: the local terminal's TERM
// names an entry the remote system lacks), that of the family TERM names.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The description names to try for a TERM whose own is not installed, best
// first; none for a TERM of no known family.
std::vector<const char*> fallback_terms(std::string_view term);

// The name to give newterm: empty for TERM's own; nothing when neither
// TERM's own nor one of its family's is installed.
std::optional<std::string> terminal_description();

}  // namespace host
