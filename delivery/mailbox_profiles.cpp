// Mailbox profiles and their SMTP server entries.
#include "delivery/mailbox_profiles.h"

#include <algorithm>
#include <cctype>

#include "base/integer_text.h"
#include "base/lines.h"
#include "base/settings_schema.h"
#include "base/text_codec.h"
#include "lang/language.h"

namespace qp {
namespace {

// Reads row n of the key and keeps at most kProfileValueChars characters of it, which is where
// every profile value gets its 255-character cut.
std::string Value(const IniFile& settings, const SettingKey& key, int n) {
  return std::string(CutChars(ReadSetting(settings, key, n), kProfileValueChars));
}

// A fingerprint as the program has always written one: 32 bytes in hex, colons between.
bool IsBareFingerprint(std::string_view text) {
  // Colons may stand anywhere and are not counted, so a run of 64 hex digits with or without
  // colons passes, while any other character, a blank included, rejects the text; empty text gives
  // 0 digits and fails.
  std::size_t digits = 0;
  for (char c : text) {
    if (std::isxdigit(static_cast<unsigned char>(c))) {
      ++digits;
    } else if (c != ':') {
      return false;
    }
  }
  return digits == 64;
}

// "host:port:fingerprint", or nothing when the text is not one.
std::optional<CertificatePin> ParsePin(std::string_view text) {
  CertificatePin pin;
  std::size_t port_at = 0;
  // PinText brackets a host that holds colons, so such a host ends at "]:" rather than at its
  // first colon.
  if (text.starts_with('[')) {
    const std::size_t end = text.find("]:");
    if (end == std::string_view::npos) return std::nullopt;
    pin.host = text.substr(1, end - 1);
    port_at = end + 2;
  } else {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    pin.host = text.substr(0, colon);
    port_at = colon + 1;
  }
  // Only the colon after the port splits: in "smtp.host:465:AA:BB" the host is "smtp.host", the
  // port "465" and the fingerprint "AA:BB", which keeps its own colons.
  const std::size_t colon = text.find(':', port_at);
  if (colon == std::string_view::npos) return std::nullopt;
  pin.port = text.substr(port_at, colon - port_at);
  pin.fingerprint = text.substr(colon + 1);
  const bool port_is_number =
      !pin.port.empty() && std::all_of(pin.port.begin(), pin.port.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
  if (pin.host.empty() || !port_is_number || pin.fingerprint.empty()) return std::nullopt;
  return pin;
}

// SMTP server entry k's values into the profile.
void LoadServerEntry(const IniFile& settings, int k, ActiveProfile& profile) {
  profile.smtp_host = Value(settings, setting::kSmtpHost, k);
  profile.smtp_port = Value(settings, setting::kSmtpPort, k);
  profile.smtp_user = Value(settings, setting::kSmtpUser, k);
  profile.smtp_password = Value(settings, setting::kSmtpPassword, k);
  profile.smtp_tls = Value(settings, setting::kSmtpTls, k);
  // A bare fingerprint comes back already naming this entry's host and port, so it fits them.
  const CertificatePin pin = ReadCertificatePin(ReadSetting(settings, setting::kSmtpCertificate, k), profile.smtp_host, profile.smtp_port);
  // A pin made for the server the entry named before trusts nothing here.
  profile.smtp_certificate = PinFits(pin, profile.smtp_host, profile.smtp_port) ? pin.fingerprint : "";
  // Kept so that a certificate the user trusts later is written back to this entry's "Certk".
  profile.smtp_entry = k;
}

}  // namespace

bool IsProfileNumber(int n) { return n >= 1 && n <= kProfileCount; }

std::string PinText(const CertificatePin& pin) {
  const bool bracketed = pin.host.find(':') != std::string::npos;
  return (bracketed ? "[" + pin.host + "]" : pin.host) + ":" + pin.port + ":" + pin.fingerprint;
}

CertificatePin ReadCertificatePin(std::string_view stored, std::string_view host, std::string_view port) {
  const std::string_view text = TrimBlanks(stored);
  // The bare check has to come first. "12:34:…" would otherwise parse as a pin for host "12" on
  // port "34", since both parts pass ParsePin's checks.
  if (!IsBareFingerprint(text)) {
    if (std::optional<CertificatePin> pin = ParsePin(text)) return *pin;
  }
  // Text that is neither form is taken for the given host and port with the trimmed text as its
  // fingerprint; empty stored text yields an empty fingerprint.
  return CertificatePin{std::string(host), std::string(port), std::string(text)};
}

bool PinFits(const CertificatePin& pin, std::string_view host, std::string_view port) {
  // Only blanks and the host's case are forgiven: " 465" fits "465", but "0465" does not.
  return EqualsIgnoreCase(TrimBlanks(pin.host), TrimBlanks(host)) && TrimBlanks(pin.port) == TrimBlanks(port);
}

void LoadProfile(const IniFile& settings, int n, ActiveProfile& profile) {
  // The profile's own values are set before SMn is read, so they stay loaded when ProfileError is
  // thrown.
  profile.email = Value(settings, setting::kEmail, n);
  profile.bat_account_name = Value(settings, setting::kBatAccount, n);
  profile.template_password = Value(settings, setting::kTemplatePassword, n);
  profile.file_size = Value(settings, setting::kFileSize, n);

  const std::string server_text = ReadSetting(settings, setting::kMailboxServer, n);
  int32_t server = 0;
  if (!ParseInteger(server_text, server)) {
    throw ProfileError(NotAnIntegerMessage(server_text));
  }
  // Returning here leaves the smtp_ fields at their previous values or defaults, such as port
  // "25".
  if (!IsProfileNumber(server)) return;
  LoadServerEntry(settings, server, profile);
}

TlsMode TlsModeOf(std::string_view stored, std::string_view port, std::string_view user) {
  const std::string_view value = TrimBlanks(stored);
  // A single digit below kTlsModeCount is cast directly, e.g. "2" to mode 2; "12", "x" and "" fall
  // through to the port and user rules.
  if (value.size() == 1 && value[0] >= '0' && value[0] < '0' + kTlsModeCount) return static_cast<TlsMode>(value[0] - '0');
  if (TrimBlanks(port) == "465") return TlsMode::kImplicit;
  return user.empty() ? TlsMode::kStartTlsWhenOffered : TlsMode::kStartTlsRequired;
}

std::optional<int> MailboxOverride(std::string_view value) {
  if (value == "Selected" || value == "Выбор в меню") return std::nullopt;
  int number = 0;
  std::size_t digits = 0;
  // At most three leading digits are read. "007" gives 7, and "3 Work" gives 3.
  while (digits < value.size() && digits < 3 && std::isdigit(static_cast<unsigned char>(value[digits]))) {
    number = number * 10 + (value[digits++] - '0');
  }
  // A fourth digit makes the value name nothing, so "1234" does not become 123.
  if (digits == 0 || (digits < value.size() && std::isdigit(static_cast<unsigned char>(value[digits])))) return std::nullopt;
  return IsProfileNumber(number) ? std::optional<int>(number) : std::nullopt;
}

MailboxEntry RefreshMailboxEntry(const IniFile& settings, int n) {
  MailboxEntry entry;
  // With The Bat the entry follows the account name; an empty one disables the entry and leaves
  // the caption empty, which keeps it as it is.
  if (ReadIntegerSetting(settings, setting::kSendBy) == kSendByTheBat) {
    std::string account = ReadSetting(settings, setting::kBatAccount, n);
    if (account.empty()) {
      entry.disable = true;
    } else {
      entry.caption = entry.label_hint = account;
    }
    return entry;
  }
  std::string email = ReadSetting(settings, setting::kEmail, n);
  if (email.empty()) {
    // Without an address the caption falls back to the localized mailbox word and n, e.g. "Mailbox
    // 4".
    entry.caption = LookupMessage("Почтовый ящик", "textMailBox") + " " + std::to_string(n);
    entry.disable = true;
  } else {
    entry.caption = entry.label_hint = email;
  }
  return entry;
}

IncomingServer LoadIncomingServer(const IniFile& settings, int n) {
  IncomingServer in;
  in.host = TrimBlanks(Value(settings, setting::kIncomingHost, n));
  // A stored 1 selects POP3; anything else, including no value, selects IMAP.
  in.protocol = ReadIntegerSetting(settings, setting::kIncomingProtocol, n) == 1 ? MailProtocol::kPop3 : MailProtocol::kImap;
  in.port = TrimBlanks(Value(settings, setting::kIncomingPort, n));
  // An empty port becomes 993 or 995, so IncomingTlsOf then defaults to implicit TLS unless a mode
  // is stored.
  if (in.port.empty()) in.port = DefaultIncomingPort(in.protocol, TlsMode::kImplicit);
  in.tls = IncomingTlsOf(ReadSetting(settings, setting::kIncomingTls, n), in.port);
  in.user = Value(settings, setting::kIncomingUser, n);
  in.password = Value(settings, setting::kIncomingPassword, n);
  // The SMTP login is borrowed only when both are empty; a lone user name or password is kept as
  // given.
  if (in.user.empty() && in.password.empty()) {
    // The mailbox usually takes the login its SMTP server does.
    ActiveProfile profile;
    try {
      LoadProfile(settings, n, profile);
    } catch (const ProfileError&) {
    }
    in.user = profile.smtp_user;
    in.password = profile.smtp_password;
  }
  in.folder = Value(settings, setting::kIncomingFolder, n);
  const CertificatePin pin = ReadCertificatePin(Value(settings, setting::kIncomingCertificate, n), in.host, in.port);
  // A pin met at another host or port leaves certificate empty.
  if (PinFits(pin, in.host, in.port)) in.certificate = pin.fingerprint;
  return in;
}

IncomingServer GuessIncomingServer(std::string_view email, MailProtocol protocol) {
  IncomingServer in;
  // The last "@" is used. Without one the domain is empty, and so is the host.
  const std::size_t at = email.rfind('@');
  const std::string_view domain = at == std::string_view::npos ? std::string_view() : TrimBlanks(email.substr(at + 1));
  in.protocol = protocol;
  in.host = domain.empty() ? "" : (protocol == MailProtocol::kPop3 ? "pop." : "imap.") + std::string(domain);
  in.port = DefaultIncomingPort(protocol, TlsMode::kImplicit);
  in.folder = setting::kIncomingFolder.def;
  return in;
}

std::string_view DefaultIncomingPort(MailProtocol protocol, TlsMode tls) {
  const bool implicit = tls == TlsMode::kImplicit;
  if (protocol == MailProtocol::kPop3) return implicit ? "995" : "110";
  return implicit ? "993" : "143";
}

TlsMode DefaultIncomingTls(std::string_view port) {
  // Only the exact strings match, so " 993" is treated as STARTTLS required.
  return port == "993" || port == "995" ? TlsMode::kImplicit : TlsMode::kStartTlsRequired;
}

TlsMode IncomingTlsOf(std::string_view stored, std::string_view port) {
  const std::string_view tls = TrimBlanks(stored);
  if (tls.size() == 1 && tls[0] >= '0' && tls[0] < '0' + kTlsModeCount) return static_cast<TlsMode>(tls[0] - '0');
  return DefaultIncomingTls(port);
}

void LoadStartupProfile(const IniFile& settings, ActiveProfile& profile) {
  profile.email = Value(settings, setting::kEmail, 1);
  profile.template_password = Value(settings, setting::kTemplatePassword, 1);
  profile.file_size = Value(settings, setting::kFileSize, 1);
  // Server entry 1 is used whatever profile 1's SMn names, and no ProfileError can arise because
  // SMn is never read.
  LoadServerEntry(settings, 1, profile);
  profile.bat_account_name = Value(settings, setting::kBatAccount, 1);
}

}  // namespace qp
