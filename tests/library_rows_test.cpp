// The library window's texts of a request: the state with its detail, the cells, the folders.
#include "organize/library_rows.h"

#include <gtest/gtest.h>

namespace qp {
namespace {

// A request row with one fixed sent letter; only its state, documents and missing parts vary.
RequestRow Row(RequestState state, std::vector<LibraryEntry> documents = {}, std::vector<std::string> missing = {}) {
  // LibraryCells shows the first, fourth and third of these strings in that order.
  RequestRow row{SentLetter{"Sun, 13 Dec 2026 08:40:12 +0300", "<1@x>", "www4mail@example.org", "http://example.org/"}};
  row.state = state;
  row.documents = std::move(documents);
  row.missing = std::move(missing);
  return row;
}

// Only the main file, size and folder vary; the received time and state are the same for each
// document.
LibraryEntry Document(std::string main_file, std::uint64_t bytes, int folder) {
  return {.received = "2026-12-13 09:00:00", .bytes = bytes, .folder = folder, .main_file = std::move(main_file), .state = "complete"};
}

class StateTexts : public testing::TestWithParam<std::pair<RequestRow, const char*>> {};

TEST_P(StateTexts, EachStateWithItsDetail) { EXPECT_EQ(StateText(GetParam().first), GetParam().second); }

// A nullopt wait is expected to give the state text with no time after it.
RequestRow Waited(RequestState state, std::optional<std::int64_t> seconds) {
  RequestRow row = Row(state);
  row.waited = seconds;
  return row;
}

// 2759 s shows "45 мин", so seconds are dropped, not rounded; minutes after hours take two digits
// ("2 ч 05 мин"); 13313 bytes shows "14 КБ", rounded up; missing parts are joined by "; ".
INSTANTIATE_TEST_SUITE_P(
    Rows, StateTexts,
    testing::Values(std::pair{Waited(RequestState::kWaiting, 45 * 60 + 59), "ждёт ответа, 45 мин"},
                    std::pair{Waited(RequestState::kWaiting, 2 * 3600 + 5 * 60), "ждёт ответа, 2 ч 05 мин"},
                    std::pair{Waited(RequestState::kWaiting, std::nullopt), "ждёт ответа"},
                    std::pair{Waited(RequestState::kNoAnswer, 3 * 86400 + 4 * 3600), "нет ответа, 3 д 4 ч"},
                    std::pair{Row(RequestState::kReceived, {Document("page.html", 812, 1), Document("a.zip", 13 * 1024 + 1, 2)}),
                              "получен: page.html (812 Б); a.zip (14 КБ)"},
                    std::pair{Row(RequestState::kIncomplete, {Document("a.zip", 1, 1)}, {"part 2 of 3 missing", "part 3 of 3 missing"}),
                              "неполный: part 2 of 3 missing; part 3 of 3 missing"}));

// Sizes under 1024 show in bytes; kilobytes round up (1025 gives 2); 10485759 is still
// ceil(10485759 / 1024) = 10240 КБ; 11010048 gives "10,5 МБ", one decimal after a comma; 20 GiB
// needs ull so that the product does not overflow int.
TEST(SizeText, BytesKilobytesMegabytes) {
  EXPECT_EQ(SizeText(0), "0 Б");
  EXPECT_EQ(SizeText(1024), "1 КБ");
  EXPECT_EQ(SizeText(1025), "2 КБ");
  EXPECT_EQ(SizeText(10 * 1024 * 1024 - 1), "10240 КБ");
  EXPECT_EQ(SizeText(21 * 1024 * 1024 / 2), "10,5 МБ");
  EXPECT_EQ(SizeText(20ull * 1024 * 1024 * 1024), "20480,0 МБ");
}

// The cells are date, URL, address and state text; DocumentFolders gives each document's folder in
// document order.
TEST(LibraryCells, TheColumnsAndTheFoldersOfARow) {
  const RequestRow row = Row(RequestState::kReceived, {Document("a.html", 1, 4), Document("b.html", 1, 9)});
  EXPECT_EQ(LibraryCells(row), (std::vector<std::string>{"Sun, 13 Dec 2026 08:40:12 +0300", "http://example.org/", "www4mail@example.org",
                                                         "получен: a.html (1 Б); b.html (1 Б)"}));
  EXPECT_EQ(DocumentFolders(row), (std::vector<int>{4, 9}));
}

}  // namespace

// What a gateway sent is opened only when it is a page, a text, a picture or a PDF; a program
// or a script is shown in its folder.
TEST(OpensInShell, DocumentsYesProgramsAndScriptsNo) {
  // Case is ignored and a folder in the name does not matter.
  for (const char* name : {"page.html", "PAGE.HTM", "answer.txt", "images/a.png", "scan.pdf", "photo.JPG"}) {
    EXPECT_TRUE(OpensInShell(name)) << name;
  }
  // Only the last extension counts, so "a.html.exe" is refused, as is a name with no extension and
  // a saved letter.
  for (const char* name :
       {"setup.exe", "run.bat", "x.cmd", "a.js", "b.vbs", "link.lnk", "s.scr", "letter.eml", "noextension", "a.html.exe"}) {
    EXPECT_FALSE(OpensInShell(name)) << name;
  }
}
}  // namespace qp
