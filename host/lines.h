// The lines front end, for screen readers and plain pipes: each screen, once
// the program waits on it, is written to standard output as its words
// (host/screen_words.h), and keys are read from standard input a line at a
// time, written as a key script is (host/key_script.h). Nothing else is drawn.
#pragma once
#include <cstdio>
#include <deque>
#include <string>

#include "host/front_end.h"
#include "host/key_script.h"

namespace host {

// Screens are written one after another, each ended by a line holding one
// form feed, so that a pipe can tell them apart.
constexpr char kScreenEnd[] = "\f\n";

class LinesFrontEnd : public HostFrontEnd {
 public:
  LinesFrontEnd(std::string program_name, KeyScript script, std::FILE* in, std::FILE* out,
                std::FILE* err);

  bool start(std::string& error) override;
  void stop() override;  // the last screen, when it changed
  // Writes the screen when it changed, then types the next key: the
  // script's (--keys) first, then those of the next line of standard input.
  // At the end of standard input the run ends as one nobody can type in.
  void wait_for_key() override;

 private:
  void show_screen();
  void warn(const std::string& message);

  std::string program_name_;
  KeyScript script_;
  std::deque<KeyStep> typed_;  // the rest of the last line read
  std::FILE* in_;
  std::FILE* out_;
  std::FILE* err_;
  std::string shown_;  // the screen last written
};

}  // namespace host
