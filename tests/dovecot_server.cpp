// dovecot_server.py started and ended for a test, and the maildir it serves.
#include "dovecot_server.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace qp::test {

// Starts the script with the maildir folder and the given flags, and expects two nonempty lines
// back: the IMAP port, then the POP3 port. Fewer lines or an empty one throws, and a line that is
// not a number makes std::stoi throw.
DovecotServer::DovecotServer(const std::vector<std::string>& flags) {
  std::vector<std::string> argv = {"/usr/bin/python3", QP_SOURCE_DIR "/tests/dovecot_server.py", "--dir", dir_.Path().string()};
  argv.insert(argv.end(), flags.begin(), flags.end());
  process_ = std::make_unique<ChildProcess>(argv, 2);
  const std::vector<std::string>& lines = process_->Lines();
  if (lines.size() < 2 || lines[0].empty() || lines[1].empty()) {
    throw std::runtime_error("tests/dovecot_server.py did not start; its message is on standard error");
  }
  imap_port_ = std::stoi(lines[0]);
  pop3_port_ = std::stoi(lines[1]);
}

// The child is ended with SIGTERM when the test's server object goes out of scope.
DovecotServer::~DovecotServer() { process_->Stop(SIGTERM); }

std::string DovecotServer::Drop(const std::string& text, const std::string& flags) {
  const std::filesystem::path mail = dir_.Path() / "mail";
  // The count rises with each drop, so with the process id it gives every letter of this server a
  // distinct file name.
  const int n = ++dropped_;
  const std::string name = std::to_string(1700000000 + n) + ".M" + std::to_string(n) + "P" + std::to_string(::getpid()) + ".test";
  // Written aside and moved in whole, as a delivery does, so the server never sees half a letter.
  const std::filesystem::path written = mail / "tmp" / name;
  WriteAll(written, text);
  std::filesystem::permissions(written, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                            std::filesystem::perms::group_read | std::filesystem::perms::others_read);
  // Without flags the letter lands in new; with flags it goes to cur with them after ":2,", e.g.
  // "S" gives "cur/<name>:2,S". The bare name is returned, without its folder.
  std::filesystem::rename(written, flags.empty() ? mail / "new" / name : mail / "cur" / (name + ":2," + flags));
  return name;
}

// Each entry is named with its folder ("cur/…" or "new/…") and the list is sorted, so the order
// does not depend on the directory listing.
std::vector<std::string> DovecotServer::Files() const {
  std::vector<std::string> files;
  for (const char* folder : {"cur", "new"}) {
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path() / "mail" / folder)) {
      files.push_back(std::string(folder) + "/" + entry.path().filename().string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> DovecotServer::Texts() const {
  std::vector<std::string> texts;
  for (const std::string& file : Files()) texts.push_back(Text(file));
  // Sorted by content, so positions here need not match those of Files().
  std::sort(texts.begin(), texts.end());
  return texts;
}

std::string AnswerLetter(int n, std::size_t size) {
  const std::string id = std::to_string(n);
  std::string text = "From: Gateway <robot@gateway.example>\r\nTo: user@example.org\r\nSubject: Answer " + id + "\r\nMessage-ID: <answer" +
                     id + "@gateway.example>\r\nIn-Reply-To: <request" + id +
                     "@example.org>\r\nDate: Sun, 13 Dec 2026 08:00:00 +0000\r\nX-Gateway: skipped\r\n\r\nAnswer " + id +
                     ":\r\n.a line that began with a dot\r\n..\r\n.\r\n";
  while (text.size() < size) text += "padding padding padding padding padding padding padding padding\r\n";
  return text + "end\r\n";
}

std::string DovecotServer::Text(const std::string& file) const { return ReadAll(dir_.Path() / "mail" / file); }

std::string MaildirFlags(const std::string& file) {
  // The flags are whatever follows the last ":2,"; a name without one yields an empty string.
  const std::size_t info = file.rfind(":2,");
  return info == std::string::npos ? std::string() : file.substr(info + 3);
}

std::string DovecotServer::Log() const {
  const std::filesystem::path log = dir_.Path() / "log" / "dovecot.log";
  // Before the server writes any log, this gives an empty string instead of failing to read.
  return std::filesystem::exists(log) ? ReadAll(log) : std::string();
}

}  // namespace qp::test
