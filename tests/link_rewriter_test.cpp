// Received pages as served: addresses resolved, links made orders, plain text made a page.
#include "organize/link_rewriter.h"

#include <gtest/gtest.h>

#include <string>

namespace qp {
namespace {

// RFC 3986's own examples (5.4.1 and 5.4.2) over its base, and addresses as requests are typed.
TEST(LinkRewriter, ResolvesReferencesAsTheStandardsExamplesDo) {
  // Beyond the standard's cases, the last four show three rules. A base without a path gets "/"
  // before a relative name. A base without a scheme is taken as http. A query on a host-only base
  // gets no slash.
  const struct {
    std::string_view base, ref, resolved;
  } cases[] = {
      {"http://a/b/c/d;p?q", "g:h", "g:h"},
      {"http://a/b/c/d;p?q", "g", "http://a/b/c/g"},
      {"http://a/b/c/d;p?q", "./g", "http://a/b/c/g"},
      {"http://a/b/c/d;p?q", "g/", "http://a/b/c/g/"},
      {"http://a/b/c/d;p?q", "/g", "http://a/g"},
      {"http://a/b/c/d;p?q", "//g", "http://g"},
      {"http://a/b/c/d;p?q", "?y", "http://a/b/c/d;p?y"},
      {"http://a/b/c/d;p?q", "g?y", "http://a/b/c/g?y"},
      {"http://a/b/c/d;p?q", "#s", "http://a/b/c/d;p?q#s"},
      {"http://a/b/c/d;p?q", "g?y#s", "http://a/b/c/g?y#s"},
      {"http://a/b/c/d;p?q", ";x", "http://a/b/c/;x"},
      {"http://a/b/c/d;p?q", "", "http://a/b/c/d;p?q"},
      {"http://a/b/c/d;p?q", ".", "http://a/b/c/"},
      {"http://a/b/c/d;p?q", "..", "http://a/b/"},
      {"http://a/b/c/d;p?q", "../g", "http://a/b/g"},
      {"http://a/b/c/d;p?q", "../..", "http://a/"},
      {"http://a/b/c/d;p?q", "../../g", "http://a/g"},
      {"http://a/b/c/d;p?q", "../../../g", "http://a/g"},
      {"http://a/b/c/d;p?q", "../../../../g", "http://a/g"},
      {"http://a/b/c/d;p?q", "/./g", "http://a/g"},
      {"http://a/b/c/d;p?q", "/../g", "http://a/g"},
      {"http://a/b/c/d;p?q", "g.", "http://a/b/c/g."},
      {"http://a/b/c/d;p?q", ".g", "http://a/b/c/.g"},
      {"http://a/b/c/d;p?q", "g..", "http://a/b/c/g.."},
      {"http://a/b/c/d;p?q", "..g", "http://a/b/c/..g"},
      {"http://a/b/c/d;p?q", "./../g", "http://a/b/g"},
      {"http://a/b/c/d;p?q", "./g/.", "http://a/b/c/g/"},
      {"http://a/b/c/d;p?q", "g/./h", "http://a/b/c/g/h"},
      {"http://a/b/c/d;p?q", "g/../h", "http://a/b/c/h"},
      {"http://a/b/c/d;p?q", "g;x=1/./y", "http://a/b/c/g;x=1/y"},
      {"http://a/b/c/d;p?q", "g;x=1/../y", "http://a/b/c/y"},
      {"http://a/b/c/d;p?q", "g?y/./x", "http://a/b/c/g?y/./x"},
      {"http://a/b/c/d;p?q", "g#s/../x", "http://a/b/c/g#s/../x"},
      {"http://a/b/c/d;p?q", "http:g", "http:g"},
      {"http://example.org", "a.html", "http://example.org/a.html"},
      {"www.example.org/news/today.html", "../sport/", "http://www.example.org/sport/"},
      {"example.org", "?page=2", "http://example.org?page=2"},
      {"ftp://ftp.example.org/pub/", "README", "ftp://ftp.example.org/pub/README"},
  };
  // Each failure prints the base and reference that produced it.
  for (const auto& c : cases) EXPECT_EQ(ResolveUrl(c.base, c.ref), c.resolved) << c.base << " + " << c.ref;
}

TEST(LinkRewriter, CharacterReferencesReadAsABrowserReadsThem) {
  // written is text as it stands in markup, and read is what DecodeHtmlEntities makes of it.
  const struct {
    std::string_view written, read;
  } cases[] = {
      {"a?x=1&amp;y=2", "a?x=1&y=2"},
      {"&#38;&#x26;&#X26;", "&&&"},
      {"&lt;&gt;&quot;&apos;", "<>\"'"},
      {"&nbsp;", "\u00A0"},
      {"&#1087;&#x0440;", "пр"},
      {"a?x=1&amp", "a?x=1&"},
      {"a?copy=1&ampx=2", "a?copy=1&ampx=2"},
      {"&unknown; & &# &#x;", "&unknown; & &# &#x;"},
      {"&#0;&#xD800;&#99999999999;", "\uFFFD\uFFFD\uFFFD"},
      {"a?t=1&lt=2", "a?t=1&lt=2"},
  };
  // Without its semicolon, a named reference decodes only at the end of the text ("&amp"). Before
  // a letter or "=", as in "&ampx" and "&lt=", it stays as written. Unknown names and empty
  // numeric forms stay too. Zero, surrogate and out-of-range code points become U+FFFD.
  for (const auto& c : cases) EXPECT_EQ(DecodeHtmlEntities(c.written), c.read) << c.written;
  // The apostrophe is escaped as the numeric &#39;, and the other four special characters take
  // their named forms.
  EXPECT_EQ(EscapeHtml("<a href=\"x\">'&'</a>"), "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
}

// An order link as it stands in a served attribute.
std::string Order(std::string_view escaped_address) { return "/order?u=" + std::string(escaped_address) + "&amp;t=tok"; }

// Real-world forms of markup on a page fetched from http://example.org/dir/page.html that
// brought "a.png" and "img/b c.gif" along.
TEST(LinkRewriter, LinksLeadingOffThePageBecomeOrdersOfTheirAddress) {
  // The page's folder, percent-escaped as it appears in the u parameter.
  const std::string page = "http%3A%2F%2Fexample.org%2Fdir%2F";
  // Each attribute value has its references decoded and is resolved against the page or a base
  // element. The result is percent-escaped whole into u, so "&amp;b=%20" ends up as
  // "%26b%3D%2520".
  const struct {
    std::string_view html;
    std::string served;
  } cases[] = {
      {R"(<a href="next.html">n</a>)", "<a href=\"" + Order(page + "next.html") + "\">n</a>"},
      {"<A HREF='../up.html' class=x>", "<A HREF=\"" + Order("http%3A%2F%2Fexample.org%2Fup.html") + "\" class=x>"},
      {"<a href=/top.html>t</a>", "<a href=\"" + Order("http%3A%2F%2Fexample.org%2Ftop.html") + "\">t</a>"},
      {"<a title='a > b' href = \"q?a=1&amp;b=%20\">", "<a title='a > b' href=\"" + Order(page + "q%3Fa%3D1%26b%3D%2520") + "\">"},
      {"<a href=\" \n//other.example/x\t\">", "<a href=\"" + Order("http%3A%2F%2Fother.example%2Fx") + "\">"},
      {"<area shape=rect href=https://s.example/>", "<area shape=rect href=\"" + Order("https%3A%2F%2Fs.example%2F") + "\">"},
      {"<a href=\"x\" href=\"javascript:alert(1)\">", "<a href=\"" + Order(page + "x") + "\" href=\"javascript:alert(1)\">"},
      {"<iframe src=\"ad.html\"></iframe>", "<iframe src=\"" + Order(page + "ad.html") + "&amp;frame=1\"></iframe>"},
      {"<frame src=menu.html>", "<frame src=\"" + Order(page + "menu.html") + "&amp;frame=1\">"},
      {"<img src=\"http://cdn.example/logo.png\" alt=\"Logo\">",
       "<a href=\"" + Order("http%3A%2F%2Fcdn.example%2Flogo.png") + "\" title=\"http://cdn.example/logo.png\">[Logo]</a>"},
      {"<img src=missing.gif>", "<a href=\"" + Order(page + "missing.gif") +
                                    "\" title=\"http://example.org/dir/missing.gif\">[http://example.org/dir/missing.gif]</a>"},
      {"<base href=\"http://mirror.example/m/\"><a href=\"x\">", "<a href=\"" + Order("http%3A%2F%2Fmirror.example%2Fm%2Fx") + "\">"},
      {"<form action=\"/search?old=1\"><input name=q></form>",
       "<form action=\"/order\"><input type=\"hidden\" name=\"u\" value=\"http://example.org/search\"><input type=\"hidden\" name=\"t\" "
       "value=\"tok\"><input type=\"hidden\" name=\"form\" value=\"1\"><input name=q></form>"},
      {"<FORM method=GET>",
       "<FORM action=\"/order\" method=GET><input type=\"hidden\" name=\"u\" value=\"http://example.org/dir/page.html\">"
       "<input type=\"hidden\" name=\"t\" value=\"tok\"><input type=\"hidden\" name=\"form\" value=\"1\">"},
  };
  // Unquoted values come back in double quotes, and only the first href of a tag is rewritten.
  // Frames add frame=1. An image not brought along becomes a bracketed link showing its alt or its
  // address. The base element itself is dropped. A get form is sent to /order with hidden fields
  // holding its address without the query, the token and form=1.
  for (const auto& c : cases)
    EXPECT_EQ(RewritePageLinks(c.html, "http://example.org/dir/page.html", "tok", {"a.png", "img/b c.gif"}), c.served) << c.html;
}

TEST(LinkRewriter, WhatLeadsNowhereToOrderStaysAsWritten) {
  // Markup that must come back from RewritePageLinks unchanged.
  const std::string_view cases[] = {
      "<a href=\"javascript:go()\">",
      "<a href='JavaScript:go()'>",
      "<a href=mailto:me@example.org>",
      "<a href=\"data:text/html,hi\">",
      "<a href=\"#top\">",
      "<a href=\"news:comp.lang\">",
      "<a name=anchor>",
      "<a href=\"\">",
      "<img src=\"a.png\"><img src='img/b%20c.gif'><img src=./a.png?v=2><img src=\"data:image/gif;base64,R0lG\">",
      "<a href=\"img/b%20c.gif\">picture</a>",
      "<form method=post action=\"/login\"><input name=p></form>",
      "<form action=\"mailto:me@example.org\">",
      "<!-- <a href=\"x.html\"> --><p>text</p>",
      "<script>document.write('<a href=\"x.html\">')</script>",
      "<style>a[href=\"x\"]{}</style><title><a href=y></title>",
      "<textarea><img src=x></textarea>",
      "<a href=\"x.html\"",
      "<a href=\"x.html>never closed",
      "a < b and <3 <!DOCTYPE html> </a href=\"x\"> <?xml?>",
  };
  // Non-navigating schemes, fragments and empty hrefs stay, as do images that came along under any
  // spelling of their name (escaped, "./", with a query) and links to them. So do post forms,
  // mailto actions, text inside comments, script, style, title or textarea, and tags never closed.
  for (std::string_view html : cases) EXPECT_EQ(RewritePageLinks(html, "http://example.org/", "tok", {"a.png", "img/b c.gif"}), html);
}

// Pages of any size and any markup are read once: a repeated scan of what follows each "<"
// or each quote would not finish within the test's time on these.
TEST(LinkRewriter, HugePagesOfBrokenMarkupAreReadInOnePass) {
  // Each input is sized from n. Work that grows with the square of n would not finish in time.
  const std::size_t n = 200'000;
  std::string links;
  for (std::size_t i = 0; i < n / 10; ++i) links += "<a href=x>";
  const std::string served = RewritePageLinks(links, "http://e.org/", "t", {});
  // Each "<a href=x>" becomes one link of fixed length, so the output length is the count times
  // that length.
  EXPECT_EQ(served.size(), n / 10 * std::string("<a href=\"/order?u=http%3A%2F%2Fe.org%2Fx&amp;t=t\">").size());
  // Runs of "<", spaces, quotes, dashes, "<" and "/" after script, and "=" must all come back as
  // they are.
  for (const std::string& broken :
       {std::string(n, '<'), "<a " + std::string(5 * n, ' '), "<a" + std::string(n, '\''), std::string("<!--") + std::string(n, '-'),
        "<script>" + std::string(n, '<') + std::string(n, '/'), "<a b" + std::string(n, '=')}) {
    EXPECT_EQ(RewritePageLinks(broken, "http://e.org/", "t", {}), broken);
  }
  std::string dots = "http://e.org/";
  for (std::size_t i = 0; i < n; ++i) dots += "a/../";
  // The n "a/../" steps cancel each other, so only "b" remains under the host.
  EXPECT_EQ(ResolveUrl(dots, "b"), "http://e.org/b");
}

TEST(LinkRewriter, PlainTextIsAPageWithItsAddressesLinked) {
  // body is what must stand inside the pre element of the page that is served.
  const struct {
    std::string_view text, body;
  } cases[] = {
      {"See http://example.org/a?b=1&c=2.",
       "See <a href=\"/order?u=http%3A%2F%2Fexample.org%2Fa%3Fb%3D1%26c%3D2&amp;t=tok\">"
       "http://example.org/a?b=1&amp;c=2</a>."},
      {"(www.example.org) <script>x</script>",
       "(<a href=\"/order?u=http%3A%2F%2Fwww.example.org&amp;t=tok\">www.example.org</a>) "
       "&lt;script&gt;x&lt;/script&gt;"},
      {"FTP://f.example/p\r\nhttps://", "<a href=\"/order?u=FTP%3A%2F%2Ff.example%2Fp&amp;t=tok\">FTP://f.example/p</a>\r\nhttps://"},
      {"xhttp://no.example shttp", "xhttp://no.example shttp"},
      {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},
  };
  for (const auto& c : cases) {
    // The title is escaped as well, and the page declares UTF-8.
    EXPECT_EQ(PlainTextPage(c.text, "<t>", "tok"),
              "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>&lt;t&gt;</title></head>\n<body><pre>" + std::string(c.body) +
                  "</pre></body></html>\n")
        << c.text;
  }
}

}  // namespace
}  // namespace qp
