// Disk images on the command line: --drive=X:IMAGE[,N] maps a DOS drive to
// a volume of the image, --log=IMAGE[,N][:PATH] takes the call log from it;
// and the English line for what is wrong with an image.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pc98/disk_fault.h"

namespace host {

struct ImageChoice {
  std::string image;  // the host file, absolute
  std::string shown;  // as the person typed it
  int partition = 0;  // 0: the first FAT volume
  std::string path;   // --log: the DOS path in the image (UTF-8 as typed); empty: searched for
};

// A --drive value after "X:": a regular file, optionally followed by
// ",N" (a partition number), names an image. Nothing when value is not an
// image's; error set when it is one but the partition number is bad.
std::optional<ImageChoice> image_drive_value(const std::string& value, std::string& error);
// A --log value that names an image rather than a log: IMAGE, IMAGE,N,
// IMAGE:PATH or IMAGE,N:PATH, where IMAGE is a regular file that holds a
// disk image (by its contents, or by a name ending in an image's usual
// extension). Nothing when the value is a call log.
std::optional<ImageChoice> image_log_value(const std::string& value, std::string& error);

// What is wrong with an image, as one line: "IMAGE: what".
std::string describe_problem(const std::string& shown, const pc98::disk::Problem& problem);

// Before a run: the image drives mapped (pc98/disk_drive.h), and the log an
// image holds mapped in place of first_log_path. False when the run cannot
// go on; lines then holds what to say (stderr), and list what goes to
// standard output (the logs an image holds, when it holds several).
struct ImageMapping {
  std::vector<std::string> lines;
  std::vector<std::string> list;
  // The call logs on the mapped drives: the drive's image as typed, and
  // the log's DOS path with its drive ("A:\NIFTY\TELFEE.TEL", UTF-8).
  std::vector<std::pair<std::string, std::string>> drive_logs;
};
bool map_images(const std::vector<std::pair<char, ImageChoice>>& drives,
                const std::optional<ImageChoice>& log, const char* first_log_path, ImageMapping& out);

// After a run that found no log: where the mapped drives hold one, and how
// the program is pointed at it (program: its name as the person runs it).
std::vector<std::string> drive_log_hints(const std::string& program, const ImageMapping& mapped);

}  // namespace host
