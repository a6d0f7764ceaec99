// The POP3 client against Debian's Dovecot on loopback: letters fetched byte for byte with the
// dots unstuffed, UIDs that hold across sessions, deletions of exactly what was asked, and a
// server that breaks off or refuses as a clear error.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "delivery/pop3_client.h"
#include "dovecot_server.h"
#include "posix_connector.h"
#include "scripted_peer.h"

namespace qp {
namespace {

constexpr TlsOptions kPlain{TlsMode::kNone, ""};

class WriteCounter : public SmtpEvents {
 public:
  void Work(bool reading) override { writes += !reading; }
  int writes = 0;
};

std::vector<int> Numbers(const std::vector<Pop3Letter>& letters) {
  std::vector<int> numbers;
  for (const Pop3Letter& letter : letters) numbers.push_back(letter.number);
  return numbers;
}

// Twenty letters listed and fetched, each group of commands in one write: the texts as stored
// (lines of a lone dot and of two dots back as they were), the headers up to the empty line.
TEST(Pop3Dovecot, ListsAndFetchesManyLettersPipelinedAsStored) {
  test::DovecotServer server;
  std::uint64_t total = 0;
  for (int n = 1; n <= 20; ++n) {
    const std::string letter = test::AnswerLetter(n, n == 3 ? 200000 : 0);
    server.Drop(letter);
    total += letter.size();
  }
  test::PosixConnector connector;
  WriteCounter events;
  Pop3Client client(connector, &events);
  client.Connect("127.0.0.1", server.Pop3Port(), kPlain);
  EXPECT_TRUE(client.Pipelining());
  client.Login("user", "secret");
  const Pop3Stat stat = client.Stat();
  EXPECT_EQ(stat.count, 20);
  EXPECT_EQ(stat.size, total);
  const std::vector<Pop3Letter> letters = client.List();
  ASSERT_EQ(letters.size(), 20u);
  events.writes = 0;
  const std::vector<std::string> headers = client.Headers(Numbers(letters));
  std::vector<std::string> texts = client.Retrieve(Numbers(letters));
  EXPECT_EQ(events.writes, 2);
  ASSERT_EQ(texts.size(), 20u);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(letters[i].size, texts[i].size());
    EXPECT_EQ(headers[i], texts[i].substr(0, texts[i].find("\r\n\r\n") + 4));
  }
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, server.Texts());
  client.Quit();
}

// Two of four marked, the session ended: the other two stay, under the UIDs they had.
TEST(Pop3Dovecot, DeletesExactlyTheLettersAskedForWhenTheSessionEnds) {
  test::DovecotServer server;
  for (int n = 1; n <= 4; ++n) server.Drop(test::AnswerLetter(n));
  test::PosixConnector connector;
  Pop3Client client(connector, nullptr);
  client.Connect("127.0.0.1", server.Pop3Port(), kPlain);
  client.Login("user", "secret");
  const std::vector<Pop3Letter> before = client.List();
  const std::vector<std::string> texts = client.Retrieve({2, 4});
  client.Delete({2, 4});
  client.Quit();
  const std::vector<std::string> left = server.Texts();
  EXPECT_EQ(left.size(), 2u);
  for (const std::string& gone : texts) EXPECT_EQ(std::count(left.begin(), left.end(), gone), 0);

  client.Connect("127.0.0.1", server.Pop3Port(), kPlain);
  client.Login("user", "secret");
  const std::vector<Pop3Letter> after = client.List();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].uid, before[0].uid);
  EXPECT_EQ(after[1].uid, before[2].uid);
  client.Quit();
}

TEST(Pop3Dovecot, LogsInAndNamesTheServerWhenThePasswordIsWrong) {
  test::DovecotServer server;
  test::PosixConnector connector;
  Pop3Client client(connector, nullptr);
  client.Connect("127.0.0.1", server.Pop3Port(), kPlain);
  client.Login("user", "secret");
  EXPECT_EQ(client.Stat().count, 0);
  client.Quit();
  client.Connect("127.0.0.1", server.Pop3Port(), kPlain);
  try {
    client.Login("user", "wrong");
    FAIL() << "a wrong password was taken";
  } catch (const MailboxError& e) {
    EXPECT_EQ(std::string(e.what()), "127.0.0.1: AUTH failed: [AUTH] Authentication failed.");
  }
}

// Without SASL PLAIN: USER and PASS, and never a password that would end the command early
// and have the rest read as another (a DELE, say).
TEST(Pop3Scripted, LogsInByUserAndPassAndRefusesLineEndsInThem) {
  const std::vector<test::ScriptedPeer::Step> script = {
      {0, "+OK ready\r\n"}, {1, "+OK\r\nUSER\r\n.\r\n"}, {1, "+OK\r\n"}, {1, "+OK in\r\n"}};
  {
    test::ScriptedPeer peer(script);
    test::PosixConnector connector;
    Pop3Client client(connector, nullptr);
    client.Connect("127.0.0.1", peer.Port(), kPlain);
    client.Login("user", "secret");
    EXPECT_EQ(peer.Received(), "CAPA\r\nUSER user\r\nPASS secret\r\n");
  }
  test::ScriptedPeer peer({script[0], script[1]});
  test::PosixConnector connector;
  Pop3Client client(connector, nullptr);
  client.Connect("127.0.0.1", peer.Port(), kPlain);
  EXPECT_THROW(client.Login("user", "secret\r\nDELE 1"), MailboxError);
  EXPECT_EQ(peer.Received(), "CAPA\r\n");
}

TEST(Pop3Dovecot, NeverSendsAPasswordInPlainTextWhereItMustNot) {
  test::PosixConnector connector;
  Pop3Client client(connector, nullptr);
  {
    test::DovecotServer server;
    EXPECT_THROW(client.Connect("127.0.0.1", server.Pop3Port(), TlsOptions{TlsMode::kStartTlsRequired, ""}), SmtpTlsUnavailable);
  }
  test::DovecotServer server({"--tls"});
  client.Connect("127.0.0.1", server.Pop3Port(), kPlain);
  EXPECT_TRUE(client.Offers("STLS"));
  EXPECT_THROW(client.Login("user", "secret"), SmtpTlsUnavailable);
  client.DropConnection();
  EXPECT_EQ(server.Log().find("user=<user>"), std::string::npos) << server.Log();
}

TEST(Pop3Scripted, ServerClosingInTheMiddleOfALetterIsAnError) {
  test::ScriptedPeer peer({{0, "+OK ready\r\n"}, {1, "-ERR no CAPA here\r\n"}, {1, "+OK 500 octets\r\nFrom: a@b\r\n..half"}});
  test::PosixConnector connector;
  Pop3Client client(connector, nullptr);
  client.Connect("127.0.0.1", peer.Port(), kPlain);
  EXPECT_FALSE(client.Pipelining());
  try {
    client.Retrieve({1});
    FAIL() << "a cut letter was taken";
  } catch (const MailboxError& e) {
    EXPECT_STREQ(e.what(), "127.0.0.1: the server closed the connection in the middle of an answer");
  }
}

}  // namespace
}  // namespace qp
