// What the options dialog edits: every value it shows, read from the settings with the
// dialog's own defaults (the schema's), and written back in the order the file keeps them.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/ini_file.h"
#include "base/settings_schema.h"
#include "delivery/connection.h"

namespace qp {

inline constexpr int kOptionRows = kSettingRows;  // mailboxes, SMTP servers, The Bat! accounts, incoming servers

struct OptionsValues {
  struct Server {
    std::string host, port{setting::kSmtpPort.def}, user, password;  // SMTPk, Portk, Userk, Passk
    TlsMode tls = TlsMode::kStartTlsWhenOffered;  // TLSk, as the entry is used: a file without it has its port's and user's default
  };
  struct Mailbox {
    std::string email, password, server{setting::kMailboxServer.def}, size{setting::kFileSize.ShownDefault()};  // EMn, DSPn, SMn, Sizen
  };
  // Profile n's incoming server as stored: an empty user name and password stand for the SMTP
  // entry's, so they are shown empty rather than filled in.
  struct Incoming {
    std::string host, port, user, password, folder{setting::kIncomingFolder.def};  // INn, INPortn, INUsern, INPassn, INFoldern
    int protocol = 0;                                                              // INProton: the index of IMAP, POP3
    TlsMode tls = TlsMode::kImplicit;                                              // INTLSn, as the server is used
  };
  std::array<Server, kOptionRows> servers;
  std::array<Mailbox, kOptionRows> mailboxes;
  std::array<Incoming, kOptionRows> incoming;
  std::string browser;
  std::string proxy_port{setting::kProxyPort.ShownDefault()};
  int opacity = 200, mini_opacity = 200;  // Transp, transp2
  bool close_to_tray = false;
  std::string dns_ip, dns_timeout{setting::kDnsTimeout.def}, list_delay{setting::kListDelay.ShownDefault()};
  std::string content_type{setting::kContentType.def}, charset{setting::kCharset.def}, transfer_encoding{setting::kTransferEncoding.def},
      x_mailer{setting::kXMailer.def};
  bool dialup = false, dont_disconnect = false, dont_check = false, error_popup = false;
  int send_by = kSendBySmtp;
  int bat_send = 0;
  std::string bat_path{setting::kBatPath.ShownDefault()};
  std::array<std::string, kOptionRows> bat_accounts;
  int fetch_after_send = 0, fetch_every = 0, fetch_max_kb = 2048;  // minutes, minutes, kilobytes
  bool fetch_delete = false;
};

// The values as the dialog shows them from these settings.
OptionsValues LoadOptions(const IniFile& settings);

// Writes every value into the settings, section by section in the file's order; the caller
// reloads the file before and writes it after.
void ApplyOptions(const OptionsValues& values, IniFile& settings);

// A server's encryption choice when its port or user name is edited: one that shows the old
// entry's default becomes the new one's (typing 465 brings implicit TLS, a user name STARTTLS
// required); a choice of the user's own stays.
struct ServerKey {
  std::string_view port, user;
};
TlsMode TlsFollowingEntry(TlsMode shown, ServerKey before, ServerKey after);

// An incoming server's port when its protocol or encryption is changed: a port at the old
// choice's default moves to the new one's (993 and 143 for IMAP, 995 and 110 for POP3), as in
// mail programs; a port the user typed stays.
struct IncomingChoice {
  int protocol;  // 0 IMAP, 1 POP3
  TlsMode tls;
};
std::string IncomingPortFollowing(std::string_view shown, IncomingChoice before, IncomingChoice after);

// A number box's value: its text as a whole number (0 when it is none), held to 0..255.
int OpacityOf(std::string_view text);
// Minutes typed: a whole number, 0 (never) when it is none or below 0.
int MinutesOf(std::string_view text);
// The largest answer fetched without asking, in kilobytes: the default 2048 when the text is
// no whole number or below 0.
int KilobytesOf(std::string_view text);

}  // namespace qp
