// What became of every request sent, from the letters sent and the documents received.
#include "organize/request_states.h"

#include <map>
#include <utility>

#include "base/integer_text.h"
#include "delivery/mail_fields.h"

namespace qp {
namespace {

// The letter's Date on the sender's own clock: its moment plus its zone ("+0300"), the clock
// the library's times of receipt are written on.
std::optional<std::int64_t> LocalSentSeconds(std::string_view date) {
  // ParseMailDate gives the moment in UTC. The zone is the last space-separated word, and its
  // offset is added back. For example, "Sun, 13 Dec 2026 08:40:12 +0300" gains 180 minutes, which
  // is 10800 seconds.
  const std::optional<std::int64_t> utc = ParseMailDate(date);
  if (!utc) return std::nullopt;
  // Without a space, rfind gives npos and npos + 1 wraps to 0, so the whole text is taken as the
  // zone. std::min keeps the start inside the text.
  const std::string_view zone = date.substr(std::min(date.rfind(' ') + 1, date.size()));
  int32_t hhmm = 0;
  // A zone that is not a sign and four digits, such as "GMT", leaves the UTC moment as it is.
  if (zone.size() != 5 || (zone[0] != '+' && zone[0] != '-') || !ParseInteger(zone.substr(1), hhmm)) return utc;
  // The digits are parsed without the sign, so "+0530" gives hhmm 530, which is 5 * 60 + 30 = 330
  // minutes; the sign is applied on the next line.
  const std::int64_t minutes = hhmm / 100 * 60 + hhmm % 100;
  return *utc + (zone[0] == '-' ? -minutes : minutes) * 60;
}

// One letter of a request and service group. local is nullopt when the letter's Date could not be
// read.
struct Sent {
  std::size_t index;  // in the log
  std::optional<std::int64_t> local;
};

// Which letter of those of one request and service (in log order) a document received at
// `received` answers, or nullopt when none was sent before it.
std::optional<std::size_t> AnsweredLetter(const std::vector<Sent>& sent, std::optional<std::int64_t> received,
                                          const std::vector<RequestRow>& rows) {
  // Letters sent after the document arrived are skipped; an unknown time on either side skips
  // nothing. Say letters went at 10:00 and 12:00 and a document came at 11:00: only the 10:00
  // letter qualifies. rows tells which letters already hold documents, so the order in which
  // entries are attached decides the outcome.
  std::optional<std::size_t> last;
  for (const Sent& s : sent) {
    if (received && s.local && *s.local > *received) continue;
    if (rows[s.index].documents.empty()) return s.index;
    last = s.index;
  }
  return last;
}

// A row without documents is waiting until the time since its Date reaches overdue_hours. For
// example, 48 hours is 172800 seconds. A Date that cannot be read leaves waited nullopt, so the
// row stays kWaiting however old it is.
void SetState(RequestRow& row, std::int64_t now, int overdue_hours) {
  if (row.documents.empty()) {
    const std::optional<std::int64_t> utc = ParseMailDate(row.letter.date);
    if (utc) row.waited = now - *utc;
    row.state =
        row.waited && *row.waited >= static_cast<std::int64_t>(overdue_hours) * 3600 ? RequestState::kNoAnswer : RequestState::kWaiting;
    return;
  }
  row.state = RequestState::kReceived;
  // A document that is not whole marks the row incomplete and records its state text. It does not
  // count when a whole document placed after it in the list was received later.
  for (std::size_t i = 0; i < row.documents.size(); ++i) {
    const LibraryEntry& document = row.documents[i];
    if (document.state == kCompleteState) continue;
    bool whole_later = false;
    for (std::size_t j = i + 1; j < row.documents.size(); ++j) {
      whole_later |= row.documents[j].state == kCompleteState && row.documents[j].received > document.received;
    }
    if (whole_later) continue;
    row.state = RequestState::kIncomplete;
    row.missing.push_back(document.state);
  }
}

}  // namespace

// An empty view is returned for a value outside the four states.
std::string_view RequestStateName(RequestState state) {
  switch (state) {
    case RequestState::kWaiting: return "ждёт ответа";
    case RequestState::kReceived: return "получен";
    case RequestState::kIncomplete: return "неполный";
    case RequestState::kNoAnswer: return "нет ответа";
  }
  return {};
}

// The text must match the shape exactly, so "2026-12-13 8:40:12" is refused.
std::optional<std::int64_t> LocalSeconds(std::string_view received) {
  // "yyyy-mm-dd hh:mm:ss": digits where the digits go, the separators between them.
  constexpr std::string_view kShape = "0000-00-00 00:00:00";
  if (received.size() != kShape.size()) return std::nullopt;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = received[i] >= '0' && received[i] <= '9';
    if (kShape[i] == '0' ? !digit : received[i] != kShape[i]) return std::nullopt;
  }
  const auto number = [&](std::size_t at, std::size_t length) {
    int value = 0;
    for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (received[i] - '0');
    return value;
  };
  const int month = number(5, 2), day = number(8, 2);
  // The fields are range-checked, with seconds allowed up to 60. "2026-12-13 08:40:12" gives the
  // days to that date times 86400, plus 8 * 3600 + 40 * 60 + 12 = 31212.
  if (month < 1 || month > 12 || day < 1 || day > 31 || number(11, 2) > 23 || number(14, 2) > 59 || number(17, 2) > 60) return std::nullopt;
  return DaysFromCivil(number(0, 4), static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 + number(11, 2) * 3600 +
         number(14, 2) * 60 + number(17, 2);
}

// Letters are grouped by request and service in log order with their local sending times. Entries
// are then attached in the order given, each to at most one letter, and the states are set only
// after all are attached.
std::vector<RequestRow> RequestStates(const std::vector<SentLetter>& letters, const std::vector<LibraryEntry>& entries, std::int64_t now,
                                      int overdue_hours) {
  std::vector<RequestRow> rows;
  std::map<std::pair<std::string, std::string>, std::vector<Sent>> by_request;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    rows.push_back(RequestRow{letters[i]});
    by_request[{letters[i].request, letters[i].service}].push_back({i, LocalSentSeconds(letters[i].date)});
  }
  for (const LibraryEntry& entry : entries) {
    const auto sent = by_request.find({entry.request, entry.service});
    if (sent == by_request.end()) continue;  // not a request of this log
    if (const std::optional<std::size_t> letter = AnsweredLetter(sent->second, LocalSeconds(entry.received), rows)) {
      rows[*letter].documents.push_back(entry);
    }
  }
  for (RequestRow& row : rows) SetState(row, now, overdue_hours);
  // The rows are moved out in reverse, so the last line of the log comes first.
  return {std::make_move_iterator(rows.rbegin()), std::make_move_iterator(rows.rend())};
}

}  // namespace qp
