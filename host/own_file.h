// The host's own files (screen dumps, screenshots), written through the
// machine's new-file steps (pc98/host_file.h): never through a link or into
// a FIFO or a device, never half-written, and in turn with the program's
// writers of the same directory.
#pragma once
#include <string>

namespace host {

// Bytes written as a whole new file that replaces path. False, with the old
// file untouched, when it cannot be done.
bool write_whole(const std::string& path, const std::string& bytes);

// Bytes written as a new file under path only while no file, link or
// anything else has that name, so that another program's file (or another
// run's, taken a moment ago) is never replaced: kNameTaken leaves what is
// there and nothing of ours. For numbered files (screenshots).
enum class NewFile { kWritten, kNameTaken, kFailed };
NewFile write_new(const std::string& path, const std::string& bytes);

}  // namespace host
