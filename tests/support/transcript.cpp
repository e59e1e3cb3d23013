// The bounded transcript capture of the tests.
#include "tests/support/transcript.h"

#include <gtest/gtest.h>

namespace testing_support {

TranscriptCapture::TranscriptCapture() { pc98::libc::attach_transcript(this); }

TranscriptCapture::~TranscriptCapture() {
  if (pc98::libc::transcript_sink() == this) pc98::libc::attach_transcript(nullptr);
}

void TranscriptCapture::transcript_write(const char* bytes, size_t n) {
  // A write that would pass the limit is dropped whole, not cut. The failure is added once per
  // capture, because transcript_restart clears the text but not overflowed_.
  if (text_.size() + n > kLimit) {
    if (!overflowed_) ADD_FAILURE() << "the program wrote more than " << kLimit << " bytes";
    overflowed_ = true;
    return;
  }
  text_.append(bytes, n);
}

const std::string& transcript() {
  static const std::string none;
  // The cast gives null both when no sink is attached and when the sink is of another type.
  const auto* capture = dynamic_cast<const TranscriptCapture*>(pc98::libc::transcript_sink());
  if (capture == nullptr) {
    ADD_FAILURE() << "no transcript capture is attached";
    return none;
  }
  return capture->text();
}

}  // namespace testing_support
