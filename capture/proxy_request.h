// The local proxy's reading of a browser request and its one-line answer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qp {

class TextCodec;

// The address of a request line "GET <address> HTTP/1.x" (the first line, ended by CR LF),
// or of "CONNECT <host>:<port> HTTP/1.x", the way a browser asks for an https page: the
// site's first page, "https://<host>/" (the port named unless it is 443), all the browser
// reveals. Empty for anything else: another method, a space or control character in the
// address, a bare line feed, invalid UTF-8, no line end, a CONNECT to no host name and port.
// Only a browser's page request may fill the request line; nothing another program sends
// may smuggle a command into a letter.
std::string ProxyRequestAddress(std::string_view request);

// The request line "<METHOD> <target> HTTP/1.x" of a request read by a local listener, with
// the same refusals as above for any method (upper-case letters); nullopt when it is not one.
struct HttpRequestLine {
  std::string method;
  std::string target;
};
std::optional<HttpRequestLine> ParseRequestLine(std::string_view request);

// The value of header field `name` (any case) of the request's header lines, its blanks
// trimmed; nullopt when the request does not carry it, or carries it twice (which of two
// would a browser have meant?).
std::optional<std::string> RequestHeader(std::string_view request, std::string_view name);

// The answer text: the message with the address in place of "%s".
std::string ProxyReplyText(std::string_view message, std::string_view address);

// The whole answer to the browser: the text as an HTTP/1.0 reply of plain text in the
// codec's character set (UTF-8 when that set has no name a browser knows). Declared plain
// text that must not be sniffed, so that markup in a crafted address stays text and never
// runs as a page. A refused request gets a refusal status with its text.
std::string ProxyReply(std::string_view utf8_text, bool refused, const TextCodec& codec);

// What one client may send before the connection is read anyway: a request line fits
// many times over, and a client that sends without end cannot exhaust the program.
inline constexpr std::size_t kProxyReadLimit = 16 * 1024;

}  // namespace qp
