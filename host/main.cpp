// main: hand the process to the host (placeholder).
#include "app/entry.h"

int main(int argc, char** argv) { return program_entry(argc, argv); }
