// Taking the gateways' answers from the user's mailbox over IMAP or POP3: only the letters
// that answer a sent request and were not taken before are fetched in full, the user's other
// mail is never fetched whole, changed, marked read or deleted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "delivery/imap_client.h"
#include "delivery/pop3_client.h"
#include "organize/fetch_record.h"
#include "organize/reply_matcher.h"
#include "organize/sent_log.h"

namespace qp {

struct ReplyFetchOptions {
  std::string mailbox;           // the FetchRecord's key ("imap://user@host:993/INBOX")
  std::string folder = "INBOX";  // IMAP only
  std::uint64_t size_limit = 0;  // the largest answer fetched without asking, in bytes
  bool delete_taken = false;     // delete what was taken (IMAP needs UIDPLUS)
};

struct TakenReply {
  std::string raw;  // the letter as the server holds it
  SentLetter request;
  std::string id;  // IMAP UID or POP3 UIDL, as the record knows it
};

// An answer over the size limit: listed, not fetched, not recorded.
struct ListedReply {
  std::string id;  // IMAP UID or POP3 UIDL
  std::uint64_t size = 0;
  SentLetter request;
};

struct ReplyFetch {
  std::vector<TakenReply> taken;
  std::vector<ListedReply> too_large;
  std::size_t others = 0;  // the user's other letters, left alone
  std::string validity;    // IMAP UIDVALIDITY, empty for POP3
};

// The client is connected and logged in; the session is ended (LOGOUT, QUIT) here. A failure
// before the letters are in hand (a refused deletion, a broken connection) throws and marks
// nothing in the record, so they are fetched again; one while saying goodbye is passed over,
// the letters being taken. Saving the record is the caller's.
ReplyFetch TakeReplies(ImapClient& client, const ReplyMatcher& matcher, FetchRecord& record, const ReplyFetchOptions& options);
ReplyFetch TakeReplies(Pop3Client& client, const ReplyMatcher& matcher, FetchRecord& record, const ReplyFetchOptions& options);

}  // namespace qp
