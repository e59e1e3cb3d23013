// One run of the program under the host: options, machine, front end, the
// program entry, and the files written at the end.
#pragma once
#include <cstdio>

#include "host/front_end.h"
#include "host/log_hints.h"

namespace host {

struct HostIdentity {
  const char* program_name;  // "rukosa98" or "rukosa98p"
  const char* version;
  // The DOS path of the first place the program looks for its log, where
  // --log stands its file; null: the program takes no --log.
  const char* (*first_log_path)() = nullptr;
  // The front ends built into this program (host/front_end.h); headless is
  // always there.
  FrontEndMakers front_ends{};
  // How the program reads its log, for the host's hints after a run; no
  // decimal reading: no hints.
  LogLayout log_layout{};
};

// The program: its command line in (argv[0] the program path), its exit
// status out, or an end through pc98::ProgramEnd (or pc98::AssertionFailed).
using ProgramEntry = int (*)(int argc, char** argv);

struct HostStreams {
  std::FILE* out = stdout;
  std::FILE* err = stderr;
};

// The whole process: returns its exit status, the program's or one of the
// host's (host/exit_status.h).
int host_main(int argc, char** argv, const HostIdentity& identity, ProgramEntry entry,
              HostStreams streams = HostStreams{});

}  // namespace host
