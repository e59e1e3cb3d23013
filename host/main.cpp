// main: hand the process to the host with this edition's program entry.
#include <cstdio>
#include <new>
#include <string>

#include "program/app/call_log.h"
#include "program/app/decimal.h"
#include "program/app/entry.h"
#include "host/exit_status.h"
#include "host/front_ends_built.h"
#include "host/message_line.h"
#include "host/node_names.h"
#include "host/out_of_memory.h"
#include "host/run.h"
#include "host/standard_descriptors.h"

// The program's log layout and decimal reading, for the host's hints.
static const host::LogLayout kLogLayout{kRecordSize,  kCallMonth.column, kCallMonth.width,
                                        kFee.column,  kFee.width,
                                        static_cast<int32_t (*)(const char*, size_t)>(&decimal_value)};

int main(int argc, char** argv) {
  host::hold_standard_descriptors();
  if (!host::reserve_memory_for_the_end()) return host::end_out_of_memory(RUKOSA_PROGRAM_NAME);
#ifdef __EMSCRIPTEN__
  // The web build under node.
  if (const std::string line = host::name_node_could_not_pass(argc, argv); !line.empty()) {
    host::say_line(stderr, RUKOSA_PROGRAM_NAME, line);
    return host::exit_status::kHostError;
  }
#endif
  try {
    return host::host_main(argc, argv,
                           host::HostIdentity{RUKOSA_PROGRAM_NAME, RUKOSA_VERSION, first_log_path,
                                              host::kFrontEndsBuilt, kLogLayout},
                           program_entry);
  } catch (const std::bad_alloc&) {
    // Past the run's own catch (the host's last steps): said all the same.
    return host::end_out_of_memory(RUKOSA_PROGRAM_NAME);
  }
}
