// Which mailbox letters answer the program's requests: by id, else by sender and date.
#include "organize/reply_matcher.h"

#include <gtest/gtest.h>

namespace qp {
namespace {

// The second request went to two gateways, one written in capitals with a display name, so a
// sender matches by its address regardless of case.
const std::vector<SentLetter> kSent = {
    {"Sun, 13 Dec 2026 08:00:00 +0000", "<1.1@example.org>", "www4mail@example.net", "http://a.example/"},
    {"Sun, 13 Dec 2026 09:00:00 +0000", "<2.2@example.org>", "Getweb <GETWEB@Example.com>, www4mail@example.net", "http://b.example/"},
    {"Sun, 13 Dec 2026 10:00:00 +0000", "<3.3@example.org>", "ftpmail@example.org", "ftp://c.example/f.zip"},
};

struct MatchCase {
  const char* name;
  const char* headers;
  const char* request;  // "" for a letter that answers nothing
};
class Replies : public testing::TestWithParam<MatchCase> {};

TEST_P(Replies, ALetterAnswersTheRequestItNamesOrTheLastOneSentToItsSenderBeforeIt) {
  // Only the headers matter; a blank line and a short body are appended to make a whole letter.
  const ReadMail letter = ReadMailMessage(std::string(GetParam().headers) + "\r\n\r\nbody\r\n");
  const std::optional<SentLetter> answered = ReplyMatcher(kSent).RequestAnswered(letter);
  EXPECT_EQ(answered ? answered->request : "", GetParam().request);
}

// An id in In-Reply-To or References wins even from an unknown sender, and a foreign id matches
// nothing. Without an id, the latest request to the sender before the letter's date is chosen:
// 09:30 gives the 09:00 request and 08:30 the 08:00 one. 13:00 +0300 is 10:00 UTC, after the only
// request to getweb. A letter dated ten minutes before its request still matches, but one dated an
// hour before does not.
INSTANTIATE_TEST_SUITE_P(
    Letters, Replies,
    testing::Values(
        MatchCase{"ByInReplyTo", "From: robot@elsewhere.example\r\nIn-Reply-To: <1.1@example.org>", "http://a.example/"},
        MatchCase{"ByReferences", "From: x@y\r\nReferences: <zz@q> <3.3@example.org>", "ftp://c.example/f.zip"},
        MatchCase{"BySenderTheLatestBefore", "From: WWW4MAIL@example.net\r\nDate: Sun, 13 Dec 2026 09:30:00 +0000", "http://b.example/"},
        MatchCase{"BySenderBetween", "From: www4mail@example.net\r\nDate: Sun, 13 Dec 2026 08:30:00 +0000", "http://a.example/"},
        MatchCase{"ANameAroundTheAddress", "From: \"Get Web\" <getweb@example.com>\r\nDate: Sun, 13 Dec 2026 13:00:00 +0300",
                  "http://b.example/"},
        MatchCase{"ASlowClockIsForgiven", "From: ftpmail@example.org\r\nDate: Sun, 13 Dec 2026 09:50:00 +0000", "ftp://c.example/f.zip"},
        MatchCase{"WrittenBeforeAnyRequest", "From: ftpmail@example.org\r\nDate: Sun, 13 Dec 2026 09:00:00 +0000", ""},
        MatchCase{"TheUsersOtherMail", "From: friend@example.org\r\nDate: Sun, 13 Dec 2026 12:00:00 +0000", ""},
        MatchCase{"AForeignId", "From: friend@example.org\r\nIn-Reply-To: <9.9@example.org>", ""}),
    [](const testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qp
