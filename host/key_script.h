// Key scripts: the keys a front end types for the program, written as blank-
// separated tokens, and the screen dumps taken between them.
#pragma once
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// One step of a script: a key typed with the shift state held while it is
// pressed, or a dump of the screen taken when the program next waits for a key.
struct KeyStep {
  enum class Kind { kKey, kScreenText, kScreenPng };
  Kind kind = Kind::kKey;
  uint16_t code = 0;   // PC-98 key code (scan code high, character low)
  uint8_t shift = 0;   // pc98 shift-state bits
  std::string path;    // the host file a dump writes

  bool operator==(const KeyStep&) const = default;
};

// The steps of one token, in order (a character outside ASCII types each of
// its Shift-JIS bytes); nothing when the token is not one we know.
//   c            a single printable ASCII character, SHIFT held where the
//                keyboard needs it (upper-case letters, shifted symbols)
//   RET ESC UP DOWN LEFT RIGHT HELP BS DEL INS TAB SPACE HOME
//   C-x          x with CTRL held (letters and @ [ \ ] ^ _)
//   text:FILE    the text screen as UTF-8 into FILE
//   snap:FILE    the screen as a PNG into FILE
//   one non-ASCII UTF-8 character: its Shift-JIS bytes, one key each
std::optional<std::vector<KeyStep>> parse_key_token(std::string_view token);

// A whole script: tokens separated by blanks, tabs and line ends. On an
// unknown token, returns false and says which in error.
bool parse_key_script(std::string_view script, std::vector<KeyStep>& steps,
                      std::string& error);

// A script read as it is typed: its sources (script texts and files, in
// command-line order) are taken a token at a time, files read through a small
// buffer, so that a script of any length costs the same memory. check() reads
// a copy through once before the run; the run then reads it again. A file is
// opened once, when it is added (a regular file of at most 1 MiB, opened
// without blocking), and every copy reads that open file: what is put under
// its name later is never read.
class KeyScript {
 public:
  KeyScript() = default;
  KeyScript(std::vector<KeyStep> steps);  // steps already parsed
  KeyScript(std::initializer_list<KeyStep> steps) : ready_(steps) {}
  KeyScript(const KeyScript& other);      // reads on from where other is
  KeyScript& operator=(const KeyScript& other);
  KeyScript(KeyScript&&) noexcept = default;
  KeyScript& operator=(KeyScript&&) noexcept = default;

  void add_text(std::string script);
  void add_file(std::string host_path);

  // Every token of every source known, every file readable: else false,
  // with one line in error.
  bool check(std::string& error) const;

  // The next step (read ahead by one token when needed). A token that has
  // become unknown since check() (a file changed under the run) ends the
  // script there.
  bool empty();
  const KeyStep& front();  // only when not empty()
  void pop_front();
  size_t size() const;     // the steps left, counted on a copy

 private:
  struct OpenFile;
  struct Source {
    bool is_file;
    std::string text;  // the script, or the file's host path
    std::shared_ptr<const OpenFile> file;  // a file's descriptor, or why there is none
  };
  // Fills ready_ from the next token; false at the end or on an error.
  bool read_token(std::string* error);
  bool open_source(std::string* error);

  std::vector<Source> sources_;
  size_t source_ = 0;       // the source being read
  uint64_t consumed_ = 0;   // its bytes read so far
  std::unique_ptr<std::streambuf> in_;  // made on first need, at consumed_
  std::deque<KeyStep> ready_;
};

}  // namespace host
