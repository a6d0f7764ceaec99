// Zip and gzip unpacking with zlib's inflate: a zip's central directory (or, when the end of
// the archive is lost, its local headers one after another), stored and deflated entries.
#include "organize/unpack.h"

#include <zlib.h>

#include <climits>
#include <cstring>
#include <new>

#include "base/scope_guard.h"
#include "base/text_codec.h"

namespace qp {
namespace {

// Four-byte record signatures of the zip format, compared against little-endian Field reads.
constexpr std::uint32_t kLocalSignature = 0x04034b50, kCentralSignature = 0x02014b50, kEndSignature = 0x06054b50,
                        kDescriptorSignature = 0x08074b50;
// Sizes of the fixed part of a local header, a central directory record and the end record; names,
// extras and comments follow them.
constexpr std::size_t kLocalSize = 30, kCentralSize = 46, kEndSize = 22;
constexpr unsigned kFlagEncrypted = 1, kFlagDescriptor = 8, kFlagUtf8 = 0x800;
constexpr unsigned kStored = 0, kDeflated = 8;
constexpr unsigned kHostUnix = 3;

// Fail throws this, and only Catching turns it into an Unpacked result. Every call that can fail
// must therefore run inside Catching.
struct Failure {
  UnpackError error;
  std::string message;
};

[[noreturn]] void Fail(UnpackError error, std::string message) { throw Failure{error, std::move(message)}; }

// A little-endian field; out of range reads as a damaged archive.
std::uint32_t Field(std::string_view data, std::size_t at, int bytes) {
  // The check subtracts rather than adding at + bytes, so a huge offset read from the archive
  // cannot wrap past the test.
  if (at > data.size() || data.size() - at < static_cast<std::size_t>(bytes)) Fail(UnpackError::Damaged, "the archive is cut short");
  std::uint32_t value = 0;
  // Bytes are read from the last one down, so 0x34 followed by 0x12 reads as 0x1234.
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(data[at + i]);
  return value;
}

// What may still be unpacked: the total and, beyond the first bytes, the ratio to what came in
// the letter, so that a small archive cannot fill the disk.
class Budget {
 public:
  // An empty input counts as one packed byte, so the ratio limit below is never zero times zero.
  Budget(const UnpackLimits& limits, std::size_t packed) : limits_(limits), packed_(packed == 0 ? 1 : packed) {}
  void Spend(std::uint64_t bytes) {
    used_ += bytes;
    if (used_ > limits_.max_total) Fail(UnpackError::TooBig, "unpacks to more than " + std::to_string(limits_.max_total) + " bytes");
    // The ratio only counts past ratio_free, and a max_ratio of 0 turns it off. The division test
    // skips the check when packed_ * max_ratio would overflow. With the defaults, 50 KiB packed
    // may unpack to 5,120,000 bytes.
    if (used_ > limits_.ratio_free && limits_.max_ratio != 0 && packed_ <= UINT64_MAX / limits_.max_ratio &&
        used_ > packed_ * limits_.max_ratio) {
      Fail(UnpackError::TooBig, "unpacks to more than " + std::to_string(limits_.max_ratio) + " times its own size");
    }
  }

 private:
  const UnpackLimits& limits_;
  std::uint64_t packed_;
  std::uint64_t used_ = 0;
};

// Inflates one stream at the start of in (raw deflate or gzip, by window_bits) onto out;
// returns how many bytes of in it took.
std::size_t Inflate(std::string_view in, int window_bits, Budget& budget, std::string& out, gz_header* header = nullptr) {
  // Raw deflate takes negative window bits, and gzip takes 16 + MAX_WBITS.
  z_stream z{};
  if (inflateInit2(&z, window_bits) != Z_OK) Fail(UnpackError::Damaged, "inflate could not start");
  // inflateEnd runs on every way out, including the throws from Fail and Budget::Spend.
  ScopeExit end([&z] { inflateEnd(&z); });
  if (header) inflateGetHeader(&z, header);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  // avail_in is a uInt, so the input offered is capped at UINT_MAX bytes.
  z.avail_in = static_cast<uInt>(in.size() > UINT_MAX ? UINT_MAX : in.size());
  constexpr uInt kChunk = 64 * 1024;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    const std::size_t before = out.size();
    // out grows one 64 KiB chunk at a time and is trimmed to what inflate wrote. Spending after
    // each chunk stops an archive bomb within one chunk of its limit.
    out.resize(before + kChunk);
    z.next_out = reinterpret_cast<Bytef*>(&out[before]);
    z.avail_out = kChunk;
    rc = inflate(&z, Z_NO_FLUSH);
    out.resize(before + (kChunk - z.avail_out));
    budget.Spend(kChunk - z.avail_out);
    // A data error whose zlib message mentions the check value is reported as a CRC failure rather
    // than as damage.
    if (rc == Z_DATA_ERROR && z.msg && std::strstr(z.msg, "check")) Fail(UnpackError::BadCrc, z.msg);
    // Z_BUF_ERROR means inflate could make no progress: the input ended before the stream did.
    if (rc == Z_BUF_ERROR) Fail(UnpackError::Damaged, "the packed data is cut short");
    if (rc != Z_OK && rc != Z_STREAM_END) Fail(UnpackError::Damaged, z.msg ? z.msg : "the packed data is damaged");
  }
  // The bytes consumed let the caller find what follows the stream, such as a data descriptor or
  // the next gzip member.
  return in.size() - z.avail_in;
}

// crc32 takes a uInt length, so longer input is fed in pieces of UINT_MAX / 2 bytes.
std::uint32_t Crc32(std::string_view bytes) {
  uLong crc = crc32(0, nullptr, 0);
  for (std::size_t at = 0; at < bytes.size(); at += UINT_MAX / 2) {
    const std::size_t n = std::min<std::size_t>(bytes.size() - at, UINT_MAX / 2);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + at), static_cast<uInt>(n));
  }
  return static_cast<std::uint32_t>(crc);
}

// Filled from a central directory record or, without one, from a local header. data_at is the
// offset of the packed data.
struct ZipEntry {
  std::string raw_name;
  unsigned flags = 0, method = 0, host = 0;
  std::uint32_t crc = 0, packed = 0, size = 0;
  std::size_t data_at = 0;
};

// The offset of a local header's data; its name and flags fill entry when it came without
// the central directory.
std::size_t ReadLocalHeader(std::string_view zip, std::size_t at, ZipEntry* entry) {
  // The data starts after the local header's own name and extra lengths. These can differ from the
  // central record's, so an 8-byte name and a 24-byte extra put it at at + 62.
  if (Field(zip, at, 4) != kLocalSignature) Fail(UnpackError::Damaged, "a local header is missing");
  const std::size_t name_size = Field(zip, at + 26, 2), extra_size = Field(zip, at + 28, 2);
  const std::size_t data_at = at + kLocalSize + name_size + extra_size;
  if (data_at > zip.size()) Fail(UnpackError::Damaged, "the archive is cut short");
  if (entry) {
    entry->flags = Field(zip, at + 6, 2);
    entry->method = Field(zip, at + 8, 2);
    entry->crc = Field(zip, at + 14, 4);
    entry->packed = Field(zip, at + 18, 4);
    entry->size = Field(zip, at + 22, 4);
    entry->raw_name = std::string(zip.substr(at + kLocalSize, name_size));
    entry->data_at = data_at;
  }
  return data_at;
}

// Names count as UTF-8 when the flag says so, or when a Unix host wrote a name that sanitizing
// leaves unchanged. Other names use the configured page, else 866 beside a 1251 system and 437
// elsewhere; an unknown page falls back to sanitizing.
std::string EntryName(const ZipEntry& entry, const UnpackLimits& limits) {
  const bool utf8 = (entry.flags & kFlagUtf8) || (entry.host == kHostUnix && SanitizeUtf8(entry.raw_name) == entry.raw_name);
  if (utf8) return SafeEntryName(SanitizeUtf8(entry.raw_name));
  const int page = limits.name_code_page ? limits.name_code_page : SystemCodec().Number() == 1251 ? 866 : 437;
  const TextCodec* codec = CodecByNumber(page);
  return SafeEntryName(codec ? codec->Decode(entry.raw_name) : SanitizeUtf8(entry.raw_name));
}

std::string EntryBytes(std::string_view zip, const ZipEntry& entry, Budget& budget) {
  if (entry.flags & kFlagEncrypted) Fail(UnpackError::Unsupported, "the archive is encrypted");
  if (entry.data_at > zip.size() || zip.size() - entry.data_at < entry.packed) Fail(UnpackError::Damaged, "the archive is cut short");
  const std::string_view packed = zip.substr(entry.data_at, entry.packed);
  std::string bytes;
  if (entry.method == kStored) {
    budget.Spend(packed.size());
    bytes = std::string(packed);
  } else if (entry.method == kDeflated) {
    // The reservation is capped at four times the packed size, so a recorded size cannot force a
    // large allocation before any data is inflated.
    bytes.reserve(std::min<std::size_t>(entry.size, packed.size() * 4));
    Inflate(packed, -MAX_WBITS, budget, bytes);
  } else {
    Fail(UnpackError::Unsupported, "compression method " + std::to_string(entry.method));
  }
  // The unpacked bytes must match both the recorded size and the recorded CRC-32, whichever header
  // they came from.
  if (bytes.size() != entry.size) Fail(UnpackError::Damaged, "an entry's size differs from the one recorded");
  if (Crc32(bytes) != entry.crc) Fail(UnpackError::BadCrc, "an entry's CRC-32 differs from the one recorded");
  return bytes;
}

void AddEntry(std::string_view zip, const ZipEntry& entry, const UnpackLimits& limits, Budget& budget, Unpacked& out) {
  // The entry limit is checked before any bytes are read.
  if (out.files.size() >= limits.max_entries) Fail(UnpackError::TooBig, "more than " + std::to_string(limits.max_entries) + " entries");
  std::string name = EntryName(entry, limits);
  std::string bytes = EntryBytes(zip, entry, budget);
  // An entry whose name sanitizes to nothing is still read, budgeted and CRC-checked, then
  // dropped.
  if (name.empty()) return;
  // A name ending in "/" that has content loses the slash and is saved as a file.
  if (name.back() == '/' && !bytes.empty()) name.pop_back();
  out.files.push_back({std::move(name), std::move(bytes)});
}

// The end record's offset, searched back over a comment of up to 64 KiB.
std::size_t FindEnd(std::string_view zip) {
  if (zip.size() < kEndSize) return std::string_view::npos;
  // A zip comment is at most 0xFFFF bytes, so the end record starts no earlier than that before
  // the last possible place.
  const std::size_t last = zip.size() - kEndSize, first = last > 0xFFFF ? last - 0xFFFF : 0;
  // The loop runs from last down to first inclusive. A signature counts only when the comment
  // length it records fits inside the data.
  for (std::size_t at = last + 1; at-- > first;) {
    if (Field(zip, at, 4) == kEndSignature && at + kEndSize + Field(zip, at + 20, 2) <= zip.size()) return at;
  }
  return std::string_view::npos;
}

void ReadCentralDirectory(std::string_view zip, std::size_t end, const UnpackLimits& limits, Budget& budget, Unpacked& out) {
  const std::size_t count = Field(zip, end + 10, 2);
  std::size_t at = Field(zip, end + 16, 4);
  // All-ones counts and offsets mark a ZIP64 archive, whose records this reader does not follow.
  if (count == 0xFFFF || at == 0xFFFFFFFF) Fail(UnpackError::Unsupported, "ZIP64 archives are not read");
  for (std::size_t i = 0; i < count; ++i) {
    if (Field(zip, at, 4) != kCentralSignature) Fail(UnpackError::Damaged, "the central directory is damaged");
    ZipEntry entry;
    entry.host = Field(zip, at + 5, 1);
    entry.flags = Field(zip, at + 8, 2);
    entry.method = Field(zip, at + 10, 2);
    entry.crc = Field(zip, at + 16, 4);
    entry.packed = Field(zip, at + 20, 4);
    entry.size = Field(zip, at + 24, 4);
    const std::size_t name_size = Field(zip, at + 28, 2), extra_size = Field(zip, at + 30, 2), comment_size = Field(zip, at + 32, 2);
    if (entry.packed == 0xFFFFFFFF || entry.size == 0xFFFFFFFF) Fail(UnpackError::Unsupported, "ZIP64 archives are not read");
    // std::min keeps substr from throwing when the record's fixed part reaches the end of the
    // data.
    entry.raw_name = std::string(zip.substr(std::min(zip.size(), at + kCentralSize), name_size));
    // The data offset comes from the local header, because its extra field may differ in length
    // from the central one.
    entry.data_at = ReadLocalHeader(zip, Field(zip, at + 42, 4), nullptr);
    AddEntry(zip, entry, limits, budget, out);
    // The next record follows this one's name, extra field and comment.
    at += kCentralSize + name_size + extra_size + comment_size;
  }
}

// Without the central directory: each local header in turn, an entry written as a stream
// (sizes and CRC in a descriptor after its data) inflated to find where it ends.
void ReadLocalHeaders(std::string_view zip, const UnpackLimits& limits, Budget& budget, Unpacked& out) {
  std::size_t at = 0;
  while (at + 4 <= zip.size() && Field(zip, at, 4) == kLocalSignature) {
    ZipEntry entry;
    ReadLocalHeader(zip, at, &entry);
    if (!(entry.flags & kFlagDescriptor)) {
      AddEntry(zip, entry, limits, budget, out);
      // Without a descriptor the sizes are in the header, and the next header follows the packed
      // data.
      at = entry.data_at + entry.packed;
      continue;
    }
    // A stored entry has no end marker, so when its size is given only after the data there is
    // nothing to find that end by.
    if (entry.method != kDeflated) Fail(UnpackError::Unsupported, "a stored entry of unknown size");
    std::string scratch;
    // This separate budget only measures where the stream ends. The bytes are inflated again in
    // AddEntry against the archive's real budget.
    Budget measure(limits, zip.size());
    std::size_t descriptor = entry.data_at + Inflate(zip.substr(entry.data_at), -MAX_WBITS, measure, scratch);
    // The descriptor's signature is optional; the CRC and both sizes follow with or without it, 12
    // bytes in all.
    if (Field(zip, descriptor, 4) == kDescriptorSignature) descriptor += 4;
    entry.crc = Field(zip, descriptor, 4);
    entry.packed = Field(zip, descriptor + 4, 4);
    entry.size = Field(zip, descriptor + 8, 4);
    AddEntry(zip, entry, limits, budget, out);
    at = descriptor + 12;
  }
  // NotAnArchive is reported only when not even the first local header was read.
  if (out.files.empty() && at == 0) Fail(UnpackError::NotAnArchive, "not a zip archive");
}

template <typename Step>
Unpacked Catching(Step step) {
  Unpacked result;
  try {
    step(result);
  } catch (const Failure& failure) {
    result.files.clear();
    result.error = failure.error;
    result.message = failure.message;
  } catch (const std::bad_alloc&) {
    result.files.clear();
    result.error = UnpackError::TooBig;
    result.message = "out of memory";
  }
  return result;
}

// Windows' reserved device names, whatever extension follows.
bool IsDeviceName(std::string_view part) {
  // The stem before the first dot is compared without case, so "CON.txt" and "com1.log" both
  // match.
  const std::string stem = FoldCase(part.substr(0, part.find('.')));
  for (const char* device : {"con", "prn", "aux", "nul"}) {
    if (stem == device) return true;
  }
  return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) && stem[3] >= '1' && stem[3] <= '9';
}

std::string SafePart(std::string_view part) {
  std::string out;
  // Control characters and the characters <>:"|?* become "_".
  for (char c : part) out += static_cast<unsigned char>(c) < 0x20 || std::strchr("<>:\"|?*", c) ? '_' : c;
  // Windows drops trailing dots and spaces, so ". ." or "..." would name the folder above.
  while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
  // "nul" becomes "_nul", and so does "NUL.txt", as "_NUL.txt".
  if (!out.empty() && IsDeviceName(out)) out.insert(0, "_");
  return out;
}

}  // namespace

// A zip begins with a local header or, when empty, with its end record.
bool LooksLikeZip(std::string_view data) { return data.starts_with("PK\x03\x04") || data.starts_with("PK\x05\x06"); }

bool LooksLikeGzip(std::string_view data) { return data.starts_with("\x1F\x8B"); }

// The central directory is read when an end record is found; otherwise the local headers are
// walked from the start.
Unpacked UnpackZip(std::string_view archive, const UnpackLimits& limits) {
  return Catching([&](Unpacked& out) {
    if (!LooksLikeZip(archive)) Fail(UnpackError::NotAnArchive, "not a zip archive");
    Budget budget(limits, archive.size());
    const std::size_t end = FindEnd(archive);
    if (end != std::string_view::npos) {
      ReadCentralDirectory(archive, end, limits, budget, out);
    } else {
      ReadLocalHeaders(archive, limits, budget, out);
    }
  });
}

Unpacked UnpackGzip(std::string_view data, std::string_view default_name, const UnpackLimits& limits) {
  return Catching([&](Unpacked& out) {
    if (!LooksLikeGzip(data)) Fail(UnpackError::NotAnArchive, "not a gzip file");
    Budget budget(limits, data.size());
    // The buffer is zero-filled and name_max leaves its last byte unused, so the name stays
    // terminated even when zlib cuts it short.
    char stored_name[256] = {};
    gz_header header{};
    header.name = reinterpret_cast<Bytef*>(stored_name);
    header.name_max = sizeof stored_name - 1;
    std::string bytes;
    // Only the first member's header is captured; later members add only their bytes.
    std::size_t at = Inflate(data, 16 + MAX_WBITS, budget, bytes, &header);
    // Members written one after another make one file; what follows that is not a member
    // (padding some mailers add) is left.
    while (LooksLikeGzip(data.substr(at))) at += Inflate(data.substr(at), 16 + MAX_WBITS, budget, bytes);
    const std::string_view raw(stored_name);
    // A stored name that is not valid UTF-8 is decoded with the system code page.
    std::string name = SafeEntryName(SanitizeUtf8(raw) == raw ? std::string(raw) : SystemCodec().Decode(raw));
    // An empty name or a folder name falls back to default_name, then to "unnamed".
    if (name.empty() || name.back() == '/') name = SafeEntryName(default_name);
    if (name.empty() || name.back() == '/') name = "unnamed";
    out.files.push_back({std::move(name), std::move(bytes)});
  });
}

std::string SafeEntryName(std::string_view name) {
  std::string path(name);
  // Backslashes become slashes before splitting, so either separator divides folders.
  for (char& c : path) c = c == '\\' ? '/' : c;
  // A leading drive letter is removed, so "C:" and what follows it lose the drive.
  if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') path.erase(0, 2);
  std::string out;
  std::size_t start = 0;
  // Running to start == size takes the last part too. Empty parts from a leading "/" or from "//"
  // are skipped, and "." and ".." vanish because SafePart strips trailing dots. For example,
  // "C:\a\..\b." becomes "a/b".
  while (start <= path.size()) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    const std::string part = SafePart(std::string_view(path).substr(start, slash - start));
    if (!part.empty()) out += (out.empty() ? "" : "/") + part;
    start = slash + 1;
  }
  if (!out.empty() && path.ends_with('/')) out += '/';
  return out;
}

}  // namespace qp
