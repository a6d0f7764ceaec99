// Received pages as the page server gives them to the browser: every link that leads off the
// page made an order of that address by mail, resolved against the page's own address.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace qp {

// The browser may run no script of a stored page and load nothing from outside the page
// server: a received page cannot act in the browser, nor tell anyone that it is being read.
inline constexpr std::string_view kServedPagePolicy =
    "default-src 'self'; img-src 'self' data:; style-src 'self' 'unsafe-inline'; script-src 'none'; object-src 'none'; "
    "base-uri 'none'; form-action 'self'; frame-ancestors 'self'";

// The order path and its parameters: the address, the run's token, and the marks of an order
// a frame asks for as the page is shown (never sent by itself) and of a form's fields.
inline constexpr std::string_view kOrderPath = "/order";
inline constexpr std::string_view kOrderFrameMark = "frame=1";
inline constexpr std::string_view kOrderFormMark = "form=1";

// ref resolved against base as RFC 3986 (5.2) says, dot segments removed. A base without a
// scheme ("www.example.org/a", as a request may be typed) is taken as an http address; a ref
// with a scheme of its own is only cleaned of dot segments.
std::string ResolveUrl(std::string_view base, std::string_view ref);

// "/order?u=<address>&t=<token>", the address %-escaped whole.
std::string OrderLink(std::string_view address, std::string_view token);

// Text made safe inside an HTML element or a double-quoted attribute.
std::string EscapeHtml(std::string_view text);
// Character references (&amp; &#38; &#x26; and the common named ones) turned into UTF-8, as a
// browser reads an attribute value; an unknown or unfinished one stays as written.
std::string DecodeHtmlEntities(std::string_view text);

// The page as served: links of a and area, GET forms' actions, frames and iframes pointed at
// the order path; images that did not come with the page (page_files: names relative to the
// page's folder, "/" between parts) shown as a link ordering them; a <base> read and dropped.
// javascript:, mailto:, data: and other schemes than http, https and ftp, links within the page
// ("#top") and POST forms stay as written. Linear in the page's size, whatever its markup.
std::string RewritePageLinks(std::string_view html, std::string_view page_address, std::string_view token,
                             const std::set<std::string>& page_files);

// A plain-text reply as a page: the text escaped, in its lines, its web and FTP addresses
// (and "www." ones) made order links.
std::string PlainTextPage(std::string_view text, std::string_view title, std::string_view token);

}  // namespace qp
