// Taken answers filed into the library: whole letters each a document, pieces of a set joined
// across letters and fetches into one, a set still missing pieces kept and listed with what
// is missing, and a library that refuses keeping nothing it claims.
#include "organize/reply_intake.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/file_io.h"
#include "delivery/mail_message.h"
#include "organize/piece_state.h"
#include "sample_letters.h"
#include "test_support.h"

namespace qp {
namespace {

using test::Files;

TakenReply Taken(std::string raw) {
  return {std::move(raw), {"Sun, 13 Dec 2026 08:00:00 +0000", "<r1@qp>", "www4mail@example.org", "http://example.org/"}};
}

// ---- The sets ----------------------------------------------------------------------

const Files kZipped = {{"index.html", "<p>страница</p>"}, {"pic.png", std::string("\x89PNG\r\n\x1a\n\0\xff", 10)}, {"notes.txt", "notes"}};
// The zip's files as kept: in a folder named after it.
const Files kUnzipped = {{"page/index.html", kZipped[0].second}, {"page/pic.png", kZipped[1].second}, {"page/notes.txt", "notes"}};

// A stored zip cut into three attachments "page.zip.001"…"003"; with_total: the subjects say
// "k/3", else only the archive's end tells that it is whole.
std::vector<std::string> SplitZip(bool with_total) {
  const std::string zip = test::StoredZip(kZipped);
  const std::size_t third = zip.size() / 3;
  std::vector<std::string> letters;
  for (int k = 1; k <= 3; ++k) {
    const std::string piece = zip.substr((k - 1) * third, k == 3 ? std::string::npos : third);
    const std::string subject = with_total ? "page.zip (" + std::to_string(k) + "/3)" : "page.zip";
    letters.push_back(test::Letter(
        "multipart/mixed; boundary=b",
        test::Part("Content-Type: text/plain", "piece follows") + test::Attachment("page.zip.00" + std::to_string(k), piece) + "--b--\r\n",
        subject));
  }
  return letters;
}

const std::string kEnclosedPage = "<html><body><p>" + std::string(300, 'x') + "</p></body></html>";

// A page sent as a message/partial set of three, the total told by the last letter alone.
std::vector<std::string> PartialPage() {
  const std::string enclosed = "Subject: the page\r\nMIME-Version: 1.0\r\nContent-Type: text/html; charset=utf-8\r\n\r\n" + kEnclosedPage;
  const std::size_t third = enclosed.size() / 3;
  std::vector<std::string> letters;
  for (int k = 1; k <= 3; ++k) {
    letters.push_back("From: www4mail@example.org\r\nSubject: the page (part " + std::to_string(k) +
                      ")\r\nMIME-Version: 1.0\r\nContent-Type: message/partial; id=\"set1@gw\"; number=" + std::to_string(k) +
                      (k == 3 ? "; total=3" : "") + "\r\n\r\n" + enclosed.substr((k - 1) * third, k == 3 ? std::string::npos : third));
  }
  return letters;
}

// A uuencoded file in two letters, each a section by its subject.
std::vector<std::string> UuSections() {
  const std::size_t line = test::kUuLines.find('\n') + 1;
  return {test::Letter("text/plain", "Your file:\nbegin 644 data.bin\n" + test::kUuLines.substr(0, line), "data.bin (1/2)"),
          test::Letter("text/plain", test::kUuLines.substr(line) + "`\nend\n", "data.bin (2/2)")};
}

struct Form {
  const char* name;
  std::vector<std::string> letters;
  Files files;          // of the complete document
  const char* missing;  // the text listed while the second piece has not come
  const char* resend;   // the request offered for it
};

void PrintTo(const Form& form, std::ostream* out) { *out << form.name; }

// Built when the tests are listed, after every constant they use.
std::vector<Form> Forms() {
  return {
      {"a zip in three attachments numbered by name and subject", SplitZip(true), kUnzipped, "часть 2 из 3 не пришла",
       "GETPART page.zip 2"},
      {"a zip in three attachments whole at the archive's end", SplitZip(false), kUnzipped, "часть 2 не пришла", "GETPART page.zip 2"},
      {"a message/partial set of three", PartialPage(), {{"page.html", kEnclosedPage}}, "часть 2 из 3 не пришла", "GETPART set1@gw 2"},
      {"a uuencoded file in two sections", UuSections(), {{"data.bin", test::Bytes90()}}, "часть 2 из 2 не пришла", "GETPART data.bin 2"},
  };
}

// ---- Joining -----------------------------------------------------------------------

class ReplyIntakeSets : public testing::TestWithParam<Form> {
 protected:
  test::TempDir dir;
  std::string folder = dir / "library";
};

// The first fetch brings the pieces but the second, last first, beside a whole answer; the
// second fetch, after a restart, the missing one.
TEST_P(ReplyIntakeSets, WaitListedWithWhatIsMissingThenJoinedIntoOneDocument) {
  const Form& form = GetParam();
  const std::string whole = test::Letter("text/plain", "a whole answer");
  std::vector<TakenReply> first = {Taken(whole)};
  for (std::size_t k = form.letters.size(); k >= 1; --k) {
    if (k != 2) first.push_back(Taken(form.letters[k - 1]));
  }
  Library library(folder);
  const ReplyIntake waiting = FileReplies(library, first, "2026-12-13 09:00:00");
  EXPECT_EQ(waiting.error, "");
  EXPECT_EQ(waiting.kept_letters.size(), first.size());
  ASSERT_EQ(library.Entries().size(), 2u);
  const LibraryEntry set = library.Entries()[1];
  const std::optional<MissingPieces> missing = ParseMissingState(set.state);
  ASSERT_TRUE(missing) << set.state;
  EXPECT_EQ(missing->missing, std::vector<int>{2});
  EXPECT_NE(set.state.find(form.missing), std::string::npos) << set.state;
  EXPECT_EQ(missing->resend, *form.resend ? std::vector<std::string>{form.resend} : std::vector<std::string>{});
  EXPECT_EQ(test::ReadAll(dir / "library" / std::to_string(set.folder) / "piece-1.eml"), form.letters[0]);

  Library restarted(folder);
  const ReplyIntake joined = FileReplies(restarted, {Taken(form.letters[1])}, "2026-12-13 10:00:00");
  EXPECT_EQ(joined.error, "");
  EXPECT_EQ(joined.kept_letters, std::vector<std::size_t>{0});
  ASSERT_EQ(restarted.Entries().size(), 2u);
  const LibraryEntry done = restarted.Entries()[1];
  EXPECT_EQ(done.state, "complete");
  EXPECT_EQ(done.request, "http://example.org/");
  for (const auto& [name, bytes] : form.files)
    EXPECT_EQ(test::ReadAll(dir / "library" / std::to_string(done.folder) / name), bytes) << name;
  EXPECT_FALSE(std::filesystem::exists(dir / "library" / std::to_string(set.folder)));
}

INSTANTIATE_TEST_SUITE_P(Forms, ReplyIntakeSets, testing::ValuesIn(Forms()));

// ---- Letters that only look like pieces ---------------------------------------------

class ReplyIntakeWhole : public testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(ReplyIntakeWhole, FiledAsTheirOwnDocument) {
  const auto& [subject, file_name] = GetParam();
  test::TempDir dir;
  Library library(dir / "library");
  const std::string letter =
      test::Letter("multipart/mixed; boundary=b",
                   test::Part("Content-Type: text/plain", "see the file") + test::Attachment(file_name, "bytes") + "--b--\r\n", subject);
  const ReplyIntake intake = FileReplies(library, {Taken(letter)}, "2026-12-13 09:00:00");
  EXPECT_EQ(intake.kept_letters, std::vector<std::size_t>{0});
  ASSERT_EQ(library.Entries().size(), 1u);
  EXPECT_EQ(library.Entries()[0].state, "complete");
  EXPECT_EQ(test::ReadAll(dir / "library" / "1" / file_name), "bytes");
}

INSTANTIATE_TEST_SUITE_P(Letters, ReplyIntakeWhole,
                         testing::Values(std::pair("the page (1/1)", "page.pdf"), std::pair("volumes", "notes.part2.rar"),
                                         std::pair("answer", "report.pdf")));

// ---- A library that refuses ----------------------------------------------------------

class ReplyIntakeRefused : public testing::TestWithParam<const char*> {};

TEST_P(ReplyIntakeRefused, NoLetterIsClaimedKept) {
  test::TempDir dir;
  if (std::string(GetParam()) == "index") {
    std::filesystem::create_directories(dir / "library");
    test::WriteAll(dir / "library" / "index.txt", std::string(kMaxReadBytes + 1, 'x'));
  } else {
    test::WriteAll(dir / "library", "a file where the folder should be");
  }
  Library library(dir / "library");
  const ReplyIntake intake =
      FileReplies(library, {Taken(test::Letter("text/plain", "whole")), Taken(SplitZip(true)[0])}, "2026-12-13 09:00:00");
  EXPECT_TRUE(intake.kept_letters.empty());
  EXPECT_TRUE(intake.kept.empty());
  EXPECT_NE(intake.error, "");
}

INSTANTIATE_TEST_SUITE_P(Libraries, ReplyIntakeRefused, testing::Values("index", "folder"));

// ---- The state of a waiting set ------------------------------------------------------

TEST(MissingPiecesState, TextCodeAndRequestsReadBack) {
  struct Case {
    MissingPieces pieces;
    const char* state;
  } cases[] = {
      {{{2}, 5, {}}, "missing 2/5 | часть 2 из 5 не пришла"},
      {{{2, 4, 5, 6}, 9, {"GETPART a 2", "GETPART a 4"}}, "missing 2,4-6/9 | части 2, 4–6 из 9 не пришли | GETPART a 2 | GETPART a 4"},
      {{{3}, 0, {}}, "missing 3/? | часть 3 не пришла"},
      {{{}, 0, {}}, "missing /? | пришли не все части: сколько их всего, не сказано"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatMissingState(c.pieces), c.state);
    EXPECT_EQ(ParseMissingState(c.state), c.pieces) << c.state;
  }
  for (const char* other : {"complete", "nothing could be read; raw letter kept", "missing 5-2/9 | x", "missing 2/1 | x",
                            "missing 1-99999/? | x", "missing 2/5", "missingly 2/5 | x"}) {
    EXPECT_FALSE(ParseMissingState(other)) << other;
  }
}

TEST(MissingPiecesState, OnlyWww4mailIsAskedToResendAPart) {
  EXPECT_TRUE(ResendsParts("WWW4Mail@example.org"));
  EXPECT_TRUE(ResendsParts("www4mail"));
  EXPECT_FALSE(ResendsParts("agora@example.org"));
  EXPECT_EQ(ResendRequest("page.zip", 2), "GETPART page.zip 2");
  EXPECT_EQ(ResendRequest("the page", 2), "");
  EXPECT_EQ(ResendRequest("a|b", 2), "");
}

}  // namespace
}  // namespace qp
