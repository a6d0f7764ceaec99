// Fuzzes the reading of POP3 answers as any server may send them: the answers' parsers on the
// input itself, and a whole session (greeting, capabilities, login, listing, headers and
// letters) against a server that says the input in chunks. Each must end in bounded time and
// space, by an answer or an exception, and hand back what was asked for in the order asked.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "delivery/pop3_client.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The server: says the input a chunk a read, then closes; what it is told goes nowhere.
class Recording : public qp::Connection {
 public:
  explicit Recording(std::string_view said) : said_(said) {}
  void Write(std::string_view) override {}
  std::string Read() override {
    if (said_.empty()) throw qp::GracefulCloseError();
    const std::string chunk(said_.substr(0, 700));
    said_.remove_prefix(chunk.size());
    return chunk;
  }
  bool EndedWhileIdle() override { return false; }
  void Close() override {}

 private:
  std::string_view said_;
};

class Server : public qp::Connector {
 public:
  explicit Server(std::string_view said) : said_(said) {}
  std::unique_ptr<qp::Connection> Connect(const std::string&, int) override { return std::make_unique<Recording>(said_); }

 private:
  std::string_view said_;
};

void Session(std::string_view said) {
  Server server(said);
  qp::SmtpEvents events;
  qp::Pop3Client client(server, &events);
  try {
    client.Connect("pop.example.org", 110, {qp::TlsMode::kNone, ""});
    client.Login("user", "password");
    std::vector<int> numbers;
    for (const qp::Pop3Letter& letter : client.List()) {
      Check(letter.number > 0 && (numbers.empty() || letter.number > numbers.back()));
      if (numbers.size() < 8) numbers.push_back(letter.number);
    }
    Check(client.Headers(numbers).size() == numbers.size());
    for (const std::string& text : client.Peek(numbers)) Check(text.empty() || text.ends_with("\r\n"));
    client.Quit();
  } catch (const std::exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (const auto stat = qp::ParsePop3Stat(input)) Check(stat->count >= 0);
  const std::size_t half = input.size() / 2;
  int last = 0;
  for (const qp::Pop3Letter& letter : qp::ParsePop3Listing(input.substr(0, half), input.substr(half))) {
    Check(letter.number > last);
    last = letter.number;
  }
  for (const std::string& name : qp::ParsePop3Capabilities(input).names) Check(name.find(' ') == std::string::npos);
  Session(input);
  return 0;
}
