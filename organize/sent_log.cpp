// "sent.log", the letters the program sent.
#include "organize/sent_log.h"

#include "base/file_io.h"
#include "base/lines.h"
#include "base/working_folder.h"

namespace qp {
namespace {

// A line must split into exactly these four tab-separated fields: date, Message-ID, service and
// request.
constexpr std::size_t kFields = 4;

}  // namespace

std::string FormatSentLetter(const SentLetter& l) {
  return TabField(l.date) + "\t" + TabField(l.message_id) + "\t" + TabField(l.service) + "\t" + TabField(l.request) + "\r\n";
}

std::vector<SentLetter> ParseSentLog(std::string_view text) {
  // The byte-order mark written when the file was created is dropped, so the first date does not
  // carry it.
  if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
  std::vector<SentLetter> letters;
  for (std::string_view line : SplitLines(text)) {
    const std::vector<std::string_view> f = SplitTabs(line);
    // A line whose field count differs, or whose Message-ID is empty, is passed over.
    if (f.size() != kFields || f[1].empty()) continue;
    letters.push_back({std::string(f[0]), std::string(f[1]), std::string(f[2]), std::string(f[3])});
  }
  return letters;
}

bool AppendSentLetter(const SentLetter& letter) {
  const std::string path = ProgramFile(kSentLogFile);
  const std::string line = FormatSentLetter(letter);
  // The mark is written only when the file does not exist yet, so it is only ever at the start.
  return AppendToFile(path, FileExists(path) ? line : std::string(kUtf8Bom) + line);
}

std::vector<SentLetter> LoadSentLog() {
  const std::optional<std::string> bytes = ReadFileBytes(ProgramFile(kSentLogFile));
  return bytes ? ParseSentLog(*bytes) : std::vector<SentLetter>{};
}

}  // namespace qp
