// The options dialog's values: what a fresh settings file shows, what applying writes and in
// which order, and the number boxes' range.
#include "dialogs/options.h"

#include <gtest/gtest.h>

#include <string>

namespace qp {
namespace {

TEST(OptionsValues, AFreshFileShowsTheDialogsDefaultsAndApplyingWritesThemInTheFilesOrder) {
  IniFile settings;
  const OptionsValues shown = LoadOptions(settings);
  EXPECT_EQ(shown.servers[9].port, "25");
  EXPECT_EQ(shown.mailboxes[4].server, "1");
  EXPECT_EQ(shown.mailboxes[0].size, "500K");
  EXPECT_EQ(shown.proxy_port, "8088");
  EXPECT_EQ(shown.opacity, 200);
  EXPECT_EQ(shown.mini_opacity, 200);
  EXPECT_EQ(shown.dns_timeout, "10000");
  EXPECT_EQ(shown.list_delay, "60");
  EXPECT_EQ(shown.content_type + "|" + shown.charset + "|" + shown.transfer_encoding + "|" + shown.x_mailer,
            "text/plain|koi8-r|7bit|Quillpost");
  EXPECT_EQ(shown.send_by, 0);
  EXPECT_EQ(shown.bat_path, "C:\\Program Files\\The Bat!\\thebat.exe");
  EXPECT_EQ(shown.fetch_after_send + shown.fetch_every, 0);
  EXPECT_EQ(shown.fetch_max_kb, 2048);

  ApplyOptions(shown, settings);
  const std::string file = settings.Serialize();
  EXPECT_EQ(settings.ReadString("Emails", "Size3", ""), "500K");
  EXPECT_EQ(settings.ReadString("Settings", "pport", ""), "8088");
  // Sections and keys in the order the file keeps them.
  const char* const order[] = {"[SMTP]",
                               "SMTP1=",
                               "Port1=25",
                               "User1=",
                               "Pass1=",
                               "SMTP10=",
                               "SM1=1",
                               "SM10=1",
                               "[Emails]",
                               "EM1=",
                               "EM10=",
                               "DSP1=",
                               "Size1=500K",
                               "Size10=",
                               "[Settings]",
                               "browser=",
                               "pport=8088",
                               "Transp=200",
                               "transp2=200",
                               "Close2Tray=0",
                               "DNS_IP=",
                               "DNS_To=10000",
                               "RLDelay=60",
                               "ContentType=text/plain",
                               "CharSet=koi8-r",
                               "CTEncoding=7bit",
                               "XMailer=Quillpost",
                               "dialup=0",
                               "DontDisconnect=0",
                               "dntchk=0",
                               "erpopup=0",
                               "sendby=0",
                               "FetchAfterSend=0",
                               "FetchEvery=0",
                               "FetchMaxKB=2048",
                               "FetchDelete=0",
                               "[TheBat]",
                               "send=0",
                               "path=C:\\Program Files",
                               "BatAcName1=",
                               "BatAcName10=",
                               "[Incoming]",
                               "IN1=",
                               "INPort1=\r\n",
                               "INProto1=0",
                               "INTLS1=\r\n",
                               "INFolder1=INBOX",
                               "INFolder10=INBOX"};
  std::size_t at = 0;
  for (const char* line : order) {
    const std::size_t found = file.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << " missing or out of order in\n" << file;
    at = found;
  }
}

// Stored values come back as they are; an empty proxy port shows the dialog's own, and a
// header whose key is missing keeps its design text while an empty one stays empty.
TEST(OptionsValues, StoredValuesAreShownAsStored) {
  IniFile settings(
      "[SMTP]\r\nSMTP4=mail.example.org\r\nPort4=587\r\nSM2=4\r\n[Emails]\r\nEM2=me@example.org\r\nSize2=\r\n"
      "[Settings]\r\npport=\r\nTransp=300\r\nCharSet=\r\nsendby=3\r\nClose2Tray=1\r\n[TheBat]\r\nsend=2\r\nBatAcName3=Work\r\n");
  const OptionsValues v = LoadOptions(settings);
  EXPECT_EQ(v.servers[3].host, "mail.example.org");
  EXPECT_EQ(v.servers[3].port, "587");
  EXPECT_EQ(v.mailboxes[1].server, "4");
  EXPECT_EQ(v.mailboxes[1].email, "me@example.org");
  EXPECT_EQ(v.mailboxes[1].size, "");
  EXPECT_EQ(v.proxy_port, "8088");
  EXPECT_EQ(v.opacity, 300);  // the number box brings it into range only when left
  EXPECT_EQ(v.charset, "");
  EXPECT_EQ(v.content_type, "text/plain");
  EXPECT_EQ(v.send_by, 3);
  EXPECT_TRUE(v.close_to_tray);
  EXPECT_EQ(v.bat_send, 2);
  EXPECT_EQ(v.bat_accounts[2], "Work");
}

// Each server's encryption as it is used: a stored choice as stored, and for a file from
// before the choice existed, or a value the program never writes, the default of its port.
TEST(OptionsValues, EachServerShowsTheEncryptionItIsUsedWith) {
  IniFile settings(
      "[SMTP]\r\nSMTP1=a.example.org\r\nPort1=465\r\nSMTP2=b.example.org\r\nPort2=25\r\n"
      "Port4=465\r\nTLS4=2\r\nPort5=25\r\nTLS5=3\r\nTLS6=0\r\n"
      "Port7=465\r\nTLS7=yes\r\nPort8=587\r\nTLS8=4\r\nUser8=joe\r\nPort9=465\r\nTLS9=\r\nUser9=joe\r\nPort10= 465 \r\nTLS10=-1\r\n"
      "User2=joe\r\nUser6=joe\r\n");
  const OptionsValues v = LoadOptions(settings);
  EXPECT_EQ(v.servers[0].tls, TlsMode::kImplicit) << "no key, port 465";
  EXPECT_EQ(v.servers[1].tls, TlsMode::kStartTlsRequired) << "no key, port 25, a user name";
  EXPECT_EQ(v.servers[2].tls, TlsMode::kStartTlsWhenOffered) << "no entry at all";
  EXPECT_EQ(v.servers[3].tls, TlsMode::kStartTlsRequired) << "stored, whatever the port";
  EXPECT_EQ(v.servers[4].tls, TlsMode::kImplicit) << "stored, whatever the port";
  EXPECT_EQ(v.servers[5].tls, TlsMode::kNone) << "stored, even with a user name";
  EXPECT_EQ(v.servers[6].tls, TlsMode::kImplicit) << "garbage on 465";
  EXPECT_EQ(v.servers[7].tls, TlsMode::kStartTlsRequired) << "out of range on 587, a user name";
  EXPECT_EQ(v.servers[8].tls, TlsMode::kImplicit) << "empty on 465, a user name";
  EXPECT_EQ(v.servers[9].tls, TlsMode::kImplicit) << "negative on a blank-padded 465";
}

// Every choice goes into the file as its digit and comes back unchanged, a port's default
// among them; the trusted certificate beside an entry is the program's, never the dialog's.
TEST(OptionsValues, ApplyingStoresEachChoiceBesideItsServerAndLeavesTheCertificatesAlone) {
  IniFile settings(
      "[SMTP]\r\nSMTP1=a.example.org\r\nPort1=465\r\nCert1=AA:BB:CC\r\nSMTP2=b.example.org\r\nPort2=587\r\n"
      "TLS2=2\r\nCert2=\r\nCert3=DD:EE\r\n");
  OptionsValues v = LoadOptions(settings);
  v.servers[2].tls = TlsMode::kNone;
  v.servers[9].tls = TlsMode::kImplicit;
  ApplyOptions(v, settings);
  EXPECT_EQ(settings.ReadString("SMTP", "TLS1", ""), "3") << "the port's default, now kept";
  EXPECT_EQ(settings.ReadString("SMTP", "TLS2", ""), "2");
  EXPECT_EQ(settings.ReadString("SMTP", "TLS3", ""), "0");
  EXPECT_EQ(settings.ReadString("SMTP", "TLS4", ""), "1");
  EXPECT_EQ(settings.ReadString("SMTP", "TLS10", ""), "3");
  EXPECT_EQ(settings.ReadString("SMTP", "Cert1", "?"), "AA:BB:CC");
  EXPECT_EQ(settings.ReadString("SMTP", "Cert2", "?"), "");
  EXPECT_EQ(settings.ReadString("SMTP", "Cert3", "?"), "DD:EE");
  EXPECT_FALSE(settings.ValueExists("SMTP", "Cert4"));
  const OptionsValues again = LoadOptions(settings);
  for (int k = 0; k < kOptionRows; ++k) EXPECT_EQ(again.servers[k].tls, v.servers[k].tls) << "server " << k + 1;

  // In a file of its own the choice sits with its server's other keys.
  IniFile fresh;
  ApplyOptions(v, fresh);
  const std::string file = fresh.Serialize();
  std::size_t at = 0;
  for (const char* line :
       {"SMTP1=a.example.org", "Port1=465", "Pass1=", "TLS1=3", "SMTP2=", "TLS2=2", "SMTP3=", "TLS3=0", "TLS10=3", "SM1="}) {
    const std::size_t found = file.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << " missing or out of order in\n" << file;
    at = found;
  }
}

// A certificate trusted for a server goes when the dialog names another host or port for its
// entry; one whose server stays is kept as it was, whatever form it was kept in.
TEST(OptionsValues, AnotherHostOrPortForAnEntryDropsTheCertificateTrustedForTheOldOne) {
  const std::string sha = "AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89";
  IniFile settings("[SMTP]\r\nSMTP1=a.example.org\r\nPort1=465\r\nCert1=" + sha +
                   "\r\nSMTP2=b.example.org\r\nPort2=587\r\nCert2=b.example.org:587:" + sha + "\r\nSMTP3=c.example.org\r\nCert3=" + sha +
                   "\r\nSMTP4=d.example.org\r\nCert4=d.example.org:25:" + sha + "\r\nSMTP5=e.example.org\r\nCert5=" + sha + "\r\n");
  OptionsValues v = LoadOptions(settings);
  v.servers[0].host = "mail.example.net";  // a bare fingerprint, another host
  v.servers[1].port = "465";               // a pin, another port
  v.servers[2].host = "C.example.org";     // the same server in other letters
  v.servers[4].port = "2525";
  ApplyOptions(v, settings);
  EXPECT_EQ(settings.ReadString("SMTP", "Cert1", "?"), "");
  EXPECT_EQ(settings.ReadString("SMTP", "Cert2", "?"), "");
  EXPECT_EQ(settings.ReadString("SMTP", "Cert3", "?"), sha);
  EXPECT_EQ(settings.ReadString("SMTP", "Cert4", "?"), "d.example.org:25:" + sha);
  EXPECT_EQ(settings.ReadString("SMTP", "Cert5", "?"), "");
  EXPECT_FALSE(settings.ValueExists("SMTP", "Cert6"));
}

// Profile n's incoming server is shown as the fetching uses it, its login and folder as stored
// (an empty login is the SMTP server's and stays empty); applied unchanged, a port or
// encryption left to its default stays so, and one changed is stored.
TEST(OptionsValues, IncomingServersAreShownAsUsedAndAnUnchangedDefaultStaysADefault) {
  IniFile settings(
      "[SMTP]\r\nUser1=joe\r\n[Incoming]\r\nIN2=pop.example.org\r\nINProto2=1\r\nIN3=m.example.org\r\nINPort3=143\r\n"
      "INTLS3=1\r\nINFolder3=Replies\r\nINUser3=ann\r\n");
  OptionsValues v = LoadOptions(settings);
  EXPECT_EQ(v.incoming[0].port + " " + v.incoming[0].user + " " + v.incoming[0].folder, "993  INBOX");
  EXPECT_EQ(v.incoming[0].tls, TlsMode::kImplicit);
  EXPECT_EQ(v.incoming[1].host + ":" + v.incoming[1].port, "pop.example.org:995");
  EXPECT_EQ(v.incoming[1].protocol, 1);
  EXPECT_EQ(v.incoming[2].port + " " + v.incoming[2].user + " " + v.incoming[2].folder, "143 ann Replies");
  EXPECT_EQ(v.incoming[2].tls, TlsMode::kStartTlsWhenOffered);

  ApplyOptions(v, settings);
  EXPECT_EQ(settings.ReadString("Incoming", "INPort2", "?"), "") << "still the protocol's default";
  EXPECT_EQ(settings.ReadString("Incoming", "INTLS2", "?"), "");
  EXPECT_EQ(settings.ReadString("Incoming", "INUser1", "?"), "") << "still the SMTP server's login";
  v.incoming[1].protocol = 0;  // the port shown stays 995: now typed, no longer a default
  v.incoming[1].tls = TlsMode::kStartTlsRequired;
  v.incoming[2].tls = TlsMode::kStartTlsRequired;  // 143's default: stored, since the file said otherwise
  ApplyOptions(v, settings);
  EXPECT_EQ(settings.ReadString("Incoming", "INProto2", "?") + " " + settings.ReadString("Incoming", "INPort2", "?"), "0 995");
  EXPECT_EQ(settings.ReadString("Incoming", "INTLS2", "?"), "2");
  EXPECT_EQ(settings.ReadString("Incoming", "INTLS3", "?"), "2");
  const OptionsValues again = LoadOptions(settings);
  EXPECT_EQ(again.incoming[1].port, "995");
  EXPECT_EQ(again.incoming[1].tls, TlsMode::kStartTlsRequired);
}

// The port follows a change of protocol or encryption only from the old choice's default.
struct PortCase {
  const char* shown;
  IncomingChoice before, after;
  const char* expected;
};
class IncomingPorts : public testing::TestWithParam<PortCase> {};

TEST_P(IncomingPorts, APortAtItsDefaultMovesToTheNewChoicesDefault) {
  EXPECT_EQ(IncomingPortFollowing(GetParam().shown, GetParam().before, GetParam().after), GetParam().expected);
}

constexpr IncomingChoice kImapTls{0, TlsMode::kImplicit}, kPopTls{1, TlsMode::kImplicit};
constexpr IncomingChoice kImapStartTls{0, TlsMode::kStartTlsRequired}, kPopPlain{1, TlsMode::kNone};
INSTANTIATE_TEST_SUITE_P(Choices, IncomingPorts,
                         testing::Values(PortCase{"993", kImapTls, kPopTls, "995"}, PortCase{"995", kPopTls, kImapTls, "993"},
                                         PortCase{"993", kImapTls, kImapStartTls, "143"}, PortCase{"143", kImapStartTls, kPopPlain, "110"},
                                         PortCase{"110", kPopPlain, kPopTls, "995"}, PortCase{"1993", kImapTls, kPopTls, "1993"},
                                         PortCase{"995", kImapTls, kPopPlain, "995"}, PortCase{"", kImapTls, kPopTls, ""}));

TEST(OptionsValues, FetchingMinutesAndSizeReadAsWholeNumbersWithTheirDefaults) {
  EXPECT_EQ(MinutesOf("15"), 15);
  EXPECT_EQ(MinutesOf("-3"), 0);
  EXPECT_EQ(MinutesOf("soon"), 0);
  EXPECT_EQ(KilobytesOf("512"), 512);
  EXPECT_EQ(KilobytesOf("0"), 0);
  EXPECT_EQ(KilobytesOf(""), 2048);
  EXPECT_EQ(KilobytesOf("-1"), 2048);
}

TEST(OptionsValues, TheNumberBoxesHoldTheirValueToTheOpacityRange) {
  EXPECT_EQ(OpacityOf("128"), 128);
  EXPECT_EQ(OpacityOf("300"), 255);
  EXPECT_EQ(OpacityOf("-5"), 0);
  EXPECT_EQ(OpacityOf("abc"), 0);
  EXPECT_EQ(OpacityOf(""), 0);
}

}  // namespace
}  // namespace qp

namespace qp {
namespace {

TEST(TlsFollowingEntry, TheDefaultFollowsThePortAndTheUserNameAndAChoiceStays) {
  EXPECT_EQ(TlsFollowingEntry(TlsMode::kStartTlsWhenOffered, {"25", ""}, {"465", ""}), TlsMode::kImplicit);
  EXPECT_EQ(TlsFollowingEntry(TlsMode::kImplicit, {"465", ""}, {"587", ""}), TlsMode::kStartTlsWhenOffered);
  EXPECT_EQ(TlsFollowingEntry(TlsMode::kImplicit, {"46", ""}, {"465", ""}), TlsMode::kImplicit);  // implicit on port 46 was chosen
  EXPECT_EQ(TlsFollowingEntry(TlsMode::kNone, {"25", ""}, {"465", ""}), TlsMode::kNone);
  EXPECT_EQ(TlsFollowingEntry(TlsMode::kStartTlsRequired, {"465", ""}, {"25", ""}), TlsMode::kStartTlsRequired);
  // A user name typed or taken away moves the default between required and when offered.
  EXPECT_EQ(TlsFollowingEntry(TlsMode::kStartTlsWhenOffered, {"25", ""}, {"25", "j"}), TlsMode::kStartTlsRequired);
  EXPECT_EQ(TlsFollowingEntry(TlsMode::kStartTlsRequired, {"587", "joe"}, {"587", ""}), TlsMode::kStartTlsWhenOffered);
  EXPECT_EQ(TlsFollowingEntry(TlsMode::kImplicit, {"465", "joe"}, {"587", "joe"}), TlsMode::kStartTlsRequired);
  EXPECT_EQ(TlsFollowingEntry(TlsMode::kNone, {"25", ""}, {"25", "joe"}), TlsMode::kNone);
}

}  // namespace
}  // namespace qp
