// main: hand the process to the host with this edition's program entry.
#include "program/app/call_log.h"
#include "program/app/decimal.h"
#include "program/app/entry.h"
#include "host/front_ends_built.h"
#include "host/run.h"
#include "host/standard_descriptors.h"

// The program's log layout and decimal reading, for the host's hints.
static const host::LogLayout kLogLayout{kRecordSize,  kCallMonth.column, kCallMonth.width,
                                        kFee.column,  kFee.width,
                                        static_cast<int32_t (*)(const char*, size_t)>(&decimal_value)};

int main(int argc, char** argv) {
  host::hold_standard_descriptors();
  return host::host_main(argc, argv, host::HostIdentity{RUKOSA_PROGRAM_NAME, RUKOSA_VERSION, first_log_path,
                                                    host::kFrontEndsBuilt, kLogLayout},
                         program_entry);
}
