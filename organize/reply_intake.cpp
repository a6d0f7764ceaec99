// Filing taken answers into the library, sets of pieces joined across letters and fetches.
#include "organize/reply_intake.h"

#include <algorithm>
#include <map>
#include <optional>

#include "base/file_io.h"
#include "delivery/mail_reader.h"
#include "organize/piece_state.h"
#include "organize/reply_document.h"
#include "organize/reply_pieces.h"

namespace qp {
namespace {

// Piece files are written with this extension, and FindWaiting reads back only files with it, so
// the two must match.
constexpr std::string_view kLetterExtension = ".eml";

// The letters of one set met in this fetch, and the set already waiting in the library.
struct Gathered {
  // Indices into taken of this fetch's letters for the set, in fetch order.
  std::vector<std::size_t> fresh;
  std::optional<LibraryEntry> waiting;
  // The raw bytes of the waiting set's letters, read from its folder.
  std::vector<std::string> waiting_letters;
};

// Number 3 gives "piece-3.eml".
std::string PieceFileName(int number) { return "piece-" + std::to_string(number) + std::string(kLetterExtension); }

std::string MissingState(const PieceSet& set, const std::string& service) {
  const PieceSetState state = set.State();
  MissingPieces missing{state.missing, state.total, {}};
  // Resend requests are added only for services that resend parts, at most kMaxResendRequests of
  // them, and the list stops at the first request that comes back empty.
  for (std::size_t i = 0; ResendsParts(service) && i < missing.missing.size() && i < kMaxResendRequests; ++i) {
    std::string request = ResendRequest(set.Key().name, missing.missing[i]);
    if (request.empty()) break;
    missing.resend.push_back(std::move(request));
  }
  return FormatMissingState(missing);
}

class Intake {
 public:
  Intake(Library& library, const std::vector<TakenReply>& taken, const std::string& received)
      : library_(library), taken_(taken), received_(received) {}

  ReplyIntake Run();

 private:
  LibraryEntry EntryFor(std::size_t letter) const;
  void FileAlone(std::size_t letter);
  void FindWaiting(std::map<PieceSetKey, Gathered>& sets) const;
  void Settle(const PieceSetKey& key, const Gathered& gathered);
  void Complete(const PieceSet& set, const Gathered& gathered, const std::vector<std::pair<std::size_t, int>>& joined);
  void Wait(const PieceSet& set, const Gathered& gathered, const std::vector<std::pair<std::size_t, int>>& joined);
  // Only the first library error is kept.
  void Failed() {
    if (result_.error.empty()) result_.error = library_.error();
  }

  Library& library_;
  const std::vector<TakenReply>& taken_;
  const std::string& received_;
  // mails_[i] is taken_[i] parsed. Run fills it before any set is settled.
  std::vector<ReadMail> mails_;
  ReplyIntake result_;
};

// The request and service come from the sent letter this one answers. The state is left as the
// entry's default.
LibraryEntry Intake::EntryFor(std::size_t letter) const {
  LibraryEntry entry;
  entry.received = received_;
  entry.request = taken_[letter].request.request;
  entry.service = taken_[letter].request.service;
  return entry;
}

void Intake::FileAlone(std::size_t letter) {
  // A failed Keep leaves the letter out of kept_letters, so it is not marked and is fetched again.
  const auto kept = library_.Keep(ReplyDocument(mails_[letter], taken_[letter].raw, EntryFor(letter)));
  if (!kept) return Failed();
  result_.kept.push_back(*kept);
  result_.kept_letters.push_back(letter);
}

// The sets waiting in the library that this fetch brings pieces of, known by their letters.
void Intake::FindWaiting(std::map<PieceSetKey, Gathered>& sets) const {
  // Only entries whose state parses as a missing-pieces line are waiting sets. The set's key is
  // read from its first letter alone.
  for (const LibraryEntry& entry : library_.Entries()) {
    if (!ParseMissingState(entry.state)) continue;
    const std::string folder = library_.FolderPath(entry.folder);
    std::vector<std::string> letters;
    for (const FolderEntry& file : ListFolder(folder)) {
      // Subfolders and files without the letter extension are skipped; files that cannot be read
      // are dropped silently.
      if (file.folder || !file.name.ends_with(kLetterExtension)) continue;
      if (std::optional<std::string> raw = ReadFileBytes(JoinPath(folder, file.name))) letters.push_back(std::move(*raw));
    }
    if (letters.empty()) continue;
    const std::optional<PieceSetKey> key = PieceSetOf(ReadMailMessage(letters.front()));
    const auto set = key ? sets.find(*key) : sets.end();
    // A key this fetch brings no pieces of is skipped. If two waiting entries share a key, the
    // first one found is used.
    if (set == sets.end() || set->second.waiting) continue;
    set->second.waiting = entry;
    set->second.waiting_letters = std::move(letters);
  }
}

void Intake::Settle(const PieceSetKey& key, const Gathered& gathered) {
  PieceSet set(key);
  // The waiting letters go in first, so fresh pieces that repeat them come back as duplicates.
  for (const std::string& raw : gathered.waiting_letters) set.Add(ReadMailMessage(raw), raw);
  std::vector<std::pair<std::size_t, int>> joined;  // the fresh letters in the set, with their numbers
  for (const std::size_t letter : gathered.fresh) {
    const LetterPiece piece = set.Add(mails_[letter], taken_[letter].raw);
    // A piece that does not fit its set (another total, a number past it) is kept on its own.
    if (piece.added == PieceAdded::Kept || piece.added == PieceAdded::Duplicate) {
      joined.emplace_back(letter, piece.number);
    } else {
      FileAlone(letter);
    }
  }
  // If every fresh letter was filed on its own, the waiting set is left untouched.
  if (joined.empty()) return;
  if (set.State().complete) return Complete(set, gathered, joined);
  Wait(set, gathered, joined);
}

void Intake::Complete(const PieceSet& set, const Gathered& gathered, const std::vector<std::pair<std::size_t, int>>& joined) {
  // The waiting entry's fields are kept; a new set takes them from its first joined letter. Either
  // way, received becomes this fetch's time.
  LibraryEntry entry = gathered.waiting ? *gathered.waiting : EntryFor(joined.front().first);
  entry.received = received_;
  // The set was just found complete, so Document has a value.
  NewDocument document = *set.Document(entry);
  if (document.files.empty()) {
    // Nothing could be read from the whole: its letters are kept as they came.
    for (const std::string& raw : gathered.waiting_letters) document.files.push_back({"letter.eml", raw});
    for (const auto& [letter, number] : joined) document.files.push_back({PieceFileName(number), taken_[letter].raw});
    document.entry.state += "; raw letters kept";
  }
  // The whole document is kept before the waiting one is removed, so a stop in between leaves both
  // rather than neither.
  const auto kept = library_.Keep(document);
  if (!kept) return Failed();
  result_.kept.push_back(*kept);
  for (const auto& [letter, number] : joined) result_.kept_letters.push_back(letter);
  // If the removal fails, only an error is reported: the letters already sit in the new document
  // and stay marked.
  if (gathered.waiting && !library_.Remove(gathered.waiting->folder)) Failed();
}

void Intake::Wait(const PieceSet& set, const Gathered& gathered, const std::vector<std::pair<std::size_t, int>>& joined) {
  std::vector<NewDocument::File> files;
  for (const auto& [letter, number] : joined) files.push_back({PieceFileName(number), taken_[letter].raw});
  std::optional<LibraryEntry> kept;
  if (gathered.waiting) {
    LibraryEntry entry = *gathered.waiting;
    entry.state = MissingState(set, entry.service);
    // The entry's byte count grows by the new pieces' sizes.
    for (const NewDocument::File& file : files) entry.bytes += file.bytes.size();
    // The line is updated only after the files are on disk.
    if (library_.AddFiles(entry.folder, files) && library_.Update(entry)) kept = entry;
  } else {
    NewDocument document{.entry = EntryFor(joined.front().first), .files = std::move(files)};
    document.entry.state = MissingState(set, document.entry.service);
    kept = library_.Keep(document);
  }
  if (!kept) return Failed();
  result_.kept.push_back(*kept);
  for (const auto& [letter, number] : joined) result_.kept_letters.push_back(letter);
}

ReplyIntake Intake::Run() {
  // If the library cannot be loaded, kept_letters stays empty and nothing is marked.
  if (!library_.Load()) {
    result_.error = library_.error();
    return result_;
  }
  std::map<PieceSetKey, Gathered> sets;
  // Letters that belong to no set are filed at once. Pieces are grouped by key, and a set is
  // settled only after all of its fresh letters are gathered.
  for (std::size_t letter = 0; letter < taken_.size(); ++letter) {
    mails_.push_back(ReadMailMessage(taken_[letter].raw));
    if (const std::optional<PieceSetKey> key = PieceSetOf(mails_.back())) {
      sets[*key].fresh.push_back(letter);
    } else {
      FileAlone(letter);
    }
  }
  // The library's folders are read only when this fetch brought at least one piece.
  if (!sets.empty()) FindWaiting(sets);
  for (const auto& [key, gathered] : sets) Settle(key, gathered);
  // Sets append their letters out of fetch order; sorting keeps the ascending order the header
  // promises.
  std::sort(result_.kept_letters.begin(), result_.kept_letters.end());
  return result_;
}

}  // namespace

ReplyIntake FileReplies(Library& library, const std::vector<TakenReply>& taken, const std::string& received) {
  return Intake(library, taken, received).Run();
}

}  // namespace qp
