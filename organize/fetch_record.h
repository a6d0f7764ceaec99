// "fetched.txt": which letters of which mailbox were already taken, so that an answer is
// fetched once, across restarts too. An IMAP folder's letters are known by UIDVALIDITY and
// UID, a POP3 mailbox's by UIDL (its validity empty).
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <tuple>

namespace qp {

inline constexpr std::string_view kFetchRecordFile = "fetched.txt";

class FetchRecord {
 public:
  // path: UTF-8; ProgramFile(kFetchRecordFile) in the program.
  explicit FetchRecord(std::string path) : path_(std::move(path)) {}

  // A missing file is an empty record. false when it is there but could not be read whole:
  // it is then never rewritten (Save refuses), so nothing is fetched twice for its loss.
  bool Load();
  bool Save() const;

  // The mailbox ("imap://user@host:993/INBOX") now has this validity: what was taken under
  // another one names other letters and is forgotten. The number forgotten: more than none
  // means the server renumbered its letters.
  std::size_t SetValidity(const std::string& mailbox, const std::string& validity);
  bool Taken(const std::string& mailbox, const std::string& validity, const std::string& id) const;
  void MarkTaken(const std::string& mailbox, const std::string& validity, const std::string& id);

 private:
  using Key = std::tuple<std::string, std::string, std::string>;  // mailbox, validity, id
  std::string path_;
  std::set<Key> taken_;
  bool whole_ = true;
};

}  // namespace qp
