// Joining message/partial letters and files split across letters: the numbered sets, the
// enclosed message's headers, the piece names and subject markers gateways write.
#include "organize/reply_assembly.h"

#include <cctype>

#include "base/lines.h"
#include "base/text_codec.h"

namespace qp {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number written at pos (digits only), pos moved past it; 0 when none or too large.
int ReadNumber(std::string_view s, std::size_t& pos) {
  int value = 0;
  const std::size_t start = pos;
  while (pos < s.size() && IsDigit(s[pos])) {
    value = value * 10 + (s[pos++] - '0');
    // Stopping once the value passes kMaxPieces (9999) keeps the int from overflowing on any run
    // of digits: for "12345" the fifth digit makes 12345, and 0 comes back.
    if (value > kMaxPieces) return 0;
  }
  // pos > start tells "no digits" apart from a number; a written "0" also gives 0, so callers
  // treat 0 as "no number" in both cases.
  return pos > start ? value : 0;
}

// Without the spaces at its end only: the start of a long subject is not read again for
// every number in it.
std::string_view TrimEnd(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool EndsWithWord(std::string_view text, std::string_view word) {
  text = TrimEnd(text);
  // The word must end the text once trailing spaces and tabs are gone, and it may not be the tail
  // of a longer word: "Re: part " matches "part", but "Subpart " does not, because 'b' is a
  // letter.
  if (text.size() < word.size() || !EqualsIgnoreCase(text.substr(text.size() - word.size()), word)) return false;
  return text.size() == word.size() || !std::isalpha(static_cast<unsigned char>(text[text.size() - word.size() - 1]));
}

// ---- message/partial headers -----------------------------------------------------

// The header block's fields, each with its folded lines and line ends.
std::vector<std::string_view> HeaderFields(std::string_view block) {
  std::vector<std::string_view> fields;
  std::size_t at = 0, field_start = 0;
  while (at < block.size()) {
    const std::size_t eol = block.find('\n', at);
    const std::size_t end = eol == std::string_view::npos ? block.size() : eol + 1;
    const std::string_view line = block.substr(at, end - at);
    // The first line holding only blanks ends the header block; anything after it is never read as
    // a field.
    if (TrimBlanks(line).empty()) break;
    if ((line[0] == ' ' || line[0] == '\t') && !fields.empty()) {
      // A folded line widens the last field's view back to that field's first line, so the field
      // keeps its inner line ends and its own final one; a folded line that comes before any field
      // is kept as a field of its own.
      fields.back() = block.substr(field_start, end - field_start);
    } else {
      fields.push_back(line);
      field_start = at;
    }
    at = end;
  }
  return fields;
}

// Whether the field belongs to the enclosed message rather than to the letters carrying it.
bool IsEnclosedField(std::string_view field) {
  // The name is everything before the first colon; a line without a colon is compared as a whole.
  const std::string_view name = TrimBlanks(field.substr(0, field.find(':')));
  if (name.size() >= 8 && EqualsIgnoreCase(name.substr(0, 8), "content-")) return true;
  for (std::string_view own : {"subject", "message-id", "encrypted", "mime-version"}) {
    if (EqualsIgnoreCase(name, own)) return true;
  }
  return false;
}

// Where the enclosed message's body starts (after the blank line), npos without one.
std::size_t BodyStart(std::string_view message) {
  // A message that starts with an empty line has no headers at all.
  if (message.starts_with("\r\n")) return 2;
  if (message.starts_with("\n")) return 1;
  const std::size_t lf = message.find("\n\n"), crlf = message.find("\n\r\n");
  // The earlier of "\n\n" and "\n\r\n" wins. For "A: b\r\n\r\nbody", "\n\r\n" is found at 5 and
  // the body starts at 8.
  if (crlf != std::string_view::npos && (lf == std::string_view::npos || crlf < lf)) return crlf + 3;
  return lf == std::string_view::npos ? std::string_view::npos : lf + 2;
}

void AppendField(std::string& out, std::string_view field, std::string_view eol) {
  out += field;
  // Only the last field of a block that lacks a final newline arrives here without a line end.
  if (!field.ends_with('\n')) out += eol;
}

std::string EnclosedMessage(std::string_view outer_headers, std::string_view joined) {
  // One CRLF anywhere in the joined pieces makes every added line end CRLF.
  const std::string_view eol = joined.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
  std::size_t body = BodyStart(joined);
  // Without a blank line, all of the joined text is read as headers and the body is empty.
  if (body == std::string_view::npos) body = joined.size();
  std::string out;
  // The outer letter's fields come first, without those that belong to the enclosed message; then
  // only those fields are taken from the enclosed message's own headers.
  for (std::string_view field : HeaderFields(outer_headers)) {
    if (!IsEnclosedField(field)) AppendField(out, field, eol);
  }
  for (std::string_view field : HeaderFields(joined.substr(0, body))) {
    if (IsEnclosedField(field)) AppendField(out, field, eol);
  }
  out += eol;
  out += joined.substr(body);
  return out;
}

// ---- piece names and subjects ----------------------------------------------------

struct PartMarker {
  // begin and end mark the span of the subject that the marker covers, so that SubjectWithoutPart
  // can cut it out.
  int number = 0, total = 0;
  std::size_t begin = 0, end = 0;
};

bool IsMarkerEdge(std::string_view s, std::size_t pos) {
  // The end of the text, whitespace, or one of these punctuation marks may border a marker; "2/5x"
  // therefore is not one.
  return pos >= s.size() || std::isspace(static_cast<unsigned char>(s[pos])) ||
         std::string_view("()[],:;-").find(s[pos]) != std::string_view::npos;
}

// "part k of n" (or "часть k из n") starting at the digits at pos, the word before them.
std::optional<PartMarker> PartOfAt(std::string_view s, std::size_t pos) {
  PartMarker m;
  std::size_t at = pos;
  m.number = ReadNumber(s, at);
  const std::string_view before = s.substr(0, pos);
  const std::string_view word = EndsWithWord(before, "part") ? "part" : EndsWithWord(before, "часть") ? "часть" : "";
  if (m.number == 0 || word.empty()) return std::nullopt;
  while (at < s.size() && s[at] == ' ') ++at;
  const std::string_view next = s.substr(at);
  // 4 is the byte length of "из" in UTF-8, where each Cyrillic letter takes two bytes; no space is
  // needed after "of", so "part 2 of5" is read.
  const std::size_t of = EqualsIgnoreCase(next.substr(0, 2), "of") ? 2 : EqualsIgnoreCase(next.substr(0, 4), "из") ? 4 : 0;
  if (of == 0) return std::nullopt;
  at += of;
  while (at < s.size() && s[at] == ' ') ++at;
  m.total = ReadNumber(s, at);
  if (m.total == 0 || !IsMarkerEdge(s, at)) return std::nullopt;
  // begin points at the word itself: for "Report part 2 of 5" the trimmed text before the digits
  // is "Report part", 11 bytes, so begin is 11 - 4 = 7.
  m.begin = TrimEnd(before).size() - word.size();
  m.end = at;
  return m;
}

// "k/n", "(k/n)" or "[k/n]" at pos.
std::optional<PartMarker> SlashAt(std::string_view s, std::size_t pos) {
  // A letter or other non-edge character just before the digits, as in "v2/3", rules out a slash
  // marker.
  if (pos > 0 && !IsMarkerEdge(s, pos - 1)) return std::nullopt;
  PartMarker m;
  std::size_t at = pos;
  m.number = ReadNumber(s, at);
  if (m.number == 0 || at >= s.size() || s[at] != '/') return std::nullopt;
  ++at;
  m.total = ReadNumber(s, at);
  if (m.total == 0 || !IsMarkerEdge(s, at)) return std::nullopt;
  m.begin = pos;
  m.end = at;
  const bool bracketed = pos > 0 && at < s.size() && ((s[pos - 1] == '(' && s[at] == ')') || (s[pos - 1] == '[' && s[at] == ']'));
  // For "(2/5)" the digits start at 1 and end at 4, and the brackets widen the span to 0–5.
  if (bracketed) --m.begin, ++m.end;
  return m;
}

// The last marker in the subject whose number is within its total: gateways append theirs.
std::optional<PartMarker> FindPart(std::string_view subject) {
  std::optional<PartMarker> found;
  for (std::size_t pos = 0; pos < subject.size(); ++pos) {
    // Only the first digit of each run is tried, so "12/3" is never also read as "2/3".
    if (!IsDigit(subject[pos]) || (pos > 0 && IsDigit(subject[pos - 1]))) continue;
    std::optional<PartMarker> m = PartOfAt(subject, pos);
    if (!m) m = SlashAt(subject, pos);
    // A later marker replaces an earlier one: in "1/2 part 3 of 4" the result is 3 of 4.
    if (m && m->number <= m->total) found = m;
  }
  return found;
}

}  // namespace

// ---- NumberedPieces ----------------------------------------------------------------

PieceAdded NumberedPieces::Add(int number, int total, std::string bytes) {
  // A total of 0 means this piece does not say; any other value must lie in 1..kMaxPieces and
  // cover the piece's own number.
  if (number < 1 || number > kMaxPieces || total < 0 || total > kMaxPieces || (total != 0 && number > total)) {
    return PieceAdded::WrongNumber;
  }
  if (total != 0) {
    if (total_ != 0 && total != total_) return PieceAdded::WrongTotal;
    // A total smaller than a number already kept is refused, and so is a total that differs from
    // the known one; either way the piece is not stored.
    if (!pieces_.empty() && pieces_.rbegin()->first > total) return PieceAdded::WrongTotal;
  }
  if (total_ != 0 && number > total_) return PieceAdded::WrongNumber;
  // emplace never overwrites, so the first copy of a number stays. Duplicates are only reached
  // after the total checks, so a repeated piece with a clashing total reports WrongTotal.
  if (!pieces_.emplace(number, std::move(bytes)).second) return PieceAdded::Duplicate;
  // The total is set only once its piece has actually been stored.
  if (total != 0) total_ = total;
  return PieceAdded::Kept;
}

PieceSetState NumberedPieces::State() const {
  PieceSetState state;
  state.total = total_;
  state.received = static_cast<int>(pieces_.size());
  // With pieces {1, 3} and no total, missing is {2} and the set is not complete; once the total is
  // 5, missing is {2, 4, 5}.
  const int last = total_ != 0 ? total_ : pieces_.empty() ? 0 : pieces_.rbegin()->first;
  for (int n = 1; n <= last; ++n) {
    if (!pieces_.count(n)) state.missing.push_back(n);
  }
  state.complete = total_ != 0 && state.missing.empty();
  return state;
}

std::optional<std::string> NumberedPieces::Join() const {
  if (!State().complete) return std::nullopt;
  return JoinSoFar();
}

std::optional<std::string> NumberedPieces::JoinSoFar() const {
  // The map iterates in ascending number order, so the bytes join in sequence; an empty set gives
  // nullopt rather than "".
  if (pieces_.empty() || !State().missing.empty()) return std::nullopt;
  std::string whole;
  for (const auto& [number, bytes] : pieces_) whole += bytes;
  return whole;
}

const std::string* NumberedPieces::Piece(int number) const {
  const auto it = pieces_.find(number);
  // std::map elements do not move when others are added, and nothing here erases a piece, so the
  // pointer stays valid while this object lives.
  return it == pieces_.end() ? nullptr : &it->second;
}

// ---- PartialJoiner -----------------------------------------------------------------

PieceAdded PartialJoiner::Add(PartialLetter letter) {
  // A letter without an id never creates a set.
  if (letter.id.empty()) return PieceAdded::WrongNumber;
  // operator[] creates the set even when the piece is then refused, so Ids can list an id that
  // holds no pieces.
  const PieceAdded added = sets_[letter.id].Add(letter.number, letter.total, std::move(letter.body));
  // A complete set always holds piece 1, and piece 1 is stored only when it comes back Kept, so
  // first_headers_.at in Join finds the headers.
  if (added == PieceAdded::Kept && letter.number == 1) first_headers_[letter.id] = std::move(letter.headers);
  return added;
}

std::vector<std::string> PartialJoiner::Ids() const {
  std::vector<std::string> ids;
  for (const auto& [id, set] : sets_) ids.push_back(id);
  return ids;
}

PieceSetState PartialJoiner::State(const std::string& id) const {
  const auto it = sets_.find(id);
  // An unknown id gets the default state: total 0, nothing missing, not complete.
  return it == sets_.end() ? PieceSetState{} : it->second.State();
}

std::optional<std::string> PartialJoiner::Join(const std::string& id) const {
  const auto it = sets_.find(id);
  if (it == sets_.end()) return std::nullopt;
  const std::optional<std::string> joined = it->second.Join();
  if (!joined) return std::nullopt;
  return EnclosedMessage(first_headers_.at(id), *joined);
}

// ---- split files -------------------------------------------------------------------

std::optional<PieceName> PieceFromFileName(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  // A name with no dot, or one whose only dot comes first, carries no piece number.
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  const std::string_view ext = name.substr(dot + 1);
  std::size_t at = 0;
  PieceName piece;
  piece.whole = std::string(name.substr(0, dot));
  // "name.zip.001": three digits, the way file splitters number them.
  if (ext.size() == 3 && IsDigit(ext[0]) && IsDigit(ext[1]) && IsDigit(ext[2])) {
    piece.number = ReadNumber(ext, at);
    // "000" gives number 0 and is refused; "name.zip.001" gives whole "name.zip", number 1, total
    // still unknown.
    return piece.number > 0 ? std::optional(piece) : std::nullopt;
  }
  // "name.zip.1of3"
  piece.number = ReadNumber(ext, at);
  // at + 2 < size demands at least one character after "of": "1of3" gives number 1, total 3, whole
  // "name.zip".
  if (piece.number > 0 && at + 2 < ext.size() && EqualsIgnoreCase(ext.substr(at, 2), "of")) {
    at += 2;
    piece.total = ReadNumber(ext, at);
    if (piece.total > 0 && at == ext.size() && piece.number <= piece.total) return piece;
  }
  // "name.part2.rar": archive volumes.
  const std::string_view stem = name.substr(0, dot);
  const std::size_t part = stem.rfind('.');
  if (part == std::string_view::npos || part == 0 || !EqualsIgnoreCase(stem.substr(part + 1, 4), "part")) return std::nullopt;
  at = part + 5;
  // For "movie.part2.rar", stem "movie.part2" has its dot at 5, the number is read from 10, and
  // whole becomes "movie" + ".rar" = "movie.rar".
  piece = PieceName{std::string(stem.substr(0, part)) + std::string(name.substr(dot)), ReadNumber(stem, at), 0, true};
  return piece.number > 0 && at == stem.size() ? std::optional(piece) : std::nullopt;
}

std::optional<std::pair<int, int>> PartOfSubject(std::string_view subject) {
  const std::optional<PartMarker> m = FindPart(subject);
  if (!m) return std::nullopt;
  return std::pair(m->number, m->total);
}

std::string SubjectWithoutPart(std::string_view subject) {
  const std::optional<PartMarker> m = FindPart(subject);
  if (!m) return std::string(TrimBlanks(subject));
  // The text on both sides of the marker is joined by one space and trimmed again: "[1/3] news"
  // gives "news", and "Report part 2 of 5" gives "Report".
  const std::string joined = std::string(TrimBlanks(subject.substr(0, m->begin))) + " " + std::string(TrimBlanks(subject.substr(m->end)));
  return std::string(TrimBlanks(joined));
}

PieceAdded SplitFileJoiner::Add(std::string_view file_name, std::string_view subject, std::string bytes) {
  std::optional<PieceName> piece = PieceFromFileName(file_name);
  const std::optional<std::pair<int, int>> part = PartOfSubject(subject);
  if (!piece && part) {
    piece = PieceName{file_name.empty() ? SubjectWithoutPart(subject) : std::string(file_name), part->first, part->second, false};
  } else if (piece && piece->total == 0 && part && part->first == piece->number) {
    piece->total = part->second;
  }
  if (!piece) return PieceAdded::WrongNumber;
  // Each piece sets the flag for its whole, even when Add then refuses it; the latest piece's flag
  // is the one kept.
  volumes_[piece->whole] = piece->volume;
  return sets_[piece->whole].Add(piece->number, piece->total, std::move(bytes));
}

std::vector<std::string> SplitFileJoiner::Wholes() const {
  std::vector<std::string> wholes;
  // The names come out in the map's sorted order, not in order of arrival.
  for (const auto& [whole, set] : sets_) wholes.push_back(whole);
  return wholes;
}

PieceSetState SplitFileJoiner::State(const std::string& whole) const {
  const auto it = sets_.find(whole);
  return it == sets_.end() ? PieceSetState{} : it->second.State();
}

bool SplitFileJoiner::IsVolumeSet(const std::string& whole) const {
  const auto it = volumes_.find(whole);
  return it != volumes_.end() && it->second;
}

const NumberedPieces* SplitFileJoiner::Pieces(const std::string& whole) const {
  const auto it = sets_.find(whole);
  return it == sets_.end() ? nullptr : &it->second;
}

std::optional<std::string> SplitFileJoiner::Join(const std::string& whole) const {
  const auto it = sets_.find(whole);
  // Volume sets are counted but never joined; other sets are joined only once they are complete.
  if (it == sets_.end() || IsVolumeSet(whole)) return std::nullopt;
  return it->second.Join();
}

}  // namespace qp
