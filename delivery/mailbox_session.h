// What the IMAP and POP3 clients share: one connection to the user's mailbox server, the
// capabilities it offers, and how a failure ends it.
#pragma once

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "delivery/connection.h"
#include "delivery/smtp_client.h"

namespace qp {

// The server refused a command or broke the protocol; the message names the server and says
// what it answered.
class MailboxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class MailboxSession {
 public:
  MailboxSession(const MailboxSession&) = delete;
  MailboxSession& operator=(const MailboxSession&) = delete;

  bool Encrypted() const { return encrypted_; }
  // A capability the server named (IMAP's atom, a POP3 CAPA line's first word), any case.
  bool Offers(std::string_view capability) const;
  // Close without telling the server.
  void DropConnection();

 protected:
  MailboxSession(Connector& connector, SmtpEvents* events);
  ~MailboxSession();
  // Connects afresh, with TLS at once where the mode is implicit; capabilities forgotten.
  void Open(const std::string& host, int port, const TlsOptions& tls);
  // Whether to start TLS now the capabilities are known: where the mode asks for it and the
  // server offers it. Required and not offered: SmtpTlsUnavailable, before any password.
  bool StartTlsNow(const TlsOptions& tls, bool offered) const;
  // Ends the connection and throws MailboxError "host: reason".
  [[noreturn]] void Fail(const std::string& reason);

  Connector& connector_;
  SmtpEvents* events_;
  SmtpEvents no_events_;
  std::unique_ptr<Connection> connection_;
  std::string host_;
  std::string buffer_;
  std::set<std::string> capabilities_;  // upper case
  bool encrypted_ = false;
  TlsPeer peer_;
};

}  // namespace qp
