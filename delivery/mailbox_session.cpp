// The connection the IMAP and POP3 clients share.
#include "delivery/mailbox_session.h"

#include "base/text_codec.h"

namespace qp {

MailboxSession::MailboxSession(Connector& connector, SmtpEvents* events) : connector_(connector), events_(events ? events : &no_events_) {}

MailboxSession::~MailboxSession() {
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

void MailboxSession::Fail(const std::string& reason) {
  DropConnection();
  throw MailboxError(host_ + ": " + reason);
}

}  // namespace qp
