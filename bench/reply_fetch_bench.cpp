// Takes the answers to the letters of a sent.log from an IMAP server as the program does (a fresh
// record, so every answer is fetched) and prints how many and the seconds, login included.
// Usage: reply_fetch_bench PORT SENT_LOG [USER PASSWORD]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "base/file_io.h"
#include "organize/reply_fetch.h"
#include "posix_connector.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const int port = std::atoi(argv[1]);
  const std::string user = argc > 4 ? argv[3] : "user", password = argc > 4 ? argv[4] : "secret";
  const std::optional<std::string> log = qp::ReadFileBytes(argv[2]);
  if (!log) return 2;
  const std::filesystem::path record_path = std::filesystem::temp_directory_path() / "qp-reply-fetch-bench.txt";
  std::filesystem::remove(record_path);
  qp::FetchRecord record(record_path.string());
  const qp::ReplyMatcher matcher(qp::ParseSentLog(*log));
  qp::ReplyFetchOptions options;
  options.mailbox = "imap://" + user + "@127.0.0.1:" + std::to_string(port) + "/INBOX";
  options.size_limit = 1 << 20;

  const auto start = std::chrono::steady_clock::now();
  qp::test::PosixConnector connector(30000);
  qp::ImapClient client(connector, nullptr);
  client.Connect("127.0.0.1", port, {qp::TlsMode::kNone, ""});
  client.Login(user, password);
  const qp::ReplyFetch fetch = qp::TakeReplies(client, matcher, record, options);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::size_t bytes = 0;
  for (const qp::TakenReply& reply : fetch.taken) bytes += reply.raw.size();
  std::printf("quillpost: %zu answers (%zu bytes), %zu other letters left, in %.2f s\n", fetch.taken.size(), bytes, fetch.others, seconds);
  return fetch.taken.empty() ? 1 : 0;
}
