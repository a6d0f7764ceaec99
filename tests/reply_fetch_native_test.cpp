// Taking the gateways' answers from Debian's Dovecot over IMAP and POP3: the answers within the
// size limit come with the requests they answer, a larger one is only listed, the user's other
// letters stay byte for byte with their flags, and nothing is taken twice.
#include "organize/reply_fetch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dovecot_server.h"
#include "posix_connector.h"
#include "scripted_peer.h"
#include "test_support.h"

namespace qp {
namespace {

// Every connection in these tests is plain, without TLS, so the server needs no certificate.
constexpr TlsOptions kPlain{TlsMode::kNone, ""};
// The size limit in bytes; the large letter is padded past it by about 1000 bytes, so it only gets
// listed.
constexpr std::uint64_t kLimit = 100000;

// Both requests went to the same gateway address, once bare and once with a display name, so the
// date decides which one a letter answers. A letter dated 07:45 answers the 07:30 request, and one
// dated 07:10 answers the 07:00 request.
const std::vector<SentLetter> kSent = {
    {"Sun, 13 Dec 2026 07:00:00 +0000", "<request1@example.org>", "robot@gateway.example", "http://a.example/"},
    {"Sun, 13 Dec 2026 07:30:00 +0000", "<request2@example.org>", "Gateway <robot@gateway.example>", "http://b.example/"},
};

// With size 0 nothing is added. Otherwise whole padding lines are appended until the text reaches
// size bytes, so the result may overshoot by less than one line.
std::string Letter(const std::string& from, const std::string& date, std::size_t size = 0) {
  std::string text = "From: " + from + "\r\nTo: user@example.org\r\nSubject: something\r\nDate: " + date + "\r\n\r\nText\r\n";
  while (text.size() < size) text += "padding padding padding padding padding padding padding padding\r\n";
  return text;
}

using Take = std::function<ReplyFetch(const test::DovecotServer&, FetchRecord&, const ReplyFetchOptions&)>;

// Pairs the test name suffix with the call that connects to the right port and takes the answers.
struct Protocol {
  const char* name;
  Take take;
};

// Lets gtest print a parameter by its name rather than as raw bytes.
void PrintTo(const Protocol& protocol, std::ostream* out) { *out << protocol.name; }

// Each call opens its own connection and logs in again, so a second take in a test is a separate
// session that only the record links to the first.
template <typename Client>
ReplyFetch TakeWith(int port, FetchRecord& record, const ReplyFetchOptions& options) {
  test::PosixConnector connector;
  Client client(connector, nullptr);
  client.Connect("127.0.0.1", port, kPlain);
  client.Login("user", "secret");
  return TakeReplies(client, ReplyMatcher(kSent), record, options);
}

// The IMAP and POP3 cases share every test body and differ only in the client type and the port.
const Protocol kProtocols[] = {
    {"Imap", [](const test::DovecotServer& server, FetchRecord& record,
                const ReplyFetchOptions& options) { return TakeWith<ImapClient>(server.ImapPort(), record, options); }},
    {"Pop3", [](const test::DovecotServer& server, FetchRecord& record,
                const ReplyFetchOptions& options) { return TakeWith<Pop3Client>(server.Pop3Port(), record, options); }},
};

// Each dropped letter's flags and a digest of its text by the name it was dropped under, but
// for the names left out; the server may move a letter from new/ to cur/, which is not a change.
std::map<std::string, std::string> Letters(const test::DovecotServer& server, const std::vector<std::string>& left_out = {}) {
  std::map<std::string, std::string> letters;
  for (const std::string& file : server.Files()) {
    // Dropping the first four characters removes the new/ or cur/ folder, and stopping at ':'
    // removes the flag suffix. A letter therefore keeps its key when it is moved or flagged.
    const std::string name = file.substr(4, file.find(':') == std::string::npos ? std::string::npos : file.find(':') - 4);
    if (std::find(left_out.begin(), left_out.end(), name) != left_out.end()) continue;
    const std::string text = server.Text(file);
    // Flags, size and a hash of the text together make the value, so comparing two maps shows any
    // change of flags or size, and a change of bytes unless the hash collides.
    letters[name] = test::MaildirFlags(file) + "|" + std::to_string(text.size()) + "|" + std::to_string(std::hash<std::string>()(text));
  }
  return letters;
}

class ReplyFetchDovecot : public ::testing::TestWithParam<Protocol> {
 protected:
  void SetUp() override {
    // The test expects the first answer to answer the first request and this one, dated 07:45, the
    // second.
    answers_ = {test::AnswerLetter(1), Letter("Gateway <robot@gateway.example>", "Sun, 13 Dec 2026 07:45:00 +0000")};
    large_ = Letter("robot@gateway.example", "Sun, 13 Dec 2026 07:10:00 +0000", kLimit + 1000);
    taken_names_.push_back(server_.Drop(answers_[0]));
    // The friend's letter is already flagged seen; the flag must come back unchanged, which shows
    // its flags stay as they were.
    server_.Drop(Letter("friend@example.org", "Sun, 13 Dec 2026 07:50:00 +0000"), "S");
    taken_names_.push_back(server_.Drop(answers_[1]));
    server_.Drop(Letter("news@example.com", "Sun, 13 Dec 2026 07:55:00 +0000"));
    server_.Drop(large_);
    // The record is keyed by this mailbox string, so both takes in a test must use the same
    // options.
    options_.mailbox = std::string(GetParam().name) + "://user@127.0.0.1/INBOX";
    options_.size_limit = kLimit;
  }

  test::DovecotServer server_;
  test::TempDir dir_;
  // Built from dir_, which is declared before it and so already exists when the record is made.
  FetchRecord record_{dir_ / "fetched.txt"};
  ReplyFetchOptions options_;
  std::vector<std::string> answers_;
  std::vector<std::string> taken_names_;  // of the answers within the limit
  std::string large_;
};

TEST_P(ReplyFetchDovecot, TakesTheAnswersWithinTheLimitOnceAndLeavesTheRestAsItWas) {
  // Nothing is marked read, the answers taken included.
  const std::map<std::string, std::string> before = Letters(server_);
  const ReplyFetch first = GetParam().take(server_, record_, options_);
  ASSERT_EQ(first.taken.size(), 2u);
  std::map<std::string, std::string> taken;
  // Keyed by the raw text, so the order in which the server hands the answers over does not
  // matter.
  for (const TakenReply& reply : first.taken) taken[reply.raw] = reply.request.request;
  EXPECT_EQ(taken, (std::map<std::string, std::string>{{answers_[0], "http://a.example/"}, {answers_[1], "http://b.example/"}}));
  ASSERT_EQ(first.too_large.size(), 1u);
  // The listed size is the large letter's length; the letter is listed, not fetched.
  EXPECT_EQ(first.too_large[0].size, large_.size());
  EXPECT_EQ(first.too_large[0].request.request, "http://a.example/");
  // The friend's and the news letters are the two that answer nothing.
  EXPECT_EQ(first.others, 2u);
  // An equal map means nothing was marked read, moved out or deleted, the two taken answers
  // included.
  EXPECT_EQ(Letters(server_), before);

  // Same record, new connection: the answers already recorded are not taken again, while the large
  // one is still listed and the others still counted.
  const ReplyFetch second = GetParam().take(server_, record_, options_);
  EXPECT_TRUE(second.taken.empty());
  EXPECT_EQ(second.too_large.size(), 1u);
  EXPECT_EQ(second.others, 2u);
  EXPECT_EQ(Letters(server_), before);
}

TEST_P(ReplyFetchDovecot, DeletesExactlyTheLettersTaken) {
  // The friend's letter, the news letter and the large one: everything except the two answers
  // within the limit.
  const std::map<std::string, std::string> kept = Letters(server_, taken_names_);
  ASSERT_EQ(kept.size(), 3u);
  options_.delete_taken = true;
  EXPECT_EQ(GetParam().take(server_, record_, options_).taken.size(), 2u);
  // Only the taken answers are gone; the letters left keep their flags and bytes.
  EXPECT_EQ(Letters(server_), kept);
}

// The server deletes at QUIT; one that refuses then, or breaks off, leaves the answer taken all
// the same: it is returned and recorded, not lost.
TEST(ReplyFetchGoodbye, AnAnswerInHandIsKeptWhenTheServerFailsAtQuit) {
  const std::string answer = Letter("robot@gateway.example", "Sun, 13 Dec 2026 07:40:00 +0000");
  // The replies come in the order of the commands in the last assertion: the greeting, CAPA
  // refused, UIDL, LIST, the headers from TOP, the whole letter from RETR, DELE accepted, then
  // QUIT refused.
  test::ScriptedPeer peer({{0, "+OK ready\r\n"},
                           {1, "-ERR no CAPA here\r\n"},
                           {1, "+OK\r\n1 uid-1\r\n.\r\n"},
                           {1, "+OK\r\n1 " + std::to_string(answer.size()) + "\r\n.\r\n"},
                           {1, "+OK\r\n" + answer.substr(0, answer.find("\r\n\r\n") + 4) + ".\r\n"},
                           {1, "+OK\r\n" + answer + ".\r\n"},
                           {1, "+OK marked\r\n"},
                           {1, "-ERR some deleted letters not removed\r\n"}});
  test::TempDir dir;
  FetchRecord record(dir / "fetched.txt");
  test::PosixConnector connector;
  Pop3Client client(connector, nullptr);
  client.Connect("127.0.0.1", peer.Port(), kPlain);
  // The last option asks for taken letters to be deleted, which is why DELE and QUIT are sent.
  const ReplyFetch result = TakeReplies(client, ReplyMatcher(kSent), record, {"pop://user@127.0.0.1", "INBOX", kLimit, true});
  ASSERT_EQ(result.taken.size(), 1u);
  EXPECT_EQ(result.taken[0].raw, answer);
  // The record holds the answer under the UIDL id even though QUIT failed.
  EXPECT_TRUE(record.Taken("pop://user@127.0.0.1", "", "uid-1"));
  EXPECT_EQ(peer.Received(), "CAPA\r\nUIDL\r\nLIST\r\nTOP 1 0\r\nRETR 1\r\nDELE 1\r\nQUIT\r\n");
}

// Test names end in the protocol's name.
INSTANTIATE_TEST_SUITE_P(ReplyFetch, ReplyFetchDovecot, ::testing::ValuesIn(kProtocols),
                         [](const ::testing::TestParamInfo<Protocol>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qp
