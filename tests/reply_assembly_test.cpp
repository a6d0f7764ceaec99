// Putting split answers together: message/partial sets, files split across letters, and
// uuencoded or xxencoded blocks, whole or in sections.
#include <gtest/gtest.h>

#include "organize/reply_assembly.h"
#include "organize/uudecode.h"
#include "sample_letters.h"

namespace qp {
namespace {

// ---- Numbered sets -----------------------------------------------------------------

struct Arrival {
  // number is the piece's place in its set, total is the set size or 0 when the piece does not
  // say, bytes is the content, and added is the result Add must give.
  int number, total;
  const char* bytes;
  PieceAdded added;
};

// Each case feeds a fresh set in the given order and then checks the gaps, completeness and joined
// bytes. When the total is known, missing runs up to the total: 1, 3 and 4 of 5 leave {2, 5}. When
// it is not, missing only covers gaps below the highest number seen: 1 and 3 leave {2}.
TEST(NumberedPieces, ArrivalOrderDuplicatesAndWrongNumbers) {
  using enum PieceAdded;
  struct Case {
    const char* what;
    std::vector<Arrival> arrivals;
    std::vector<int> missing;
    const char* joined;  // nullptr while incomplete
  } cases[] = {
      {"in order", {{1, 0, "a", Kept}, {2, 0, "b", Kept}, {3, 3, "c", Kept}}, {}, "abc"},
      {"last first", {{3, 3, "c", Kept}, {1, 0, "a", Kept}, {2, 0, "b", Kept}}, {}, "abc"},
      {"a duplicate keeps the first", {{2, 2, "b", Kept}, {2, 2, "X", Duplicate}, {1, 0, "a", Kept}}, {}, "ab"},
      {"one missing", {{1, 5, "a", Kept}, {4, 5, "d", Kept}, {3, 5, "c", Kept}}, {2, 5}, nullptr},
      {"total unknown yet", {{1, 0, "a", Kept}, {3, 0, "c", Kept}}, {2}, nullptr},
      {"totals disagree", {{1, 3, "a", Kept}, {2, 4, "b", WrongTotal}, {2, 3, "b", Kept}, {3, 3, "c", Kept}}, {}, "abc"},
      {"total below a number seen", {{4, 0, "d", Kept}, {1, 3, "a", WrongTotal}}, {1, 2, 3}, nullptr},
      {"numbers outside the set",
       {{0, 2, "", WrongNumber}, {3, 2, "", WrongNumber}, {1, 2, "a", Kept}, {5, 0, "", WrongNumber}},
       {2},
       nullptr},
  };
  for (const Case& c : cases) {
    NumberedPieces pieces;
    for (const Arrival& a : c.arrivals) EXPECT_EQ(pieces.Add(a.number, a.total, a.bytes), a.added) << c.what << " #" << a.number;
    EXPECT_EQ(pieces.State().missing, c.missing) << c.what;
    EXPECT_EQ(pieces.State().complete, c.joined != nullptr) << c.what;
    // value_or turns an empty Join into a marker, so a single comparison covers both complete and
    // incomplete sets.
    EXPECT_EQ(pieces.Join().value_or("<none>"), c.joined ? c.joined : "<none>") << c.what;
  }
}

// ---- message/partial ---------------------------------------------------------------

TEST(PartialJoiner, JoinsByIdWithTheFirstLettersHeadersAndTheEnclosedOnes) {
  // The enclosed letter is cut at offsets 60 and 120 into the three pieces below.
  const std::string enclosed =
      "Subject: The page\r\nX-Enclosed: dropped\r\nMessage-ID: <inner@gw>\r\nMIME-Version: 1.0\r\n"
      "Content-Type: text/html;\r\n charset=koi8-r\r\n\r\n<html>page body</html>\r\n";
  const std::string outer =
      "From: gateway@example.org\r\nTo: me@example.net\r\nSubject: Partial 1/3\r\nMessage-ID: <p1@gw>\r\n"
      "MIME-Version: 1.0\r\nContent-Type: message/partial; id=\"abc\"; number=1; total=3\r\nDate: Sun, 13 Dec 2026 08:00:00 +0000\r\n";
  PartialJoiner joiner;
  // Piece 3 comes first with its own outer headers; those are ignored, because only piece 1's
  // outer headers count.
  EXPECT_EQ(joiner.Add({"abc", 3, 3, "From: other\r\n", enclosed.substr(120)}), PieceAdded::Kept);
  // A piece with another id goes into its own set and must not mix with "abc".
  EXPECT_EQ(joiner.Add({"other-id", 1, 2, outer, "x"}), PieceAdded::Kept);
  // Piece 1 gives total 0, but the set already knows 3 from piece 3.
  EXPECT_EQ(joiner.Add({"abc", 1, 0, outer, enclosed.substr(0, 60)}), PieceAdded::Kept);
  EXPECT_EQ(joiner.State("abc").missing, std::vector<int>{2});
  EXPECT_FALSE(joiner.Join("abc"));
  EXPECT_EQ(joiner.Add({"abc", 2, 0, "From: second\r\n", enclosed.substr(60, 60)}), PieceAdded::Kept);
  EXPECT_EQ(joiner.Ids(), (std::vector<std::string>{"abc", "other-id"}));
  // The result keeps From, To and Date from piece 1's outer headers, then every enclosed header
  // except X-Enclosed. The outer Subject, Message-ID, MIME-Version and Content-Type are dropped in
  // favour of the enclosed ones.
  EXPECT_EQ(joiner.Join("abc").value_or(""),
            "From: gateway@example.org\r\nTo: me@example.net\r\nDate: Sun, 13 Dec 2026 08:00:00 +0000\r\n"
            "Subject: The page\r\nMessage-ID: <inner@gw>\r\nMIME-Version: 1.0\r\nContent-Type: text/html;\r\n charset=koi8-r\r\n"
            "\r\n<html>page body</html>\r\n");
  // Joining "abc" leaves the other set as it was.
  EXPECT_EQ(joiner.State("other-id").missing, std::vector<int>{2});
}

// ---- Split files -------------------------------------------------------------------

TEST(PieceNames, NumberedFileNames) {
  // whole is the name the joined file gets; volume marks archive volumes; total is 0 when the name
  // gives none.
  struct Case {
    const char* name;
    const char* whole;  // nullptr: not a piece
    int number, total;
    bool volume;
  } cases[] = {
      {"site.zip.001", "site.zip", 1, 0, false}, {"site.zip.012", "site.zip", 12, 0, false}, {"site.zip.2of3", "site.zip", 2, 3, false},
      {"site.zip.4of3", nullptr, 0, 0, false},   {"site.part2.rar", "site.rar", 2, 0, true}, {"site.PART10.rar", "site.rar", 10, 0, true},
      {"site.zip.000", nullptr, 0, 0, false},    {"report.2024", nullptr, 0, 0, false},      {"site.zip", nullptr, 0, 0, false},
      {"party.rar", nullptr, 0, 0, false},
  };
  // Trailing counters such as .001 and NofM are read. A number above its total, .000, a four-digit
  // year and names with no counter are refused, and a .partN.rar volume loses its part marker in
  // whole, matched whatever the letter case.
  for (const Case& c : cases) {
    const std::optional<PieceName> piece = PieceFromFileName(c.name);
    ASSERT_EQ(piece.has_value(), c.whole != nullptr) << c.name;
    if (!piece) continue;
    EXPECT_EQ(piece->whole, c.whole) << c.name;
    EXPECT_EQ(std::tuple(piece->number, piece->total, piece->volume), std::tuple(c.number, c.total, c.volume)) << c.name;
  }
}

// Each marker form is found and cut out, and the rest is trimmed. "3/2" has its number above its
// total, and numbers inside a path, a word or "departure" are not markers.
TEST(PieceNames, PartMarkersInSubjects) {
  struct Case {
    const char* subject;
    int number, total;  // 0: no marker
    const char* rest;
  } cases[] = {
      {"GET http://x/file.zip part 2 of 5", 2, 5, "GET http://x/file.zip"},
      {"PART 3 of 3: file.zip", 3, 3, ": file.zip"},
      {"file.zip (2/4)", 2, 4, "file.zip"},
      {"[1/2] file.zip", 1, 2, "file.zip"},
      {"file.zip 7/9", 7, 9, "file.zip"},
      {"Re: Часть 2 из 5", 2, 5, "Re:"},
      {"file 3/2", 0, 0, "file 3/2"},
      {"http://x/1/2", 0, 0, "http://x/1/2"},
      {"a12/34b", 0, 0, "a12/34b"},
      {"departure 1 of 2", 0, 0, "departure 1 of 2"},
  };
  for (const Case& c : cases) {
    const std::optional<std::pair<int, int>> part = PartOfSubject(c.subject);
    EXPECT_EQ(part.value_or(std::pair(0, 0)), std::pair(c.number, c.total)) << c.subject;
    EXPECT_EQ(SubjectWithoutPart(c.subject), c.rest) << c.subject;
  }
}

// Pieces are grouped by file name when it has a counter, otherwise by the subject without its
// marker. A piece with neither is refused as WrongNumber.
TEST(SplitFileJoiner, GroupsByNameOrSubjectAndJoinsOnlyWholeSets) {
  SplitFileJoiner joiner;
  // The file name decides the set here, so this piece joins big.zip and not a set keyed by its
  // subject.
  EXPECT_EQ(joiner.Add("big.zip.003", "part 3 of 3", "C"), PieceAdded::Kept);
  EXPECT_EQ(joiner.Add("big.zip.001", "", "A"), PieceAdded::Kept);
  EXPECT_EQ(joiner.Add("", "www4mail: site.html (2/2)", "b"), PieceAdded::Kept);
  EXPECT_EQ(joiner.Add("notes.txt", "plain letter", "n"), PieceAdded::WrongNumber);
  EXPECT_EQ(joiner.State("big.zip").missing, std::vector<int>{2});
  EXPECT_FALSE(joiner.Join("big.zip"));
  EXPECT_EQ(joiner.Add("big.zip.002", "", "B"), PieceAdded::Kept);
  EXPECT_EQ(joiner.Join("big.zip").value_or(""), "ABC");
  EXPECT_EQ(joiner.Add("", "www4mail: site.html (1/2)", "a"), PieceAdded::Kept);
  // A subject-grouped set is looked up by the subject with its part marker removed.
  EXPECT_EQ(joiner.Join("www4mail: site.html").value_or(""), "ab");

  // A single rar volume is recorded as a volume set; Join returns nothing for it.
  EXPECT_EQ(joiner.Add("arc.part1.rar", "", "R1"), PieceAdded::Kept);
  EXPECT_TRUE(joiner.IsVolumeSet("arc.rar"));
  EXPECT_FALSE(joiner.Join("arc.rar"));  // volumes are read together by the archiver, never glued
}

// ---- uuencode and xxencode ---------------------------------------------------------

using test::Bytes90;
using test::kUuLines;

// Each text must yield exactly one file, with its name, its bytes and whether the block was seen
// to its end; the cases vary line ends, missing end lines, separator lines between sections, the
// xx alphabet and paths in the name.
TEST(EncodedFiles, BlocksAsMailLeavesThem) {
  struct Case {
    const char* what;
    std::string text;
    std::string name, bytes;
    bool complete;
  } cases[] = {
      {"uuencode", "Here it is:\n\nbegin 644 data.bin\n" + kUuLines + "`\nend\n-- \nsignature\n", "data.bin", Bytes90(), true},
      {"CR LF and trailing blanks",
       "begin 0644 data.bin  \r\nM``$\"`P0%!@<(\"0H+#`T.#Q`1$A,4%187&!D:&QP='A\\@(2(C)\"4F)R@I*BLL\r\n"
       "M+2XO,#$R,S0U-C<X.3H[/#T^/T!!0D-$149'2$E*2TQ-3D]045)35%565UA9\r\n`\r\nend  \r\n",
       "data.bin", Bytes90(), true},
      {"spaces for zeros, cut off by mail", "begin 644 z\n&04(\n \nend\n", "z", std::string("AB\0\0\0\0", 6), true},
      {"no end line", "begin 644 data.bin\n" + kUuLines, "data.bin", Bytes90(), false},
      {"short last line, no end", "begin 644 z\n&04(`````\n", "z", std::string("AB\0\0\0\0", 6), true},
      {"splitter lines skipped",
       "begin 644 data.bin\nM``$\"`P0%!@<(\"0H+#`T.#Q`1$A,4%187&!D:&QP='A\\@(2(C)\"4F)R@I*BLL\n"
       "END --- CUT HERE --- CUT HERE\nsection 2/2 data.bin\nBEGIN --- CUT HERE\n"
       "M+2XO,#$R,S0U-C<X.3H[/#T^/T!!0D-$149'2$E*2TQ-3D]045)35%565UA9\n`\nend\n",
       "data.bin", Bytes90(), true},
      {"xxencode", "begin 644 x.txt\n8G4JgP4wg65Vs6E++\n+\nend\n", "x.txt", "Hello, xx!", true},
      {"a name that leaves the folder", "begin 644 ../../x\n!00``\nend\n", "x", "A", true},
  };
  for (const Case& c : cases) {
    const std::vector<DecodedFile> files = FindEncodedFiles(c.text);
    ASSERT_EQ(files.size(), 1u) << c.what;
    EXPECT_EQ(files[0].name, c.name) << c.what;
    EXPECT_EQ(files[0].bytes, c.bytes) << c.what;
    EXPECT_EQ(files[0].complete, c.complete) << c.what;
  }
  // Two blocks in one text give two files.
  EXPECT_EQ(FindEncodedFiles("begin 644 a\n!00``\nend\nbegin 644 b\n!0@``\nend\n").size(), 2u);
  // A line that starts with "begin" but lacks the mode and name form, or uses begin-base64, is not
  // taken as a block.
  EXPECT_TRUE(FindEncodedFiles("begin with a word\nbegin-base64 644 x\n").empty());
}

// Sections are put in order by the [n/N] in a subject or a "section n/N" line in the body, not by
// the order the letters came in.
TEST(EncodedFiles, SectionsFromSeveralLettersInAnyOrder) {
  const std::string first = "begin 644 data.bin\nM``$\"`P0%!@<(\"0H+#`T.#Q`1$A,4%187&!D:&QP='A\\@(2(C)\"4F)R@I*BLL\n";
  const std::string second = "M+2XO,#$R,S0U-C<X.3H[/#T^/T!!0D-$149'2$E*2TQ-3D]045)35%565UA9\n";
  const std::vector<EncodedSection> sections = {
      {"data.bin [3/3]", "`\nend\n"}, {"Re: files", "section 1/3 data.bin\n" + first}, {"data.bin [2/3]", second}};
  const std::vector<DecodedFile> files = DecodeSections(sections);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].bytes, Bytes90());
  EXPECT_TRUE(files[0].complete);

  // With a section missing or repeated, no file is given at all.
  EXPECT_TRUE(DecodeSections({sections[0], sections[1]}).empty());               // one missing
  EXPECT_TRUE(DecodeSections({sections[0], sections[1], sections[1]}).empty());  // one twice
}

}  // namespace
}  // namespace qp
