// The record of letters taken: kept across restarts, renumbering noticed, never rewritten
// from a file it could not read.
#include "organize/fetch_record.h"

#include <gtest/gtest.h>

#include "base/file_io.h"
#include "test_support.h"

namespace qp {
namespace {

// Checks that FetchRecord keeps the letters taken from each mailbox across a save and a fresh
// load, forgets one mailbox's letters when its validity changes, and never saves over a file that
// Load could not read whole.
TEST(FetchRecord, WhatWasTakenIsKnownAfterARestartUntilTheFolderIsRenumbered) {
  test::TempDir dir;
  const std::string path = dir / "fetched.txt";
  // The POP3 mailbox has no validity, so its calls pass "" for it.
  const std::string imap = "imap://joe@127.0.0.1:993/INBOX", pop = "pop3://joe@127.0.0.1:995";
  {
    FetchRecord record(path);
    ASSERT_TRUE(record.Load());
    EXPECT_EQ(record.SetValidity(imap, "1700"), 0u);
    record.MarkTaken(imap, "1700", "41");
    record.MarkTaken(imap, "1700", "42");
    // A tab inside the uid is found again below as a space.
    record.MarkTaken(pop, "", "UID\tODD");
    ASSERT_TRUE(record.Save());
  }
  FetchRecord record(path);
  ASSERT_TRUE(record.Load());
  EXPECT_TRUE(record.Taken(imap, "1700", "42"));
  EXPECT_FALSE(record.Taken(imap, "1700", "43"));
  EXPECT_TRUE(record.Taken(pop, "", "UID ODD"));
  EXPECT_FALSE(record.Taken(pop, "", "42"));
  // SetValidity answers how many taken letters it forgot: 0 for the first validity, here 2 (41 and
  // 42).
  EXPECT_EQ(record.SetValidity(imap, "1800"), 2u) << "the server renumbered its letters";
  EXPECT_FALSE(record.Taken(imap, "1700", "42"));
  EXPECT_TRUE(record.Taken(pop, "", "UID ODD")) << "another mailbox keeps what it knew";
}

TEST(FetchRecord, AFileThatCannotBeReadWholeIsNeverRewritten) {
  test::TempDir dir;
  // One byte past kMaxReadBytes, so Load fails.
  const std::string huge(kMaxReadBytes + 1, 'x');
  test::WriteAll(dir / "fetched.txt", huge);
  FetchRecord record(dir / "fetched.txt");
  EXPECT_FALSE(record.Load());
  record.MarkTaken("m", "v", "1");
  EXPECT_FALSE(record.Save());
  // The oversized file keeps its full length after the refused save.
  EXPECT_EQ(test::ReadAll(dir / "fetched.txt").size(), huge.size());
}

}  // namespace
}  // namespace qp
