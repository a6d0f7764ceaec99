// "sent.log": every letter the program sent, with its Message-ID, so that the gateways'
// answers can be told from the user's other mail and tied to the request they answer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qp {

inline constexpr std::string_view kSentLogFile = "sent.log";

struct SentLetter {
  std::string date;        // the letter's Date header ("Sun, 13 Dec 2026 08:40:12 +0300")
  std::string message_id;  // with its angle brackets
  std::string service;     // the recipients
  std::string request;     // the request proper, without its comment

  bool operator==(const SentLetter&) const = default;
};

// One tab-separated line, CR LF; tabs and line breaks inside a field become spaces.
std::string FormatSentLetter(const SentLetter& letter);
// The letters of the file's UTF-8 text; a line that is not one letter is passed over.
std::vector<SentLetter> ParseSentLog(std::string_view text);

// Appends to "sent.log" in the working folder (UTF-8, a byte-order mark when it is new).
bool AppendSentLetter(const SentLetter& letter);
// The letters the log holds; none when it is missing or unreadable.
std::vector<SentLetter> LoadSentLog();

}  // namespace qp
