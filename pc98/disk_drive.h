// DOS drives that are volumes of disk images, read only: the drive map's
// second kind of drive (pc98/dos_path.h maps host directories). A path on
// such a drive names an entry of the volume's tree; nothing on it is ever
// written.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "pc98/disk_fat.h"

namespace pc98 {

// Drive letter (A-Z, either case) is the volume; mapping the letter to a
// host directory (map_drive) or clearing the map ends it.
void map_image_drive(char letter, std::shared_ptr<const disk::Volume> volume);
// Opening exactly dos_path (either separator, any case) opens this entry of
// the volume, wherever the DOS path points (as map_file does for host files).
void map_image_file(const std::string& dos_path, std::shared_ptr<const disk::Volume> volume, int entry);
void forget_image_drive(char letter);
void clear_image_drives();

// What a DOS path names on an image drive: the volume, and the entry (-1
// when there is no such file or directory). Nothing when the path's drive
// is not an image's (the current drive is C:).
struct ImagePlace {
  std::shared_ptr<const disk::Volume> volume;
  int entry = -1;
  char drive = 'C';
};
std::optional<ImagePlace> image_place(const std::string& dos_path);

}  // namespace pc98
