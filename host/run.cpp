// The host's run: parse the options, build the machine, attach the front end,
// call the program entry, give the display back and write the end files.
#include "host/run.h"

#include <unistd.h>

#include <climits>
#include <exception>
#include <new>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/exit_status.h"
#include "host/signals.h"
#include "host/file_notes.h"
#include "host/front_end.h"
#include "host/headless.h"
#include "host/key_script.h"
#include "host/options.h"
#include "host/message_line.h"
#include "host/out_of_memory.h"
#include "host/printable.h"
#include "host/restart_on_log.h"
#include "host/screen_dump.h"
#include "host/transcript_file.h"
#include "pc98/libc_host.h"
#include "pc98/dos_path.h"
#include "pc98/host_text.h"
#include "pc98/machine.h"

namespace host {
namespace {

// The path the program was started under. Started through PATH (no "/" in
// argv[0]) it is the executable's own path, as DOS hands a program its full
// path, so that the log beside the program is found.
std::string program_path(const char* argv0) {
  const std::string given = argv0 != nullptr ? argv0 : "";
  if (given.find('/') != std::string::npos) return given;
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return given;
  return std::string(buffer, static_cast<size_t>(n));
}

// A host text that reached the machine with ? in the place of what Shift-JIS
// cannot hold, said after the run.
std::string cannot_cross(const std::string& what) {
  return what + " cannot be written in Shift-JIS; the program sees ? in its place";
}

// Gives the display back, and ends the transcript, however the run is left.
struct StopOnLeave {
  HostFrontEnd* front_end;
  ~StopOnLeave() {
    pc98::attach_front_end(nullptr);
    pc98::libc::attach_transcript(nullptr);
    pc98::libc::watch_first_file_read(nullptr);
    if (front_end != nullptr) front_end->stop();
  }
};

}  // namespace

int host_main(int argc, char** argv, const HostIdentity& identity, ProgramEntry entry,
              HostStreams streams) {
  const std::string name = identity.program_name;
  auto say = [&](const std::string& line) {
    say_line(streams.err, name, line);
  };
  // Whether everything meant for standard output reached it (a full disk,
  // a pipe nobody reads while SIGPIPE is ignored); said when not.
  auto out_written = [&] {
    if (std::fflush(streams.out) == 0 && std::ferror(streams.out) == 0) return true;
    say("cannot write standard output");
    return false;
  };

  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
  const ParsedCommandLine parsed = parse_command_line(words);
  switch (parsed.action) {
    case ParsedCommandLine::Action::kHelp:
      std::fputs(usage_text(name).c_str(), streams.out);
      return out_written() ? exit_status::kSuccess : exit_status::kHostError;
    case ParsedCommandLine::Action::kVersion:
      std::fputs(version_text(name, identity.version).c_str(), streams.out);
      return out_written() ? exit_status::kSuccess : exit_status::kHostError;
    case ParsedCommandLine::Action::kError:
      say(parsed.error + "; try --help");
      return exit_status::kHostError;
    case ParsedCommandLine::Action::kRun:
      break;
  }
  const HostOptions& options = parsed.options;

  FrontEndSettings settings;
  settings.program_name = name;
  settings.options = &options;
  settings.out = streams.out;
  settings.err = streams.err;
  for (const KeySource& source : options.keys) {
    if (source.from_file) {
      settings.keys.add_file(source.text);
    } else {
      settings.keys.add_text(source.text);
    }
  }
  if (std::string error; !settings.keys.check(error)) {
    say(error);
    return exit_status::kHostError;
  }
  if (std::string error; !check_dump_targets({options.screen_text, options.snapshot}, settings.keys, error)) {
    say(error);
    return exit_status::kHostError;
  }

  const FrontEndMakers& built = identity.front_ends;
  auto make = [&](FrontEndMaker maker) {
    return maker != nullptr ? maker(settings) : std::unique_ptr<HostFrontEnd>();
  };
  std::unique_ptr<HostFrontEnd> front_end;
  switch (options.display) {
    case Display::kAutomatic:
      // In a browser the page is the display.
      front_end = make(built.web);
      if (!front_end && ::isatty(0) && ::isatty(1)) front_end = make(built.tty);
      if (!front_end) front_end = make_headless_front_end(settings);
      break;
    case Display::kHeadless:
      front_end = make_headless_front_end(settings);
      break;
    case Display::kLines:
      front_end = make_lines_front_end(settings);
      break;
    case Display::kTty:
    case Display::kWindow:
      front_end = make(options.display == Display::kTty ? built.tty : built.window);
      if (!front_end) {
        say(std::string("the ") + (options.display == Display::kTty ? "tty" : "window") +
            " display is not built into this program");
        return exit_status::kHostError;
      }
      break;
  }

  pc98::machine_reset(options.machine);
  char cwd_buffer[PATH_MAX];
  const std::string start_dir = ::getcwd(cwd_buffer, sizeof cwd_buffer) ? cwd_buffer : "";
  reset_screen_dumps(streams.out);
  for (const auto& [letter, dir] : options.drives) pc98::map_drive(letter, dir);
  ImageMapping mapped;  // the logs on image drives, for a run that finds none
  if (!options.image_drives.empty() || options.log_image) {
    if (options.log_image && identity.first_log_path == nullptr) {
      say("--log is not taken by this program");
      return exit_status::kHostError;
    }
    if (!map_images(options.image_drives, options.log_image,
                    options.log_image ? identity.first_log_path() : "", mapped)) {
      for (const std::string& line : mapped.lines) say(line);
      for (const std::string& line : mapped.list) std::fprintf(streams.out, "%s\n", line.c_str());
      out_written();
      return exit_status::kHostError;
    }
  }
  if (!options.log.empty()) {
    if (identity.first_log_path == nullptr) {
      say("--log is not taken by this program");
      return exit_status::kHostError;
    }
    pc98::map_file(identity.first_log_path(), options.log);
  }
  if (options.date) pc98::libc::set_fixed_clock(*options.date);

  std::vector<std::string> program_words;
  program_words.push_back(program_path(argc > 0 ? argv[0] : nullptr));
  program_words.insert(program_words.end(), options.program_words.begin(),
                       options.program_words.end());
  // The program's words cross to Shift-JIS, as it would get them on its
  // machine; what cannot cross is said after the run.
  std::vector<std::string> crossing_lines;
  for (size_t i = 0; i < program_words.size(); ++i) {
    const pc98::MachineText m = pc98::to_machine(program_words[i]);
    if (!m.exact)
      crossing_lines.push_back(
          cannot_cross((i == 0 ? "the program's path " : "the argument ") + program_words[i]));
    program_words[i] = m.text;
  }
  std::vector<char*> program_argv;
  for (std::string& w : program_words) program_argv.push_back(w.data());
  program_argv.push_back(nullptr);

  int status = 0;
  std::string late_message;  // said after the display is given back
  std::string log_given;     // a log given after the program found none
  TranscriptFile transcript;  // streamed while the program runs
  LogEndsSeen log_ends(identity.log_layout.record_size);  // for the hints after the run
  signals::install_ending_handlers();
  {
    std::string error;
    if (!front_end->start(error)) {
      front_end->stop();
      say(error);
      return exit_status::kHostError;
    }
    StopOnLeave leave{front_end.get()};
    if (!options.transcript.empty() && transcript.open(options.transcript))
      pc98::libc::attach_transcript(&transcript);
    pc98::attach_front_end(front_end.get());
    pc98::libc::watch_first_file_read(&log_ends);
    try {
      status = entry(static_cast<int>(program_words.size()), program_argv.data());
    } catch (const pc98::ProgramEnd& end) {
      status = end.status;
    } catch (const RunEnd& end) {
      status = end.status;
    } catch (const pc98::AssertionFailed&) {
      status = exit_status::kAbnormal;
    } catch (const pc98::NobodyCanType&) {
      status = exit_status::kNobodyCanType;
    } catch (const std::bad_alloc&) {
      pc98::libc::abandon_files_being_written();
      late_message = kOutOfMemory;
      status = exit_status::kAbnormal;
    } catch (const std::exception& e) {
      late_message = std::string("the program ended abnormally: ") + e.what();
      status = exit_status::kAbnormal;
    }
    // Not after the person closed the window or nobody could type.
    if (options.hold && status != exit_status::kSuccess && status != exit_status::kInterrupted &&
        status != exit_status::kNobodyCanType) {
      if (ended_for_want_of_a_log(status)) log_given = front_end->wait_for_log(status);
      else front_end->hold_after_end(status);
    }
  }
  if (!log_given.empty()) {
    pc98::libc::close_all_files();
    std::fflush(streams.out);
    std::fflush(streams.err);
    say(restart_on_log(argc, argv, log_given));
  }
  if (!late_message.empty()) say(late_message);
  pc98::libc::close_all_files();  // as DOS closes them when a program ends
  for (const std::string& line : crossing_lines) say(line);
  for (const auto& v : pc98::libc::inexact_environment_values())
    say(cannot_cross("the environment variable " + v.name + "=" + v.value));
  for (const std::string& line : file_notes(start_dir)) say(line);
  if (!pc98::libc::opened_a_file_for_reading() && !pc98::libc::failed_reads().empty())
    for (const std::string& line : drive_log_hints(name, mapped)) say(line);
  for (const std::string& line :
       log_hints_after_run(name, status, options.program_words, identity.log_layout, &log_ends))
    say(line);
  for (const std::string& line : front_end->hints()) say(line);

  if (!options.screen_text.empty())
    take_screen_dump(KeyStep::Kind::kScreenText, options.screen_text);
  if (!options.snapshot.empty()) take_screen_dump(KeyStep::Kind::kScreenPng, options.snapshot);
  for (const std::string& line : unsaid_dump_failures()) say(line);
  bool a_file_failed = a_dump_failed();
  if (!options.transcript.empty() && !transcript.ok()) {
    say("cannot write " + options.transcript);
    a_file_failed = true;
  }
  if (a_write_failed()) a_file_failed = true;
  if (!out_written()) a_file_failed = true;
  if (a_file_failed && status == exit_status::kSuccess) status = exit_status::kHostError;
  std::fflush(streams.err);
  return status;
}

}  // namespace host
