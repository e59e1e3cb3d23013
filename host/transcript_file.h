// The transcript asked for with --transcript: the program's console bytes
// streamed into a host file as they are written, so that a run ended part-way
// leaves everything written up to then.
#pragma once
#include <string>

#include "pc98/libc_host.h"

namespace host {

class TranscriptFile : public pc98::libc::TranscriptSink {
 public:
  TranscriptFile() = default;
  TranscriptFile(const TranscriptFile&) = delete;
  TranscriptFile& operator=(const TranscriptFile&) = delete;
  ~TranscriptFile() override;  // closes the file

  // Creates or empties the file: a regular file only, no link followed.
  // False when it cannot be had.
  bool open(const std::string& host_path);
  // Whether every byte so far reached the file.
  bool ok() const { return fd_ >= 0 && !failed_; }

  void transcript_write(const char* bytes, size_t n) override;

 private:
  int fd_ = -1;
  bool failed_ = false;
};

}  // namespace host
