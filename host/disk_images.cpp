// Disk images named on the command line, opened and mapped before a run.
#include "host/disk_images.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "pc98/charset.h"
#include "pc98/disk_drive.h"
#include "pc98/disk_volume.h"
#include "pc98/host_text.h"

namespace host {
namespace {

namespace disk = pc98::disk;

// The names images usually have: such a file is taken as an image even when
// it is too damaged to be recognised by its contents.
constexpr const char* kImageExtensions[] = {".hdi", ".fdi", ".nhd", ".d88", ".d98", ".88d", ".hdm",
                                            ".img", ".ima", ".tfd", ".dup", ".xdf", ".2hd", ".thd"};

// The error_code overload keeps a missing or unreachable path from throwing; it simply counts as
// no regular file.
bool regular_file(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// When the absolute form cannot be had the path is returned as it came, so the result is usable
// but not certain to be absolute.
std::string absolute(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path a = std::filesystem::absolute(path, ec);
  return ec ? path : a.string();
}

// Only the last extension counts, in any letter case: "WORK.HDI" matches ".hdi", "work.hdi.bak"
// does not.
bool has_image_extension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* e : kImageExtensions)
    if (ext == e) return true;
  return false;
}

// Whether the file's contents are a disk image's: a container, a FAT boot
// sector at its start, or a PC-98 partition table.
bool looks_like_image(const std::string& path) {
  // A file that cannot be read answers false, and image_log_value then leaves it to be handled as
  // a call log.
  std::string why;
  auto bytes = disk::image_file(path, why);
  if (!bytes) return false;
  disk::Disk d;
  const disk::Problem p = disk::open_disk(bytes, d);
  // A fault found by open_disk counts as yes, so that a damaged image is reported by map_images
  // rather than taken for a call log.
  if (p || d.container != disk::Container::kRaw) return true;
  // A raw container has no header of its own to go by, so its contents must speak for it: first a
  // boot sector, then a partition table with at least one entry.
  uint8_t boot[64] = {};
  if (disk::read_disk(d, 0, sizeof boot, boot) && disk::looks_like_boot_sector(boot)) return true;
  std::vector<disk::Partition> parts;
  return !disk::read_partitions(d, parts) && !parts.empty();
}

// "FILE,N": the file and the partition number; partition 0 and the whole
// text when there is no ",N" after a regular file.
bool split_partition(const std::string& value, std::string& file, int& partition, std::string& error) {
  // The whole text is tried as a file first, so an image whose own name ends in ",1" is still
  // found. A result of true with error set means that the value is an image's but its number is
  // bad; file then still holds the whole text, and the caller must look at error before using the
  // result.
  file = value;
  partition = 0;
  if (regular_file(value)) return true;
  // The last comma divides, so the file name may hold others: "a,b.hdi,3" gives "a,b.hdi" and
  // partition 3.
  const size_t comma = value.rfind(',');
  if (comma == std::string::npos || !regular_file(value.substr(0, comma))) return false;
  const std::string number = value.substr(comma + 1);
  // The checks for an empty, long or non-digit text come before std::stoi, which would throw on
  // text it cannot convert or on a number too large. "0", "17" and "2x" are refused, "02" is taken
  // as 2.
  if (number.empty() || number.size() > 2 || !std::all_of(number.begin(), number.end(), ::isdigit) ||
      std::stoi(number) < 1 || std::stoi(number) > 16) {
    error = "the partition is a number from 1 to 16";
    return true;
  }
  file = value.substr(0, comma);
  partition = std::stoi(number);
  return true;
}

std::string utf8(const std::string& sjis) { return pc98::sjis_to_utf8(sjis); }

// The number is added only if c.partition is set as well, so c.partition also serves as a switch:
// partition 2 gives "a.hdi,2", but plain "a.hdi" when c.partition is 0.
std::string with_partition(const ImageChoice& c, int partition) {
  return c.shown + (partition > 0 && c.partition > 0 ? "," + std::to_string(partition) : "");
}

// There are two ways to fail, and callers check both: false with why set when the file cannot be
// read, true with problem set when it was read but no volume could be opened in it.
bool open_choice(const ImageChoice& c, int partition, std::shared_ptr<disk::Volume>& volume,
                 disk::Problem& problem, std::string& why) {
  auto bytes = disk::image_file(c.image, why);
  if (!bytes) return false;
  volume = std::make_shared<disk::Volume>();
  problem = disk::open_volume(bytes, partition, *volume);
  return true;
}

// The name is compared after case folding, and a directory of that name does not count.
bool is_log_name(const disk::FatEntry& e) { return !e.directory && pc98::sjis_fold_case(e.name) == "TELFEE.TEL"; }

}  // namespace

// The shown name is left without its ",N"; with_partition puts the number back where a message
// needs it.
std::optional<ImageChoice> image_drive_value(const std::string& value, std::string& error) {
  std::string file;
  int partition = 0;
  if (!split_partition(value, file, partition, error)) return std::nullopt;
  return ImageChoice{absolute(file), file, partition, ""};
}

std::optional<ImageChoice> image_log_value(const std::string& value, std::string& error) {
  if (regular_file(value)) {
    // The extension is asked first, so the contents are read only when the name does not settle
    // it.
    if (!has_image_extension(value) && !looks_like_image(value)) return std::nullopt;
    return ImageChoice{absolute(value), value, 0, ""};
  }
  // IMAGE[,N]:PATH, the path beginning with a separator.
  std::string front = value;
  std::string path;
  // Runs from the right, so that a colon inside the host path does not cut it short:
  // "x:/d.hdi,2:\LOG\A.TEL" gives the head "x:/d.hdi,2" and the path "\LOG\A.TEL". The index stops
  // at 1, which keeps value[i - 1] in range.
  for (size_t i = value.size(); i-- > 1;) {
    if (value[i - 1] == ':' && (value[i] == '\\' || value[i] == '/')) {
      const std::string head = value.substr(0, i - 1);
      std::string file;
      int partition = 0;
      std::string e;
      // A bad partition number also returns true here, and its message in e is dropped. The split
      // of front below meets the same number again and sets the caller's error.
      if (split_partition(head, file, partition, e)) {
        front = head;
        path = value.substr(i);
        break;
      }
    }
  }
  std::string file;
  int partition = 0;
  // If no path was split off, front is still the whole value and path stays empty, which makes
  // map_images search the volume for logs.
  if (!split_partition(front, file, partition, error)) return std::nullopt;
  return ImageChoice{absolute(file), file, partition, path};
}

std::string describe_problem(const std::string& shown, const disk::Problem& p) {
  const std::string a = std::to_string(p.a);
  const std::string b = std::to_string(p.b);
  const std::string where = utf8(p.where);
  std::string what;
  // The meaning of a and b changes with the fault, so each case must match the code that fills in
  // the Problem. There is no default: a fault without a case would give a line that ends after the
  // colon.
  switch (p.fault) {
    case disk::Fault::kNone: what = "no fault"; break;
    case disk::Fault::kUnreadable: what = "cannot be read (at byte " + a + ")"; break;
    case disk::Fault::kUnknownFormat:
      what = "not a disk image this program knows (HDI, FDI, NHD, D88, HDM, a raw PC-98 disk or a FAT volume)";
      break;
    case disk::Fault::kTruncated: what = "cut short: its header asks for " + a + " bytes, the file has " + b; break;
    case disk::Fault::kHeaderSizes:
      what = "its header lies about its sizes: " + a + " bytes of data, but " + b + " by its geometry";
      break;
    case disk::Fault::kBadGeometry:
      what = "its header gives an impossible geometry (" + a + "-byte sectors, " + b + " a track)";
      break;
    case disk::Fault::kTrackOutside: what = "its track table puts track " + a + " at byte " + b + ", outside the image"; break;
    case disk::Fault::kSectorOutside:
      what = "a sector of track " + a + " at byte " + b + " runs past the end of the image";
      break;
    case disk::Fault::kBadSectorHeader: what = "a sector header of track " + a + " is impossible (" + b + ")"; break;
    case disk::Fault::kNoPartition: what = "none of its " + a + " partitions holds a FAT volume"; break;
    case disk::Fault::kNoSuchPartition:
      // A b of 0 stands for a disk without a partition table; a = 5 and b = 2 read "it has no
      // partition 5 (it has 2 partitions)".
      what = "it has no partition " + a + " (it has " + (p.b == 0 ? std::string("no partition table") : b + " partitions") + ")";
      break;
    case disk::Fault::kAbsurdPartition:
      what = "partition table entry " + a + " lies over the table, ends before it starts or lies past the disk";
      break;
    case disk::Fault::kOverlappingPartitions: what = "partitions " + a + " and " + b + " overlap"; break;
    case disk::Fault::kBadBootSector: what = "no usable FAT boot sector at byte " + a; break;
    case disk::Fault::kUnsupportedFat: what = "its volume has " + a + " clusters, more than FAT16 holds (FAT32 is not read)"; break;
    case disk::Fault::kVolumePastEnd: what = "its volume needs " + a + " bytes but has " + b; break;
    case disk::Fault::kClusterOutOfRange:
      what = "damaged: the chain of " + where + " reaches cluster " + a + " (the clusters are 2 to " + b + ")";
      break;
    case disk::Fault::kChainLoops: what = "damaged: the chain of " + where + " loops at cluster " + a; break;
    case disk::Fault::kChainsCross: what = "damaged: " + where + " shares cluster " + a + " with another file"; break;
    case disk::Fault::kChainShort:
      // Here b is the size wanted and a the size present, the reverse of kTruncated.
      what = "damaged: " + where + " is " + b + " bytes long but its chain holds " + a;
      break;
    case disk::Fault::kDirectoryLoop: what = "damaged: the directory " + where + " contains itself"; break;
  }
  return shown + ": " + what;
}

// Drives are mapped first, in the order given, then the log is looked for. The first image that
// fails ends the work, and drives mapped before it are not unmapped here.
bool map_images(const std::vector<std::pair<char, ImageChoice>>& drives,
                const std::optional<ImageChoice>& log, const char* first_log_path, ImageMapping& out) {
  for (const auto& [letter, choice] : drives) {
    std::shared_ptr<disk::Volume> volume;
    disk::Problem problem;
    std::string why;
    if (!open_choice(choice, choice.partition, volume, problem, why)) {
      out.lines.push_back("cannot read " + choice.shown + ": " + why);
      return false;
    }
    if (problem) {
      out.lines.push_back(describe_problem(choice.shown, problem));
      return false;
    }
    pc98::map_image_drive(letter, volume);
    // Logs on the drives are only noted, for drive_log_hints; they do not replace the log the
    // program opens.
    for (const disk::FatEntry& e : volume->entries)
      if (is_log_name(e)) out.drive_logs.emplace_back(with_partition(choice, choice.partition), std::string(1, letter) + ":" + utf8(e.path));
  }
  if (!log) return true;
  const ImageChoice& c = *log;
  std::shared_ptr<disk::Volume> volume;
  disk::Problem problem;
  std::string why;
  if (!open_choice(c, c.partition, volume, problem, why)) {
    out.lines.push_back("cannot read " + c.shown + ": " + why);
    return false;
  }
  if (problem) {
    out.lines.push_back(describe_problem(c.shown, problem));
    return false;
  }
  if (!c.path.empty()) {
    const pc98::MachineText path = pc98::to_machine(c.path);
    // A path that has no exact machine form counts as not found, rather than being looked up under
    // an altered name. The test for a negative entry must stay first, since the entry is then used
    // as an index.
    const int entry = path.exact ? disk::find_entry(*volume, path.text) : -1;
    if (entry < 0 || volume->entries[static_cast<size_t>(entry)].directory) {
      out.lines.push_back(c.shown + " has no file " + c.path);
      return false;
    }
    pc98::map_image_file(first_log_path, volume, entry);
    return true;
  }
  // The logs of every FAT volume, unless a partition was named.
  struct Found {
    // Shares ownership, so a volume opened inside the partition loop lives on while one of its
    // logs is in the list.
    std::shared_ptr<disk::Volume> volume;
    int entry;
  };
  std::vector<Found> found;
  auto collect = [&](const std::shared_ptr<disk::Volume>& v) {
    for (size_t i = 0; i < v->entries.size(); ++i)
      if (is_log_name(v->entries[i])) found.push_back({v, static_cast<int>(i)});
  };
  collect(volume);
  // A partition number above 0 in the opened volume means that it came from a partition table, so
  // other partitions may hold logs too.
  const bool several_partitions = c.partition == 0 && volume->partition > 0;
  if (several_partitions) {
    // Covers the same range that split_partition accepts. The volume already collected is skipped,
    // or its logs would be counted twice; partitions that do not open are passed over without a
    // message.
    for (int n = 1; n <= 16; ++n) {
      if (n == volume->partition) continue;
      std::shared_ptr<disk::Volume> other;
      if (open_choice(c, n, other, problem, why) && !problem) collect(other);
    }
  }
  if (found.empty()) {
    out.lines.push_back(c.shown + " holds no TELFEE.TEL");
    return false;
  }
  // A single log is taken without asking, whichever partition it lies in.
  if (found.size() == 1) {
    pc98::map_image_file(first_log_path, found[0].volume, found[0].entry);
    return true;
  }
  // The volume opened first was collected first, so the list is put in partition order; the stable
  // sort keeps the directory order within each volume.
  std::stable_sort(found.begin(), found.end(),
                   [](const Found& x, const Found& y) { return x.volume->partition < y.volume->partition; });
  ImageChoice named = c;
  named.partition = several_partitions ? 1 : 0;  // each line names its partition when there are several
  bool more_than_one_volume = false;
  // Logs of one volume share the same pointer, so comparing each with the first is enough.
  for (const Found& f : found) more_than_one_volume |= f.volume != found[0].volume;
  out.lines.push_back(c.shown + " holds " + std::to_string(found.size()) +
                      " call logs; name one with --log=" + c.shown + (more_than_one_volume ? "[,N]" : "") + ":PATH");
  for (const Found& f : found) {
    const std::string head = more_than_one_volume ? with_partition(named, f.volume->partition) : c.shown;
    out.list.push_back(head + ":" + utf8(f.volume->entries[static_cast<size_t>(f.entry)].path));
  }
  return false;
}

std::vector<std::string> drive_log_hints(const std::string& program, const ImageMapping& mapped) {
  // Quoted for a shell: the paths hold backslashes, and a DOS name may hold a quote.
  auto quoted = [](const std::string& text) {
    std::string q = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
    // quote and opens it again: A'B becomes 'A'\''B'.
    for (char ch : text) q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return q + "'";
  };
  std::vector<std::string> lines;
  for (const auto& [image, log] : mapped.drive_logs) {
    // The directory part: "A:\NIFTY" for "A:\NIFTY\TELFEE.TEL", "A:\" at the root.
    std::string dir = log.substr(0, log.rfind('\\'));
    // A length of 2 means only "A:" is left, which in DOS names the drive's current directory, not
    // its root.
    if (dir.size() == 2) dir += "\\";
    // Dropping the drive letter gives the form image_log_value splits: "d.hdi,2" and
    // "A:\NIFTY\TELFEE.TEL" become "--log=d.hdi,2:\NIFTY\TELFEE.TEL".
    lines.push_back("drive " + log.substr(0, 2) + " (" + image + ") holds " + log + ": with TELFEE=" + quoted(dir) +
                    " in its environment " + program + " looks there, and " +
                    quoted("--log=" + image + ":" + log.substr(2)) + " takes it as the log");
  }
  return lines;
}

}  // namespace host
