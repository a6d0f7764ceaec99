// The client side of POP3.
#include "delivery/pop3_client.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

#include "base/integer_text.h"
#include "base/lines.h"
#include "base/text_codec.h"
#include "delivery/mail_message.h"
#include "lang/language.h"

namespace qp {
namespace {

// 4 MiB.
constexpr std::size_t kMaxLine = 4u << 20;     // a server cannot make us hold more for one line
// 64 MiB of unstuffed text for one multi-line answer.
constexpr std::size_t kMaxAnswer = 64u << 20;  // nor for one letter
// Used by Exchange only when the server offers PIPELINING.
constexpr std::size_t kPipelineWindow = 64;    // commands sent ahead of their answers

// "n value" lines of UIDL and LIST: the value by number.
bool NumberedLine(std::string_view line, int& number, std::string& value) {
  const std::size_t space = line.find(' ');
  // The number before the first space must be a positive integer, and the value is the rest: "3
  // abc" gives 3 and "abc".
  if (space == std::string_view::npos || !ParseInteger(line.substr(0, space), number) || number <= 0) return false;
  value = std::string(line.substr(space + 1));
  return true;
}

// Numbered("TOP ", 5, " 0") gives "TOP 5 0".
std::string Numbered(const char* command, int number, const char* suffix = "") { return command + std::to_string(number) + suffix; }

}  // namespace

std::optional<Pop3Stat> ParsePop3Stat(std::string_view answer) {
  Pop3Stat stat;
  const std::size_t space = answer.find(' ');
  // The count before the first space must be a non-negative integer.
  if (space == std::string_view::npos || !ParseInteger(answer.substr(0, space), stat.count) || stat.count < 0) return std::nullopt;
  // The size is parsed by strtoull, so a size that is not a number gives 0 rather than nullopt.
  stat.size = std::strtoull(std::string(answer.substr(space + 1)).c_str(), nullptr, 10);
  return stat;
}

std::vector<Pop3Letter> ParsePop3Listing(std::string_view uidl, std::string_view list) {
  // Keyed by number, so the listing comes out sorted by number, and a repeated number keeps its
  // last UIDL line.
  std::map<int, Pop3Letter> letters;
  for (std::string_view line : SplitLines(uidl)) {
    Pop3Letter letter;
    if (NumberedLine(line, letter.number, letter.uid)) letters[letter.number] = std::move(letter);
  }
  for (std::string_view line : SplitLines(list)) {
    int number = 0;
    std::string size;
    // LIST lines for numbers UIDL did not name are ignored.
    if (NumberedLine(line, number, size) && letters.count(number)) letters[number].size = std::strtoull(size.c_str(), nullptr, 10);
  }
  std::vector<Pop3Letter> listing;
  for (auto& [number, letter] : letters) listing.push_back(std::move(letter));
  return listing;
}

Pop3Capabilities ParsePop3Capabilities(std::string_view answer) {
  Pop3Capabilities offered;
  for (std::string_view line : SplitLines(answer)) {
    const std::string words = AsciiUpper(std::string(line));
    const std::size_t space = words.find(' ');
    // With no space, substr takes the whole line as the name; empty lines add nothing.
    if (!words.empty()) offered.names.insert(words.substr(0, space));
    // Only a "SASL" line with words after the name yields mechanisms.
    if (words.substr(0, space) != "SASL" || space == std::string::npos) continue;
    for (std::size_t at = space + 1; at < words.size();) {
      std::size_t next = words.find(' ', at);
      if (next == std::string::npos) next = words.size();
      // The next > at test skips the empty pieces that doubled spaces leave, and at = next + 1
      // past the end ends the loop.
      if (next > at) offered.mechanisms.insert(words.substr(at, next - at));
      at = next + 1;
    }
  }
  return offered;
}

std::string Pop3Client::ReadLine() {
  if (!connection_) throw GracefulCloseError();
  for (;;) {
    if (const std::size_t end = buffer_.find('\n'); end != std::string::npos) {
      // A LF ends a line and a CR just before it is dropped, so both CR LF and a bare LF are
      // accepted.
      std::string line = buffer_.substr(0, end > 0 && buffer_[end - 1] == '\r' ? end - 1 : end);
      buffer_.erase(0, end + 1);
      return line;
    }
    // Checked only while no line end is buffered; past kMaxLine the session fails.
    if (buffer_.size() > kMaxLine) Fail("answer line too long");
    try {
      buffer_ += connection_->Read();
    } catch (const GracefulCloseError&) {
      // A close by the server becomes a MailboxError, worded by whether part of an answer had
      // already come.
      Fail(buffer_.empty() ? "the server closed the connection" : "the server closed the connection in the middle of an answer");
    } catch (...) {
      // Any other read error ends the connection and goes on to the caller unchanged.
      DropConnection();
      throw;
    }
    // Each read reports work to the events.
    events_->Work(true);
  }
}

std::string Pop3Client::ReadStatus(const std::string& command) {
  const std::string line = ReadLine();
  // "+OK" alone gives an empty text, and "+OK 2 320" gives "2 320".
  if (line.starts_with("+OK")) return line.size() > 4 ? line.substr(4) : "";
  if (line.starts_with("-ERR")) Fail(command + " failed: " + (line.size() > 5 ? line.substr(5) : ""));
  // Neither "+OK" nor "-ERR" breaks the protocol.
  Fail("invalid answer to " + command + ": " + line);
}

// The lines up to the lone dot, a dot that begins a line taken off (it was doubled).
std::string Pop3Client::ReadMultiLine() {
  std::string text;
  for (std::string line = ReadLine(); line != "."; line = ReadLine()) {
    // A line "..x" is stored as ".x".
    text.append(line, line.starts_with('.') ? 1 : 0).append("\r\n");
    if (text.size() > kMaxAnswer) Fail("answer too long");
  }
  return text;
}

std::vector<std::string> Pop3Client::Exchange(const std::vector<std::string>& commands, bool multi_line) {
  if (!connection_) throw GracefulCloseError();
  std::vector<std::string> answers;
  const auto read = [&](const std::string& command) {
    // Errors name only the command's first word, so a failed "PASS secret" reads "PASS failed" and
    // leaves out the password.
    const std::string status = ReadStatus(command.substr(0, command.find(' ')));
    answers.push_back(multi_line ? ReadMultiLine() : status);
  };
  // A window of commands at a time: a server that stops reading while its answers wait to be
  // read could otherwise leave both sides writing.
  const std::size_t window = Pipelining() ? kPipelineWindow : 1;
  for (std::size_t i = 0; i < commands.size(); i += window) {
    const std::size_t end = std::min(commands.size(), i + window);
    std::string group;
    for (std::size_t j = i; j < end; ++j) group += commands[j] + "\r\n";
    // Each group goes out in one write, and then its answers are read in the order sent.
    connection_->Write(group);
    events_->Work(false);
    for (std::size_t j = i; j < end; ++j) read(commands[j]);
  }
  return answers;
}

void Pop3Client::AskCapabilities() {
  capabilities_.clear();
  mechanisms_.clear();
  // Sent directly rather than through Command, because an -ERR here must not fail the session.
  connection_->Write("CAPA\r\n");
  events_->Work(false);
  // An old server without CAPA answers -ERR and offers nothing beyond RFC 1939.
  if (!ReadLine().starts_with("+OK")) return;
  Pop3Capabilities offered = ParsePop3Capabilities(ReadMultiLine());
  // Both sets are replaced, so nothing from before STLS survives.
  capabilities_ = std::move(offered.names);
  mechanisms_ = std::move(offered.mechanisms);
}

void Pop3Client::Connect(const std::string& host, int port, const TlsOptions& tls) {
  Open(host, port, tls);
  try {
    // A greeting other than "+OK" ends the connection through Fail.
    ReadStatus("the greeting");
    events_->Status("Connected.");
    AskCapabilities();
    if (StartTlsNow(tls, Offers("STLS"))) {
      Command("STLS");
      // Anything after the answer came before the channel was secure (RFC 2595, 4.).
      if (!buffer_.empty()) throw TlsError(host_);
      // TlsError and handshake failures reach the catch below, which ends the connection.
      connection_ = connector_.Secure(std::move(connection_), peer_);
      encrypted_ = true;
      // Asked again over TLS, since the first list came unprotected.
      AskCapabilities();
    }
  } catch (...) {
    DropConnection();
    throw;
  }
}

void Pop3Client::Login(const std::string& user, const std::string& password) {
  if (!connection_) throw GracefulCloseError();
  // Checked before anything is sent, so no user name or password leaves the client.
  if (!encrypted_ && Offers("STLS")) {
    throw SmtpTlsUnavailable(
        host_ + ": " +
        LookupMessage("сервер предлагает STARTTLS, а шифрование выключено: пароль открытым текстом не посылается", "textPasswordNeedsTls"));
  }
  if (mechanisms_.count("PLAIN")) {
    // SASL PLAIN is NUL, user, NUL, password in Base64, which has no line ends, so the check below
    // does not apply.
    Command("AUTH PLAIN " + EncodeBase64(std::string(1, '\0') + user + std::string(1, '\0') + password));
    return;
  }
  // A line end inside either would end the command early and start another.
  if (user.find_first_of("\r\n") != std::string::npos || password.find_first_of("\r\n") != std::string::npos) {
    Fail("the user name or password has a line end in it");
  }
  // USER and PASS go as one Exchange, in a single write when the server pipelines; an -ERR to
  // either fails the session.
  Exchange({"USER " + user, "PASS " + password}, false);
}

Pop3Stat Pop3Client::Stat() {
  const std::string answer = Command("STAT");
  const std::optional<Pop3Stat> stat = ParsePop3Stat(answer);
  if (!stat) Fail("invalid answer to STAT: " + answer);
  return *stat;
}

std::vector<Pop3Letter> Pop3Client::List() {
  const std::vector<std::string> answers = Exchange({"UIDL", "LIST"}, true);
  // Answers come back in the order asked, UIDL first, then LIST.
  return ParsePop3Listing(answers[0], answers[1]);
}

std::vector<std::string> Pop3Client::Headers(const std::vector<int>& numbers) {
  std::vector<std::string> commands;
  // TOP n 0 asks for the headers and no body lines.
  for (int n : numbers) commands.push_back(Numbered("TOP ", n, " 0"));
  return Exchange(commands, true);
}

std::vector<std::string> Pop3Client::Retrieve(const std::vector<int>& numbers) {
  std::vector<std::string> commands;
  for (int n : numbers) commands.push_back(Numbered("RETR ", n));
  return Exchange(commands, true);
}

std::vector<std::string> Pop3Client::Peek(const std::vector<int>& numbers) {
  if (!Offers("TOP")) return Retrieve(numbers);
  std::vector<std::string> commands;
  // The largest 32-bit int as the line count, so TOP gives back the whole body.
  for (int n : numbers) commands.push_back(Numbered("TOP ", n, " 2147483647"));
  return Exchange(commands, true);
}

void Pop3Client::Delete(const std::vector<int>& numbers) {
  std::vector<std::string> commands;
  for (int n : numbers) commands.push_back(Numbered("DELE ", n));
  // An empty list sends nothing.
  if (!commands.empty()) Exchange(commands, false);
}

void Pop3Client::Quit() {
  if (!connection_) return;
  // An -ERR to QUIT fails the session through Command; otherwise the connection is dropped after
  // the answer.
  Command("QUIT");
  DropConnection();
}

}  // namespace qp
