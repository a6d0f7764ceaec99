// The library of documents: files kept each in a folder of its own, the index, safe names.
#include "organize/library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/file_io.h"
#include "test_support.h"

namespace qp {
namespace {

NewDocument Document(std::string request, std::vector<NewDocument::File> files, std::size_t main = 0) {
  NewDocument d;
  d.entry = {.received = "2026-12-13 08:40:12", .request = std::move(request), .service = "www4mail@example.org", .state = "complete"};
  d.files = std::move(files);
  d.main = main;
  return d;
}

class LibraryTest : public testing::Test {
 protected:
  test::TempDir dir;
  std::string folder = dir / "library";
};

TEST_F(LibraryTest, EachDocumentGetsAFolderAndALineAndTheIndexReadsBackAfterARestart) {
  Library library(folder);
  ASSERT_TRUE(library.Load());
  // The explicit length of 6 keeps the embedded zero byte, which a plain literal would stop at.
  // The test then checks that every byte comes back unchanged.
  const std::string binary("PK\x03\x04\0\xFF", 6);
  const auto first = library.Keep(Document("http://example.org/", {{"page.html", "<p>Привет</p>"}, {"images/a.png", binary}}));
  ASSERT_TRUE(first) << library.error();
  const auto second = library.Keep(Document("ftp://example.org/f.zip", {{"f.txt", "text"}}));
  ASSERT_TRUE(second);
  EXPECT_EQ(first->folder, 1);
  EXPECT_EQ(second->folder, 2);
  // bytes is the sum of the file sizes in bytes, not in characters. The Cyrillic text counts two
  // bytes per letter in UTF-8.
  EXPECT_EQ(first->bytes, std::string("<p>Привет</p>").size() + binary.size());
  EXPECT_EQ(first->main_file, "page.html");
  // A name holding a slash, such as "images/a.png", makes a subfolder inside the document's own
  // numbered folder.
  EXPECT_EQ(test::ReadAll(dir / "library" / "1" / "images" / "a.png"), binary);

  const std::string index = test::ReadAll(dir / "library" / "index.txt");
  // The index starts with a UTF-8 byte order mark and holds tab-separated fields on CRLF lines.
  // The state is the last field.
  EXPECT_TRUE(index.starts_with(kUtf8Bom));
  EXPECT_NE(index.find("\thttp://example.org/\twww4mail@example.org\t"), std::string::npos);
  EXPECT_NE(index.find("\tcomplete\r\n"), std::string::npos);
  Library again(folder);
  ASSERT_TRUE(again.Load());
  ASSERT_EQ(again.Entries().size(), 2u);
  EXPECT_EQ(again.Entries()[1].request, "ftp://example.org/f.zip");
  // After a reload, numbering goes on from the highest number read, 2, so the next folder is 3.
  EXPECT_EQ(again.Keep(Document("x", {{"x", "x"}}))->folder, 3);
}

// A folder whose index line never came (a crash between the two) is not written into again,
// and a keep without a load first still adds to the index on disk.
TEST_F(LibraryTest, ANumberIsNeverUsedTwiceAndNothingListedIsLost) {
  {
    // The scope ends the first object, so the second knows only what is on disk.
    Library library(folder);
    ASSERT_TRUE(library.Keep(Document("a", {{"a.txt", "a"}})));
  }
  // Folder 7 exists with no index line. The next number must pass every folder that exists, so it
  // becomes 8 and not 2.
  std::filesystem::create_directories(dir / "library" / "7");
  Library library(folder);
  const auto kept = library.Keep(Document("b", {{"b.txt", "b"}}));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->folder, 8);
  // Entries holds both documents although Load was never called, because Keep reads the index from
  // disk before it adds its line.
  EXPECT_EQ(library.Entries().size(), 2u);
}

TEST_F(LibraryTest, AnIndexThatCannotBeReadWholeIsNeverRewritten) {
  std::filesystem::create_directories(dir / "library");
  // One byte more than the read limit makes the whole-file read of the index fail.
  const std::string huge(kMaxReadBytes + 1, 'x');
  test::WriteAll(dir / "library" / "index.txt", huge);
  Library library(folder);
  EXPECT_FALSE(library.Load());
  // Keep refuses as well, since writing back an index that was only partly read would drop lines.
  // The error names the file, and the size check shows it was not touched.
  EXPECT_FALSE(library.Keep(Document("a", {{"a.txt", "a"}})));
  EXPECT_NE(library.error().find("index.txt"), std::string::npos);
  EXPECT_EQ(std::filesystem::file_size(dir / "library" / "index.txt"), huge.size());
}

TEST_F(LibraryTest, NamesTakenTwiceAreKeptBothAndTheMainFileIsTheOneChosen) {
  Library library(folder);
  // Main index 1 picks the second file. "Page.html" and "page.html" clash when case is ignored, so
  // the second gets " (2)" before its extension. "page" has no extension, does not clash and keeps
  // its name.
  const auto kept = library.Keep(Document("a", {{"Page.html", "1"}, {"page.html", "2"}, {"page", "3"}}, 1));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->main_file, "page (2).html");
  EXPECT_EQ(test::ReadAll(dir / "library" / "1" / "page (2).html"), "2");
  EXPECT_EQ(test::ReadAll(dir / "library" / "1" / "page"), "3");
}

// Another library object keeps a document meanwhile (the fetch, while the window is open):
// its line survives the delete; a link inside a folder goes, what it points to stays.
TEST_F(LibraryTest, DeleteDropsTheLinesAndFoldersAndNothingElse) {
  Library window(folder);
  ASSERT_TRUE(window.Keep(Document("a", {{"a.html", "a"}, {"images/x.png", "x"}})));
  ASSERT_TRUE(window.Keep(Document("b", {{"b.html", "b"}})));
  // A separate Library object keeps document 3 behind window's back. window's Delete must re-read
  // the index so that this line is not lost.
  ASSERT_TRUE(Library(folder).Keep(Document("c", {{"c.html", "c"}})));
  test::WriteAll(dir / "outside.txt", "keep");
  std::error_code no_links;  // Windows without the right to make links: the rest still holds
  // The error_code overload lets the test go on where links cannot be made.
  std::filesystem::create_symlink(dir / "outside.txt", dir / "library" / "1" / "link", no_links);

  // Removing folder 1 must remove the link itself without following it, so outside.txt keeps its
  // text.
  ASSERT_TRUE(window.Delete({1})) << window.error();
  EXPECT_FALSE(std::filesystem::exists(dir / "library" / "1"));
  EXPECT_EQ(test::ReadAll(dir / "outside.txt"), "keep");
  Library again(folder);
  ASSERT_TRUE(again.Load());
  ASSERT_EQ(again.Entries().size(), 2u);
  EXPECT_EQ(again.Entries()[0].request, "b");
  EXPECT_EQ(again.Entries()[1].request, "c");
  EXPECT_TRUE(std::filesystem::exists(dir / "library" / "2" / "b.html"));
}

TEST_F(LibraryTest, DeleteWithAnUnreadableIndexRewritesAndRemovesNothing) {
  Library library(folder);
  ASSERT_TRUE(library.Keep(Document("a", {{"a.html", "a"}})));
  const std::string huge(kMaxReadBytes + 1, 'x');
  test::WriteAll(dir / "library" / "index.txt", huge);
  // Like Keep, Delete needs the index read whole first, and it refuses before any folder is
  // removed.
  EXPECT_FALSE(library.Delete({1}));
  EXPECT_NE(library.error().find("index.txt"), std::string::npos);
  EXPECT_EQ(std::filesystem::file_size(dir / "library" / "index.txt"), huge.size());
  EXPECT_TRUE(std::filesystem::exists(dir / "library" / "1" / "a.html"));
}

TEST(LibraryIndex, FieldsWithTabsOrBreaksStayOneLineAndBrokenLinesArePassedOver) {
  // The request holds a tab and a CRLF. 12 is the bytes field.
  const LibraryEntry entry{"d", "a\tb\r\nc", "s", 12, 4, "m", "часть 2 из 5 не пришла"};
  // Two lines that must be skipped are appended: one without enough fields, and one whose fourth
  // field, where bytes stands, is not a number.
  const std::string text = FormatLibraryIndex({entry}) + "broken line\r\n1\t2\t3\tx\t4\t5\t6\r\n";
  const std::vector<LibraryEntry> read = ParseLibraryIndex(text);
  ASSERT_EQ(read.size(), 1u);
  // Each tab, CR and LF becomes one space, so "a\tb\r\nc" reads back as "a b  c".
  EXPECT_EQ(read[0].request, "a b  c");
  EXPECT_EQ(read[0].bytes, 12u);
  EXPECT_EQ(read[0].state, entry.state);
}

class SafeNames : public testing::TestWithParam<std::pair<const char*, const char*>> {};

// Each pair is an input name and what SafeRelativePath must return for it.
TEST_P(SafeNames, NoNameLeavesItsFolderOrIsRefusedByWindows) { EXPECT_EQ(SafeRelativePath(GetParam().first), GetParam().second); }

// Parent steps, leading slashes and "." parts are dropped. A drive colon and characters Windows
// forbids or control bytes become "_", backslashes become "/", and reserved device names get a
// leading "_". Trailing dots and spaces go, and a name left empty becomes "document".
INSTANTIATE_TEST_SUITE_P(Names, SafeNames,
                         testing::Values(std::pair{"page.html", "page.html"}, std::pair{"../../evil.exe", "evil.exe"},
                                         std::pair{"C:\\Windows\\x.dll", "C_/Windows/x.dll"}, std::pair{"/etc/passwd", "etc/passwd"},
                                         std::pair{"a/./b/../c", "a/b/c"}, std::pair{"con.txt", "_con.txt"},
                                         std::pair{"what?<>|.txt", "what____.txt"}, std::pair{"tail. . ", "tail"},
                                         std::pair{"..", "document"}, std::pair{"", "document"}, std::pair{"Отчёт\x01.txt", "Отчёт_.txt"}));

}  // namespace
}  // namespace qp
