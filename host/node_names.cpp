// Names node rewrote before the program saw them.
#include "host/node_names.h"

#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace host {
namespace {

// U+FFFD in UTF-8: what node puts where a name's bytes were no UTF-8.
constexpr std::string_view kReplacement = "\xef\xbf\xbd";

bool rewritten(std::string_view name) { return name.find(kReplacement) != std::string_view::npos; }

constexpr const char* kWhy = " holds bytes that are not UTF-8, which node cannot pass as they are; "
                             "use the installed program for it";

}  // namespace

std::string name_node_could_not_pass(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (rewritten(argv[i])) return std::string("the argument ") + argv[i] + kWhy;
  if (const char* telfee = std::getenv("TELFEE"); telfee != nullptr && rewritten(telfee))
    return std::string("TELFEE=") + telfee + kWhy;
  char cwd[PATH_MAX];
  if (::getcwd(cwd, sizeof cwd) != nullptr && rewritten(cwd))
    return std::string("the current directory ") + cwd + kWhy;
  if (argc > 0 && rewritten(argv[0])) return std::string("the program's path ") + argv[0] + kWhy;
  return "";
}

}  // namespace host
