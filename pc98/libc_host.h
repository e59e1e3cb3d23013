// The host's side of the program's C runtime: what the host sets before a
// run (the clock, the transcript), what it does at the end (the files
// closed, or removed from a signal handler) and the facts it tells a person
// afterwards. The program never includes this header.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pc98/libc.h"

namespace pc98::libc {

// The clock the program reads: fixed at t, or the host's again.
void set_fixed_clock(const LocalTime& t);
void use_host_clock();

// malloc fails after this many more successful calls (tests); -1: never.
void set_malloc_failure_after(int successful_calls);

// Every stream closed, as DOS closes a program's files when it ends: files
// written take their names.
void close_all_files();
// From a signal handler: the files still being written are removed.
void discard_unfinished_files();
// An abnormal end: the files still being written are removed; closing
// them later finishes nothing.
void abandon_files_being_written();

// What the runtime could not open for reading, kept for the host to tell a
// person (the program is only told that there is no such file).
struct FailedRead {
  std::string dos_path;   // as the program gave it (Shift-JIS)
  std::string host_path;  // empty when the DOS path names no host path
  bool exists = false;    // something is there, but it was refused
  std::string reason;
};
const std::vector<FailedRead>& failed_reads();
// What the program tried to write on a drive that is a disk image's volume
// (pc98/disk_drive.h): refused, for the image is only read.
struct RefusedWrite {
  std::string dos_path;  // as the program gave it (Shift-JIS)
  char drive = 'C';
};
const std::vector<RefusedWrite>& refused_writes();
bool opened_a_file_for_reading();
// The host path of the first file opened for reading in this run (the
// program's log, which it opens first); empty when none was.
const std::string& first_file_read();
// Shown the bytes of the first file opened for reading, each stretch its
// stream read from the host file (its offset and bytes, in the order read),
// once the program is done with it: when the stream reads the next, or is
// closed. Stretches may overlap or leave gaps; a file changed meanwhile
// shows what was read. So that the host can look at the program's log
// without reading it again. Null: nothing is shown.
class FirstReadWatch {
 public:
  virtual ~FirstReadWatch() = default;
  virtual void bytes_read(int64_t offset, const char* bytes, size_t n) = 0;
};
void watch_first_file_read(FirstReadWatch* watch);
// What the runtime could not write: a new file not made (its directory
// missing, unwritable or kept locked by another run), or not finished (a
// write or its rename failed; the old file stays). For the host to tell.
struct FailedWrite {
  std::string path;  // the host path, or the DOS path (UTF-8) where it names none
  std::string reason;
  bool dos_path = false;  // path is the DOS path
};
const std::vector<FailedWrite>& failed_writes();

// An environment value the program read that Shift-JIS cannot hold: the
// program got ? in place of what could not cross. In host text (UTF-8);
// each name and value once.
struct InexactEnvironmentValue {
  std::string name;
  std::string value;
};
const std::vector<InexactEnvironmentValue>& inexact_environment_values();

// The transcript: every byte written to handles 1 and 2, in order, as
// formatted (line ends are single 0Ah bytes). The runtime keeps none of it:
// each write goes to the attached sink as it is made, and nowhere while none
// is attached (the default). Like the front end, a sink stays attached across
// a machine reset, and is told of it.
class TranscriptSink {
 public:
  virtual ~TranscriptSink() = default;
  virtual void transcript_write(const char* bytes, size_t n) = 0;
  // The machine was reset: what follows is a new run's transcript.
  virtual void transcript_restart() {}
};
void attach_transcript(TranscriptSink* sink);  // null detaches
TranscriptSink* transcript_sink();

// Bytes written to DOS handle 1 or 2 by any path (the streams or the DOS
// write functions): to the transcript and to the front end, as given. The
// caller then hands them to the console device.
void record_console_output(int handle, const char* bytes, size_t n);

// Machine reset: close the files, restart the transcript, host clock, reseed.
void libc_reset();

}  // namespace pc98::libc
