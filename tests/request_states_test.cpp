// What became of each request sent: the library window's rows from the letters and the index.
#include "organize/request_states.h"

#include <gtest/gtest.h>

#include <string>

#include "base/ini_file.h"
#include "base/settings_schema.h"

namespace qp {
namespace {

// 2026-12-13 12:00:00 UTC.
constexpr std::int64_t kNow = 1797163200;

// The message id is built from the request, so each letter's id stays distinct as long as the
// request and the service differ.
SentLetter Letter(std::string date, std::string request, std::string service = "w@example.org") {
  return {std::move(date), "<" + request + "@q>", std::move(service), std::move(request)};
}

// A complete document of 100 bytes in folder 1 unless told otherwise.
LibraryEntry Document(std::string received, std::string request, std::string state = "complete", int folder = 1) {
  return {.received = std::move(received),
          .request = std::move(request),
          .service = "w@example.org",
          .bytes = 100,
          .folder = folder,
          .main_file = "page.html",
          .state = std::move(state)};
}

TEST(RequestStates, EachLetterIsWaitingReceivedIncompleteOrUnansweredNewestFirst) {
  // kNow is 12:00 UTC. The old request went at 08:00 UTC the day before, got at 07:00 UTC, pieces
  // at 10:30 UTC, and new at 11:00 UTC.
  const std::vector<SentLetter> letters = {
      Letter("Sat, 12 Dec 2026 11:00:00 +0300", "http://old.example/"),  // 28 hours ago
      Letter("Sun, 13 Dec 2026 10:00:00 +0300", "http://got.example/"),  // the zone's clock: the index's
      Letter("Sun, 13 Dec 2026 13:30:00 +0300", "http://pieces.example/"),
      Letter("Sun, 13 Dec 2026 11:00:00 +0000", "http://new.example/"),
      Letter("Sun, 13 Dec 2026 11:00:00 +0000", "http://got.example/", "other@example.org"),
      Letter("not a date", "http://x.example/"),
  };
  // The pieces request has a waiting set and a complete document, so the row is incomplete with
  // both. The unasked document matches no letter and adds no row.
  const std::vector<LibraryEntry> index = {
      Document("2026-12-13 10:30:00", "http://got.example/"),
      Document("2026-12-13 14:00:00", "http://pieces.example/", "часть 2 из 5 не пришла", 2),
      Document("2026-12-13 14:00:00", "http://pieces.example/", "complete", 3),
      Document("2026-12-13 09:00:00", "http://unasked.example/"),
  };
  // 24 is the expected time in hours; the old request waited 28 and so has no answer.
  const std::vector<RequestRow> rows = RequestStates(letters, index, kNow, 24);
  ASSERT_EQ(rows.size(), 6u);
  const struct {
    std::string request;
    RequestState state;
    std::optional<std::int64_t> waited;
    std::size_t documents;
  } expected[] = {
      {"http://x.example/", RequestState::kWaiting, std::nullopt, 0},
      {"http://got.example/", RequestState::kWaiting, 3600, 0},  // another service's letter
      {"http://new.example/", RequestState::kWaiting, 3600, 0},
      {"http://pieces.example/", RequestState::kIncomplete, std::nullopt, 2},
      {"http://got.example/", RequestState::kReceived, std::nullopt, 1},
      {"http://old.example/", RequestState::kNoAnswer, 28 * 3600, 0},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].letter.request, expected[i].request) << i;
    EXPECT_EQ(rows[i].state, expected[i].state) << i;
    EXPECT_EQ(rows[i].waited, expected[i].waited) << i;
    EXPECT_EQ(rows[i].documents.size(), expected[i].documents) << i;
  }
  EXPECT_EQ(rows[3].missing, std::vector<std::string>{"часть 2 из 5 не пришла"});
  EXPECT_EQ(rows[4].documents[0].bytes, 100u);
  // With 30 hours expected, the 28-hour wait still counts as waiting.
  EXPECT_EQ(RequestStates(letters, index, kNow, 30)[5].state, RequestState::kWaiting) << "a longer expected time";
}

// The same address ordered again: each answer goes to a letter sent before it, the earliest
// still unanswered first, and a whole set that comes later makes an incomplete one received.
TEST(RequestStates, AnswersGoToTheLettersTheyCanAnswer) {
  // The same address three times at 08:00, 09:00 and 11:00 UTC; rows come out 11:00, 09:00, 08:00.
  const std::vector<SentLetter> letters = {
      Letter("Sun, 13 Dec 2026 08:00:00 +0000", "http://a.example/"),
      Letter("Sun, 13 Dec 2026 09:00:00 +0000", "http://a.example/"),
      Letter("Sun, 13 Dec 2026 11:00:00 +0000", "http://a.example/"),
  };
  const struct {
    std::vector<LibraryEntry> index;
    std::vector<RequestState> states;  // newest first
  } cases[] = {
      {{Document("2026-12-13 09:30:00", "http://a.example/")}, {RequestState::kWaiting, RequestState::kWaiting, RequestState::kReceived}},
      {{Document("2026-12-13 09:30:00", "http://a.example/"), Document("2026-12-13 09:40:00", "http://a.example/")},
       {RequestState::kWaiting, RequestState::kReceived, RequestState::kReceived}},
      {{Document("2026-12-13 07:00:00", "http://a.example/")}, {RequestState::kWaiting, RequestState::kWaiting, RequestState::kWaiting}},
      {{Document("2026-12-13 08:30:00", "http://a.example/", "uuencoded part 3 missing"),
        Document("2026-12-13 08:50:00", "http://a.example/")},
       {RequestState::kWaiting, RequestState::kWaiting, RequestState::kReceived}},
      {{Document("2026-12-13 08:30:00", "http://a.example/"), Document("2026-12-13 08:50:00", "http://a.example/"),
        Document("2026-12-13 08:55:00", "http://a.example/", "raw letter kept")},
       {RequestState::kWaiting, RequestState::kWaiting, RequestState::kIncomplete}},
      {{Document("bad time", "http://a.example/")}, {RequestState::kWaiting, RequestState::kWaiting, RequestState::kReceived}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::vector<RequestRow> rows = RequestStates(letters, cases[i].index, kNow, 24);
    ASSERT_EQ(rows.size(), 3u);
    for (std::size_t r = 0; r < 3; ++r) EXPECT_EQ(rows[r].state, cases[i].states[r]) << "case " << i << " row " << r;
  }
}

TEST(RequestStates, TimesOfReceiptAndTheExpectedTime) {
  // The index's times read as seconds since the epoch with no offset applied, as these two values
  // show.
  EXPECT_EQ(LocalSeconds("2026-12-13 12:00:00"), kNow);
  EXPECT_EQ(LocalSeconds("1970-01-01 00:00:01"), 1);
  // A month of 13, an hour of 24, a T separator, missing seconds, an empty string or a letter in a
  // digit's place all give no time.
  for (std::string_view bad :
       {"2026-13-13 12:00:00", "2026-12-13 24:00:00", "2026-12-13T12:00:00", "2026-12-13 12:00", "", "2026-12-1x 12:00:00"}) {
    EXPECT_EQ(LocalSeconds(bad), std::nullopt) << bad;
  }
  // With nothing stored, the expected answer time is 24 hours.
  EXPECT_EQ(ReadIntegerSetting(IniFile(), setting::kReplyOverdue), 24);
  EXPECT_EQ(RequestStateName(RequestState::kNoAnswer), "нет ответа");
}

}  // namespace
}  // namespace qp
