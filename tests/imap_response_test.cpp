// The reading of IMAP responses: each form the grammar allows, any response cut short asking
// for more rather than being misread, and broken or oversized text refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "delivery/imap_response.h"

namespace qp {
namespace {

// A response's values as one line: strings in quotes as they came, lists in parentheses.
std::string Shape(const std::vector<ImapValue>& values) {
  // Lists recurse into Shape, so nesting shows as nested parentheses; a string is wrapped in
  // quotes without escaping again, which is why the LIST case expects its inner quotes and
  // backslash bare, as "a "b" \c".
  std::string out;
  for (const ImapValue& v : values) {
    // A space goes before every value but the first, so an empty list shows as "()".
    if (!out.empty()) out += ' ';
    switch (v.kind) {
      case ImapValue::Kind::kAtom: out += v.text; break;
      case ImapValue::Kind::kString: out += '"' + v.text + '"'; break;
      // NIL gets its own mark so it can be told apart from an atom; the lowercase "nil" of the
      // third form is expected to show as <nil> as well.
      case ImapValue::Kind::kNil: out += "<nil>"; break;
      case ImapValue::Kind::kList: out += '(' + Shape(v.items) + ')'; break;
    }
  }
  return out;
}

// The expected parts of one response; an empty string means that part is expected empty.
struct ResponseCase {
  const char* input;
  const char* tag;
  const char* status;
  const char* code;
  const char* text;
  const char* values;
};

class ImapResponseForms : public ::testing::TestWithParam<ResponseCase> {};

TEST_P(ImapResponseForms, ReadsEachFormAndStopsAtTheResponsesEnd) {
  const ResponseCase& c = GetParam();
  const std::string input = std::string(c.input) + "* NEXT\r\n";  // the response after must be left alone
  ImapResponse r;
  const ImapParseResult result = ParseImapResponse(input, r);
  ASSERT_EQ(result.outcome, ImapParse::kComplete) << result.error;
  // used counts the bytes of the first response alone: for "* BYE\r\n" it is 7, with the following
  // "* NEXT\r\n" left unread.
  EXPECT_EQ(result.used, std::string(c.input).size());
  EXPECT_EQ(r.tag, c.tag);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(Shape(r.code), c.code);
  EXPECT_EQ(r.text, c.text);
  EXPECT_EQ(Shape(r.values), c.values);
}

// A literal takes exactly its count of bytes, CRLF included ({5} gives "ab\r\nc"); "ok" reads as
// status OK; a "~{3}" literal and an empty {0} literal come back as strings; a bare LF ends a
// line.
INSTANTIATE_TEST_SUITE_P(
    Forms, ImapResponseForms,
    ::testing::Values(
        ResponseCase{"* 12 FETCH (UID 7 RFC822.SIZE 44 BODY[HEADER.FIELDS (FROM SUBJECT)] {5}\r\nab\r\nc FLAGS (\\Seen) X NIL)\r\n", "*",
                     "", "", "", "12 FETCH (UID 7 RFC822.SIZE 44 BODY[HEADER.FIELDS (FROM SUBJECT)] \"ab\r\nc\" FLAGS (\\Seen) X <nil>)"},
        ResponseCase{"* LIST (\\HasNoChildren) \"/\" \"a \\\"b\\\" \\\\c\"\r\n", "*", "", "", "",
                     "LIST (\\HasNoChildren) \"/\" \"a \"b\" \\c\""},
        ResponseCase{"* X ((a (b (c))) () nil)\r\n", "*", "", "", "", "X ((a (b (c))) () <nil>)"},
        ResponseCase{"Q1 OK [UIDVALIDITY 3857529045] UIDs valid (0.1 \"secs)\r\n", "Q1", "OK", "UIDVALIDITY 3857529045",
                     "UIDs valid (0.1 \"secs)", ""},
        ResponseCase{"* ok [PERMANENTFLAGS (\\Deleted \\*)] Flags\r\n", "*", "OK", "PERMANENTFLAGS (\\Deleted \\*)", "Flags", ""},
        ResponseCase{"* BYE\r\n", "*", "BYE", "", "", ""}, ResponseCase{"+ go ahead\r\n", "+", "", "", "go ahead", ""},
        ResponseCase{"+\r\n", "+", "", "", "", ""}, ResponseCase{"* 3 EXISTS\n", "*", "", "", "", "3 EXISTS"},
        ResponseCase{"* 1 FETCH (BINARY[] ~{3}\r\nabc BODY[]<0> {0}\r\n)\r\n", "*", "", "", "",
                     "1 FETCH (BINARY[] \"abc\" BODY[]<0> \"\")"}));

TEST(ImapResponse, ALiteralWithNulBytesKeepsThemAll) {
  // The length is given because the text holds a NUL: 11 + 7 + 3 + 2 + 3 + 1 + 2 = 29 bytes.
  const std::string input("* 1 FETCH (BODY[] {3}\r\na\0b)\r\n", 29);
  ImapResponse r;
  ASSERT_EQ(ParseImapResponse(input, r).outcome, ImapParse::kComplete);
  // values[2] is the list after "1" and "FETCH"; items[1] is the literal that follows BODY[].
  EXPECT_EQ(r.values[2].items[1].text, std::string("a\0b", 3));
}

// However it is cut, a response asks for more, and never for fewer bytes than it lacks.
TEST(ImapResponse, EveryCutAsksForMoreWithoutMisreading) {
  const std::string whole = "* 2 FETCH (UID 9 BODY[HEADER.FIELDS (FROM)] {12}\r\nFrom: a\r\n\r\n FLAGS (\\Seen \\Deleted) X \"q\\\"\")\r\n";
  ImapResponse r;
  // Every prefix shorter than the whole is tried, from the empty one up.
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    const ImapParseResult result = ParseImapResponse(std::string_view(whole).substr(0, cut), r);
    ASSERT_EQ(result.outcome, ImapParse::kNeedMore) << cut;
    // needed is a total length, not a count of extra bytes: above the cut means at least one more
    // byte is asked for, and at most the whole means nothing beyond this response is awaited.
    EXPECT_GT(result.needed, cut);
    EXPECT_LE(result.needed, whole.size());
  }
  EXPECT_EQ(ParseImapResponse(whole, r).outcome, ImapParse::kComplete);
}

class ImapResponseBroken : public ::testing::TestWithParam<std::string> {};

// A broken response must come back kInvalid with a message, never kNeedMore, or a reader would
// wait on it forever.
TEST_P(ImapResponseBroken, IsRefusedNotWaitedFor) {
  ImapResponse r;
  const ImapParseResult result = ParseImapResponse(GetParam(), r);
  EXPECT_EQ(result.outcome, ImapParse::kInvalid);
  EXPECT_FALSE(result.error.empty());
}

// Refused in turn: a list left open at CRLF, literal counts too large (67108865 is 2^26 + 1) or
// empty, CRLF inside a quoted string, nesting one past kImapMaxDepth, a lone CR, a stray "]", no
// space after the tag, a section split by CRLF, and a line past kImapMaxLine.
INSTANTIATE_TEST_SUITE_P(Broken, ImapResponseBroken,
                         ::testing::Values("* X (a\r\n", "* {99999999999}\r\n", "* {67108865}\r\n", "* {}\r\n", "* \"ab\r\nc\"\r\n",
                                           std::string(kImapMaxDepth + 1, '(').insert(0, "* "), "* a\rb\r\n", "* X ]\r\n", "Q1OK\r\n",
                                           "* BODY[HEADER\r\n]\r\n", std::string(kImapMaxLine + 10, 'a').insert(0, "* ")));

// Quote and backslash are escaped; CR, LF, non-ASCII bytes and NUL give nullopt, leaving such an
// argument to be sent as a literal.
TEST(ImapResponse, ArgumentsAreQuotedOrLeftForALiteral) {
  EXPECT_EQ(ImapQuoted("INBOX"), "\"INBOX\"");
  EXPECT_EQ(ImapQuoted("a \"b\" \\c"), "\"a \\\"b\\\" \\\\c\"");
  EXPECT_EQ(ImapQuoted(""), "\"\"");
  for (const char* odd : {"a\r\nb", "caf\xc3\xa9", "x\ny"}) EXPECT_EQ(ImapQuoted(odd), std::nullopt) << odd;
  EXPECT_EQ(ImapQuoted(std::string("a\0b", 3)), std::nullopt);
}

TEST(ImapResponse, UidSetsAreShortAndOrdered) {
  // The UIDs are sorted and duplicates dropped, then runs are joined: 1,1,3,4,5,9,10 becomes 1,
  // 3:5 and 9:10.
  EXPECT_EQ(ImapSequenceSet({5, 3, 4, 9, 1, 1, 10}), "1,3:5,9:10");
  // The largest 32-bit UID is written in full, and an empty set gives an empty string.
  EXPECT_EQ(ImapSequenceSet({4294967295u}), "4294967295");
  EXPECT_EQ(ImapSequenceSet({}), "");
}

}  // namespace
}  // namespace qp
