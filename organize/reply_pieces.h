// Letters that carry a piece of a whole split across letters (a message/partial letter, a
// numbered piece of a file, a section of an encoded file), and a set of them made one
// document once every piece came.
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "delivery/mail_reader.h"
#include "organize/library.h"
#include "organize/reply_assembly.h"
#include "organize/uudecode.h"

namespace qp {

enum class PieceKind { Partial, File, Sections };

// Which set a letter is a piece of: its kind, the sender, and the set's own name (the
// message/partial "id", the joined file's name, the subject without its part marker).
struct PieceSetKey {
  PieceKind kind = PieceKind::Partial;
  std::string from;
  std::string name;

  auto operator<=>(const PieceSetKey&) const = default;
};

// nullopt for a letter that is whole in itself. Archive volumes ("name.part2.rar") are whole
// files each: their letters are whole too.
std::optional<PieceSetKey> PieceSetOf(const ReadMail& letter);

struct LetterPiece {
  PieceAdded added = PieceAdded::WrongNumber;  // Kept when any piece the letter carries was
  int number = 0;                              // the first piece's number
};

class PieceSet {
 public:
  explicit PieceSet(PieceSetKey key) : key_(std::move(key)) {}

  // A letter whose PieceSetOf is this set's key; raw: the letter as it came.
  LetterPiece Add(const ReadMail& letter, std::string_view raw);
  // Complete also when no piece told the total but the joined file is an archive that reads
  // whole to its end.
  PieceSetState State() const;
  // Once complete: the enclosed message read as a letter, or the joined or decoded files.
  // Files empty when nothing could be read from the joined whole.
  std::optional<NewDocument> Document(LibraryEntry entry) const;
  const PieceSetKey& Key() const { return key_; }

 private:
  bool ArchiveWholeSoFar() const;

  PieceSetKey key_;
  PartialJoiner partial_;
  SplitFileJoiner files_;
  NumberedPieces sections_;  // where each section goes; the texts are decoded together
  std::vector<EncodedSection> texts_;
};

}  // namespace qp
