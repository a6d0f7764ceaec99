// Decoding uuencoded and xxencoded blocks line by line, forgiving what mail does to them:
// trailing spaces cut off, "`" or " " for zero, the last lines lost.
#include "organize/uudecode.h"

#include <optional>

#include "base/lines.h"
#include "base/text_codec.h"
#include "organize/reply_assembly.h"
#include "organize/unpack.h"

namespace qp {
namespace {

constexpr std::string_view kXxAlphabet = "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kFullLine = 45;  // bytes on a full data line in both encodings

int CharValue(char c, bool xx) {
  if (xx) {
    const std::size_t at = kXxAlphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
  }
  return c >= 0x20 && c <= 0x60 ? (c - 0x20) & 63 : -1;
}

// The bytes of one data line; nullopt for a line that cannot be one. One or two characters
// beyond the data are the checksum some encoders add. Where zeros are spaces (older uuencode),
// mail may have cut them off the end: missing characters read as zeros. Where they are "`"
// or "+", a line with a space or a short one (a splitter's "END --- CUT HERE") is no data.
std::optional<std::string> DecodeLine(std::string_view line, bool xx, bool strict) {
  if (line.empty()) return std::nullopt;
  const int count = CharValue(line[0], xx);
  if (count < 0) return std::nullopt;
  const std::string_view chars = line.substr(1);
  const std::size_t needed = (static_cast<std::size_t>(count) + 2) / 3 * 4;
  if (chars.size() > needed + 2) return std::nullopt;
  if (strict && (chars.size() < needed || line.find(' ') != std::string_view::npos)) return std::nullopt;
  std::string bytes;
  for (std::size_t group = 0; group < needed; group += 4) {
    int v[4];
    for (std::size_t i = 0; i < 4; ++i) {
      v[i] = group + i < chars.size() ? CharValue(chars[group + i], xx) : 0;
      if (v[i] < 0) return std::nullopt;
    }
    bytes += static_cast<char>(v[0] << 2 | v[1] >> 4);
    bytes += static_cast<char>((v[1] & 15) << 4 | v[2] >> 2);
    bytes += static_cast<char>((v[2] & 3) << 6 | v[3]);
  }
  for (std::size_t i = needed; i < chars.size(); ++i) {
    if (CharValue(chars[i], xx) < 0) return std::nullopt;
  }
  bytes.resize(count);
  return bytes;
}

// The name of "begin <octal mode> <name>", nullopt for any other line.
std::optional<std::string> BeginName(std::string_view line) {
  if (!line.starts_with("begin ")) return std::nullopt;
  std::size_t at = 6;
  while (at < line.size() && line[at] == ' ') ++at;
  const std::size_t mode = at;
  while (at < line.size() && line[at] >= '0' && line[at] <= '7') ++at;
  if (at == mode || at - mode > 4 || at >= line.size() || line[at] != ' ') return std::nullopt;
  std::string name = SafeEntryName(SanitizeUtf8(TrimBlanks(line.substr(at + 1))));
  if (!name.empty() && name.back() == '/') name.pop_back();
  return name.empty() ? "unnamed" : name;
}

// One block being read: its alphabet is settled by its first data line.
struct Block {
  DecodedFile file;
  std::optional<bool> xx;
  bool backquote = false;  // zeros written as "`": no space is data
  bool data_ended = false;
  bool last_short = false;

  void TakeLine(std::string_view line) {
    if (data_ended) return;
    std::optional<std::string> bytes;
    if (xx != true) bytes = DecodeLine(line, false, backquote);
    if (bytes && !xx) xx = false;
    if (!bytes && xx != false) bytes = DecodeLine(line, true, true);
    if (bytes && !xx) xx = true;
    if (!bytes) return;
    if (xx == false && line.find('`') != std::string_view::npos) backquote = true;
    if (bytes->empty()) data_ended = true;
    last_short = bytes->size() < static_cast<std::size_t>(kFullLine);
    file.bytes += *bytes;
  }
  DecodedFile Finish() {
    file.complete = file.complete || data_ended || last_short;
    return std::move(file);
  }
};

}  // namespace

std::vector<DecodedFile> FindEncodedFiles(std::string_view text) {
  std::vector<DecodedFile> files;
  std::optional<Block> block;
  for (std::string_view raw : SplitLines(text)) {
    const std::string_view line = raw.substr(0, raw.find_last_not_of(" \t") + 1);
    if (std::optional<std::string> name = BeginName(line)) {
      if (block) files.push_back(block->Finish());
      block.emplace();
      block->file.name = std::move(*name);
    } else if (block && line == "end") {
      block->file.complete = true;
      files.push_back(block->Finish());
      block.reset();
    } else if (block) {
      // The zero-length line may have been a lone space, now gone.
      block->TakeLine(line.empty() && !raw.empty() ? "`" : raw.substr(0, raw.find_last_not_of('\r') + 1));
    }
  }
  if (block) files.push_back(block->Finish());
  return files;
}

std::optional<std::pair<int, int>> SectionPlace(const EncodedSection& section) {
  if (std::optional<std::pair<int, int>> part = PartOfSubject(section.subject)) return part;
  for (std::string_view line : SplitLines(section.text)) {
    const std::string folded = FoldCase(line.substr(0, 200));
    if (folded.find("section") == std::string::npos && folded.find("part") == std::string::npos) continue;
    if (std::optional<std::pair<int, int>> part = PartOfSubject(line)) return part;
  }
  return std::nullopt;
}

bool HoldsEncodedData(std::string_view text) {
  for (const DecodedFile& file : FindEncodedFiles("begin 644 x\n" + std::string(text))) {
    if (file.bytes.size() >= static_cast<std::size_t>(kFullLine)) return true;
  }
  return false;
}

std::vector<DecodedFile> DecodeSections(const std::vector<EncodedSection>& sections) {
  NumberedPieces pieces;
  for (const EncodedSection& section : sections) {
    const std::optional<std::pair<int, int>> place = SectionPlace(section);
    if (!place || pieces.Add(place->first, place->second, section.text + "\n") != PieceAdded::Kept) return {};
  }
  const std::optional<std::string> joined = pieces.Join();
  return joined ? FindEncodedFiles(*joined) : std::vector<DecodedFile>{};
}

}  // namespace qp
