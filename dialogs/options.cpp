// What the options dialog edits.
#include "dialogs/options.h"

#include <algorithm>

#include "base/integer_text.h"
#include "base/lines.h"
#include "base/settings_schema.h"
#include "delivery/mailbox_profiles.h"

namespace qp {
namespace {

// A value of section "Settings" or "TheBat" the dialog edits, in the order it writes them.
struct OptionField {
  const SettingKey& key;
  std::string OptionsValues::*text = nullptr;
  int OptionsValues::*number = nullptr;
  bool OptionsValues::*flag = nullptr;
};

using V = OptionsValues;
const OptionField kOptionFields[] = {
    {setting::kBrowser, &V::browser},
    {setting::kProxyPort, &V::proxy_port},
    {setting::kOpacity, nullptr, &V::opacity},
    {setting::kMiniOpacity, nullptr, &V::mini_opacity},
    {setting::kCloseToTray, nullptr, nullptr, &V::close_to_tray},
    {setting::kDnsServer, &V::dns_ip},
    {setting::kDnsTimeout, &V::dns_timeout},
    {setting::kListDelay, &V::list_delay},
    {setting::kContentType, &V::content_type},
    {setting::kCharset, &V::charset},
    {setting::kTransferEncoding, &V::transfer_encoding},
    {setting::kXMailer, &V::x_mailer},
    {setting::kDialUp, nullptr, nullptr, &V::dialup},
    {setting::kDontDisconnect, nullptr, nullptr, &V::dont_disconnect},
    {setting::kDontCheck, nullptr, nullptr, &V::dont_check},
    {setting::kErrorPopUp, nullptr, nullptr, &V::error_popup},
    {setting::kSendBy, nullptr, &V::send_by},
    {setting::kBatSend, nullptr, &V::bat_send},
    {setting::kBatPath, &V::bat_path},
    {setting::kFetchAfterSend, nullptr, &V::fetch_after_send},
    {setting::kFetchEvery, nullptr, &V::fetch_every},
    {setting::kFetchMaxKB, nullptr, &V::fetch_max_kb},
    {setting::kFetchDelete, nullptr, nullptr, &V::fetch_delete},
};

// Index 1 of the protocol box means POP3; 0 and any other number, including an out-of-range value
// read from the file such as 7, falls to IMAP.
MailProtocol ProtocolOf(int index) { return index == 1 ? MailProtocol::kPop3 : MailProtocol::kImap; }

// The port and encryption as the fetching uses them; the host, login and folder as stored.
OptionsValues::Incoming LoadIncoming(const IniFile& s, int n) {
  // The port, protocol and encryption are taken from the server as fetching resolves it, so blanks
  // in the file show as the values actually used; host, user, password and folder are read raw,
  // and empty user and password stay empty.
  const IncomingServer used = LoadIncomingServer(s, n);
  OptionsValues::Incoming in;
  in.host = ReadSetting(s, setting::kIncomingHost, n);
  in.port = used.port;
  in.protocol = static_cast<int>(used.protocol);
  in.tls = used.tls;
  in.user = ReadSetting(s, setting::kIncomingUser, n);
  in.password = ReadSetting(s, setting::kIncomingPassword, n);
  in.folder = ReadSetting(s, setting::kIncomingFolder, n);
  return in;
}

// The protocol, port and encryption stay as stored where the dialog shows what the stored text
// gives, so an empty port or encryption goes on following the protocol and the port.
void ApplyIncoming(const OptionsValues::Incoming& in, int n, IniFile& s) {
  // A port counts as kept when the box shows what the stored text already gives: the trimmed
  // stored text, or for a blank one the shown protocol's default with implicit TLS. Example: the
  // file holds "" for IMAP and the box still shows that default, so "" is written back and the
  // port keeps following later protocol changes.
  const std::string stored_port = ReadSetting(s, setting::kIncomingPort, n);
  const std::string_view port = TrimBlanks(stored_port);
  const bool port_kept = in.port == (port.empty() ? DefaultIncomingPort(ProtocolOf(in.protocol), TlsMode::kImplicit) : port);
  const std::string stored_tls = ReadSetting(s, setting::kIncomingTls, n);
  // Kept when the shown encryption equals what the stored text resolves to for the shown port, so
  // a blank stored value stays blank and goes on following the port.
  const bool tls_kept = in.tls == IncomingTlsOf(stored_tls, in.port);
  // Both sides go through ProtocolOf, so a stored 3 and a shown 0 both mean IMAP and the 3 is left
  // alone. A missing key is always written, even when the shown protocol is what its absence
  // gives.
  const bool protocol_kept = SettingExists(s, setting::kIncomingProtocol, n) &&
                             ProtocolOf(ReadIntegerSetting(s, setting::kIncomingProtocol, n)) == ProtocolOf(in.protocol);
  WriteSetting(s, setting::kIncomingHost, in.host, n);
  // The kept text is written untrimmed, exactly as it was stored.
  WriteSetting(s, setting::kIncomingPort, port_kept ? stored_port : in.port, n);
  if (!protocol_kept) WriteIntegerSetting(s, setting::kIncomingProtocol, in.protocol, n);
  // Otherwise the shown choice is stored as its enum's number.
  WriteSetting(s, setting::kIncomingTls, tls_kept ? stored_tls : std::to_string(static_cast<int>(in.tls)), n);
  WriteSetting(s, setting::kIncomingUser, in.user, n);
  WriteSetting(s, setting::kIncomingPassword, in.password, n);
  WriteSetting(s, setting::kIncomingFolder, in.folder, n);
}

// A whole number typed, or fallback where the text is none or below 0.
int CountOr(std::string_view text, int fallback) {
  // ParseInteger fills an int32_t. Example: "12" gives 12, while "-5", or text that does not
  // parse, gives fallback.
  int32_t value = 0;
  return ParseInteger(text, value) && value >= 0 ? value : fallback;
}

// A trusted certificate is trusted for its server only: another host or port typed drops it.
void DropMovedPin(const OptionsValues::Server& server, int k, IniFile& s) {
  // No stored pin means nothing to drop. This reads the stored host and port, so it must run
  // before ApplyOptions overwrites them.
  const std::string stored = ReadSetting(s, setting::kSmtpCertificate, k);
  if (stored.empty()) return;
  // The pin is read against the host and port it was saved with, then tested against the ones now
  // typed; on a mismatch the key is emptied.
  const CertificatePin pin = ReadCertificatePin(stored, ReadSetting(s, setting::kSmtpHost, k), ReadSetting(s, setting::kSmtpPort, k));
  if (!PinFits(pin, server.host, server.port)) WriteSetting(s, setting::kSmtpCertificate, "", k);
}

}  // namespace

// Starts from OptionsValues' member defaults and overwrites each field from the settings.
OptionsValues LoadOptions(const IniFile& s) {
  OptionsValues v;
  for (int k = 1; k <= kOptionRows; ++k) {
    OptionsValues::Server& server = v.servers[k - 1];
    server.host = ReadSetting(s, setting::kSmtpHost, k);
    server.port = ReadSetting(s, setting::kSmtpPort, k);
    server.user = ReadSetting(s, setting::kSmtpUser, k);
    server.password = ReadSetting(s, setting::kSmtpPassword, k);
    // The encryption is derived from the stored text together with the port and user read just
    // above, so those two must be filled first.
    server.tls = TlsModeOf(ReadSetting(s, setting::kSmtpTls, k), server.port, server.user);
  }
  for (int n = 1; n <= kOptionRows; ++n) {
    OptionsValues::Mailbox& mailbox = v.mailboxes[n - 1];
    mailbox.server = ReadSetting(s, setting::kMailboxServer, n);
    mailbox.password = ReadSetting(s, setting::kTemplatePassword, n);
    mailbox.email = ReadSetting(s, setting::kEmail, n);
    mailbox.size = ReadShownSetting(s, setting::kFileSize, n);
  }
  // Each entry sets exactly one of its three pointers, so exactly one read runs per entry.
  for (const OptionField& f : kOptionFields) {
    if (f.text) v.*f.text = ReadShownSetting(s, f.key);
    if (f.number) v.*f.number = ReadIntegerSetting(s, f.key);
    if (f.flag) v.*f.flag = ReadFlagSetting(s, f.key);
  }
  // An empty port is offered the dialog's default too.
  if (v.proxy_port.empty()) v.proxy_port = setting::kProxyPort.ShownDefault();
  for (int n = 1; n <= kOptionRows; ++n) v.bat_accounts[n - 1] = ReadSetting(s, setting::kBatAccount, n);
  for (int n = 1; n <= kOptionRows; ++n) v.incoming[n - 1] = LoadIncoming(s, n);
  return v;
}

// Each loop writes one key for every row before the next key starts. The order is SMTP servers,
// mailbox keys, the table's values, The Bat! accounts, then incoming servers.
void ApplyOptions(const OptionsValues& v, IniFile& s) {
  for (int k = 1; k <= kOptionRows; ++k) {
    const OptionsValues::Server& server = v.servers[k - 1];
    // Runs before the host and port are written, because it compares the stored ones against the
    // typed ones.
    DropMovedPin(server, k, s);
    WriteSetting(s, setting::kSmtpHost, server.host, k);
    WriteSetting(s, setting::kSmtpPort, server.port, k);
    WriteSetting(s, setting::kSmtpUser, server.user, k);
    WriteSetting(s, setting::kSmtpPassword, server.password, k);
    // The choice shown is the one kept, even where it was only the port's default.
    WriteIntegerSetting(s, setting::kSmtpTls, static_cast<int>(server.tls), k);
  }
  for (int n = 1; n <= kOptionRows; ++n) WriteSetting(s, setting::kMailboxServer, v.mailboxes[n - 1].server, n);
  for (int n = 1; n <= kOptionRows; ++n) WriteSetting(s, setting::kEmail, v.mailboxes[n - 1].email, n);
  for (int n = 1; n <= kOptionRows; ++n) WriteSetting(s, setting::kTemplatePassword, v.mailboxes[n - 1].password, n);
  for (int n = 1; n <= kOptionRows; ++n) WriteSetting(s, setting::kFileSize, v.mailboxes[n - 1].size, n);
  // Uses the same table and order as LoadOptions, so a value added to the table is both read and
  // written.
  for (const OptionField& f : kOptionFields) {
    if (f.text) WriteSetting(s, f.key, v.*f.text);
    if (f.number) WriteIntegerSetting(s, f.key, v.*f.number);
    if (f.flag) WriteFlagSetting(s, f.key, v.*f.flag);
  }
  for (int n = 1; n <= kOptionRows; ++n) WriteSetting(s, setting::kBatAccount, v.bat_accounts[n - 1], n);
  // Each incoming row decides for itself which stored texts to keep; see ApplyIncoming.
  for (int n = 1; n <= kOptionRows; ++n) ApplyIncoming(v.incoming[n - 1], n, s);
}

// TlsModeOf with empty text yields the entry's default. If the shown choice is the old port and
// user's default, the new port and user's default replaces it; any other choice is returned
// unchanged.
TlsMode TlsFollowingEntry(TlsMode shown, ServerKey before, ServerKey after) {
  return shown == TlsModeOf("", before.port, before.user) ? TlsModeOf("", after.port, after.user) : shown;
}

// A port that differs from the old protocol and encryption's default is returned as typed; only
// one equal to that default moves to the new choice's default.
std::string IncomingPortFollowing(std::string_view shown, IncomingChoice before, IncomingChoice after) {
  if (shown != DefaultIncomingPort(ProtocolOf(before.protocol), before.tls)) return std::string(shown);
  return std::string(DefaultIncomingPort(ProtocolOf(after.protocol), after.tls));
}

// Falls back to 0 for a negative number or text that does not parse.
int MinutesOf(std::string_view text) { return CountOr(text, 0); }

int KilobytesOf(std::string_view text) {
  int32_t fallback = 0;
  // The fallback comes from the schema's default text; if that text does not parse, the fallback
  // stays 0.
  ParseInteger(setting::kFetchMaxKB.def, fallback);
  return CountOr(text, fallback);
}

// Text that does not parse gives 0. Numbers are clamped, so 300 gives 255 and -4 gives 0.
int OpacityOf(std::string_view text) {
  int32_t value = 0;
  if (!ParseInteger(text, value)) return 0;
  return std::clamp<int32_t>(value, 0, 255);
}

}  // namespace qp
