// The machine's transcript for tests: what the program wrote to handles 1 and
// 2 since the last reset, kept in memory up to a bound.
#pragma once
#include <cstddef>
#include <string>

#include "pc98/libc_host.h"

namespace testing_support {

class TranscriptCapture : public pc98::libc::TranscriptSink {
 public:
  // More than this in one test is a test failure (and is not kept).
  static constexpr size_t kLimit = 1 << 20;

  TranscriptCapture();            // attaches itself
  ~TranscriptCapture() override;  // detaches itself
  TranscriptCapture(const TranscriptCapture&) = delete;
  TranscriptCapture& operator=(const TranscriptCapture&) = delete;

  void transcript_write(const char* bytes, size_t n) override;
  void transcript_restart() override { text_.clear(); }

  const std::string& text() const { return text_; }

 private:
  std::string text_;
  bool overflowed_ = false;
};

// The text of the capture attached now (a test failure when none is).
const std::string& transcript();

}  // namespace testing_support
