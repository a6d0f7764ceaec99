// Reading an IMAP server's responses (RFC 3501, 7.): tagged and untagged lines with their
// atoms, numbers, quoted strings, literals, NIL and parenthesised lists, in bounded space.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qp {

// One item of a response. A section such as "BODY[HEADER.FIELDS (FROM)]" is one atom with
// its brackets, as the server names the data it sends after it.
struct ImapValue {
  enum class Kind { kAtom, kString, kNil, kList };
  Kind kind = Kind::kAtom;
  std::string text;  // the atom, or the string's bytes (quoted or literal)
  std::vector<ImapValue> items;

  bool IsAtom(std::string_view name) const;  // compared without case
  // The atom as a number (UID, sequence number, size); nullopt when it is not one.
  std::optional<std::uint64_t> Number() const;
};

struct ImapResponse {
  std::string tag;  // "*" for untagged, "+" for a continuation, else the command's tag
  // The status of a tagged or untagged OK, NO, BAD, BYE or PREAUTH, upper case; "" otherwise.
  std::string status;
  std::vector<ImapValue> code;    // a status's response code: "[UIDVALIDITY 3]" as two atoms
  std::string text;               // a status's or a continuation's human-readable text
  std::vector<ImapValue> values;  // everything else after the tag: "5 FETCH (...)", "CAPABILITY ..."
};

// What a server may make the client hold in one response.
inline constexpr std::size_t kImapMaxLiteral = 64u << 20;
inline constexpr std::size_t kImapMaxLine = 64u << 10;  // the text between two literals
inline constexpr int kImapMaxDepth = 64;                // lists within lists

enum class ImapParse { kComplete, kNeedMore, kInvalid };

struct ImapParseResult {
  ImapParse outcome = ImapParse::kNeedMore;
  std::size_t used = 0;    // kComplete: the bytes the response took
  std::size_t needed = 0;  // kNeedMore: no use trying again with fewer bytes than these
  std::string error;       // kInvalid: what was wrong
};

// Reads the response at the start of input into response. A response cut short asks for more;
// one that breaks the grammar or the bounds above is invalid.
ImapParseResult ParseImapResponse(std::string_view input, ImapResponse& response);

// A string as an IMAP command argument: an atom-safe text as a quoted string, anything with
// line ends, 8-bit bytes or NUL as nullopt (it must go as a literal).
std::optional<std::string> ImapQuoted(std::string_view text);

// A set of UIDs as the shortest sequence set ("3:5,9"), in ascending order.
std::string ImapSequenceSet(std::vector<std::uint32_t> uids);

}  // namespace qp
