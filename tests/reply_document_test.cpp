// Answer letters made library documents: the page or text, a page's pictures, uuencoded
// files, archives unpacked or kept, the raw letter when nothing could be read, and the
// document kept byte for byte.
#include "organize/reply_document.h"

#include <gtest/gtest.h>

#include "delivery/mail_message.h"
#include "sample_letters.h"
#include "test_support.h"

namespace qp {
namespace {

using test::Attachment;
using test::Files;
using test::Gzip;
using test::Letter;
using test::Part;
using test::StoredZip;

// The explicit length keeps the bytes after the embedded zero, which the plain string constructor
// would cut off.
const std::string kPng("\x89PNG\r\n\x1a\n\0\xff\x01", 11);
// The page names its picture by content ID; the document must point it at the saved file instead.
const std::string kPage = "<html><body><p>Привет</p><img src=\"cid:pic@gw\"></body></html>";
const Files kSite = {{"index.html", "<p>site</p>"}, {"notes.txt", "notes"}};

// The uuencoded line is a raw string, so its backslash and quotes stay as written.
const std::string kUuText =
    "Your file:\r\nbegin 644 hi.txt\r\n"
    R"(72&5L;&\@9G)O;2!T:&4@9V%T97=A>0H )"
    "\r\n`\r\nend\r\n";

// files lists the expected names and bytes in document order; state only has to begin the entry's
// state text, because some states go on with a reason.
struct Case {
  const char* name;
  std::string letter;
  Files files;  // in the document's order
  std::string main_file;
  std::string state;
};

// Both tests share these cases, so the files checked in memory are the same ones checked on disk.
const Case kCases[] = {
    {"html preferred to its plain alternative",
     Letter("multipart/alternative; boundary=b",
            Part("Content-Type: text/plain", "plain") + Part("Content-Type: text/html; charset=utf-8", "<p>page</p>") + "--b--\r\n"),
     {{"page.html", "<p>page</p>"}},
     "page.html",
     "complete"},
    {"a related page with its picture beside it",
     Letter("multipart/related; boundary=b",
            Part("Content-Type: text/html; charset=utf-8\r\nContent-Transfer-Encoding: 8bit", kPage) +
                Part("Content-Type: image/png\r\nContent-ID: <pic@gw>\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: inline; "
                     "filename=\"a.png\"",
                     EncodeBase64(kPng)) +
                "--b--\r\n"),
     {{"page.html", "<html><body><p>Привет</p><img src=\"a.png\"></body></html>"}, {"a.png", kPng}},
     "page.html",
     "complete"},
    {"a text answer and the file uuencoded in it",
     Letter("text/plain; charset=us-ascii", kUuText),
     {{"answer.txt", kUuText}, {"hi.txt", "Hello from the gateway\n"}},
     "answer.txt",
     "complete"},
    {"a zip of several files unpacked into a folder named after it, its page opened",
     Letter("multipart/mixed; boundary=b",
            Part("Content-Type: text/plain", "\r\n") + Attachment("site.zip", StoredZip(kSite)) + "--b--\r\n"),
     {{"site/index.html", "<p>site</p>"}, {"site/notes.txt", "notes"}},
     "site/index.html",
     "complete"},
    {"a zip of one file unpacked beside the text",
     Letter("multipart/mixed; boundary=b",
            Part("Content-Type: text/plain", "see the file") + Attachment("one.zip", StoredZip({{"data.bin", kPng}})) + "--b--\r\n"),
     {{"answer.txt", "see the file"}, {"data.bin", kPng}},
     "answer.txt",
     "complete"},
    {"a broken archive kept as it came",
     Letter("multipart/mixed; boundary=b", Attachment("broken.zip", StoredZip(kSite).substr(0, 40)) + "--b--\r\n"),
     {{"broken.zip", StoredZip(kSite).substr(0, 40)}},
     "broken.zip",
     "broken.zip kept packed: "},
    {"a zip of folders alone kept as it came",
     Letter("multipart/mixed; boundary=b", Attachment("empty.zip", StoredZip({{"d/", ""}})) + "--b--\r\n"),
     {{"empty.zip", StoredZip({{"d/", ""}})}},
     "empty.zip",
     "empty.zip kept packed: no files in it"},
    {"a gzip unpacked under the name without \".gz\"",
     Letter("multipart/mixed; boundary=b", Attachment("report.txt.gz", Gzip("report")) + "--b--\r\n"),
     {{"report.txt", "report"}},
     "report.txt",
     "complete"},
    {"text in a charset not known here kept with the raw letter",
     Letter("text/plain; charset=x-unknown", "\xC0\xE1"),
     {{"answer.txt", "\xC0\xE1"}, {"letter.eml", Letter("text/plain; charset=x-unknown", "\xC0\xE1")}},
     "answer.txt",
     "text in the unknown charset x-unknown; raw letter kept"},
    {"a multipart without its boundary kept raw",
     Letter("multipart/mixed", "--b\r\n\r\ntext\r\n--b--\r\n"),
     {{"letter.eml", Letter("multipart/mixed", "--b\r\n\r\ntext\r\n--b--\r\n")}},
     "letter.eml",
     "multipart/mixed not read; raw letter kept"},
    {"an empty letter kept raw",
     Letter("text/plain", ""),
     {{"letter.eml", Letter("text/plain", "")}},
     "letter.eml",
     "nothing could be read; raw letter kept"},
};

// One library entry is reused by every case; its request must come through unchanged.
const LibraryEntry kEntry = {.received = "2026-12-13 08:40:12", .request = "http://example.org/", .service = "www4mail@example.org"};

TEST(ReplyDocument, AnswersBecomeTheirFilesAndMainFile) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The raw letter is passed beside the parsed one because some outcomes store it as letter.eml.
    const NewDocument document = ReplyDocument(ReadMailMessage(c.letter), c.letter, kEntry);
    Files files;
    // Documents are reduced to name and bytes pairs so one comparison checks names, contents and
    // order.
    for (const NewDocument::File& f : document.files) files.emplace_back(f.name, f.bytes);
    EXPECT_EQ(files, c.files);
    // main must index an existing file before its name is read.
    ASSERT_LT(document.main, document.files.size());
    EXPECT_EQ(document.files[document.main].name, c.main_file);
    EXPECT_TRUE(document.entry.state.starts_with(c.state)) << document.entry.state;
    EXPECT_EQ(document.entry.request, kEntry.request);
  }
}

TEST(ReplyDocument, KeptInTheLibraryByteForByte) {
  test::TempDir dir;
  // Every case is kept in the same library, each in its own folder.
  Library library(dir / "library");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto kept = library.Keep(ReplyDocument(ReadMailMessage(c.letter), c.letter, kEntry));
    // On failure, library.error() gives the reason in the test output.
    ASSERT_TRUE(kept) << library.error();
    EXPECT_EQ(kept->main_file, c.main_file);
    // Each file is read back from the numbered folder Keep chose, under its name, including any
    // folder taken from an archive.
    for (const auto& [name, bytes] : c.files)
      EXPECT_EQ(test::ReadAll(dir / "library" / std::to_string(kept->folder) / name), bytes) << name;
  }
}

}  // namespace
}  // namespace qp
