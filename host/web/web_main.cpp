// The browser's entry: the page hands over the command line, one word a
// line, and gets the exit status when the run ends (the wait for keys, and
// for a block of a chosen file, returns to the browser's event loop in
// between).
#include <emscripten.h>

#include <string>
#include <vector>

#include "program/app/call_log.h"
#include "program/app/decimal.h"
#include "program/app/entry.h"
#include "host/front_ends_built.h"
#include "host/run.h"
#include "host/web/web_reads.h"

// The program's log layout and decimal reading, for the host's hints.
static const host::LogLayout kLogLayout{kRecordSize,  kCallMonth.column, kCallMonth.width,
                                        kFee.column,  kFee.width,
                                        static_cast<int32_t (*)(const char*, size_t)>(&decimal_value)};

extern "C" EMSCRIPTEN_KEEPALIVE int web_main(const char* words) {
  std::vector<std::string> argv_words{"/rukosa/" RUKOSA_PROGRAM_NAME};
  std::string word;
  for (const char* c = words; *c != '\0'; ++c) {
    if (*c == '\n') {
      argv_words.push_back(word);
      word.clear();
    } else {
      word += *c;
    }
  }
  if (!word.empty()) argv_words.push_back(word);
  std::vector<char*> argv;
  for (std::string& w : argv_words) argv.push_back(w.data());
  argv.push_back(nullptr);
  // The chosen files are read through the page, a block at a time.
  pc98::attach_file_reader(&host::page_file_reader());
  return host::host_main(static_cast<int>(argv_words.size()), argv.data(),
                         host::HostIdentity{RUKOSA_PROGRAM_NAME, RUKOSA_VERSION, first_log_path,
                                                    host::kFrontEndsBuilt, kLogLayout}, program_entry);
}
