// Unpacking the zip and gzip archives gateways pack big answers in, bounded against
// archive bombs, every entry's CRC checked and its name made a safe relative path.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qp {

struct UnpackLimits {
  std::uint64_t max_total = std::uint64_t{256} << 20;  // bytes unpacked from one archive
  std::uint64_t ratio_free = std::uint64_t{1} << 20;   // unpacked bytes before the ratio counts
  std::uint64_t max_ratio = 100;                       // unpacked bytes per packed byte beyond that
  std::size_t max_entries = 10000;
  // The code page of names stored without the UTF-8 flag; 0: the DOS page beside the
  // system's (866 on a Cyrillic system, 437 elsewhere), as the archivers there write them.
  int name_code_page = 0;
};

enum class UnpackError { None, NotAnArchive, Damaged, Unsupported, TooBig, BadCrc };

struct UnpackedFile {
  std::string name;  // safe relative path with "/" between folders; a folder's ends in "/"
  std::string bytes;
};

// All the files, or none and the reason.
struct Unpacked {
  std::vector<UnpackedFile> files;
  UnpackError error = UnpackError::None;
  std::string message;  // for the error log
};

bool LooksLikeZip(std::string_view data);
bool LooksLikeGzip(std::string_view data);

Unpacked UnpackZip(std::string_view archive, const UnpackLimits& limits = {});
// default_name: the name of a member that carries none (the archive's name without ".gz").
Unpacked UnpackGzip(std::string_view data, std::string_view default_name, const UnpackLimits& limits = {});

// A name from an archive or a letter as a relative path that stays inside the folder it is
// saved in: "\" read as "/", no root, drive letter, "." or ".." parts, characters Windows
// refuses replaced by "_", device names prefixed with "_". "" when nothing is left; a
// trailing "/" is kept.
std::string SafeEntryName(std::string_view name);

}  // namespace qp
