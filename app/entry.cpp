// Program entry (placeholder).
#include "app/entry.h"

int program_entry(int, char**) { return 0; }
