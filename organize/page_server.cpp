// The loopback page server's answers: library files, its index page and the order path.
#include "organize/page_server.h"

#include <algorithm>

#include "base/integer_text.h"
#include "base/text_codec.h"
#include "capture/proxy_request.h"
#include "delivery/hand_over.h"
#include "delivery/mail_fields.h"
#include "organize/link_rewriter.h"

namespace qp {
namespace {

// The segment after the token in every library address. ServePage strips "/<token>/library/" and
// hands the rest to ServeLibrary.
constexpr std::string_view kLibraryPath = "/library/";

// Compares the whole token whatever the first difference, so its time tells nothing.
bool SameToken(std::string_view a, std::string_view b) {
  // Strings of different lengths never match, and neither does an empty token, so an empty token
  // can never match an empty "t=" parameter.
  if (a.size() != b.size() || a.empty()) return false;
  unsigned char differ = 0;
  for (std::size_t i = 0; i < a.size(); ++i) differ |= static_cast<unsigned char>(a[i] ^ b[i]);
  return differ == 0;
}

// With token "ab12", folder 3 and file "page.html", the result starts "/ab12/library/3/". The file
// name goes through PercentEncode with "/" as its second argument, and ServeLibrary reverses it
// with PercentDecode.
std::string LibraryPath(std::string_view token, int folder, std::string_view file) {
  return "/" + std::string(token) + std::string(kLibraryPath) + std::to_string(folder) + "/" + PercentEncode(file, "/");
}

// The same text serves as the page's title and its message. The order field stays kNone.
PageResponse Status(int status, std::string_view text) {
  PageResponse response;
  response.status = status;
  response.content_type = "text/html; charset=utf-8";
  response.body = MessagePage(text, text);
  return response;
}

// A 303, so the browser follows it with a GET. The content type stays empty, so FormatPageResponse
// writes no Content-Type, and the body is empty.
PageResponse Redirect(std::string location) {
  PageResponse response;
  response.status = 303;
  response.headers.emplace_back("Location", std::move(location));
  return response;
}

// The form-coded value of a query parameter: "+" a space, "%xx" a byte.
std::string FormDecode(std::string_view value) {
  // "+" is replaced before decoding, so an escaped "%2B" stays a literal "+" and does not become a
  // space.
  std::string plus(value);
  std::replace(plus.begin(), plus.end(), '+', ' ');
  return PercentDecode(plus);
}

// Only the program's own pages may lead to an order: another site's page in the same browser
// would otherwise make the program send letters.
bool FromOwnPages(const PageRequest& request, const PageServerContext& context) {
  const std::string own = "http://" + context.host;
  if (!request.host || !EqualsIgnoreCase(*request.host, context.host)) return false;
  if (request.origin && !EqualsIgnoreCase(*request.origin, own)) return false;
  return !request.referer || EqualsIgnoreCase(request.referer->substr(0, own.size() + 1), own + "/");
}

// The address a link or a form of a served page orders: "u=<address>&t=<token>", then the
// frame mark, or the form mark and the form's fields, which take the place of its query.
std::optional<OrderDecision> OrderOf(std::string_view query, std::string_view token) {
  // Splits on "&". When find returns npos, min turns it into size and start moves past the end,
  // which stops the loop. A trailing "&" yields an empty last parameter, and an empty query yields
  // one empty parameter.
  std::vector<std::string_view> parameters;
  for (std::size_t start = 0; start <= query.size();) {
    const std::size_t end = std::min(query.find('&', start), query.size());
    parameters.push_back(query.substr(start, end - start));
    start = end + 1;
  }
  // The order is fixed: "u=" must come first and "t=" second. Any other arrangement is refused.
  if (parameters.size() < 2 || !parameters[0].starts_with("u=") || !parameters[1].starts_with("t=")) return std::nullopt;
  if (!SameToken(parameters[1].substr(2), token)) return std::nullopt;
  OrderDecision order{OrderKind::kOrder, FormDecode(parameters[0].substr(2))};
  if (parameters.size() > 2 && parameters[2] == kOrderFrameMark) order.embedded = true;
  if (parameters.size() > 2 && parameters[2] == kOrderFormMark) {
    const std::size_t fields = parameters[2].data() + parameters[2].size() - query.data();
    order.address.resize(std::min(order.address.find_first_of("?#"), order.address.size()));
    order.address.append("?").append(query.substr(std::min(fields + 1, query.size())));
  }
  // One line of text of an address the gateways fetch; nothing else may reach a letter.
  const bool one_line =
      std::none_of(order.address.begin(), order.address.end(), [](char c) { return static_cast<unsigned char>(c) < ' '; });
  // A byte below space (CR, LF, tab) anywhere refuses the address. So does an address that
  // SanitizeUtf8 would change, or one whose scheme, compared upper-cased, is not HTTP, HTTPS or
  // FTP.
  const std::size_t colon = order.address.find(':');
  const std::string scheme = colon == std::string::npos ? "" : AsciiUpper(order.address.substr(0, colon));
  if (!one_line || SanitizeUtf8(order.address) != order.address || (scheme != "HTTP" && scheme != "HTTPS" && scheme != "FTP")) {
    return std::nullopt;
  }
  return order;
}

// A non-GET request, or one not from our own pages, gets 403 with kRefused. Otherwise the last
// entry whose request equals the address exactly gets a 303 to its main file. Failing that, the
// kind becomes kWaiting or stays kOrder, with an HTML type and an empty body for the caller to
// fill.
PageResponse ServeOrder(const PageRequest& request, std::string_view query, const PageServerContext& context) {
  std::optional<OrderDecision> order =
      request.method == "GET" && FromOwnPages(request, context) ? OrderOf(query, context.token) : std::nullopt;
  if (!order) {
    PageResponse refused = Status(403, "Forbidden");
    refused.order.kind = OrderKind::kRefused;
    return refused;
  }
  // The newest document that answers this address.
  for (auto entry = context.entries.rbegin(); entry != context.entries.rend(); ++entry) {
    if (entry->request != order->address) continue;
    PageResponse response = Redirect(LibraryPath(context.token, entry->folder, entry->main_file));
    response.order = {OrderKind::kFromLibrary, order->address};
    return response;
  }
  if (std::find(context.waiting.begin(), context.waiting.end(), order->address) != context.waiting.end()) order->kind = OrderKind::kWaiting;
  PageResponse response;
  response.content_type = "text/html; charset=utf-8";
  response.order = std::move(*order);
  return response;
}

// Rows are written from the last entry back to the first. Every text field, including the href,
// goes through EscapeHtml.
std::string IndexPage(const PageServerContext& context) {
  std::string rows;
  for (auto entry = context.entries.rbegin(); entry != context.entries.rend(); ++entry) {
    rows += "<tr><td>" + EscapeHtml(entry->received) + "</td><td><a href=\"" +
            EscapeHtml(LibraryPath(context.token, entry->folder, entry->main_file)) + "\">" + EscapeHtml(entry->request) + "</a></td><td>" +
            EscapeHtml(entry->service) + "</td><td>" + std::to_string(entry->bytes) + "</td><td>" + EscapeHtml(entry->state) +
            "</td></tr>\n";
  }
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Quillpost</title></head>\n<body><table>\n" + rows +
         "</table></body></html>\n";
}

// The names of the folder's files as the page at `name` refers to them: relative to its own
// subfolder.
std::set<std::string> FilesBeside(const std::vector<std::string>& files, std::string_view name) {
  // For name "sub/page.html" and files "sub/page.html", "sub/img/a.png" and "top.css", the result
  // is {"img/a.png"}. The page itself and files outside "sub/" are left out. A name without a
  // slash keeps every other file as named.
  const std::size_t slash = name.rfind('/');
  const std::string_view folder = name.substr(0, slash == std::string_view::npos ? 0 : slash + 1);
  std::set<std::string> beside;
  for (const std::string& file : files) {
    if (file.starts_with(folder) && file != name) beside.insert(file.substr(folder.size()));
  }
  return beside;
}

// A missing read_file, or one giving nullopt, yields 404. HTML is rewritten with entry.request as
// the page's address, so its relative links resolve against the address it was ordered from. Plain
// text is wrapped into an HTML page, hence the changed content type. Any other type is sent byte
// for byte. Without list_files, no images count as local.
PageResponse ServeFile(const LibraryEntry& entry, const std::string& name, const PageServerContext& context) {
  const std::optional<std::string> bytes = context.read_file ? context.read_file(entry.folder, name) : std::nullopt;
  if (!bytes) return Status(404, "Not Found");
  PageResponse response;
  const std::string_view type = ContentTypeOf(name);
  response.content_type = type == "text/plain" ? "text/html; charset=utf-8" : type;
  if (type.starts_with("text/html")) {
    const std::vector<std::string> files = context.list_files ? context.list_files(entry.folder) : std::vector<std::string>();
    response.body = RewritePageLinks(*bytes, entry.request, context.token, FilesBeside(files, name));
  } else if (type == "text/plain") {
    response.body = PlainTextPage(*bytes, entry.request, context.token);
  } else {
    response.body = *bytes;
  }
  return response;
}

// "N/<file>" of the library path, %-escaped as the browser sends it.
PageResponse ServeLibrary(std::string_view rest, const PageServerContext& context) {
  // An empty rest ("/<token>/library/") gets the index page.
  if (rest.empty()) return {200, "text/html; charset=utf-8", IndexPage(context)};
  const std::size_t slash = rest.find('/');
  int folder = 0;
  // The folder number comes before the first slash. "3" with no slash gets 404, while "3/"
  // redirects to that folder's main file.
  if (slash == std::string_view::npos || !ParseInteger(rest.substr(0, slash), folder)) return Status(404, "Not Found");
  const auto entry =
      std::find_if(context.entries.begin(), context.entries.end(), [&](const LibraryEntry& e) { return e.folder == folder; });
  if (entry == context.entries.end()) return Status(404, "Not Found");
  // Decoding happens only after the split, so a "%2F" inside the name becomes a slash of the name.
  // It is then held to SafeRelativePath below.
  const std::string name = PercentDecode(rest.substr(slash + 1));
  if (name.empty()) return Redirect(LibraryPath(context.token, folder, entry->main_file));
  // Only the folder's own files: no "..", no other folder, no name the library would not keep.
  if (SafeRelativePath(name) != name) return Status(404, "Not Found");
  return ServeFile(*entry, name, context);
}

}  // namespace

namespace {

struct ContentType {
  std::string_view extension, type;
};
// The extension is compared case-insensitively, and the first match wins. "txt" maps to a bare
// "text/plain", which is the exact value ServeFile tests for.
constexpr ContentType kContentTypes[] = {
    {"html", "text/html; charset=utf-8"},
    {"htm", "text/html; charset=utf-8"},
    {"txt", "text/plain"},
    {"css", "text/css"},
    {"png", "image/png"},
    {"gif", "image/gif"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"bmp", "image/bmp"},
    {"ico", "image/x-icon"},
    {"webp", "image/webp"},
    {"svg", "image/svg+xml"},
    {"pdf", "application/pdf"},
};

}  // namespace

// The extension is what follows the last dot, provided no slash follows it. So "a.d/file" has none
// and gets "application/octet-stream", while "Page.HTM" gets HTML.
std::string_view ContentTypeOf(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && name.find('/', dot) == std::string_view::npos) {
    for (const ContentType& c : kContentTypes) {
      if (EqualsIgnoreCase(name.substr(dot + 1), c.extension)) return c.type;
    }
  }
  return "application/octet-stream";
}

// Host, Referer and Origin are nullopt when the request does not send them.
std::optional<PageRequest> ReadPageRequest(std::string_view bytes) {
  std::optional<HttpRequestLine> line = ParseRequestLine(bytes);
  if (!line) return std::nullopt;
  return PageRequest{std::move(line->method), std::move(line->target), RequestHeader(bytes, "Host"), RequestHeader(bytes, "Referer"),
                     RequestHeader(bytes, "Origin")};
}

// Each byte becomes two digits, high nibble first; byte 0xA5 gives "a5". The token is twice as
// long as its input. Empty input gives an empty token, which ServePage and SameToken never accept.
std::string MakePageToken(std::string_view random_bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (char c : random_bytes) token += {kHex[static_cast<unsigned char>(c) >> 4], kHex[c & 15]};
  return token;
}

std::string LibraryIndexAddress(std::string_view host, std::string_view token) {
  return "http://" + std::string(host) + "/" + std::string(token) + std::string(kLibraryPath);
}

std::string LibraryFileAddress(std::string_view host, std::string_view token, int folder, std::string_view file) {
  return "http://" + std::string(host) + LibraryPath(token, folder, file);
}

// The target splits at its first "?". The order path carries the token in its query, so it is
// tested before the library prefix. For library paths, a wrong or empty token or a foreign Host
// gets 404, and a method other than GET gets 405 with Allow. The headers below are added to every
// response, refusals and redirects included.
PageResponse ServePage(const PageRequest& request, const PageServerContext& context) {
  const std::string_view target = request.target;
  const std::size_t question = target.find('?');
  const std::string_view path = target.substr(0, question);
  const std::string_view query = question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
  PageResponse response;
  if (path == kOrderPath) {
    response = ServeOrder(request, query, context);
  } else {
    const std::string prefix = "/" + context.token + std::string(kLibraryPath);
    if (context.token.empty() || !SameToken(path.substr(0, prefix.size()), prefix) || !request.host ||
        !EqualsIgnoreCase(*request.host, context.host)) {
      response = Status(404, "Not Found");
    } else if (request.method != "GET") {
      response = Status(405, "Method Not Allowed");
      response.headers.emplace_back("Allow", "GET");
    } else {
      response = ServeLibrary(path.substr(prefix.size()), context);
    }
  }
  // A received page may run nothing, be read as nothing but what it is, and tell no other
  // site the address it was read at.
  response.headers.emplace_back("Content-Security-Policy", std::string(kServedPagePolicy));
  response.headers.emplace_back("X-Content-Type-Options", "nosniff");
  response.headers.emplace_back("Referrer-Policy", "same-origin");
  response.headers.emplace_back("Cache-Control", "no-store");
  return response;
}

// Status codes outside the small table are reported as "OK". Content-Length is always written, 0
// for a redirect, and the connection is closed after one response.
std::string FormatPageResponse(const PageResponse& response) {
  std::string_view reason = "OK";
  for (const auto& [status, text] :
       {std::pair<int, std::string_view>{303, "See Other"}, {403, "Forbidden"}, {404, "Not Found"}, {405, "Method Not Allowed"}}) {
    if (status == response.status) reason = text;
  }
  std::string out = "HTTP/1.0 " + std::to_string(response.status) + " " + std::string(reason) + "\r\n";
  if (!response.content_type.empty()) out += "Content-Type: " + response.content_type + "\r\n";
  for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
  return out + "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n" + response.body;
}

// Title and text are both escaped, so any message text is shown as written.
std::string MessagePage(std::string_view title, std::string_view text) {
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + EscapeHtml(title) + "</title></head>\n<body><p>" +
         EscapeHtml(text) + "</p></body></html>\n";
}

}  // namespace qp
