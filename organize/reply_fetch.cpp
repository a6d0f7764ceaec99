// Taking the gateways' answers: sizes and headers of the letters not taken yet, then the
// answers within the size limit in full, then deleting them when asked.
#include "organize/reply_fetch.h"

#include <map>
#include <optional>
#include <stdexcept>

#include "delivery/mail_reader.h"

namespace qp {
namespace {

// What the headers say of one letter not taken yet: an answer to fetch, one too large to
// fetch (recorded in the result), or other mail (counted).
std::optional<SentLetter> WantedAnswer(const ReplyMatcher& matcher, const std::string& headers, const std::string& id, std::uint64_t size,
                                       const ReplyFetchOptions& options, ReplyFetch& result) {
  std::optional<SentLetter> request = matcher.RequestAnswered(ReadMailMessage(headers));
  if (!request) {
    ++result.others;
  } else if (size > options.size_limit) {
    result.too_large.push_back({id, size, *request});
    request.reset();
  }
  return request;
}

// By now the letters are in hand, and perhaps deleted on the server: a session that breaks off
// while saying goodbye must not lose them.
template <typename Client>
void EndSession(Client& client, void (Client::*goodbye)()) {
  try {
    (client.*goodbye)();
  } catch (const std::exception&) {
    client.DropConnection();
  }
}

}  // namespace

ReplyFetch TakeReplies(ImapClient& client, const ReplyMatcher& matcher, FetchRecord& record, const ReplyFetchOptions& options) {
  const std::string validity = std::to_string(client.Select(options.folder).uid_validity);
  record.SetValidity(options.mailbox, validity);
  std::vector<std::uint32_t> fresh;
  for (std::uint32_t uid : client.Search("ALL")) {
    if (!record.Taken(options.mailbox, validity, std::to_string(uid))) fresh.push_back(uid);
  }
  ReplyFetch result;
  result.validity = validity;
  std::map<std::uint32_t, SentLetter> answers;
  std::vector<std::uint32_t> wanted;
  if (!fresh.empty()) {
    for (const ImapLetter& letter : client.Fetch(fresh, false)) {
      if (auto request = WantedAnswer(matcher, letter.headers, std::to_string(letter.uid), letter.size, options, result)) {
        answers.emplace(letter.uid, *request);
        wanted.push_back(letter.uid);
      }
    }
  }
  std::vector<std::uint32_t> taken;
  if (!wanted.empty()) {
    for (ImapLetter& letter : client.Fetch(wanted, true)) {
      result.taken.push_back({std::move(letter.text), answers.at(letter.uid), std::to_string(letter.uid)});
      taken.push_back(letter.uid);
    }
  }
  if (options.delete_taken && !taken.empty()) client.Delete(taken);
  EndSession(client, &ImapClient::Logout);
  for (std::uint32_t uid : taken) record.MarkTaken(options.mailbox, validity, std::to_string(uid));
  return result;
}

ReplyFetch TakeReplies(Pop3Client& client, const ReplyMatcher& matcher, FetchRecord& record, const ReplyFetchOptions& options) {
  std::vector<Pop3Letter> fresh;
  for (Pop3Letter& letter : client.List()) {
    if (!record.Taken(options.mailbox, "", letter.uid)) fresh.push_back(std::move(letter));
  }
  std::vector<int> numbers;
  for (const Pop3Letter& letter : fresh) numbers.push_back(letter.number);
  ReplyFetch result;
  std::vector<int> wanted;
  std::vector<const Pop3Letter*> wanted_letters;
  std::vector<SentLetter> requests;
  const std::vector<std::string> headers = numbers.empty() ? std::vector<std::string>() : client.Headers(numbers);
  for (std::size_t i = 0; i < fresh.size() && i < headers.size(); ++i) {
    if (auto request = WantedAnswer(matcher, headers[i], fresh[i].uid, fresh[i].size, options, result)) {
      wanted.push_back(fresh[i].number);
      wanted_letters.push_back(&fresh[i]);
      requests.push_back(*request);
    }
  }
  std::vector<std::string> texts = wanted.empty() ? std::vector<std::string>() : client.Peek(wanted);
  for (std::size_t i = 0; i < texts.size(); ++i) result.taken.push_back({std::move(texts[i]), requests[i], wanted_letters[i]->uid});
  if (options.delete_taken && !wanted.empty()) client.Delete(wanted);
  EndSession(client, &Pop3Client::Quit);
  for (const Pop3Letter* letter : wanted_letters) record.MarkTaken(options.mailbox, "", letter->uid);
  return result;
}

}  // namespace qp
