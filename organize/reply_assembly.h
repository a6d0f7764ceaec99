// Putting answers that came in pieces back together: message/partial letters by their "id",
// files split across letters by numbered names or "part k of n" subjects.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qp {

inline constexpr int kMaxPieces = 9999;

enum class PieceAdded { Kept, Duplicate, WrongTotal, WrongNumber };

// Where a set stands: total 0 while no piece has told it; missing lists the numbers not yet
// come, below the total or, while it is unknown, below the highest number seen. A set is
// complete only once its total is known: pieces named "name.zip.001" alone never tell it.
struct PieceSetState {
  int total = 0;
  int received = 0;
  std::vector<int> missing;
  bool complete = false;
};

// Numbered pieces of one whole, in any order of arrival; the first copy of a number is kept.
class NumberedPieces {
 public:
  PieceAdded Add(int number, int total, std::string bytes);
  PieceSetState State() const;
  std::optional<std::string> Join() const;  // the pieces in number order, once complete
  // The pieces in number order while none below the highest is missing, complete or not: a
  // whole whose total no piece tells may say itself that it is whole (an archive's end).
  std::optional<std::string> JoinSoFar() const;
  const std::string* Piece(int number) const;

 private:
  std::map<int, std::string> pieces_;
  int total_ = 0;
};

// ---- message/partial -------------------------------------------------------------

// One letter of a message/partial set: its Content-Type's parameters, its own header block
// and its body, a piece of the enclosed message.
struct PartialLetter {
  std::string id;
  int number = 0;
  int total = 0;  // 0 when the letter does not say
  std::string headers;
  std::string body;
};

class PartialJoiner {
 public:
  PieceAdded Add(PartialLetter letter);
  std::vector<std::string> Ids() const;
  PieceSetState State(const std::string& id) const;
  // The enclosed message whole: the first letter's headers but its Content-*, Subject,
  // Message-ID, Encrypted and MIME-Version, then those of the enclosed message, then its body.
  std::optional<std::string> Join(const std::string& id) const;

 private:
  std::map<std::string, NumberedPieces> sets_;
  std::map<std::string, std::string> first_headers_;
};

// ---- files split across letters --------------------------------------------------

// How a piece names its place: "name.zip.001", "name.zip.1of3", "name.part2.rar", or a
// subject with "part k of n", "k/n", "(k/n)" or "[k/n]".
struct PieceName {
  std::string whole;  // the name of the joined file or of the set of volumes, as the letters give it (SafeEntryName before saving)
  int number = 0;
  int total = 0;  // 0 when unknown
  // Archive volumes ("name.partN.rar") are whole files each, read by the archiver together:
  // they are grouped and counted but not joined.
  bool volume = false;
};

std::optional<PieceName> PieceFromFileName(std::string_view file_name);
// The number and total of "part k of n", "(k/n)", "[k/n]" or a free-standing "k/n".
std::optional<std::pair<int, int>> PartOfSubject(std::string_view subject);
// A subject without its part marker: what the letters of one split answer share.
std::string SubjectWithoutPart(std::string_view subject);

class SplitFileJoiner {
 public:
  // The piece's place from its file name, else from the subject (then keyed by the file name
  // or, without one, by the subject without its marker).
  PieceAdded Add(std::string_view file_name, std::string_view subject, std::string bytes);
  std::vector<std::string> Wholes() const;
  PieceSetState State(const std::string& whole) const;
  bool IsVolumeSet(const std::string& whole) const;
  const NumberedPieces* Pieces(const std::string& whole) const;
  // The file's bytes once every piece came; never for archive volumes.
  std::optional<std::string> Join(const std::string& whole) const;

 private:
  std::map<std::string, NumberedPieces> sets_;
  std::map<std::string, bool> volumes_;
};

}  // namespace qp
