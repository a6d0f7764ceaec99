// Reading IMAP responses: a cursor over the bytes received so far that either completes one
// response, asks for more, or finds the server's text broken.
#include "delivery/imap_response.h"

#include <algorithm>
#include <utility>

#include "base/text_codec.h"

namespace qp {
namespace {

// One response may hold at most two literals of the largest size plus one line's worth of other
// text. Literal checks its running position against this.
constexpr std::size_t kImapMaxResponse = 2 * kImapMaxLiteral + kImapMaxLine;

// The input ends before the response does; at least this many bytes are needed.
struct NeedMore {
  // This is a total input length, not an extra count. Peek asks for one byte past the end, and
  // Literal asks for the literal's end plus one.
  std::size_t needed;
};
struct Invalid {
  std::string error;
};

// These characters end an atom. '[' is not among them because Atom reads a section whole, while
// ']' is, so "123]" in a response code stops at the bracket.
bool Special(char c) {
  return c == ' ' || c == '(' || c == ')' || c == '{' || c == '"' || c == ']' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
}

// Every parse starts over at the input's beginning. Running out of input throws NeedMore and
// malformed text throws Invalid; ParseImapResponse catches both.
class Reader {
 public:
  explicit Reader(std::string_view input) : in_(input) {}

  char Peek() {
    if (pos_ >= in_.size()) {
      // Input that stops inside a line longer than kImapMaxLine since the last literal is refused
      // rather than waited for, so an endless line cannot grow the buffer without bound.
      if (pos_ - segment_ > kImapMaxLine) throw Invalid{"line too long"};
      throw NeedMore{in_.size() + 1};
    }
    return in_[pos_];
  }
  char Next() {
    const char c = Peek();
    ++pos_;
    return c;
  }
  bool AtLineEnd() { return Peek() == '\r' || Peek() == '\n'; }
  void LineEnd() {
    // Both CR LF and a bare LF end a line; a CR followed by anything else is invalid.
    if (Peek() == '\r') ++pos_;
    if (Next() != '\n') throw Invalid{"CR without LF"};
  }
  void SkipSpaces() {
    while (Peek() == ' ') ++pos_;
  }
  std::size_t Pos() const { return pos_; }

  // An atom, with any "[...]" section inside it taken whole.
  std::string Atom() {
    const std::size_t start = pos_;
    for (;;) {
      const char c = Peek();
      // A section such as "BODY[HEADER.FIELDS (FROM SUBJECT)]" keeps its spaces and parentheses
      // inside one atom.
      if (c == '[') {
        SkipSection();
        continue;
      }
      if (Special(c)) break;
      ++pos_;
    }
    // Nothing read means the character here starts no value, e.g. a stray ')'.
    if (pos_ == start) throw Invalid{std::string("unexpected character '") + in_[pos_] + "'"};
    return std::string(in_.substr(start, pos_ - start));
  }

  std::string Quoted() {
    ++pos_;  // the opening quote
    std::string text;
    for (char c = Next(); c != '"'; c = Next()) {
      // A backslash takes the next character as it is, so the quoted a\"b yields a"b.
      if (c == '\\') c = Next();
      if (c == '\r' || c == '\n') throw Invalid{"line end inside a quoted string"};
      text += c;
    }
    return text;
  }

  std::string Literal() {
    if (Peek() == '~') ++pos_;  // a literal8 (RFC 3516) reads the same
    ++pos_;                     // the opening brace
    std::size_t size = 0, digits = 0;
    for (char c = Next(); c != '}'; c = Next()) {
      // At most ten digits are accepted; "{5}" CR LF "hello" yields hello.
      if (c < '0' || c > '9' || ++digits > 10) throw Invalid{"bad literal length"};
      size = size * 10 + static_cast<std::size_t>(c - '0');
    }
    if (digits == 0 || size > kImapMaxLiteral) throw Invalid{"bad literal length"};
    LineEnd();
    if (pos_ + size > kImapMaxResponse) throw Invalid{"response too long"};
    if (in_.size() < pos_ + size) throw NeedMore{pos_ + size + 1};
    std::string text(in_.substr(pos_, size));
    pos_ += size;
    // The line-length limit counts again from the end of this literal, since a literal's bytes are
    // not line text.
    segment_ = pos_;
    return text;
  }

  ImapValue Value(int depth) {
    ImapValue value;
    const char c = Peek();
    if (c == '(') {
      // Nesting is capped at kImapMaxDepth, which bounds the recursion of Value.
      if (depth >= kImapMaxDepth) throw Invalid{"lists nested too deep"};
      ++pos_;
      value.kind = ImapValue::Kind::kList;
      for (SkipSpaces(); Peek() != ')'; SkipSpaces()) value.items.push_back(Value(depth + 1));
      ++pos_;
    } else if (c == '"') {
      value.kind = ImapValue::Kind::kString;
      value.text = Quoted();
    } else if (c == '{' || c == '~') {
      value.kind = ImapValue::Kind::kString;
      value.text = Literal();
    } else {
      value.text = Atom();
      // NIL in any letter case becomes the nil value.
      if (AsciiUpper(value.text) == "NIL") value.kind = ImapValue::Kind::kNil;
    }
    return value;
  }

  // Values up to the line's end (or a code's closing bracket).
  std::vector<ImapValue> Values(char until) {
    std::vector<ImapValue> values;
    // Values stop at the line end or at until. ReadStatus passes ']' for a response code, and
    // ReadResponse passes '\0' to read to the line end.
    for (SkipSpaces(); !AtLineEnd() && Peek() != until; SkipSpaces()) values.push_back(Value(0));
    return values;
  }

  // Leaves the line end unread for LineEnd.
  std::string RestOfLine() {
    const std::size_t start = pos_;
    while (!AtLineEnd()) ++pos_;
    return std::string(in_.substr(start, pos_ - start));
  }

 private:
  void SkipSection() {
    for (char c = Next(); c != ']'; c = Next()) {
      if (c == '\r' || c == '\n') throw Invalid{"line end inside a section"};
    }
  }

  std::string_view in_;
  std::size_t pos_ = 0;
  std::size_t segment_ = 0;  // where the text since the last literal began
};

bool IsStatus(std::string_view word) { return word == "OK" || word == "NO" || word == "BAD" || word == "BYE" || word == "PREAUTH"; }

void ReadStatus(Reader& reader, ImapResponse& response) {
  reader.SkipSpaces();
  if (reader.Peek() == '[') {
    reader.Next();
    response.code = reader.Values(']');
    // A response code must close with ']' before the free text.
    if (reader.Next() != ']') throw Invalid{"response code without ']'"};
    reader.SkipSpaces();
  }
  response.text = reader.RestOfLine();
}

void ReadResponse(Reader& reader, ImapResponse& response) {
  // The tag is a lone "+" or "*", or else an atom such as "Q7".
  response.tag = reader.Peek() == '+' || reader.Peek() == '*' ? std::string(1, reader.Next()) : reader.Atom();
  if (response.tag == "+") {
    // A continuation carries only free text.
    reader.SkipSpaces();
    response.text = reader.RestOfLine();
  } else {
    if (reader.Next() != ' ') throw Invalid{"no space after the tag"};
    reader.SkipSpaces();
    // A status keeps its free text as it is: "OK Logged in (0.1 secs)" is not a list of values.
    ImapValue first = reader.Value(0);
    // "* 12 FETCH (...)" begins with 12, which is not a status, so all its values are kept; "Q5 OK
    // [...] done" gets status OK.
    if (first.kind == ImapValue::Kind::kAtom && IsStatus(AsciiUpper(first.text))) {
      response.status = AsciiUpper(first.text);
      ReadStatus(reader, response);
    } else {
      response.values.push_back(std::move(first));
      for (ImapValue& value : reader.Values('\0')) response.values.push_back(std::move(value));
    }
  }
  // Every response must end with a line end, and the bytes used include it.
  reader.LineEnd();
}

}  // namespace

bool ImapValue::IsAtom(std::string_view name) const { return kind == Kind::kAtom && AsciiUpper(text) == AsciiUpper(name); }

std::optional<std::uint64_t> ImapValue::Number() const {
  // At most 19 digits: 9999999999999999999 is below 2^64 (about 1.8e19), so n cannot overflow.
  // Empty or non-digit text is no number.
  if (kind != Kind::kAtom || text.empty() || text.size() > 19) return std::nullopt;
  std::uint64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return n;
}

ImapParseResult ParseImapResponse(std::string_view input, ImapResponse& response) {
  // The response is reset on every call, so a partial parse leaves nothing behind.
  response = ImapResponse{};
  Reader reader(input);
  ImapParseResult result;
  try {
    ReadResponse(reader, response);
    result.outcome = ImapParse::kComplete;
    // used counts the bytes of this response, line end included, which the caller erases from its
    // buffer.
    result.used = reader.Pos();
  } catch (const NeedMore& more) {
    result.outcome = ImapParse::kNeedMore;
    result.needed = more.needed;
  } catch (const Invalid& invalid) {
    result.outcome = ImapParse::kInvalid;
    result.error = invalid.error;
  }
  return result;
}

std::optional<std::string> ImapQuoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    // NUL, CR, LF and bytes from 0x80 up cannot appear in a quoted string, so such text has to go
    // as a literal.
    if (c == '\0' || c == '\r' || c == '\n' || static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
    // Quote and backslash are escaped, so a"b becomes "a\"b"; empty text gives "".
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

std::string ImapSequenceSet(std::vector<std::uint32_t> uids) {
  // The UIDs are sorted and deduplicated, then runs collapse: {7, 3, 1, 2, 2} gives "1:3,7", and
  // no UIDs give an empty string.
  std::sort(uids.begin(), uids.end());
  uids.erase(std::unique(uids.begin(), uids.end()), uids.end());
  std::string set;
  for (std::size_t i = 0; i < uids.size();) {
    std::size_t j = i;
    while (j + 1 < uids.size() && uids[j + 1] == uids[j] + 1) ++j;
    if (!set.empty()) set += ',';
    set += std::to_string(uids[i]);
    if (j > i) set += ':' + std::to_string(uids[j]);
    i = j + 1;
  }
  return set;
}

}  // namespace qp
