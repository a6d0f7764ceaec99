// The library window's texts of a request.
#include "organize/library_rows.h"

#include <algorithm>

#include "organize/page_server.h"

namespace qp {
namespace {

// Pads only below 10, which is enough for minutes % 60: 5 gives "05", 42 gives "42".
std::string TwoDigits(std::int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : "; ") + part;
  return text;
}

}  // namespace

std::string WaitedText(std::int64_t seconds) {
  // Negative waits count as zero, so a clock set back shows "0 мин". Example: 7500 s is 125 min, 2
  // h, 0 d, so "2 ч 05 мин"; 273600 s is 76 h, 3 d, so "3 д 4 ч".
  const std::int64_t minutes = std::max<std::int64_t>(seconds, 0) / 60, hours = minutes / 60, days = hours / 24;
  if (days > 0) return std::to_string(days) + " д " + std::to_string(hours % 24) + " ч";
  if (hours > 0) return std::to_string(hours) + " ч " + TwoDigits(minutes % 60) + " мин";
  return std::to_string(minutes) + " мин";
}

std::string SizeText(std::uint64_t bytes) {
  constexpr std::uint64_t kKilo = 1024, kMega = kKilo * kKilo;
  if (bytes < kKilo) return std::to_string(bytes) + " Б";
  // Up to 10 MiB the size stays in whole kibibytes rounded up: 1024 gives "1 КБ", 1025 gives "2
  // КБ".
  if (bytes < 10 * kMega) return std::to_string((bytes + kKilo - 1) / kKilo) + " КБ";
  // Tenths of a mebibyte, rounded half up: 11010048 bytes give (110100480 + 524288) / 1048576 =
  // 105, shown as "10,5 МБ".
  const std::uint64_t tenths = (bytes * 10 + kMega / 2) / kMega;
  return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " МБ";
}

std::string StateText(const RequestRow& row) {
  std::string text(RequestStateName(row.state));
  switch (row.state) {
    case RequestState::kWaiting:
    case RequestState::kNoAnswer:
      if (row.waited) text += ", " + WaitedText(*row.waited);
      break;
    case RequestState::kReceived: {
      std::vector<std::string> documents;
      // Each document of the request is named by its main file and size, in the order
      // row.documents holds them.
      for (const LibraryEntry& d : row.documents) documents.push_back(d.main_file + " (" + SizeText(d.bytes) + ")");
      text += ": " + Joined(documents);
      break;
    }
    case RequestState::kIncomplete: text += ": " + Joined(row.missing); break;
  }
  return text;
}

std::vector<std::string> LibraryCells(const RequestRow& row) {
  return {row.letter.date, row.letter.request, row.letter.service, StateText(row)};
}

std::vector<int> DocumentFolders(const RequestRow& row) {
  std::vector<int> folders;
  for (const LibraryEntry& d : row.documents) folders.push_back(d.folder);
  return folders;
}

// Judged by the content type from the file's name alone; only the generic binary type counts as
// not openable.
bool OpensInShell(std::string_view main_file) { return ContentTypeOf(main_file) != "application/octet-stream"; }

}  // namespace qp
