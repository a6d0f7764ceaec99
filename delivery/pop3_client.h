// The client side of POP3 (RFC 1939, with CAPA of RFC 2449 and STLS of RFC 2595) for fetching
// the gateways' answers from the user's mailbox, over a Connection.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "delivery/connection.h"
#include "delivery/mailbox_session.h"
#include "delivery/smtp_client.h"

namespace qp {

struct Pop3Letter {
  int number = 0;   // in this session only
  std::string uid;  // UIDL: the same in every session
  std::uint64_t size = 0;
};

struct Pop3Stat {
  int count = 0;
  std::uint64_t size = 0;
};

// The server's answers as the client reads them, apart from the connection. STAT's "+OK"
// text ("2 320"); nullopt when it is not a count and a size.
std::optional<Pop3Stat> ParsePop3Stat(std::string_view answer);
// The lines of UIDL and LIST (without "+OK" and the lone dot): the letters UIDL names, by
// number, each with its size from LIST (0 where LIST has none); other lines passed over.
std::vector<Pop3Letter> ParsePop3Listing(std::string_view uidl, std::string_view list);
// The lines of CAPA: the capabilities' names in capitals, and the SASL mechanisms offered.
struct Pop3Capabilities {
  std::set<std::string> names;
  std::set<std::string> mechanisms;
};
Pop3Capabilities ParsePop3Capabilities(std::string_view answer);

class Pop3Client : public MailboxSession {
 public:
  Pop3Client(Connector& connector, SmtpEvents* events) : MailboxSession(connector, events) {}

  // Connects, reads the greeting and the capabilities; STLS as the mode says, after which the
  // capabilities are asked again. A failure to secure the connection ends it.
  void Connect(const std::string& host, int port, const TlsOptions& tls = {});
  bool Pipelining() const { return Offers("PIPELINING"); }
  // AUTH PLAIN when SASL PLAIN is offered, else USER and PASS. A password never goes in plain
  // text to a server that offered STLS (SmtpTlsUnavailable).
  void Login(const std::string& user, const std::string& password);
  Pop3Stat Stat();
  // Every letter's number, UIDL and size (UIDL and LIST together).
  std::vector<Pop3Letter> List();
  // The headers (TOP n 0) or the whole letters (RETR n), in the order asked, dots unstuffed and
  // lines ending in CR LF; the commands go out together when the server pipelines.
  std::vector<std::string> Headers(const std::vector<int>& numbers);
  std::vector<std::string> Retrieve(const std::vector<int>& numbers);
  // The whole letters as TOP with every line gives them, which leaves them unread where the
  // server keeps IMAP's flags (RETR marks them \Seen there); RETR where TOP is not offered.
  std::vector<std::string> Peek(const std::vector<int>& numbers);
  // Marks them deleted; the server deletes them only when Quit ends the session.
  void Delete(const std::vector<int>& numbers);
  // DropConnection (the session's) ends it without telling the server: nothing marked is
  // deleted.
  void Quit();

 private:
  std::string ReadLine();
  std::string ReadStatus(const std::string& command);  // the text after "+OK"
  std::string ReadMultiLine();
  // Sends the commands (at once when the server pipelines) and reads each one's answer, and
  // its lines when multi_line.
  std::vector<std::string> Exchange(const std::vector<std::string>& commands, bool multi_line);
  std::string Command(const std::string& command) { return Exchange({command}, false).front(); }
  void AskCapabilities();

  std::set<std::string> mechanisms_;  // of the SASL line
};

}  // namespace qp
