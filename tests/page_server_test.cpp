// The loopback page server: the library's files and index behind the run's token, and the
// orders a served page may ask for, refused to every other page.
#include "organize/page_server.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "organize/link_rewriter.h"

namespace qp {
namespace {

// The Host value every request below carries, written into the context too; a request naming any
// other host, or none, gets 404 from the library and 403 from the order path.
constexpr std::string_view kHost = "127.0.0.1:8088";

// Builds one PageServerContext per test whose file callbacks read the in-memory map below, so
// ServePage runs entirely on the fixture's data.
class PageServerTest : public testing::Test {
 protected:
  PageServerTest() {
    // Library paths start with this token as their first segment, and order links carry it as t=;
    // the refused cases change its last character or its length to show that only an exact match
    // passes.
    context.token = "0123abcd";
    context.host = std::string(kHost);
    // Two documents in folders 1 and 2. The second was received later and its request holds angle
    // brackets, so the index test can check newest-first order and HTML escaping.
    context.entries = {
        {.received = "2026-12-13 08:40:12",
         .request = "http://example.org/dir/page.html",
         .service = "w@example.org",
         .bytes = 40,
         .folder = 1,
         .main_file = "page.html",
         .state = "complete"},
        {.received = "2026-12-13 09:00:00",
         .request = "http://example.org/<notes>",
         .service = "w@example.org",
         .bytes = 5,
         .folder = 2,
         .main_file = "notes.txt",
         .state = "часть 2 из 5 не пришла"},
    };
    // An order for this address is answered with OrderKind::kWaiting instead of kOrder.
    context.waiting = {"http://example.org/waiting.html"};
    // Looks up "folder/name" in the map, e.g. folder 2 and "notes.txt" give key "2/notes.txt"; a
    // missing key yields nullopt. The name is passed on unchecked, so a name containing ".." would
    // reach the "secret" entry.
    context.read_file = [this](int folder, const std::string& name) -> std::optional<std::string> {
      const auto file = files.find(std::to_string(folder) + "/" + name);
      if (file == files.end()) return std::nullopt;
      return file->second;
    };
    // Returns the part after the first slash of each key under "folder/", e.g. folder 1 gives
    // "page.html" and "pics/a.png".
    context.list_files = [this](int folder) {
      std::vector<std::string> names;
      for (const auto& [path, bytes] : files) {
        if (path.starts_with(std::to_string(folder) + "/")) names.push_back(path.substr(path.find('/') + 1));
      }
      return names;
    };
  }

  // Sends no Referer and no Origin (the two nullopt fields), with Host set to kHost.
  PageResponse Get(std::string target, std::string method = "GET") {
    return ServePage(PageRequest{method, std::move(target), std::string(kHost), std::nullopt, std::nullopt}, context);
  }

  // Matches the field name exactly, case included, and returns the first match; "(none)" makes a
  // missing header readable in a failed expectation.
  static std::string HeaderOf(const PageResponse& response, std::string_view name) {
    for (const auto& [field, value] : response.headers) {
      if (field == name) return value;
    }
    return "(none)";
  }

  // The "1/../2/notes.txt" key holds "secret". The traversal tests check that no 404 body ever
  // contains it.
  std::map<std::string, std::string> files = {
      {"1/page.html", "<p><img src=\"pics/a.png\"><img src=\"b.png\"><a href=\"next.html\">next</a>"},
      {"1/pics/a.png", "\x89PNG"},
      {"1/../2/notes.txt", "secret"},
      {"2/notes.txt", "see www.example.org"},
      {"2/data.bin", "\x01\x02"},
  };
  PageServerContext context;
};

// A linked file that exists in the folder keeps its relative link (pics/a.png). A missing one
// (b.png, next.html) becomes an /order link to its absolute address, resolved against the entry's
// request, with & escaped as &amp;.
TEST_F(PageServerTest, LibraryFilesAreServedWithTheirTypeAndPagesWithTheirLinksRewritten) {
  const PageResponse page = Get("/0123abcd/library/1/page.html");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.content_type, "text/html; charset=utf-8");
  EXPECT_EQ(page.body,
            "<p><img src=\"pics/a.png\"><a href=\"/order?u=http%3A%2F%2Fexample.org%2Fdir%2Fb.png&amp;t=0123abcd\" "
            "title=\"http://example.org/dir/b.png\">[http://example.org/dir/b.png]</a><a href=\"/order?u=http%3A%2F%2Fexample.org%2Fdir%2F"
            "next.html&amp;t=0123abcd\">next</a>");
  // The second target shows %2F decoded into a path separator and the query string ignored; an
  // unrecognised extension is served as application/octet-stream.
  const struct {
    std::string target, type, body;
  } files[] = {
      {"/0123abcd/library/1/pics/a.png", "image/png", "\x89PNG"},
      {"/0123abcd/library/1/pics%2Fa.png?x=1", "image/png", "\x89PNG"},
      {"/0123abcd/library/2/data.bin", "application/octet-stream", "\x01\x02"},
  };
  for (const auto& f : files) {
    const PageResponse response = Get(f.target);
    EXPECT_EQ(response.status, 200) << f.target;
    EXPECT_EQ(response.content_type, f.type) << f.target;
    EXPECT_EQ(response.body, f.body) << f.target;
  }
  // A text file comes back as HTML inside pre, a bare www address is turned into an order link,
  // and the title is the entry's request, escaped.
  const PageResponse text = Get("/0123abcd/library/2/notes.txt");
  EXPECT_EQ(text.content_type, "text/html; charset=utf-8");
  EXPECT_NE(text.body.find("<pre>see <a href=\"/order?u=http%3A%2F%2Fwww.example.org&amp;t=0123abcd\">www.example.org</a></pre>"),
            std::string::npos);
  EXPECT_NE(text.body.find("<title>http://example.org/&lt;notes&gt;</title>"), std::string::npos);

  // A folder path ending in a slash is redirected with 303 to that entry's main file.
  const PageResponse folder = Get("/0123abcd/library/1/");
  EXPECT_EQ(folder.status, 303);
  EXPECT_EQ(HeaderOf(folder, "Location"), "/0123abcd/library/1/page.html");
}

// Entry 2 was received later, so its link must come before entry 1's.
TEST_F(PageServerTest, TheIndexPageListsEveryDocumentNewestFirstEscaped) {
  const PageResponse index = Get("/0123abcd/library/");
  EXPECT_EQ(index.status, 200);
  const std::size_t notes = index.body.find("<a href=\"/0123abcd/library/2/notes.txt\">http://example.org/&lt;notes&gt;</a>");
  const std::size_t page = index.body.find("<a href=\"/0123abcd/library/1/page.html\">http://example.org/dir/page.html</a>");
  ASSERT_NE(notes, std::string::npos) << index.body;
  ASSERT_NE(page, std::string::npos) << index.body;
  EXPECT_LT(notes, page);
  EXPECT_NE(index.body.find("<td>часть 2 из 5 не пришла</td>"), std::string::npos);
}

// Nothing of the library is there for a page that does not know the run's token, and nothing
// outside a document's own folder for any.
TEST_F(PageServerTest, WithoutTheTokenOrOutsideADocumentsFolderThereIsNothing) {
  // Every target below gets 404: no token, a token one character off, one character short or long,
  // an empty first segment, a folder no entry uses, literal, percent-encoded or backslash-encoded
  // "..", a missing file, a non-numeric folder, a folder without its trailing slash, a wrong
  // prefix, the root, an empty segment, or a "." segment.
  const std::string refused[] = {
      "/library/1/page.html",
      "/0123abcc/library/1/page.html",
      "/0123abc/library/1/page.html",
      "/0123abcd0/library/1/page.html",
      "//0123abcd/library/1/page.html",
      "/0123abcd/library/3/page.html",
      "/0123abcd/library/1/../2/notes.txt",
      "/0123abcd/library/1/%2e%2e/2/notes.txt",
      "/0123abcd/library/1/..%5c2%5cnotes.txt",
      "/0123abcd/library/1/nothing.html",
      "/0123abcd/library/x/page.html",
      "/0123abcd/library/1",
      "/0123abcd/librarian/",
      "/",
      "/0123abcd/library/1/pics//a.png",
      "/0123abcd/library/1/./page.html",
  };
  for (const std::string& target : refused) {
    const PageResponse response = Get(target);
    EXPECT_EQ(response.status, 404) << target;
    EXPECT_EQ(response.body.find("secret"), std::string::npos) << target;
  }
  // The path is valid and only the Host differs from context.host; clearing it checks that a
  // request without Host is refused as well.
  PageRequest rebound{"GET", "/0123abcd/library/1/page.html", "evil.example:8088", std::nullopt, std::nullopt};
  EXPECT_EQ(ServePage(rebound, context).status, 404) << "a name of another site bound to loopback";
  rebound.host.reset();
  EXPECT_EQ(ServePage(rebound, context).status, 404);
  // Non-GET methods on a valid library path get 405, not 404.
  for (std::string method : {"POST", "HEAD", "PUT", "DELETE"})
    EXPECT_EQ(Get("/0123abcd/library/1/page.html", method).status, 405) << method;
  // With an empty token, "//library/" would match an empty first segment; it must still be 404.
  context.token.clear();
  EXPECT_EQ(Get("//library/").status, 404) << "no run without a token";
}

// Each response gets the same three headers, including the 404 and the order without a token.
TEST_F(PageServerTest, EveryAnswerForbidsScriptsSniffingAndTellingOtherSites) {
  for (const PageResponse& response :
       {Get("/0123abcd/library/1/page.html"), Get("/0123abcd/library/"), Get("/nothing"), Get("/order?u=x")}) {
    EXPECT_EQ(HeaderOf(response, "Content-Security-Policy"), kServedPagePolicy);
    EXPECT_EQ(HeaderOf(response, "X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(HeaderOf(response, "Referrer-Policy"), "same-origin");
  }
  EXPECT_NE(std::string(kServedPagePolicy).find("script-src 'none'"), std::string::npos);
}

// frame=1 sets embedded. form=1 appends the parameters after u and t as the address's query,
// replacing any query the address already had ("s%3Fold" becomes s?q=). A waiting address yields
// kWaiting, and an entry's request address yields kFromLibrary.
TEST_F(PageServerTest, AnOrderFromTheProgramsOwnPagesIsDecidedByWhatTheLibraryAndTheWaitingHold) {
  const std::string own = "http://127.0.0.1:8088/0123abcd/library/1/page.html";
  const struct {
    std::string target;
    OrderKind kind;
    std::string address;
    bool embedded;
  } cases[] = {
      {"/order?u=http%3A%2F%2Fexample.org%2Fnew.html&t=0123abcd", OrderKind::kOrder, "http://example.org/new.html", false},
      {"/order?u=http%3A%2F%2Fexample.org%2Fad.html&t=0123abcd&frame=1", OrderKind::kOrder, "http://example.org/ad.html", true},
      {"/order?u=http%3A%2F%2Fexample.org%2Fs&t=0123abcd&form=1&q=a+b&lang=ru", OrderKind::kOrder, "http://example.org/s?q=a+b&lang=ru",
       false},
      {"/order?u=http://example.org/s%3Fold&t=0123abcd&form=1&q=", OrderKind::kOrder, "http://example.org/s?q=", false},
      {"/order?u=http%3A%2F%2Fexample.org%2Fwaiting.html&t=0123abcd", OrderKind::kWaiting, "http://example.org/waiting.html", false},
      {"/order?u=http%3A%2F%2Fexample.org%2Fdir%2Fpage.html&t=0123abcd", OrderKind::kFromLibrary, "http://example.org/dir/page.html",
       false},
  };
  for (const auto& c : cases) {
    const PageResponse response = ServePage(PageRequest{"GET", c.target, std::string(kHost), own, std::nullopt}, context);
    EXPECT_EQ(response.order.kind, c.kind) << c.target;
    EXPECT_EQ(response.order.address, c.address) << c.target;
    EXPECT_EQ(response.order.embedded, c.embedded) << c.target;
  }
  // The same library order with a matching Origin added is answered with 303 to entry 1's main
  // file.
  const PageResponse from_library =
      ServePage(PageRequest{"GET", cases[5].target, std::string(kHost), own, "http://127.0.0.1:8088"}, context);
  EXPECT_EQ(from_library.status, 303);
  EXPECT_EQ(HeaderOf(from_library, "Location"), "/0123abcd/library/1/page.html");
  // A request with neither Referer nor Origin is still accepted as an order.
  EXPECT_EQ(Get(cases[0].target).order.kind, OrderKind::kOrder) << "a browser that sends no Referer";
}

// No other web page open in the browser may make the program send a letter.
TEST_F(PageServerTest, AnOrderWithoutTheTokenOrFromAnotherSiteIsRefused) {
  // All these get 403 and kRefused: a missing or wrong token, t given before u, POST and HEAD (403
  // here, not 405), a foreign Referer, a Referer whose port only begins with 8088, a foreign or
  // "null" Origin, a wrong or missing Host, a javascript: address, CR LF inside the address, and a
  // 0xFF byte, which is never valid UTF-8.
  const std::string good = "/order?u=http%3A%2F%2Fexample.org%2Fnew.html&t=0123abcd";
  const std::string own = "http://127.0.0.1:8088/0123abcd/library/";
  const struct {
    std::string method, target;
    std::optional<std::string> host, referer, origin;
  } cases[] = {
      {"GET", "/order?u=http%3A%2F%2Fexample.org%2Fnew.html", std::string(kHost), own, std::nullopt},
      {"GET", "/order?u=http%3A%2F%2Fexample.org%2Fnew.html&t=0123abce", std::string(kHost), own, std::nullopt},
      {"GET", "/order?t=0123abcd&u=http%3A%2F%2Fexample.org%2Fnew.html", std::string(kHost), own, std::nullopt},
      {"POST", good, std::string(kHost), own, std::nullopt},
      {"HEAD", good, std::string(kHost), own, std::nullopt},
      {"GET", good, std::string(kHost), "http://evil.example/page.html", std::nullopt},
      {"GET", good, std::string(kHost), "http://127.0.0.1:80881/", std::nullopt},
      {"GET", good, std::string(kHost), std::nullopt, "http://evil.example"},
      {"GET", good, std::string(kHost), std::nullopt, "null"},
      {"GET", good, "evil.example", own, std::nullopt},
      {"GET", good, std::nullopt, own, std::nullopt},
      {"GET", "/order?u=javascript%3Aalert(1)&t=0123abcd", std::string(kHost), own, std::nullopt},
      {"GET", "/order?u=http%3A%2F%2Fa%2F%0D%0Asend%20x&t=0123abcd", std::string(kHost), own, std::nullopt},
      {"GET", "/order?u=http%3A%2F%2Fa%2F%FF&t=0123abcd", std::string(kHost), own, std::nullopt},
  };
  for (const auto& c : cases) {
    const PageResponse response = ServePage(PageRequest{c.method, c.target, c.host, c.referer, c.origin}, context);
    EXPECT_EQ(response.status, 403) << c.method << " " << c.target;
    EXPECT_EQ(response.order.kind, OrderKind::kRefused) << c.method << " " << c.target;
  }
}

// Header names match case-insensitively, values lose their surrounding spaces, and other headers
// are ignored. A bare LF inside the request line rejects the whole request, and a duplicate Host
// leaves host empty.
TEST_F(PageServerTest, TheListenersBytesAndTheAnswersBytes) {
  const std::optional<PageRequest> request =
      ReadPageRequest("GET /order?u=x HTTP/1.1\r\nhost: 127.0.0.1:8088\r\nReferer:  http://127.0.0.1:8088/t/ \r\nUser-Agent: b\r\n\r\n");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->method, "GET");
  EXPECT_EQ(request->target, "/order?u=x");
  EXPECT_EQ(request->host, "127.0.0.1:8088");
  EXPECT_EQ(request->referer, "http://127.0.0.1:8088/t/");
  EXPECT_EQ(request->origin, std::nullopt);
  EXPECT_FALSE(ReadPageRequest("GET /a\nb HTTP/1.1\r\n\r\n"));
  EXPECT_EQ(ReadPageRequest("GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n")->host, std::nullopt) << "which of two would be meant?";

  // HTTP/1.0 with the reason phrase. Content-Type is left out when empty, Content-Length counts
  // body bytes (8 for "<p>x</p>"), and Connection: close is always added.
  PageResponse response{303, "", "", {{"Location", "/t/library/1/a.html"}}};
  EXPECT_EQ(FormatPageResponse(response),
            "HTTP/1.0 303 See Other\r\nLocation: /t/library/1/a.html\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  response = {404, "text/html; charset=utf-8", "<p>x</p>"};
  EXPECT_EQ(FormatPageResponse(response),
            "HTTP/1.0 404 Not Found\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: 8\r\nConnection: close\r\n\r\n<p>x</p>");

  // The string is built with length 4 so the leading zero byte counts; each byte becomes two
  // lowercase hex digits.
  EXPECT_EQ(MakePageToken(std::string("\x00\x9f\xff\x10", 4)), "009fff10");
  // The space and # are percent-encoded while the slash between "images" and the file name is
  // kept.
  EXPECT_EQ(LibraryFileAddress(kHost, "tok", 7, "images/a b#1.png"), "http://127.0.0.1:8088/tok/library/7/images/a%20b%231.png");
  EXPECT_EQ(LibraryIndexAddress(kHost, "tok"), "http://127.0.0.1:8088/tok/library/");
}

}  // namespace
}  // namespace qp
