// The lines front end: the screen's words out, lines of keys in.
#include "host/lines.h"

#include <utility>

#include "host/key_map.h"
#include "host/message_line.h"
#include "host/screen_dump.h"
#include "host/screen_words.h"
#include "pc98/machine.h"

namespace host {

LinesFrontEnd::LinesFrontEnd(std::string program_name, KeyScript script, std::FILE* in,
                             std::FILE* out, std::FILE* err)
    : program_name_(std::move(program_name)),
      script_(std::move(script)),
      in_(in),
      out_(out),
      err_(err) {}

bool LinesFrontEnd::start(std::string&) { return true; }

// Writes nothing if the screen is the one last shown.
void LinesFrontEnd::stop() { show_screen(); }

void LinesFrontEnd::warn(const std::string& message) { say_line(err_, program_name_, message); }

void LinesFrontEnd::show_screen() {
  const std::string words = screen_words();
  // shown_ starts empty, so a first screen without words is not written either.
  if (words == shown_) return;
  shown_ = words;
  std::fputs(words.c_str(), out_);
  std::fputs(kScreenEnd, out_);
  // Without the flush, a reader on a pipe could wait for a screen still held in the buffer while
  // the program waits for keys.
  std::fflush(out_);
}

void LinesFrontEnd::wait_for_key() {
  show_screen();
  for (;;) {
    // typed_ is reached only once the script is used up.
    const bool typed = type_scripted_key(script_) || type_scripted_key(typed_);
    // Runs before the return, since dumps may have been taken whether or not a key followed.
    for (const std::string& path : unsaid_dump_failures()) warn("cannot write " + path);
    if (typed) return;
    // A line of any length is read whole, a piece at a time.
    std::string line;
    char piece[256];
    bool got = false;
    while (std::fgets(piece, sizeof piece, in_) != nullptr) {
      got = true;
      line += piece;
      if (!line.empty() && line.back() == '\n') break;
    }
    // Only an end with no bytes at all counts; a last line without a line end is still used.
    if (!got) {
      warn("standard input ended while the program waits for a key");
      throw pc98::NobodyCanType{};
    }
    std::vector<KeyStep> steps;
    std::string error;
    // A line with one bad token is dropped whole, as its steps are still local: "a foo" types
    // nothing.
    if (!parse_key_script(line, steps, error)) {
      warn(error);
      continue;
    }
    // typed_ is used up by now, so nothing is overwritten. A blank line leaves it empty, and the
    // loop reads another.
    typed_.assign(steps.begin(), steps.end());
  }
}

std::unique_ptr<HostFrontEnd> make_lines_front_end(const FrontEndSettings& settings) {
  return std::make_unique<LinesFrontEnd>(settings.program_name, settings.keys, settings.in,
                                         settings.out, settings.err);
}

}  // namespace host
