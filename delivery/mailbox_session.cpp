// The connection the IMAP and POP3 clients share.
#include "delivery/mailbox_session.h"

#include "base/text_codec.h"
#include "lang/language.h"

namespace qp {

// A null events pointer falls back to the session's own no_events_ member, so events_ is never
// null and calls such as events_->Disconnected() need no check.
MailboxSession::MailboxSession(Connector& connector, SmtpEvents* events) : connector_(connector), events_(events ? events : &no_events_) {}

MailboxSession::~MailboxSession() {
  // Close only, not DropConnection, so no Disconnected event is raised from the destructor.
  if (connection_) connection_->Close();  // the event handlers may be gone already
}

bool MailboxSession::Offers(std::string_view capability) const { return capabilities_.count(AsciiUpper(std::string(capability))) != 0; }

void MailboxSession::DropConnection() {
  if (!connection_) return;
  connection_->Close();
  connection_.reset();
  buffer_.clear();
  events_->Disconnected();
}

void MailboxSession::Open(const std::string& host, int port, const TlsOptions& tls) {
  // Any earlier connection is ended first, and its Disconnected event fires before the new Status.
  DropConnection();
  events_->Status("Connecting to " + host + ".");
  host_ = host;
  peer_ = TlsPeer{host, tls.trusted_certificate};
  connection_ = connector_.Connect(host, port);
  buffer_.clear();
  capabilities_.clear();
  encrypted_ = false;
  // With kNone or a STARTTLS mode the plain connection is kept, and the derived client decides on
  // STARTTLS once the capabilities are known.
  if (tls.mode != TlsMode::kImplicit) return;
  try {
    connection_ = connector_.Secure(std::move(connection_), peer_);
  } catch (...) {
    // A failed handshake leaves no connection at all, rather than an unsecured one, before the
    // error goes on to the caller.
    DropConnection();
    throw;
  }
  encrypted_ = true;
}

bool MailboxSession::StartTlsNow(const TlsOptions& tls, bool offered) const {
  // An already secured connection never starts TLS a second time.
  if (encrypted_) return false;
  const bool wanted = tls.mode == TlsMode::kStartTlsWhenOffered || tls.mode == TlsMode::kStartTlsRequired;
  if (wanted && offered) return true;
  if (tls.mode == TlsMode::kStartTlsRequired) {
    throw SmtpTlsUnavailable(host_ + ": " +
                             LookupMessage("сервер не предлагает STARTTLS, а шифрование для него обязательно", "textNoStartTls"));
  }
  return false;
}

void MailboxSession::Fail(const std::string& reason) {
  DropConnection();
  throw MailboxError(host_ + ": " + reason);
}

}  // namespace qp
