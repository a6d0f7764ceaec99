// The letter as it is written: headers that stay headers whatever the settings hold, and a
// writer that always finishes.
#include <gtest/gtest.h>

#include "base/lines.h"
#include "delivery/mail_message.h"

namespace qp {
namespace {

MailMessage Letter(std::string subject, std::string charset) {
  MailMessage m;
  m.from = "user@example.org";
  m.recipients = "www4mail@example.net";
  m.subject = std::move(subject);
  m.charset = std::move(charset);
  m.body = "send http://example.com/";
  return m;
}

std::string Header(const std::string& text, std::string_view name) {
  const std::size_t at = text.find("\r\n" + std::string(name) + ": ");
  if (at == std::string::npos) return {};
  const std::size_t start = at + name.size() + 4;
  return text.substr(start, text.find("\r\n", start) - start);
}

TEST(MailMessage, AnUnusableCharsetNameGivesWayToUtf8AndTheLetterIsWritten) {
  // Names long enough to leave an encoded word no room, or less than none, for a long
  // ASCII subject.
  RenderedMessage r;
  for (std::size_t length : {66u, 70u, 200u}) {
    r = RenderMessage(Letter(std::string(1200, 's'), std::string(length, 'k')), "date", "<1@x>");
    EXPECT_EQ(r.charset, "utf-8") << length;
    EXPECT_NE(r.text.find("Subject: =?utf-8?B?"), std::string::npos) << length;
    for (std::string_view line : SplitLines(r.text)) EXPECT_LE(line.size(), 998u) << length;
  }
  // A line break in the setting must not start a header of its own.
  r = RenderMessage(Letter("ок", "koi8-r\r\nBcc: someone@example.com"), "date", "<2@x>");
  EXPECT_EQ(r.text.find("\r\nBcc:"), std::string::npos);
  EXPECT_EQ(Header(r.text, "Content-Type"), "text/plain; charset=utf-8");
}

TEST(MailMessage, AKnownOrMerelyUnfamiliarCharsetNameIsKept) {
  EXPECT_EQ(RenderMessage(Letter("ок", "KOI8-R"), "date", "<3@x>").charset, "koi8-r");
  // Plain ASCII text is declared in any well-formed name, known here or not.
  EXPECT_EQ(Header(RenderMessage(Letter("ok", "iso-8859-5"), "date", "<4@x>").text, "Content-Type"), "text/plain; charset=iso-8859-5");
}

struct DateCase {
  std::time_t moment;
  int offset_minutes;
  const char* field;
};

class MailDate : public testing::TestWithParam<DateCase> {};

TEST_P(MailDate, IsWrittenWithTwoDigitFieldsAndTheSignedOffset) {
  EXPECT_EQ(FormatMailDate(GetParam().moment, GetParam().offset_minutes), GetParam().field);
}

INSTANTIATE_TEST_SUITE_P(Moments, MailDate,
                         testing::Values(DateCase{1797140412, 0, "Sun, 13 Dec 2026 05:40:12 +0000"},
                                         DateCase{1797140412, -480, "Sat, 12 Dec 2026 21:40:12 -0800"},
                                         DateCase{1797140412, 330, "Sun, 13 Dec 2026 11:10:12 +0530"},
                                         DateCase{1799118245, -30, "Tue, 05 Jan 2027 02:34:05 -0030"}));

}  // namespace
}  // namespace qp
