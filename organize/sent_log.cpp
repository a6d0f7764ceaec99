// "sent.log", the letters the program sent.
#include "organize/sent_log.h"

#include "base/file_io.h"
#include "base/lines.h"
#include "base/working_folder.h"

namespace qp {
namespace {

constexpr std::size_t kFields = 4;

std::string Field(std::string_view text) {
  std::string field(text);
  for (char& c : field) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return field;
}

}  // namespace

std::string FormatSentLetter(const SentLetter& l) {
  return Field(l.date) + "\t" + Field(l.message_id) + "\t" + Field(l.service) + "\t" + Field(l.request) + "\r\n";
}

std::vector<SentLetter> ParseSentLog(std::string_view text) {
  if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
  std::vector<SentLetter> letters;
  for (std::string_view line : SplitLines(text)) {
    std::vector<std::string> f;
    std::size_t start = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string_view::npos; tab = line.find('\t', start)) {
      f.emplace_back(line.substr(start, tab - start));
      start = tab + 1;
    }
    f.emplace_back(line.substr(start));
    if (f.size() != kFields || f[1].empty()) continue;
    letters.push_back({f[0], f[1], f[2], f[3]});
  }
  return letters;
}

bool AppendSentLetter(const SentLetter& letter) {
  const std::string path = ProgramFile(kSentLogFile);
  const std::string line = FormatSentLetter(letter);
  return AppendToFile(path, FileExists(path) ? line : std::string(kUtf8Bom) + line);
}

std::vector<SentLetter> LoadSentLog() {
  const std::optional<std::string> bytes = ReadFileBytes(ProgramFile(kSentLogFile));
  return bytes ? ParseSentLog(*bytes) : std::vector<SentLetter>{};
}

}  // namespace qp
