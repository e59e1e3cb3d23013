// main: hand the process to the host with this edition's program entry.
#include "app/entry.h"
#include "host/run.h"

int main(int argc, char** argv) {
  return host::host_main(argc, argv, host::HostIdentity{RUKOSA_PROGRAM_NAME, RUKOSA_VERSION},
                         program_entry);
}
