// The local proxy's reading of a browser request.
#include "capture/proxy_request.h"

#include <algorithm>
#include <string>

#include "base/text_codec.h"

namespace qp {

namespace {

bool AsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool AsciiAlnum(char c) { return AsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool HexDigit(char c) { return AsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The target of a request line "<method> <target> HTTP/1.x"; empty when the line is not
// of that form or the target holds a space, a control character or invalid UTF-8.
std::string_view LineTarget(std::string_view line, std::string_view method) {
  constexpr std::string_view kVersion = " HTTP/1.";
  if (line.size() < method.size() + 1 + kVersion.size() + 2 || !line.starts_with(method) || line[method.size()] != ' ') return {};
  const char minor = line.back();
  line.remove_suffix(1);
  if (!AsciiDigit(minor) || !line.ends_with(kVersion)) return {};
  const std::string_view target = line.substr(method.size() + 1, line.size() - method.size() - 1 - kVersion.size());
  for (unsigned char c : target) {
    if (c <= ' ' || c == 0x7F) return {};
  }
  if (SanitizeUtf8(target) != target) return {};  // invalid UTF-8
  return target;
}

// The "host:port" of a CONNECT as the address of the site's first page: of an https page the
// browser tells a proxy nothing more. Empty unless it is a host name, or an IPv6 address in
// brackets, and a port.
std::string TunnelAddress(std::string_view authority) {
  const std::size_t colon = authority.rfind(':');
  if (colon == std::string_view::npos) return {};
  const std::string_view host = authority.substr(0, colon), port = authority.substr(colon + 1);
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

std::string ProxyRequestAddress(std::string_view request) {
  const std::size_t end = request.find("\r\n");
  if (end == std::string_view::npos) return {};
  const std::string_view line = request.substr(0, end);
  if (line.starts_with("CONNECT ")) return TunnelAddress(LineTarget(line, "CONNECT"));
  return std::string(LineTarget(line, "GET"));
}

std::string ProxyReplyText(std::string_view message, std::string_view address) {
  std::string text(message);
  if (std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, address);
  return text;
}

std::string ProxyReply(std::string_view utf8_text, bool refused, const TextCodec& codec) {
  std::string charset = CharsetName(codec.Number());
  const std::string body = charset.empty() ? std::string(utf8_text) : codec.Encode(utf8_text);
  if (charset.empty()) charset = "utf-8";
  return std::string(refused ? "HTTP/1.0 403 Forbidden" : "HTTP/1.0 200 OK") + "\r\nContent-Type: text/plain; charset=" + charset +
         "\r\nX-Content-Type-Options: nosniff\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace qp
