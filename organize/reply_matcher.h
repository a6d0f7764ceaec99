// Which letters of the user's mailbox answer this program's requests, and which request
// each answers. The user's other mail is never taken.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "delivery/mail_reader.h"
#include "organize/sent_log.h"

namespace qp {

class ReplyMatcher {
 public:
  explicit ReplyMatcher(const std::vector<SentLetter>& sent);

  // The request a letter answers: the one its In-Reply-To or References name, else the last
  // one sent to its sender before the letter's date. Nothing for a letter from an address
  // the program never wrote to, or written before the first request to it (a clock a few
  // minutes off is allowed for).
  std::optional<SentLetter> RequestAnswered(const ReadMail& letter) const;

 private:
  struct Request {
    SentLetter letter;
    std::optional<std::int64_t> sent_at;
  };
  std::vector<Request> requests_;
};

// The addresses of a letter's recipients ("a@x.org, Name <b@y.org>"), each as AddressOf
// gives it.
std::vector<std::string> RecipientAddresses(std::string_view recipients);

}  // namespace qp
