// Debian's Dovecot on loopback (tests/dovecot_server.py) for the length of a test: a real IMAP
// and POP3 server, and the user's INBOX as a maildir the test fills and reads back.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "posix_connector.h"
#include "test_support.h"

namespace qp::test {

class DovecotServer {
 public:
  // The flags of dovecot_server.py: --user USER:PASS (default user:secret), --mechanisms LIST, --tls.
  explicit DovecotServer(const std::vector<std::string>& flags = {});
  ~DovecotServer();
  DovecotServer(const DovecotServer&) = delete;
  DovecotServer& operator=(const DovecotServer&) = delete;

  int ImapPort() const { return imap_port_; }
  int Pop3Port() const { return pop3_port_; }
  // Puts a letter into the INBOX as a delivery does: into new/, or with flags (maildir's
  // letters: "S" seen, "T" deleted) into cur/ with them in its name. Returns its base name.
  std::string Drop(const std::string& text, const std::string& flags = "");
  // The INBOX's files as "cur/NAME" and "new/NAME", sorted.
  std::vector<std::string> Files() const;
  // Their texts, sorted.
  std::vector<std::string> Texts() const;
  // The text of one file as Files() names it.
  std::string Text(const std::string& file) const;
  std::string Log() const;

 private:
  TempDir dir_;
  std::unique_ptr<ChildProcess> process_;
  int imap_port_ = 0;
  int pop3_port_ = 0;
  int dropped_ = 0;
};

// A gateway's answer as a test letter: CR LF lines, headers besides the ones fetched, a body with
// lines that begin with dots, padded to reach at least the size given.
std::string AnswerLetter(int n, std::size_t size = 0);

// The maildir flags in a file name of Files() ("S" of "cur/NAME:2,S"); "" for one in new/.
std::string MaildirFlags(const std::string& file);

}  // namespace qp::test
