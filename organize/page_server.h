// The library read in the user's own browser: what the loopback page server answers to each
// request, and which order a click on a served link asks the program for.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "organize/library.h"

namespace qp {

// A browser's request to the page server, from the bytes a listener read.
struct PageRequest {
  std::string method, target;                        // "GET", "/<token>/library/3/page.html"
  std::optional<std::string> host, referer, origin;  // header fields, when sent
};
// nullopt for bytes that are no request (ParseRequestLine refuses them).
std::optional<PageRequest> ReadPageRequest(std::string_view bytes);

// The secret of this run in every address served: the caller's random bytes (16 or more) as
// lower-case hexadecimal.
std::string MakePageToken(std::string_view random_bytes);

// The addresses the program opens in the browser, on the listener's host ("127.0.0.1:8088").
std::string LibraryIndexAddress(std::string_view host, std::string_view token);
std::string LibraryFileAddress(std::string_view host, std::string_view token, int folder, std::string_view file);

// What the page server knows: the run's token, its own host as the browser names it, the
// library's index, the addresses ordered and not answered yet, and its files.
struct PageServerContext {
  std::string token;
  std::string host;
  std::vector<LibraryEntry> entries;
  std::vector<std::string> waiting;
  // The bytes of a file of "library\N\" (a name SafeRelativePath keeps as it is), nullopt when
  // it cannot be read; and the names of every file of that folder, "/" between parts.
  std::function<std::optional<std::string>(int folder, const std::string& name)> read_file;
  std::function<std::vector<std::string>(int folder)> list_files;
};

// What a request to the order path asks the program to do. kRefused: nothing (a request
// without the token, another method, another site's page behind it); kFromLibrary: the address
// is in the library, the answer sends the browser there; kWaiting: ordered already, no answer
// yet; kOrder: order it (embedded: a frame asked as its page was shown, so it is offered, never
// sent by itself).
enum class OrderKind { kNone, kRefused, kFromLibrary, kWaiting, kOrder };
struct OrderDecision {
  OrderKind kind = OrderKind::kNone;
  std::string address;
  bool embedded = false;
};

struct PageResponse {
  int status = 200;
  std::string content_type;  // empty for an answer without a body
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // besides Content-Type and Content-Length
  OrderDecision order;                                       // kWaiting and kOrder: the caller writes the order page into body
};

PageResponse ServePage(const PageRequest& request, const PageServerContext& context);

// The response as the listener sends it: HTTP/1.0, its length, the connection closed after it.
std::string FormatPageResponse(const PageResponse& response);

// A page of one message, for the order page and the refusals.
std::string MessagePage(std::string_view title, std::string_view text);

}  // namespace qp
