// What became of every request sent: the library window's rows, from "sent.log" and the
// library's index.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "organize/library.h"
#include "organize/sent_log.h"

namespace qp {

// kWaiting: sent, no answer yet; kReceived: answered whole; kIncomplete: an answer came with
// parts missing; kNoAnswer: nothing after the service's expected time.
enum class RequestState { kWaiting, kReceived, kIncomplete, kNoAnswer };

// The state as the window names it ("ждёт ответа", "получен", "неполный", "нет ответа").
std::string_view RequestStateName(RequestState state);

struct RequestRow {
  SentLetter letter;
  RequestState state = RequestState::kWaiting;
  std::optional<std::int64_t> waited;   // seconds since sending, while no answer came; nullopt for an unreadable Date
  std::vector<LibraryEntry> documents;  // the documents that answer it, in the order they came
  std::vector<std::string> missing;     // kIncomplete: the state texts of the documents that are not whole
};

// The rows newest first (the reverse of the log, which is written as letters go). A document
// answers one letter of its request and service sent before it came: the earliest of them
// still without an answer, or the last when all have one. A request is incomplete while one
// of its documents is not whole and no whole one came later. now: seconds since 1970-01-01 UTC.
std::vector<RequestRow> RequestStates(const std::vector<SentLetter>& letters, const std::vector<LibraryEntry>& entries, std::int64_t now,
                                      int overdue_hours);

// "2026-12-13 08:40:12" (an index line's local time of receipt) as seconds since 1970 on the
// same local clock; nullopt for another text.
std::optional<std::int64_t> LocalSeconds(std::string_view received);

}  // namespace qp
