// The client side of IMAP4rev1 (RFC 3501) for fetching the gateways' answers from the
// user's mailbox, over a Connection: log-in, one mailbox, search, fetch without marking
// anything read, and deleting what was asked.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "delivery/connection.h"
#include "delivery/imap_response.h"
#include "delivery/mailbox_session.h"
#include "delivery/smtp_client.h"

namespace qp {

struct ImapMailbox {
  std::uint32_t uid_validity = 0;  // the UIDs below hold only while this stays the same
  std::uint32_t exists = 0;        // letters in it
};

struct ImapLetter {
  std::uint32_t uid = 0;
  std::uint64_t size = 0;  // RFC822.SIZE
  std::string headers;     // From, Subject, Message-ID, In-Reply-To, References, Date and the empty line
  std::string text;        // the whole letter, when asked for
};

class ImapClient : public MailboxSession {
 public:
  ImapClient(Connector& connector, SmtpEvents* events) : MailboxSession(connector, events) {}

  // Connects and reads the greeting and the capabilities; STARTTLS as the mode says, after
  // which the capabilities are asked again (what was offered in plain text is forgotten).
  // A failure to secure the connection ends it, never goes on in plain text.
  void Connect(const std::string& host, int port, const TlsOptions& tls = {});
  // AUTHENTICATE PLAIN when offered, else LOGIN. A password never goes in plain text to a
  // server that offered STARTTLS (SmtpTlsUnavailable), nor to one that disabled LOGIN.
  void Login(const std::string& user, const std::string& password);
  ImapMailbox Select(std::string_view mailbox);
  // UID SEARCH with the criteria as IMAP writes them ("ALL", "SINCE 1-Dec-2026").
  std::vector<std::uint32_t> Search(std::string_view criteria);
  // The letters with these UIDs (those the server still has), their size and chosen headers,
  // and the whole text when with_text; in few round trips, and none is marked \Seen.
  std::vector<ImapLetter> Fetch(const std::vector<std::uint32_t>& uids, bool with_text);
  // Marks these UIDs \Deleted and expunges exactly them; needs UIDPLUS (MailboxError without
  // it: a plain EXPUNGE would take letters marked by anyone else too).
  void Delete(const std::vector<std::uint32_t>& uids);
  void Logout();

 private:
  using Untagged = std::function<void(const ImapResponse&)>;
  ImapResponse ReadResponse();
  std::string NextTag();
  // Sends the command and reads up to its tagged answer, handing each untagged response on;
  // throws unless the answer is OK.
  ImapResponse Command(const std::string& command, const Untagged& untagged = {});
  ImapResponse ReadUntilTagged(const std::string& tag, const std::string& command, const Untagged& untagged);
  // An argument as a quoted string, or as a literal sent once the server has said go ahead.
  void SendArgument(std::string& line, const std::string& text);
  void LoginCommand(const std::string& user, const std::string& password);
  void AuthenticatePlain(const std::string& user, const std::string& password);
  void Capabilities(const ImapResponse& response);
  void AskCapabilities();
  void StartTls();

  int next_tag_ = 0;
};

}  // namespace qp
