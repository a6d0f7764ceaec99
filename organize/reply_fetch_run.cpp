// One look for the gateways' answers: connecting to the profile's incoming server, taking,
// filing, remembering, and the texts and timing around it.
#include "organize/reply_fetch_run.h"

#include <algorithm>
#include <exception>

#include "base/integer_text.h"
#include "base/settings_schema.h"
#include "lang/language.h"
#include "organize/piece_state.h"
#include "organize/reply_intake.h"

namespace qp {
namespace {

// FetchSchedule counts milliseconds, so Due multiplies the minute settings by this: 5 minutes
// becomes 300000.
constexpr std::uint64_t kMinute = 60000;

// The port stays as the profile's text. This is the look's server name and the prefix of its
// errors.
std::string ServerName(const IncomingServer& server) { return server.host + ":" + server.port; }

// A failure's reason, without the host the client already put before it.
std::string Reason(const IncomingServer& server, const std::string& what) {
  // The rfind at position 0 is a starts-with test: with host "h", "h: timed out" becomes "timed
  // out". LookForReplies then puts "host:port: " before it, so the host is not named twice.
  const std::string prefix = server.host + ": ";
  return what.rfind(prefix, 0) == 0 ? what.substr(prefix.size()) : what;
}

// One template serves both protocols: the port check, connect and login are shared, and the Client
// type picks the TakeReplies overload.
template <typename Client>
ReplyFetch Take(Connector& connector, SmtpEvents* events, const IncomingServer& server, const ReplyFetchOptions& options,
                const FetchPlaces& places, FetchRecord& record) {
  Client client(connector, events);
  int32_t port = 0;
  // The port is checked before anything is sent: text that is not a number, 0, a negative number
  // or anything above 65535 throws.
  if (!ParseInteger(server.port, port) || port <= 0 || port > 65535)
    throw MailboxError(server.host + ": the port \"" + server.port + "\" is not a port number");
  // Connect must come before Login, and both before TakeReplies, which expects a logged-in client
  // and ends the session itself.
  client.Connect(server.host, port, TlsOptions{server.tls, server.certificate});
  client.Login(server.user, server.password);
  return TakeReplies(client, ReplyMatcher(places.sent), record, options);
}

}  // namespace

std::string MailboxKey(const IncomingServer& server) {
  if (server.protocol == MailProtocol::kPop3) return "pop3://" + server.user + "@" + server.host + ":" + server.port;
  return "imap://" + server.user + "@" + server.host + ":" + server.port + "/" + server.folder;
}

ReplyFetchOptions FetchOptionsFor(const IniFile& settings, const IncomingServer& server) {
  ReplyFetchOptions options;
  options.mailbox = MailboxKey(server);
  if (!server.folder.empty()) options.folder = server.folder;
  const int kb = ReadIntegerSetting(settings, setting::kFetchMaxKB);
  // A negative setting counts as 0. Kilobytes become bytes: 200 gives 204800.
  options.size_limit = static_cast<std::uint64_t>(std::max(kb, 0)) * 1024;
  options.delete_taken = ReadFlagSetting(settings, setting::kFetchDelete);
  return options;
}

std::size_t KeepTaken(Library& library, FetchRecord& record, const ReplyFetchOptions& options, const ReplyFetch& fetch,
                      const std::string& received, std::string& error) {
  const ReplyIntake intake = FileReplies(library, fetch.taken, received);
  error = intake.error;
  // The validity is stored before the marks, so ids are marked under the mailbox's current
  // UIDVALIDITY (empty for POP3).
  record.SetValidity(options.mailbox, fetch.validity);
  // Only the letters now on disk, in a document or in a set waiting for its other pieces.
  for (std::size_t i : intake.kept_letters) {
    // Only indices that FileReplies reports are marked; any index past the taken list is ignored.
    if (i < fetch.taken.size()) record.MarkTaken(options.mailbox, fetch.validity, fetch.taken[i].id);
  }
  // The record is saved only when something was marked. A save failure is reported only if filing
  // had no error, so the first reason wins.
  if (!intake.kept_letters.empty() && !record.Save() && error.empty()) error = CannotWriteMessage(std::string(kFetchRecordFile));
  // A set still waiting for pieces is no answer received yet.
  return static_cast<std::size_t>(
      std::count_if(intake.kept.begin(), intake.kept.end(), [](const LibraryEntry& entry) { return !ParseMissingState(entry.state); }));
}

FetchLook LookForReplies(Connector& connector, SmtpEvents* events, const IncomingServer& server, const ReplyFetchOptions& options,
                         const FetchPlaces& places, const std::function<bool()>& cancelled) {
  FetchLook look;
  look.server = ServerName(server);
  // TakeReplies marks what it took in this copy; the record itself learns only what was kept.
  FetchRecord record(places.record);
  // If the record cannot be read, the look stops before connecting, so nothing is fetched that
  // could not be remembered.
  if (!record.Load()) {
    look.error = CannotReadMessage(places.record);
    return look;
  }
  // TakeReplies marks its copy, which is then dropped. A letter fetched but not filed stays
  // unmarked in the real record and comes again next look.
  FetchRecord scratch = record;
  ReplyFetch fetch;
  try {
    // Any protocol other than kPop3 takes the IMAP path.
    fetch = server.protocol == MailProtocol::kPop3 ? Take<Pop3Client>(connector, events, server, options, places, scratch)
                                                   : Take<ImapClient>(connector, events, server, options, places, scratch);
  } catch (const CertificateError& e) {
    // The certificate is kept so the user can choose to trust it and look again.
    look.certificate = e;
    look.error = look.server + ": " + Reason(server, e.what());
    return look;
  } catch (const std::exception& e) {
    // A cancel shows up as a failed wait. Once the callback says true, the failure is reported as
    // a cancel, which FetchStatusText checks before the error.
    look.cancelled = cancelled && cancelled();
    look.error = look.server + ": " + Reason(server, e.what());
    return look;
  }
  look.too_large = fetch.too_large;
  Library library(places.library);
  std::string error;
  // The real record is passed here, not the scratch copy, so only kept letters are marked.
  look.kept = KeepTaken(library, record, options, fetch, places.received, error);
  if (!error.empty()) look.error = error;
  return look;
}

std::string ReceivedText(std::time_t moment) {
  char text[32] = {};
  // If localtime fails, the text stays empty. The 19 characters of the format fit the 32-byte
  // buffer.
  if (const std::tm* local = std::localtime(&moment)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local);
  return text;
}

std::string FetchStatusText(const FetchLook& look) {
  if (look.cancelled) return LookupMessage("Получение ответов отменено.", "textFetchCanceled");
  if (!look.error.empty()) return LookupMessage("Не удалось получить ответы с", "textFetchFailed") + " " + look.error;
  if (look.kept == 0) return LookupMessage("Нет новых ответов", "textNoNewReplies");
  return LookupMessage("Получено ответов:", "textRepliesFetched") + " " + std::to_string(look.kept);
}

std::string TooLargeList(const std::vector<ListedReply>& listed) {
  std::string text = LookupMessage("Ответы больше предела, не полученные:", "textRepliesTooLarge");
  for (const ListedReply& reply : listed) {
    // Sizes round up to whole KB: 1025 bytes shows as 2 KB, 1024 as 1.
    text += "\n" + reply.request.request + " (" + std::to_string((reply.size + 1023) / 1024) + " KB)";
  }
  return text;
}

std::uint64_t LimitFor(const std::vector<ListedReply>& listed) {
  std::uint64_t limit = 0;
  // This is the largest listed size; an empty list gives 0.
  for (const ListedReply& reply : listed) limit = std::max(limit, reply.size);
  return limit;
}

void FetchSchedule::SendRunEnded(std::uint64_t now) {
  send_ended_ = now;
  // This arms the single after-send look; Looked disarms it.
  after_send_waiting_ = true;
}

void FetchSchedule::Looked(std::uint64_t now) {
  // Any look, by timer or by command, disarms the after-send look and restarts the every-N-minutes
  // interval.
  last_look_ = now;
  after_send_waiting_ = false;
}

bool FetchSchedule::Due(std::uint64_t now, int after_send_minutes, int every_minutes) const {
  // The subtraction assumes now is never earlier than the stamps. Example: after_send 5, ended at
  // 1000, now 301000 gives 300000 ≥ 300000, so a look is due.
  if (after_send_waiting_ && after_send_minutes > 0 && now - send_ended_ >= static_cast<std::uint64_t>(after_send_minutes) * kMinute) {
    return true;
  }
  return every_minutes > 0 && now - last_look_ >= static_cast<std::uint64_t>(every_minutes) * kMinute;
}

}  // namespace qp
