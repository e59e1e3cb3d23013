// The console tail: writes gathered into pieces of a few KiB, cut at the last
// screen clear, the oldest whole lines dropped beyond the limit.
#include "host/tty/console_tail.h"

#include <algorithm>

namespace host {
namespace {

// The console's screen clears: ESC[2J and ESC *.
constexpr std::string_view kClears[] = {"\x1b[2J", "\x1b*"};
constexpr size_t kSeam = 3;  // the longest clear but one byte
// Writes of one handle join the piece before up to about this size, so that
// dropping the oldest lines moves only a small piece's bytes.
constexpr size_t kPieceSize = 4096;

// Where the last clear in s ends, or npos.
size_t end_of_last_clear(std::string_view s) {
  size_t cut = std::string_view::npos;
  for (const std::string_view clear : kClears) {
    const size_t at = s.rfind(clear);
    if (at == std::string_view::npos) continue;
    if (cut == std::string_view::npos || at + clear.size() > cut) cut = at + clear.size();
  }
  return cut;
}

}  // namespace

void ConsoleTail::add(int handle, std::string_view bytes) {
  if (bytes.empty()) return;
  size_t cut = end_of_last_clear(bytes);
  const bool same_handle = handle == seam_handle_;
  if (cut == std::string_view::npos && same_handle && !seam_.empty()) {
    // A clear begun by the last bytes of the write before.
    std::string joined = seam_;
    joined.append(bytes.substr(0, std::min(bytes.size(), kSeam)));
    const size_t end = end_of_last_clear(joined);
    if (end != std::string_view::npos && end > seam_.size()) cut = end - seam_.size();
  }
  if (!same_handle) seam_.clear();
  seam_.append(bytes.substr(bytes.size() - std::min(bytes.size(), kSeam)));
  if (seam_.size() > kSeam) seam_.erase(0, seam_.size() - kSeam);
  seam_handle_ = handle;

  if (cut != std::string_view::npos) {
    // What the console showed before the clear is gone from the screen.
    pieces_.clear();
    bytes_ = 0;
    bytes.remove_prefix(cut);
    if (bytes.empty()) return;
  }
  if (!pieces_.empty() && pieces_.back().handle == handle &&
      pieces_.back().bytes.size() < kPieceSize) {
    pieces_.back().bytes.append(bytes);
  } else {
    pieces_.push_back(Piece{handle, std::string(bytes)});
  }
  bytes_ += bytes.size();
  trim();
}

// Beyond the limit the oldest lines go, whole: a line cut at the front is
// dropped to its end.
void ConsoleTail::trim() {
  bool mid_line = false;
  while (!pieces_.empty() && (bytes_ > kLimit || mid_line)) {
    std::string& first = pieces_.front().bytes;
    const size_t need = std::min(bytes_ > kLimit ? bytes_ - kLimit : 0, first.size());
    const size_t line_end = first.find('\n', need == 0 ? 0 : need - 1);
    if (line_end == std::string::npos) {
      mid_line = true;
      bytes_ -= first.size();
      pieces_.pop_front();
      continue;
    }
    mid_line = false;
    bytes_ -= line_end + 1;
    first.erase(0, line_end + 1);
    if (first.empty()) pieces_.pop_front();
  }
}

}  // namespace host
