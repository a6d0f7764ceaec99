// One look into the user's mailbox for the gateways' answers, as the command "Получить ответы"
// and its timers run it: the profile's incoming server and the fetch settings, the answers
// filed into the library before the record remembers them, what the user is told, and when
// the timers look.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/ini_file.h"
#include "delivery/mailbox_profiles.h"
#include "delivery/smtp_client.h"
#include "organize/fetch_record.h"
#include "organize/library.h"
#include "organize/reply_fetch.h"

namespace qp {

// The key the record remembers a mailbox's letters under: "imap://user@host:port/folder",
// "pop3://user@host:port".
std::string MailboxKey(const IncomingServer& server);

// The options of a look at this server: its key and folder, "FetchMaxKB" in bytes and
// "FetchDelete", read now.
ReplyFetchOptions FetchOptionsFor(const IniFile& settings, const IncomingServer& server);

// What a look came to.
struct FetchLook {
  std::string server;                  // "host:port"
  std::size_t kept = 0;                // whole documents added to the library
  std::vector<ListedReply> too_large;  // over the limit: listed, not fetched
  std::string error;                   // empty, or the failure with the server it happened at
  bool cancelled = false;
  std::optional<CertificateError> certificate;  // the server's certificate did not pass: the user may trust it
};

// Where a look keeps what it takes, and what it knows of the letters sent.
struct FetchPlaces {
  std::string library;  // the "library" folder
  std::string record;   // "fetched.txt"
  std::vector<SentLetter> sent;
  std::string received;  // local time of the look, "2026-12-13 08:40:12"
};

// Files the answers taken and then records as taken only the letters the library kept, and
// saves the record: a stop in between fetches an answer again rather than loses it. The number
// of whole documents kept (a set still missing pieces is none), and in error the reason a
// letter could not be kept.
std::size_t KeepTaken(Library& library, FetchRecord& record, const ReplyFetchOptions& options, const ReplyFetch& fetch,
                      const std::string& received, std::string& error);

// Connects, logs in, takes and keeps. cancelled: asked between the waits; once it says true,
// a failure is a cancel. Nothing is kept nor recorded when the session fails.
FetchLook LookForReplies(Connector& connector, SmtpEvents* events, const IncomingServer& server, const ReplyFetchOptions& options,
                         const FetchPlaces& places, const std::function<bool()>& cancelled = {});

// "2026-12-13 08:40:12", the moment in local time as the library's index keeps it.
std::string ReceivedText(std::time_t moment);

// The status line's text: the count, "Нет новых ответов", or the failure naming the server.
std::string FetchStatusText(const FetchLook& look);
// The answers over the limit, one a line with its request and size in KB.
std::string TooLargeList(const std::vector<ListedReply>& listed);
// The limit that lets all of them through.
std::uint64_t LimitFor(const std::vector<ListedReply>& listed);

// When the timers look: "FetchAfterSend" minutes after a send run ends (once), and every
// "FetchEvery" minutes while the program runs; 0 turns either off. Milliseconds of a clock
// that only goes forward.
class FetchSchedule {
 public:
  explicit FetchSchedule(std::uint64_t start) : last_look_(start) {}
  void SendRunEnded(std::uint64_t now);
  void Looked(std::uint64_t now);
  bool Due(std::uint64_t now, int after_send_minutes, int every_minutes) const;

 private:
  std::uint64_t last_look_;
  std::uint64_t send_ended_ = 0;
  bool after_send_waiting_ = false;
};

}  // namespace qp
