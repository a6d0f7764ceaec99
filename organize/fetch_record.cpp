// The record of the letters already taken from the user's mailboxes.
#include "organize/fetch_record.h"

#include "base/file_io.h"
#include "base/lines.h"

namespace qp {

// The record is cleared first, so a failed read leaves it empty and marks it not whole, which then
// blocks Save. A line counts only with exactly three tab fields and a non-empty mailbox and id. An
// empty validity, the POP3 case, is kept. Repeated lines collapse into one set entry.
bool FetchRecord::Load() {
  taken_.clear();
  const TextFileState file = ReadTextFile(path_, SystemCodec());
  whole_ = file.whole;
  if (!whole_) return false;
  for (std::string_view line : SplitLines(file.text.utf8)) {
    const std::vector<std::string_view> f = SplitTabs(line);
    if (f.size() == 3 && !f[0].empty() && !f[2].empty()) taken_.emplace(std::string(f[0]), std::string(f[1]), std::string(f[2]));
  }
  return true;
}

// The file is written with a UTF-8 byte-order mark first, then one CRLF-ended line per key, in the
// set's sorted order.
bool FetchRecord::Save() const {
  if (!whole_) return false;
  std::string text(kUtf8Bom);
  for (const auto& [mailbox, validity, id] : taken_) text += TabField(mailbox) + "\t" + TabField(validity) + "\t" + TabField(id) + "\r\n";
  return WriteFileAtomically(path_, text);
}

std::size_t FetchRecord::SetValidity(const std::string& mailbox, const std::string& validity) {
  // Only this mailbox's keys with another validity go. Traced: stored validities 5 and 7, with 7
  // set now, remove the one key under 5 and return 1.
  return std::erase_if(taken_, [&](const Key& key) { return std::get<0>(key) == mailbox && std::get<1>(key) != validity; });
}

bool FetchRecord::Taken(const std::string& mailbox, const std::string& validity, const std::string& id) const {
  return taken_.contains({mailbox, validity, id});
}

void FetchRecord::MarkTaken(const std::string& mailbox, const std::string& validity, const std::string& id) {
  taken_.emplace(mailbox, validity, id);
}

}  // namespace qp
