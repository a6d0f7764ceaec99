// A look for answers against Debian's Dovecot over IMAP and POP3, as the command runs it: the
// answers filed into the library and remembered once kept, a refusing library that leaves them
// to be fetched again, the ones over the limit taken when asked, a failure naming the server.
#include "organize/reply_fetch_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/file_io.h"
#include "base/file_system.h"
#include "dovecot_server.h"
#include "posix_connector.h"
#include "test_support.h"

namespace qp {
namespace {

const std::vector<SentLetter> kSent = {
    {"Sun, 13 Dec 2026 07:00:00 +0000", "<request1@example.org>", "robot@gateway.example", "http://a.example/"},
    {"Sun, 13 Dec 2026 07:30:00 +0000", "<request2@example.org>", "robot@gateway.example", "http://b.example/"},
};

struct Protocol {
  const char* name;
  MailProtocol protocol;
};

class ReplyFetchRun : public ::testing::TestWithParam<Protocol> {
 protected:
  void SetUp() override {
    server_.Drop(test::AnswerLetter(1));
    server_.Drop("From: friend@example.org\r\nTo: user@example.org\r\nSubject: hi\r\n\r\nHello\r\n", "S");
    server_.Drop(test::AnswerLetter(2, 5000));
    in_.host = "127.0.0.1";
    in_.protocol = GetParam().protocol;
    in_.port = std::to_string(in_.protocol == MailProtocol::kPop3 ? server_.Pop3Port() : server_.ImapPort());
    in_.user = "user";
    in_.password = "secret";
    in_.folder = "INBOX";
    in_.tls = TlsMode::kNone;
    options_ = FetchOptionsFor(IniFile("[Settings]\r\nFetchMaxKB=4\r\n"), in_);
    places_ = {dir_ / "library", dir_ / "fetched.txt", kSent, "2026-12-13 08:40:12"};
  }
  FetchLook Look() { return LookForReplies(connector_, nullptr, in_, options_, places_); }
  std::vector<LibraryEntry> Index() {
    Library library(places_.library);
    EXPECT_TRUE(library.Load());
    return library.Entries();
  }

  test::DovecotServer server_;
  test::TempDir dir_;
  test::PosixConnector connector_;
  IncomingServer in_;
  ReplyFetchOptions options_;
  FetchPlaces places_;
};

TEST_P(ReplyFetchRun, FilesTheAnswersOnceAndTakesTheLargerOneWhenAsked) {
  const FetchLook first = Look();
  EXPECT_EQ(first.error, "");
  EXPECT_EQ(first.kept, 1u);
  ASSERT_EQ(first.too_large.size(), 1u);
  EXPECT_EQ(first.too_large[0].request.request, "http://b.example/");
  ASSERT_EQ(Index().size(), 1u);
  EXPECT_EQ(Index()[0].request, "http://a.example/");
  EXPECT_EQ(Look().kept, 0u);  // nothing twice, also for a new run of the program: the record is on disk

  options_.size_limit = LimitFor(first.too_large);
  const FetchLook asked = Look();
  EXPECT_EQ(asked.kept, 1u);
  EXPECT_TRUE(asked.too_large.empty());
  ASSERT_EQ(Index().size(), 2u);
  EXPECT_EQ(Index()[1].request, "http://b.example/");
  EXPECT_EQ(server_.Files().size(), 3u);
}

TEST_P(ReplyFetchRun, AnAnswerTheLibraryCouldNotKeepIsFetchedAgain) {
  ASSERT_TRUE(WriteFileAtomically(places_.library, "a file where the library's folder should be"));
  const FetchLook refused = Look();
  EXPECT_NE(refused.error, "");
  EXPECT_EQ(refused.kept, 0u);
  places_.library = dir_ / "library2";
  EXPECT_EQ(Look().kept, 1u);
}

TEST_P(ReplyFetchRun, AFailureNamesTheServerAndKeepsNothing) {
  in_.password = "wrong";
  const FetchLook failed = Look();
  EXPECT_EQ(failed.error.rfind("127.0.0.1:" + in_.port + ": ", 0), 0u) << failed.error;
  EXPECT_FALSE(FileExists(places_.record));
  EXPECT_FALSE(FileExists(places_.library));
}

INSTANTIATE_TEST_SUITE_P(Protocols, ReplyFetchRun,
                         ::testing::Values(Protocol{"Imap", MailProtocol::kImap}, Protocol{"Pop3", MailProtocol::kPop3}),
                         [](const ::testing::TestParamInfo<Protocol>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qp
