// The IMAP client against Debian's Dovecot on loopback: what it fetches is byte for byte what
// the mailbox holds, nothing it reads is marked seen, it deletes only what it is asked to, and
// a server that breaks off or refuses is a clear error.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "delivery/imap_client.h"
#include "dovecot_server.h"
#include "posix_connector.h"
#include "scripted_peer.h"

namespace qp {
namespace {

constexpr TlsOptions kPlain{TlsMode::kNone, ""};

class CountingEvents : public SmtpEvents {
 public:
  void Work(bool reading) override { reading ? ++reads : ++writes; }
  int reads = 0;
  int writes = 0;
};

std::vector<std::string> SortedTexts(const std::vector<ImapLetter>& letters) {
  std::vector<std::string> texts;
  for (const ImapLetter& letter : letters) texts.push_back(letter.text);
  std::sort(texts.begin(), texts.end());
  return texts;
}

// Thirty letters, one far beyond a read, fetched with one command: every text as stored, the
// chosen headers alone, and no letter marked seen that was not before.
TEST(ImapDovecot, FetchesManyLettersInOneWriteAsStoredWithoutMarkingThemSeen) {
  test::DovecotServer server;
  for (int n = 1; n <= 30; ++n) server.Drop(test::AnswerLetter(n, n == 7 ? 300000 : 0));
  server.Drop(test::AnswerLetter(31), "S");
  const std::vector<std::string> stored = server.Texts();
  test::PosixConnector connector;
  CountingEvents events;
  ImapClient client(connector, &events);
  client.Connect("127.0.0.1", server.ImapPort(), kPlain);
  client.Login("user", "secret");
  const ImapMailbox mailbox = client.Select("INBOX");
  EXPECT_EQ(mailbox.exists, 31u);
  EXPECT_NE(mailbox.uid_validity, 0u);
  const std::vector<std::uint32_t> uids = client.Search("ALL");
  ASSERT_EQ(uids.size(), 31u);

  events.writes = 0;
  const std::vector<ImapLetter> letters = client.Fetch(uids, true);
  EXPECT_EQ(events.writes, 1);
  ASSERT_EQ(letters.size(), 31u);
  EXPECT_EQ(SortedTexts(letters), stored);
  for (const ImapLetter& letter : letters) {
    EXPECT_EQ(letter.size, letter.text.size());
    const std::string id = letter.text.substr(letter.text.find("Subject: Answer ") + 16,
                                              letter.text.find("\r\nMessage-ID") - letter.text.find("Subject: Answer ") - 16);
    EXPECT_EQ(letter.headers, "From: Gateway <robot@gateway.example>\r\nSubject: Answer " + id + "\r\nMessage-ID: <answer" + id +
                                  "@gateway.example>\r\nIn-Reply-To: <request" + id +
                                  "@example.org>\r\nDate: Sun, 13 Dec 2026 08:00:00 +0000\r\n\r\n");
  }
  client.Logout();

  int seen = 0;
  for (const std::string& file : server.Files()) seen += test::MaildirFlags(file).find('S') != std::string::npos;
  EXPECT_EQ(seen, 1) << ::testing::PrintToString(server.Files());
}

TEST(ImapDovecot, SearchesByDateAndFetchesHeadersAloneForTheUidsAsked) {
  test::DovecotServer server;
  for (int n = 1; n <= 3; ++n) server.Drop(test::AnswerLetter(n));
  test::PosixConnector connector;
  ImapClient client(connector, nullptr);
  client.Connect("127.0.0.1", server.ImapPort(), kPlain);
  client.Login("user", "secret");
  client.Select("INBOX");
  EXPECT_EQ(client.Search("SINCE 1-Jan-2000").size(), 3u);
  EXPECT_TRUE(client.Search("SINCE 1-Jan-2999").empty());
  const std::vector<std::uint32_t> all = client.Search("ALL");
  const std::vector<ImapLetter> two = client.Fetch({all[0], all[2], 999}, false);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].uid, all[0]);
  EXPECT_EQ(two[1].uid, all[2]);
  EXPECT_TRUE(two[0].text.empty());
  EXPECT_TRUE(two[0].headers.starts_with("From: Gateway"));
  client.Logout();
}

// A letter another client marked deleted stays: only the UIDs asked for are expunged.
TEST(ImapDovecot, DeletesOnlyTheLettersAskedFor) {
  test::DovecotServer server;
  for (int n = 1; n <= 4; ++n) server.Drop(test::AnswerLetter(n));
  server.Drop(test::AnswerLetter(5), "T");
  test::PosixConnector connector;
  ImapClient client(connector, nullptr);
  client.Connect("127.0.0.1", server.ImapPort(), kPlain);
  client.Login("user", "secret");
  client.Select("INBOX");
  std::vector<std::uint32_t> doomed;
  std::vector<std::string> kept;
  for (const ImapLetter& letter : client.Fetch(client.Search("ALL"), true)) {
    const bool delete_it =
        letter.headers.find("Answer 2\r\n") != std::string::npos || letter.headers.find("Answer 3\r\n") != std::string::npos;
    if (delete_it) {
      doomed.push_back(letter.uid);
    } else {
      kept.push_back(letter.text);
    }
  }
  ASSERT_EQ(doomed.size(), 2u);
  client.Delete(doomed);
  client.Logout();
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(server.Texts(), kept);
}

TEST(ImapDovecot, LogsInAndNamesTheServerWhenThePasswordIsWrong) {
  test::DovecotServer server({"--user", "user:s\xc3\xa9 cret"});
  test::PosixConnector connector;
  ImapClient client(connector, nullptr);
  client.Connect("127.0.0.1", server.ImapPort(), kPlain);
  client.Login("user", "s\xc3\xa9 cret");
  EXPECT_EQ(client.Select("INBOX").exists, 0u);
  EXPECT_TRUE(client.Offers("UIDPLUS"));  // what a user logged in is offered
  client.Logout();

  client.Connect("127.0.0.1", server.ImapPort(), kPlain);
  try {
    client.Login("user", "secret");
    FAIL() << "a wrong password was taken";
  } catch (const MailboxError& e) {
    EXPECT_EQ(std::string(e.what()), "127.0.0.1: AUTHENTICATE failed: Authentication failed.");
  }
}

struct LoginCase {
  const char* password;
  const char* wire;  // what the client sends after "Q2 LOGIN "
  bool literal;      // whether the server is to say go ahead in the middle
};

// More UIDs than one command carries, scattered so that no range shortens them: every other
// one fetched, then deleted, and exactly the others are left.
TEST(ImapDovecot, FetchesAndDeletesHundredsOfScatteredUids) {
  test::DovecotServer server;
  for (int n = 1; n <= 1300; ++n) server.Drop(test::AnswerLetter(n));
  test::PosixConnector connector;
  ImapClient client(connector, nullptr);
  client.Connect("127.0.0.1", server.ImapPort(), kPlain);
  client.Login("user", "secret");
  client.Select("INBOX");
  std::vector<std::uint32_t> every_other;
  for (std::uint32_t uid : client.Search("ALL")) {
    if (uid % 2) every_other.push_back(uid);
  }
  ASSERT_EQ(every_other.size(), 650u);
  const std::vector<ImapLetter> letters = client.Fetch(every_other, false);
  ASSERT_EQ(letters.size(), 650u);
  for (std::size_t i = 0; i < letters.size(); ++i) EXPECT_EQ(letters[i].uid, every_other[i]);
  client.Delete(every_other);
  const std::vector<std::uint32_t> left = client.Search("ALL");
  client.Logout();
  EXPECT_EQ(left.size(), 650u);
  EXPECT_TRUE(std::none_of(left.begin(), left.end(), [](std::uint32_t uid) { return uid % 2; }));
  EXPECT_EQ(server.Files().size(), 650u);
}

class ImapLogin : public ::testing::TestWithParam<LoginCase> {};

// Without AUTH=PLAIN the LOGIN command: quoted strings with their escapes, and a literal for
// bytes a quoted string cannot carry, sent only once the server says go ahead.
TEST_P(ImapLogin, SendsTheCredentialsAsQuotedStringsOrLiterals) {
  const LoginCase& c = GetParam();
  std::vector<test::ScriptedPeer::Step> script = {{0, "* OK IMAP4rev1 ready\r\n"}, {1, "* CAPABILITY IMAP4rev1\r\nQ1 OK done\r\n"}};
  if (c.literal) script.push_back({1, "+ go ahead\r\n"});
  script.push_back({1, "Q2 OK [CAPABILITY IMAP4rev1 UIDPLUS] in\r\n"});
  test::ScriptedPeer peer(script);
  test::PosixConnector connector;
  ImapClient client(connector, nullptr);
  client.Connect("127.0.0.1", peer.Port(), kPlain);
  client.Login("user", c.password);
  EXPECT_TRUE(client.Offers("UIDPLUS"));
  EXPECT_EQ(peer.Received(), std::string("Q1 CAPABILITY\r\nQ2 LOGIN ") + c.wire);
}

INSTANTIATE_TEST_SUITE_P(ImapWays, ImapLogin,
                         ::testing::Values(LoginCase{"secret", "\"user\" \"secret\"\r\n", false},
                                           LoginCase{"a \"quoted\\ one", "\"user\" \"a \\\"quoted\\\\ one\"\r\n", false},
                                           LoginCase{"s\xc3\xa9"
                                                     "cret",
                                                     "\"user\" {7}\r\ns\xc3\xa9"
                                                     "cret\r\n",
                                                     true}));

// STARTTLS required of a server that does not offer it, and a password for a server offering it
// over a connection left plain: both refused before a word of the password goes out.
TEST(ImapDovecot, NeverSendsAPasswordInPlainTextWhereItMustNot) {
  test::PosixConnector connector;
  ImapClient client(connector, nullptr);
  {
    test::DovecotServer server;
    EXPECT_THROW(client.Connect("127.0.0.1", server.ImapPort(), TlsOptions{TlsMode::kStartTlsRequired, ""}), SmtpTlsUnavailable);
  }
  test::DovecotServer server({"--tls"});
  client.Connect("127.0.0.1", server.ImapPort(), kPlain);
  EXPECT_TRUE(client.Offers("STARTTLS"));
  EXPECT_THROW(client.Login("user", "secret"), SmtpTlsUnavailable);
  client.DropConnection();
  EXPECT_EQ(server.Log().find("user=<user>"), std::string::npos) << server.Log();
}

class ImapBreakOff : public ::testing::TestWithParam<const char*> {};

// A server gone in the middle of an answer is an error naming it, at once, not a wait.
TEST_P(ImapBreakOff, ServerClosingMidResponseIsAnError) {
  test::ScriptedPeer peer(
      {{0, "* OK [CAPABILITY IMAP4rev1] ready\r\n"}, {1, "* CAPABILITY IMAP4rev1 UIDPLUS\r\nQ1 OK done\r\n"}, {1, GetParam()}});
  test::PosixConnector connector;
  ImapClient client(connector, nullptr);
  client.Connect("127.0.0.1", peer.Port(), kPlain);
  try {
    client.Fetch({1, 2}, true);
    FAIL() << "a cut answer was taken";
  } catch (const MailboxError& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with("127.0.0.1: the server closed the connection")) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(ImapCuts, ImapBreakOff,
                         ::testing::Values("* 1 FETCH (UID 1 BODY[] {500}\r\nonly the first part", "* 1 FETCH (UID 1 RFC822.SIZE 5",
                                           "* 1 FETCH (UID 1 BODY[] {5}\r\nabcde)\r\n"));

}  // namespace
}  // namespace qp
