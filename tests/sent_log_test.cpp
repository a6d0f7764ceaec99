// "sent.log": one line a letter sent, read back whatever a field holds.
#include "organize/sent_log.h"

#include <gtest/gtest.h>

#include "base/file_io.h"
#include "base/process.h"
#include "test_support.h"

namespace qp {
namespace {

TEST(SentLog, LettersAppendedReadBackAndAFileOfEarlierShapeOrDamageLosesOnlyItsBadLines) {
  test::TempDir dir;
  SetWorkingFolder(dir.Path());
  const SentLetter first{"Sun, 13 Dec 2026 08:40:12 +0300", "<1.1@example.org>", "www4mail@example.net", "http://example.com/страница"};
  const SentLetter second{"d", "<2.2@example.org>", "a@x, b@y", "two\tlines\r\nin one"};
  ASSERT_TRUE(AppendSentLetter(first));
  ASSERT_TRUE(AppendSentLetter(second));
  EXPECT_TRUE(test::ReadAll(dir / "sent.log").starts_with(kUtf8Bom));
  const std::vector<SentLetter> read = LoadSentLog();
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0], first);
  // The tab becomes one space and the CRLF two, so the second request reads back as "two lines  in
  // one".
  EXPECT_EQ(read[1].request, "two lines  in one");
  // The two damaged lines are dropped, and only the whole letter after them is kept.
  EXPECT_EQ(ParseSentLog("a\tb\r\n\t\tx\ty\r\n" + FormatSentLetter(first)), std::vector<SentLetter>{first});
}

}  // namespace
}  // namespace qp
