// The local proxy's reading of a browser request.
#include "capture/proxy_request.h"

#include <algorithm>
#include <string>

#include "base/text_codec.h"

namespace qp {

namespace {

// Fixed ASCII tests with no locale involved, so bytes at or above 0x80 never qualify.
bool AsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool AsciiAlnum(char c) { return AsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool HexDigit(char c) { return AsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The "host:port" of a CONNECT as the address of the site's first page: of an https page the
// browser tells a proxy nothing more. Empty unless it is a host name, or an IPv6 address in
// brackets, and a port.
std::string TunnelAddress(std::string_view authority) {
  // rfind splits at the last colon, so "[::1]:8443" gives "[::1]" and "8443". An unbracketed IPv6
  // address such as "::1:443" leaves colons in the host, which the name check refuses.
  const std::size_t colon = authority.rfind(':');
  if (colon == std::string_view::npos) return {};
  const std::string_view host = authority.substr(0, colon), port = authority.substr(colon + 1);
  // Five digits at most keeps stoi within int; the range test then refuses 0 and values like
  // 70000.
  if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), AsciiDigit)) return {};
  const int number = std::stoi(std::string(port));
  if (number < 1 || number > 65535) return {};
  const bool bracketed = host.size() > 2 && host.front() == '[' && host.back() == ']';
  const std::string_view name = bracketed ? host.substr(1, host.size() - 2) : host;
  const auto allowed = [bracketed](char c) {
    return bracketed ? HexDigit(c) || c == ':' || c == '.' : AsciiAlnum(c) || c == '-' || c == '.';
  };
  if (name.empty() || !std::all_of(name.begin(), name.end(), allowed)) return {};
  return "https://" + std::string(host) + (number == 443 ? "" : ":" + std::to_string(number)) + "/";
}

}  // namespace

// Accepts only METHOD SP target " HTTP/1.d" before the first CRLF. The method must be upper-case
// letters; the target may hold no space, control or DEL and must be valid UTF-8. A missing CRLF
// yields nullopt.
std::optional<HttpRequestLine> ParseRequestLine(std::string_view request) {
  const std::size_t end = request.find("\r\n");
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view line = request.substr(0, end);
  const std::size_t space = line.find(' ');
  constexpr std::string_view kVersion = " HTTP/1.";
  // The minimum length leaves room for the space, the version text, one target byte and the minor
  // digit: "GET / HTTP/1.1" has space 3 and length 3 + 1 + 8 + 2 = 14.
  if (space == 0 || space == std::string_view::npos || line.size() < space + 1 + kVersion.size() + 2) return std::nullopt;
  for (char c : line.substr(0, space)) {
    if (c < 'A' || c > 'Z') return std::nullopt;
  }
  const char minor = line.back();
  line.remove_suffix(1);
  // The minor digit is dropped before the version test, so "HTTP/1.10" fails because the line then
  // ends in "1.1".
  if (minor < '0' || minor > '9' || !line.ends_with(kVersion)) return std::nullopt;
  const std::string_view target = line.substr(space + 1, line.size() - space - 1 - kVersion.size());
  for (unsigned char c : target) {
    if (c <= ' ' || c == 0x7F) return std::nullopt;
  }
  // SanitizeUtf8 returns valid input unchanged, so any difference means a bad sequence.
  if (SanitizeUtf8(target) != target) return std::nullopt;  // invalid UTF-8
  return HttpRequestLine{std::string(line.substr(0, space)), std::string(target)};
}

// Only GET and CONNECT yield an address. Other methods and malformed lines give "", which
// ProxyMode answers with a refusal.
std::string ProxyRequestAddress(std::string_view request) {
  std::optional<HttpRequestLine> line = ParseRequestLine(request);
  if (!line) return {};
  if (line->method == "CONNECT") return TunnelAddress(line->target);
  return line->method == "GET" ? std::move(line->target) : std::string();
}

// Reads header lines from after the request line up to the blank line or an unfinished line. Names
// match regardless of case, and values lose surrounding spaces and tabs. Both a repeated header
// and an absent one give nullopt.
std::optional<std::string> RequestHeader(std::string_view request, std::string_view name) {
  std::optional<std::string> found;
  std::size_t pos = request.find("\r\n");
  while (pos != std::string_view::npos) {
    pos += 2;
    const std::size_t end = request.find("\r\n", pos);
    const std::string_view line = request.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    if (line.empty() || end == std::string_view::npos) break;  // the header's end, or a line not finished
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos && EqualsIgnoreCase(line.substr(0, colon), name)) {
      if (found) return std::nullopt;
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
      while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
      found = std::string(value);
    }
    // The next pass skips this CRLF by adding 2 to end.
    pos = end;
  }
  return found;
}

// Only the first "%s" is replaced; a message without one comes back unchanged.
std::string ProxyReplyText(std::string_view message, std::string_view address) {
  std::string text(message);
  if (std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, address);
  return text;
}

// If the codec's page has a charset name, the body is encoded into it. Otherwise the UTF-8 text is
// sent unchanged and labelled utf-8. Content-Length counts the encoded bytes, not characters.
std::string ProxyReply(std::string_view utf8_text, bool refused, const TextCodec& codec) {
  std::string charset = CharsetName(codec.Number());
  const std::string body = charset.empty() ? std::string(utf8_text) : codec.Encode(utf8_text);
  if (charset.empty()) charset = "utf-8";
  return std::string(refused ? "HTTP/1.0 403 Forbidden" : "HTTP/1.0 200 OK") + "\r\nContent-Type: text/plain; charset=" + charset +
         "\r\nX-Content-Type-Options: nosniff\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace qp
