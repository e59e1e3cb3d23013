// DOS paths on the host: both separators, case-insensitive names, drive
// letters mapped to host directories.
#pragma once
#include <optional>
#include <string>

namespace pc98 {

// Map drive letter (A-Z, either case) to a host directory. C: is the host
// root unless mapped; other drives open nothing until mapped. (A drive may
// be a disk image's volume instead: pc98/disk_drive.h.)
void map_drive(char letter, const std::string& host_dir);
void clear_drive_map();

// A DOS path in the form paths are compared: names in upper case, "\\" the
// one separator, no separator doubled.
std::string dos_path_key(const std::string& dos_path);

// A host file that stands in for one DOS path, whatever the host file's
// name: opening exactly that DOS path (either separator, any case) opens
// host_path. The drive map clears these too.
void map_file(const std::string& dos_path, const std::string& host_path);

// The host path of a DOS path: a mapped file's host file, else the walk below. Every existing component is matched
// case-insensitively; a last component that does not exist keeps its
// spelling (so that a file can be created). Nothing when the drive is
// unmapped or is an image's, or a directory on the way does not exist.
std::optional<std::string> resolve_dos_path(const std::string& dos_path);

}  // namespace pc98
