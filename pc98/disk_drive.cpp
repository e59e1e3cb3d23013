// Image drives and image files in the drive map.
#include "pc98/disk_drive.h"

#include "pc98/dos_path.h"

#include <array>
#include <utility>
#include <vector>

namespace pc98 {
namespace {

// Keeps two global tables, a volume for each drive letter and a list of single DOS paths bound to
// volume entries, and resolves paths against them. image_place tries the bound paths before the
// drive letter, so a binding wins over whatever its drive holds. Places handed out share ownership
// of the volume, so they stay usable after the drive is forgotten.
std::array<std::shared_ptr<const disk::Volume>, 26> g_image_drives;
struct ImageFile {
  std::string key;  // the DOS path as compared: folded, "\" the one separator
  std::shared_ptr<const disk::Volume> volume;
  int entry;
};
std::vector<ImageFile> g_image_files;

int drive_index(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
}

}  // namespace

void map_image_drive(char letter, std::shared_ptr<const disk::Volume> volume) {
  const int i = drive_index(letter);
  if (i >= 0) g_image_drives[static_cast<size_t>(i)] = std::move(volume);
}

void map_image_file(const std::string& dos_path, std::shared_ptr<const disk::Volume> volume, int entry) {
  g_image_files.push_back(ImageFile{dos_path_key(dos_path), std::move(volume), entry});
}

void forget_image_drive(char letter) {
  const int i = drive_index(letter);
  // Paths bound by map_image_file stay; clear_image_drives is what drops them.
  if (i >= 0) g_image_drives[static_cast<size_t>(i)].reset();
}

void clear_image_drives() {
  for (auto& d : g_image_drives) d.reset();
  g_image_files.clear();
}

std::optional<ImagePlace> image_place(const std::string& dos_path) {
  if (!g_image_files.empty()) {
    const std::string key = dos_path_key(dos_path);
    for (const ImageFile& f : g_image_files)
      if (f.key == key) return ImagePlace{f.volume, f.entry, 'C'};
  }
  char drive = 'C';
  size_t from = 0;
  if (dos_path.size() >= 2 && dos_path[1] == ':') {
    if (drive_index(dos_path[0]) < 0) return std::nullopt;
    drive = static_cast<char>('A' + drive_index(dos_path[0]));
    // "b:\X" searches drive B for "\X"; a path without a letter is searched whole on C.
    from = 2;
  }
  const auto& volume = g_image_drives[static_cast<size_t>(drive - 'A')];
  if (!volume) return std::nullopt;
  // The current directory of an image drive is its root.
  return ImagePlace{volume, disk::find_entry(*volume, dos_path.substr(from)), drive};
}

}  // namespace pc98
