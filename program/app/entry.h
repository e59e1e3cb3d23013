// The program entry: the command line in, the exit status out.
#pragma once

// argv[0] is the path the program was started under. Ends by returning the
// exit status or through the C runtime's exit.
int program_entry(int argc, char** argv);
