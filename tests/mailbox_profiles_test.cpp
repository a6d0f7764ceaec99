// Mailbox profiles: loading the active one, button overrides and the menu refresh.
#include <gtest/gtest.h>

#include "base/process.h"
#include "delivery/mailbox_profiles.h"
#include "lang/language.h"

namespace qp {
namespace {

// With no settings at all, only the file size (500) and the SMTP port (25) have non-empty
// defaults.
TEST(LoadProfile, EmptySettingsGiveTheDefaults) {
  ActiveProfile p;
  LoadProfile(IniFile(), 1, p);
  EXPECT_EQ(p.email, "");
  EXPECT_EQ(p.file_size, "500");
  EXPECT_EQ(p.smtp_port, "25");
  EXPECT_EQ(p.smtp_host, "");
}

// SM<n> in [SMTP] names the server entry for profile n, so profiles 2 and 3 both take entry 4's
// host, port and login. DSP<n> becomes the template password, and BatAcName<n> is read from
// [TheBat].
TEST(LoadProfile, EachProfileHasItsOwnValuesAndProfilesMayShareAServerEntry) {
  IniFile settings(
      "[Emails]\r\nEM3=me@example.org\r\nDSP3=pw3\r\nDSP1=\r\nSize3=\r\n[SMTP]\r\nSM2=4\r\nSM3=4\r\nSMTP4=smtp.example.org\r\n"
      "Port4=2525\r\nUser4=u\r\nPass4=p\r\n[TheBat]\r\nBatAcName3=acc\r\n");
  ActiveProfile p;
  LoadProfile(settings, 3, p);
  EXPECT_EQ(p.email, "me@example.org");
  EXPECT_EQ(p.template_password, "pw3");
  EXPECT_EQ(p.file_size, "");  // present but empty: not the default
  EXPECT_EQ(p.bat_account_name, "acc");
  EXPECT_EQ(p.smtp_host, "smtp.example.org");
  EXPECT_EQ(p.smtp_port, "2525");
  EXPECT_EQ(p.smtp_user, "u");
  EXPECT_EQ(p.smtp_password, "p");
  ActiveProfile two;
  LoadProfile(settings, 2, two);
  EXPECT_EQ(two.smtp_host, "smtp.example.org");
}

// The email is cut to its first 255 characters. The password of 300 'Ж' keeps 255 characters,
// which is 510 bytes, so the cut is by character and never splits one.
TEST(LoadProfile, LongValuesAreCutTo255Characters) {
  IniFile settings;
  settings.WriteString("Emails", "EM1", std::string(300, 'a') + "@x");
  std::string long_cyrillic;
  for (int i = 0; i < 300; ++i) long_cyrillic += "Ж";
  settings.WriteString("Emails", "DSP1", long_cyrillic);
  ActiveProfile p;
  LoadProfile(settings, 1, p);
  EXPECT_EQ(p.email, std::string(255, 'a'));
  EXPECT_EQ(CountChars(p.template_password), 255u);
}

// Entry 11 lies outside the accepted range, so the SMTP fields keep what they held. "four" throws
// ProfileError, but only after profile 2's own email has been stored.
TEST(LoadProfile, AServerEntryOutsideTheRangeKeepsTheSmtpFieldsAndANonNumberFailsAfterTheOwnValues) {
  IniFile settings("[Emails]\r\nEM1=a@x\r\nEM2=b@x\r\n[SMTP]\r\nSM1=11\r\nSM2=four\r\n");
  ActiveProfile p;
  p.smtp_host = "kept";
  LoadProfile(settings, 1, p);
  EXPECT_EQ(p.smtp_host, "kept");
  EXPECT_THROW(LoadProfile(settings, 2, p), ProfileError);
  EXPECT_EQ(p.email, "b@x");
}

// The entry number, its TLS<n> and its Cert<n> travel with the profile. Loading profile 1
// afterwards replaces them, so entry 4's certificate does not remain.
TEST(LoadProfile, TheServerEntrysEncryptionAndTrustedCertificateComeWithIt) {
  IniFile settings("[SMTP]\r\nSM2=4\r\nSMTP4=smtp.example.org\r\nPort4=465\r\nTLS4=2\r\nCert4=AB:CD\r\nTLS1=0\r\n");
  ActiveProfile p;
  LoadProfile(settings, 2, p);
  EXPECT_EQ(p.smtp_entry, 4);
  EXPECT_EQ(p.smtp_tls, "2");
  EXPECT_EQ(p.smtp_certificate, "AB:CD");
  LoadProfile(settings, 1, p);  // an entry without them: nothing of entry 4 stays
  EXPECT_EQ(p.smtp_entry, 1);
  EXPECT_EQ(p.smtp_tls, "0");
  EXPECT_EQ(p.smtp_certificate, "");
}

// A certificate trusted for one server is trusted there only: the pin keeps its host and port,
// and one kept before it did belongs to the entry's host and port as they are.
TEST(LoadProfile, ATrustedCertificateHoldsOnlyForTheHostAndPortItWasTrustedAt) {
  // Thirty-two colon-separated hex pairs, substituted for '#' in each stored value below.
  const std::string sha = "AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89";
  struct Case {
    const char* stored;
    const char* host;
    const char* port;
    std::string trusted;
  } cases[] = {
      {"", "smtp.example.org", "465", ""},
      {"#", "smtp.example.org", "465", sha},  // a bare fingerprint, as kept before
      {"smtp.example.org:465:#", "smtp.example.org", "465", sha},
      {"smtp.example.org:465:#", "SMTP.Example.ORG", " 465 ", sha},
      {"smtp.example.org:465:#", "other.example.org", "465", ""},
      {"smtp.example.org:465:#", "smtp.example.org", "587", ""},
      {"cafe:25:#", "cafe", "25", sha},  // a host of hex letters is no fingerprint
      {"cafe:25:#", "smtp.example.org", "25", ""},
      {"[::1]:25:#", "::1", "25", sha},
      {"AB:CD", "smtp.example.org", "25", "AB:CD"},  // not a pin: taken as it is, as before
  };
  // A stored pin is host:port:fingerprint. The host is compared without case and the port is
  // trimmed, and an IPv6 host is written in brackets. A bare fingerprint is trusted at any host. A
  // hex-letter host such as "cafe" is read as a host, and "AB:CD" is not a pin, so it passes
  // through unchanged.
  for (const Case& c : cases) {
    std::string stored = c.stored;
    if (std::size_t at = stored.find('#'); at != std::string::npos) stored.replace(at, 1, sha);
    IniFile settings;
    settings.WriteString("SMTP", "SMTP1", c.host);
    settings.WriteString("SMTP", "Port1", c.port);
    settings.WriteString("SMTP", "Cert1", stored);
    ActiveProfile p;
    LoadProfile(settings, 1, p);
    EXPECT_EQ(p.smtp_certificate, c.trusted) << stored << " at " << c.host << ":" << c.port;
  }
  // PinText writes the host first, brackets an IPv6 host so its colons cannot be mistaken for
  // separators, and ends with the fingerprint.
  EXPECT_EQ(PinText({"smtp.example.org", "465", sha}), "smtp.example.org:465:" + sha);
  EXPECT_EQ(PinText({"::1", "25", sha}), "[::1]:25:" + sha);
}

// After trimming, stored values "0" to "3" map to none, STARTTLS when offered, STARTTLS required
// and implicit. Any other value falls back: port 465 gives implicit, and every other port gives
// STARTTLS when offered. A non-empty user name, even one blank, raises that fallback to required,
// but never overrides an explicit choice.
TEST(TlsModeOf, AStoredChoiceHoldsAndWithoutOneThePortAndTheUserNameDecide) {
  EXPECT_EQ(TlsModeOf("0", "465", ""), TlsMode::kNone);
  EXPECT_EQ(TlsModeOf("0", "25", "joe"), TlsMode::kNone);  // the user's own choice, even with a login
  EXPECT_EQ(TlsModeOf(" 2 ", "25", ""), TlsMode::kStartTlsRequired);
  EXPECT_EQ(TlsModeOf("1", "25", "joe"), TlsMode::kStartTlsWhenOffered);
  EXPECT_EQ(TlsModeOf("3", "587", ""), TlsMode::kImplicit);
  // Files written before the key existed, and values no version wrote.
  EXPECT_EQ(TlsModeOf("", "465", ""), TlsMode::kImplicit);
  EXPECT_EQ(TlsModeOf("", " 465", "joe"), TlsMode::kImplicit);
  EXPECT_EQ(TlsModeOf("", "25", ""), TlsMode::kStartTlsWhenOffered);
  EXPECT_EQ(TlsModeOf("4", "465", ""), TlsMode::kImplicit);
  EXPECT_EQ(TlsModeOf("12", "25", ""), TlsMode::kStartTlsWhenOffered);
  EXPECT_EQ(TlsModeOf("yes", "587", ""), TlsMode::kStartTlsWhenOffered);
  // A login never depends on the server offering STARTTLS.
  EXPECT_EQ(TlsModeOf("", "25", "joe"), TlsMode::kStartTlsRequired);
  EXPECT_EQ(TlsModeOf("", "587", " "), TlsMode::kStartTlsRequired);
  EXPECT_EQ(TlsModeOf("9", "587", "joe"), TlsMode::kStartTlsRequired);
}

// Each byte, NUL included, is shown as an uppercase hex pair. The comparison ignores case, colons
// and blanks but requires equal length, and two strings without any hex digits never match.
TEST(Fingerprint, ShownAsHexPairsAndComparedWithoutCaseOrSeparators) {
  EXPECT_EQ(FingerprintText(std::string("\x00\xAB\x7f", 3)), "00:AB:7F");
  EXPECT_TRUE(SameFingerprint("00:AB:7F", "00ab7f"));
  EXPECT_TRUE(SameFingerprint("00 ab 7f", "00:AB:7F"));
  EXPECT_FALSE(SameFingerprint("00:AB:7F", "00:AB:7E"));
  EXPECT_FALSE(SameFingerprint("00:AB:7F", "00:AB:7F:00"));
  EXPECT_FALSE(SameFingerprint("", ""));  // no stored choice trusts nothing
  EXPECT_FALSE(SameFingerprint("zz", "::"));
}

// Takes the number before " : " in a button caption. Only 1 to 10 count, and zero, 11, an
// overflowing number or a caption with no number give nullopt.
TEST(MailboxOverride, LeadingProfileNumberOrNothing) {
  EXPECT_EQ(MailboxOverride("Selected"), std::nullopt);
  EXPECT_EQ(MailboxOverride("Выбор в меню"), std::nullopt);
  EXPECT_EQ(MailboxOverride("10 : me@example.org"), 10);
  EXPECT_EQ(MailboxOverride("3 : x"), 3);
  EXPECT_EQ(MailboxOverride("0 : x"), std::nullopt);
  EXPECT_EQ(MailboxOverride("11 : x"), std::nullopt);
  EXPECT_EQ(MailboxOverride("99999999999 : x"), std::nullopt);
  EXPECT_EQ(MailboxOverride("selected"), std::nullopt);
  EXPECT_EQ(MailboxOverride(""), std::nullopt);
}

TEST(RefreshMailboxEntry, AddressesOrDisabledDefaultCaptions) {
  // Selects language 1, so the default caption of an unset profile comes out in that language's
  // wording.
  SetCurrentLanguage(1, nullptr);
  IniFile settings("[Emails]\r\nEM1=me@example.org\r\n");
  // A profile with an address shows it as the caption and the hint and stays enabled. Profile 7
  // has no address, so it is disabled with a numbered default caption and no hint.
  MailboxEntry one = RefreshMailboxEntry(settings, 1);
  EXPECT_EQ(one.caption, "me@example.org");
  EXPECT_FALSE(one.disable);
  EXPECT_EQ(one.label_hint, "me@example.org");
  MailboxEntry seven = RefreshMailboxEntry(settings, 7);
  EXPECT_EQ(seven.caption, "Почтовый ящик 7");
  EXPECT_TRUE(seven.disable);
  EXPECT_EQ(seven.label_hint, "");
}

TEST(RefreshMailboxEntry, WithTheExternalMailProgramAccountNamesCount) {
  // With sendby=4, the caption is the [TheBat] account name. Profile 2 has an address but no
  // account name, so it is disabled.
  IniFile settings("[Settings]\r\nsendby=4\r\n[TheBat]\r\nBatAcName1=Work\r\n[Emails]\r\nEM2=x@y\r\n");
  EXPECT_EQ(RefreshMailboxEntry(settings, 1).caption, "Work");
  MailboxEntry two = RefreshMailboxEntry(settings, 2);
  EXPECT_TRUE(two.disable);
  EXPECT_EQ(two.caption, "");  // keeps the caption it had
}

// Profile n's incoming server as stored, and what fills in what is not: the port of the
// protocol's implicit TLS, the encryption the port implies, the SMTP entry's login.
struct IncomingCase {
  const char* stored;
  // The expected line shows protocol and TLS mode as the enums' integer values.
  const char* expected;  // host:port proto tls user:password folder
};
class IncomingServers : public testing::TestWithParam<IncomingCase> {};

TEST_P(IncomingServers, StoredValuesOrTheDefaultsTheyImply) {
  // SMTP entry 4 carries a login that profile 2's incoming server falls back on.
  const IniFile settings(std::string("[SMTP]\r\nSM2=4\r\nUser4=joe\r\nPass4=secret\r\n[Incoming]\r\n") + GetParam().stored);
  const IncomingServer in = LoadIncomingServer(settings, 2);
  const std::string shown = in.host + ":" + in.port + " " + std::to_string(static_cast<int>(in.protocol)) + " " +
                            std::to_string(static_cast<int>(in.tls)) + " " + in.user + ":" + in.password + " " + in.folder;
  EXPECT_EQ(shown, GetParam().expected);
}

// With no port stored, IMAP gets 993, POP3 gets 995, and TLS is implicit; port 143 alone gives
// STARTTLS required. A stored INUser replaces the SMTP login, password included, which leaves the
// password empty. The folder defaults to INBOX, and IN1 gives profile 2 no host.
INSTANTIATE_TEST_SUITE_P(Profiles, IncomingServers,
                         testing::Values(IncomingCase{"IN2=imap.example.org\r\n", "imap.example.org:993 0 3 joe:secret INBOX"},
                                         IncomingCase{"IN2=pop.example.org\r\nINProto2=1\r\n", "pop.example.org:995 1 3 joe:secret INBOX"},
                                         IncomingCase{"IN2=m.example.org\r\nINPort2=143\r\n", "m.example.org:143 0 2 joe:secret INBOX"},
                                         IncomingCase{"IN2=i\r\nCXZcag0=810\r\nXTWybhn3=1\r\nCARQY3=4\r\n", "m:110 1 1 joe:secret INBOX"},
                                         IncomingCase{"IN2=m\r\nINUser2=ann\r\nINFolder2=Replies\r\n", "m:993 0 3 ann: Replies"},
                                         IncomingCase{"IN1=other\r\n", ":993 0 3 joe:secret INBOX"}));

// A trusted certificate counts only for the host and port it was met at.
TEST(IncomingServers, TheTrustedCertificateOnlyForTheServerItWasMetAt) {
  // INCert holds host:port:fingerprint. The host compares without case, while the port must match
  // exactly, so 993 does not count for 143.
  const std::string kStored = "[Incoming]\r\nIN1=mail.example.org\r\nINPort1=143\r\nINCert1=";
  EXPECT_EQ(LoadIncomingServer(IniFile(kStored + "MAIL.example.org:143:AB:CD\r\n"), 1).certificate, "AB:CD");
  EXPECT_EQ(LoadIncomingServer(IniFile(kStored + "mail.example.org:993:AB:CD\r\n"), 1).certificate, "");
  EXPECT_EQ(LoadIncomingServer(IniFile(kStored + "other.example.org:143:AB:CD\r\n"), 1).certificate, "");
}

TEST(GuessIncomingServer, TheAddresssDomainBehindImap) {
  // The address's domain gets "imap." in front with port 993. Text with no '@' gives no host, and
  // POP3 uses "pop." with port 995.
  EXPECT_EQ(GuessIncomingServer("user@mail.example.org").host, "imap.mail.example.org");
  EXPECT_EQ(GuessIncomingServer("user@mail.example.org").port, "993");
  EXPECT_EQ(GuessIncomingServer("no address").host, "");
  const IncomingServer pop = GuessIncomingServer("user@example.org", MailProtocol::kPop3);
  EXPECT_EQ(pop.host + ":" + pop.port, "pop.example.org:995");
}

// The ports mail programs pair with each protocol and encryption, and back.
TEST(DefaultIncomingPort, ImplicitTlsOn993And995PlainOrStartTlsOn143And110) {
  EXPECT_EQ(DefaultIncomingPort(MailProtocol::kImap, TlsMode::kImplicit), "993");
  EXPECT_EQ(DefaultIncomingPort(MailProtocol::kPop3, TlsMode::kImplicit), "995");
  for (TlsMode other : {TlsMode::kNone, TlsMode::kStartTlsWhenOffered, TlsMode::kStartTlsRequired}) {
    EXPECT_EQ(DefaultIncomingPort(MailProtocol::kImap, other), "143");
    EXPECT_EQ(DefaultIncomingPort(MailProtocol::kPop3, other), "110");
  }
  // The mapping back: 995 means implicit TLS, and 110 means STARTTLS required.
  EXPECT_EQ(DefaultIncomingTls("995"), TlsMode::kImplicit);
  EXPECT_EQ(DefaultIncomingTls("110"), TlsMode::kStartTlsRequired);
}

}  // namespace
}  // namespace qp
