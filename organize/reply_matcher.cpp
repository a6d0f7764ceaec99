// Telling the gateways' answers from the user's other mail.
#include "organize/reply_matcher.h"

#include <algorithm>

#include "base/lines.h"
#include "base/text_codec.h"
#include "delivery/mail_fields.h"

namespace qp {
namespace {

// A server's clock and the user's may differ by this much.
constexpr std::int64_t kClockSlackSeconds = 15 * 60;

std::string WithoutBrackets(std::string_view id) {
  id = TrimBlanks(id);
  if (id.starts_with('<') && id.ends_with('>') && id.size() >= 2) id = id.substr(1, id.size() - 2);
  return std::string(id);
}

}  // namespace

std::vector<std::string> RecipientAddresses(std::string_view recipients) {
  std::vector<std::string> addresses;
  std::size_t start = 0;
  while (start <= recipients.size()) {
    std::size_t end = recipients.find_first_of(",;", start);
    if (end == std::string_view::npos) end = recipients.size();
    const std::string address = AddressOf(recipients.substr(start, end - start));
    if (!address.empty()) addresses.push_back(address);
    start = end + 1;
  }
  return addresses;
}

ReplyMatcher::ReplyMatcher(const std::vector<SentLetter>& sent) {
  for (const SentLetter& letter : sent) requests_.push_back({letter, ParseMailDate(letter.date)});
}

std::optional<SentLetter> ReplyMatcher::RequestAnswered(const ReadMail& letter) const {
  // Named by id: an answer from a robot with another address still belongs to its request.
  for (const std::vector<std::string>* ids : {&letter.in_reply_to, &letter.references}) {
    for (const std::string& id : *ids) {
      for (const Request& r : requests_) {
        if (WithoutBrackets(r.letter.message_id) == WithoutBrackets(id)) return r.letter;
      }
    }
  }
  if (letter.from.empty()) return std::nullopt;
  const std::optional<std::int64_t> received = ParseMailDate(letter.date);
  const Request* answered = nullptr;
  for (const Request& r : requests_) {
    const std::vector<std::string> to = RecipientAddresses(r.letter.service);
    const bool to_sender =
        std::any_of(to.begin(), to.end(), [&](const std::string& address) { return EqualsIgnoreCase(address, letter.from); });
    if (!to_sender) continue;
    // Undated on either side: the sender alone decides; dated: the request came first.
    if (received && r.sent_at && *r.sent_at > *received + kClockSlackSeconds) continue;
    if (!answered || (r.sent_at && (!answered->sent_at || *r.sent_at >= *answered->sent_at))) answered = &r;
  }
  return answered ? std::optional<SentLetter>(answered->letter) : std::nullopt;
}

}  // namespace qp
