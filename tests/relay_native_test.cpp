// Direct delivery against real peers: dnsmasq or the test DNS server names the exchangers,
// aiosmtpd servers on loopback addresses take the letters.
#include <gtest/gtest.h>

#include <random>

#include "delivery/relay_send_method.h"
#include "posix_connector.h"

namespace qp {
namespace {

using namespace std::chrono_literals;

// Stands in for the dispatch window: it records every status text and every message box in arrival
// order so the tests can check wording and sequence, and it never reports a cancel, so a send
// always runs to its end.
class Progress final : public SendProgress {
 public:
  void Status(const std::string& text) override { statuses.push_back(text); }
  void StepProgress() override {}
  bool Cancelled() const override { return false; }
  void Inform(const std::string& text) override { boxes.push_back(text); }

  // statuses holds each Status text in the order it came; boxes holds each Inform text, which is
  // where the failed domains' reasons and the missing-settings list end up.
  std::vector<std::string> statuses, boxes;
};

// Supplies DNS query IDs. The generator is static, so it is seeded only once from random_device
// and keeps advancing across calls and tests; the cast keeps the low 16 bits of each 32-bit draw.
std::uint16_t RandomId() {
  static std::mt19937 generator{std::random_device{}()};
  return static_cast<std::uint16_t>(generator());
}

class Relay : public ::testing::Test {
 protected:
  // Two exchangers on two loopback addresses, one port: the relay always talks port 25's
  // way, to whatever port the test gives it.
  Relay() : first_({"--host", "127.0.0.21"}), second_({"--host", "127.0.0.22", "--port", std::to_string(first_.Port())}) {}

  // Builds a fresh relay for each call and returns its overall verdict. It is given the connector,
  // a DNS transport factory, the ID source, the DNS port and first_'s SMTP port, which both
  // exchangers share; dns_server defaults to loopback, and a test may pass blanks to reach the
  // settings check.
  bool Send(int dns_port, const std::string& recipients, const std::string& dns_server = "127.0.0.1") {
    test::PosixConnector smtp;
    // The factory lambda makes a new DNS transport each time the relay calls it.
    RelaySendMethod relay({smtp, [] { return std::make_unique<test::PosixDnsTransport>(); }, RandomId, dns_port, first_.Port()}, progress_,
                          [&] {
                            // Settings are read through this callback rather than passed in, so
                            // the value the test chose is what the relay sees.
                            return RelaySettings{dns_server, 2s};
                          });
    ActiveProfile profile;
    profile.email = "me@home.test";
    MailMessage letter;
    letter.recipients = recipients;
    letter.subject = "http://example.com/";
    letter.body = "send http://example.com/";
    letter.x_mailer = "Quillpost";
    // A fixed date and message ID are passed, so nothing in the letter depends on the clock.
    return relay.Send(profile, letter, "Thu, 10 Dec 2026 10:00:00 +0000", "<1@home.test>");
  }

  // first_ must be declared before second_: members are built in declaration order, and second_'s
  // constructor reads first_.Port().
  test::SmtpServer first_, second_;
  Progress progress_;
};

TEST_F(Relay, EachDomainsLetterReachesItsExchanger) {
  // Each test domain gets one MX host, and each MX host resolves to one of the fixture's two
  // loopback addresses.
  test::Dnsmasq dnsmasq({"--mx-host=one.test,mx.one.test,10", "--mx-host=two.test,mx.two.test,10", "--host-record=mx.one.test,127.0.0.21",
                         "--host-record=mx.two.test,127.0.0.22"});
  ASSERT_TRUE(Send(dnsmasq.Port(), "www4mail@one.test, getweb@Two.test"));
  // Exactly one letter on each server: the relay sends one letter per domain.
  ASSERT_EQ(first_.Letters().size(), 1u);
  ASSERT_EQ(second_.Letters().size(), 1u);
  EXPECT_NE(first_.Letters()[0].find("To: www4mail@one.test\r\n"), std::string::npos);
  EXPECT_NE(first_.Letters()[0].find("From: me@home.test\r\n"), std::string::npos);
  EXPECT_NE(second_.Letters()[0].find("To: getweb@Two.test\r\n"), std::string::npos);
  // The status texts come in their order.
  std::vector<std::string> relay_texts;
  // Only the relay's own texts are kept; other status lines may fall in between.
  for (const std::string& s : progress_.statuses) {
    if (s.starts_with("Assigning") || s.starts_with("Trying") || s.starts_with("Attempting") || s.starts_with("Successful"))
      relay_texts.push_back(s);
  }
  // The two preparation texts come once, then a connect and disconnect pair follows for each
  // domain, in the order the recipients were listed.
  EXPECT_EQ(relay_texts, (std::vector<std::string>{"Assigning mail message properties", "Trying to sendmail", "Attempting connect",
                                                   "Successful connect ... sending message", "Attempting disconnect",
                                                   "Successful disconnect", "Attempting connect", "Successful connect ... sending message",
                                                   "Attempting disconnect", "Successful disconnect"}));
}

// An exchanger is met by its address, which its certificate cannot name: its STARTTLS offer
// does not stop the letter, which goes as direct delivery always has.
TEST_F(Relay, AnExchangerOfferingStartTlsGetsTheLetterAsBefore) {
  test::TempDir certificates;
  const std::string cert = (certificates / "cert.pem").string(), key = (certificates / "key.pem").string();
  test::RunAndRead({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=mx.three.test",
                    "-keyout", key, "-out", cert});
  test::SmtpServer offering({"--host", "127.0.0.23", "--port", std::to_string(first_.Port()), "--tls", cert + "," + key});
  test::Dnsmasq dnsmasq({"--mx-host=three.test,mx.three.test,10", "--host-record=mx.three.test,127.0.0.23"});
  ASSERT_TRUE(Send(dnsmasq.Port(), "www4mail@three.test"));
  // The letter arrives even though the certificate cannot match the address.
  EXPECT_EQ(offering.Letters().size(), 1u);
}

// The failed domains are named and the letter counts as failed; the others still get it.
TEST_F(Relay, DomainsThatTakeNoMailAreNamedAndTheOthersStillDelivered) {
  // Each domain exercises one failure: a null MX (priority 0, host "."), a name with no records, a
  // name with only an A record, two MX hosts with no server listening at their addresses, and
  // one.test, which works.
  test::ChildProcess dns({"/usr/bin/python3", QP_SOURCE_DIR "/tests/dns_server.py", "--mx", "one.test=10:mx.one.test", "--a",
                          "mx.one.test=127.0.0.21", "--mx", "nullmx.test=0:.", "--mx", "down.test=10:mx.down.test,20:mx2.down.test", "--a",
                          "mx.down.test=127.0.0.23", "--a", "mx2.down.test=127.0.0.24", "--a", "web.test=127.0.0.30"});
  // The script prints the port it listens on as its first line.
  const int port = std::stoi(dns.FirstLine());
  // The overall result is false because some domains failed, yet one.test's letter still arrives.
  EXPECT_FALSE(Send(port, "a@nullmx.test, b@absent.test, c@web.test, d@down.test, e@one.test"));
  EXPECT_EQ(first_.Letters().size(), 1u);
  std::string failed;
  for (const std::string& s : progress_.statuses) {
    if (s.starts_with("Письмо не доставлено в домен")) failed += s + "\n";
  }
  EXPECT_NE(failed.find("nullmx.test: домен не принимает почту (null MX)"), std::string::npos) << failed;
  EXPECT_NE(failed.find("absent.test: такого домена нет"), std::string::npos) << failed;
  EXPECT_NE(failed.find("web.test: у домена нет почтовых серверов (MX)"), std::string::npos) << failed;
  EXPECT_NE(failed.find("down.test: ни один почтовый сервер домена не принял соединение"), std::string::npos) << failed;
  // A domain that took the letter is never named among the failures.
  EXPECT_EQ(failed.find("one.test"), std::string::npos) << failed;
}

// What the dispatch shows next replaces the status line: one box keeps each failed domain's
// reason. The letter that went carries no "X-Mailer".
TEST_F(Relay, TheFailedDomainsReasonsStayInABox) {
  test::ChildProcess dns({"/usr/bin/python3", QP_SOURCE_DIR "/tests/dns_server.py", "--mx", "one.test=10:mx.one.test", "--a",
                          "mx.one.test=127.0.0.21", "--mx", "nullmx.test=0:."});
  EXPECT_FALSE(Send(std::stoi(dns.FirstLine()), "a@nullmx.test, b@absent.test, e@one.test"));
  // The last status is the general error, which replaces each per-domain line.
  EXPECT_EQ(progress_.statuses.back(), "Error sending message");
  ASSERT_EQ(progress_.boxes.size(), 1u);
  // The box joins the general error and each reason with CR LF, in recipient order.
  EXPECT_EQ(progress_.boxes[0],
            "Error sending message\r\nПисьмо не доставлено в домен nullmx.test: домен не принимает почту (null MX)"
            "\r\nПисьмо не доставлено в домен absent.test: такого домена нет");
  ASSERT_EQ(first_.Letters().size(), 1u);
  // The letter carries no X-Mailer header even though Send set x_mailer.
  EXPECT_EQ(first_.Letters()[0].find("X-Mailer"), std::string::npos);
}

TEST_F(Relay, MissingSettingsAreListedInOneBoxAndNothingGoes) {
  // Blank DNS server and recipient strings count as not filled in. The profile's sender is set, so
  // it is not listed, and port 1 is never contacted.
  EXPECT_FALSE(Send(1, " ", "  "));
  ASSERT_EQ(progress_.boxes.size(), 1u);
  EXPECT_EQ(progress_.boxes[0],
            "Cannot proceed due to the following errors:\r\n\r\xC2\xBB"
            "DNS server not filled in\r\xC2\xBBRecipient not filled in");
  EXPECT_TRUE(first_.Letters().empty());
  // With every input empty, all three problems are listed in this fixed order: a heading, CR LF,
  // then a CR and a marker before each item.
  EXPECT_EQ(RelayInputProblems("", "", ""),
            "Cannot proceed due to the following errors:\r\n\r\xC2\xBB"
            "DNS server not filled in\r\xC2\xBBSender email not filled in"
            "\r\xC2\xBBRecipient not filled in");
}

}  // namespace
}  // namespace qp
