// Addresses of received pages: relative references resolved, order links made, HTML text
// escaped and its character references read.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/text_codec.h"
#include "delivery/hand_over.h"
#include "organize/link_rewriter.h"

namespace qp {
namespace {

// The five parts of a URI reference (RFC 3986, appendix B); an absent part differs from an
// empty one ("a?" has an empty query, "a" none).
struct UriParts {
  // These are views into the text that was split, so they must not outlive it.
  std::string_view scheme, authority, path, query, fragment;
  bool has_scheme = false, has_authority = false, has_query = false, has_fragment = false;
};

// A scheme is a letter followed by letters, digits, "+", "-" or ".".
bool IsSchemeName(std::string_view s) {
  if (s.empty() || !((s[0] >= 'a' && s[0] <= 'z') || (s[0] >= 'A' && s[0] <= 'Z'))) return false;
  for (char c : s) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

// The fragment is cut first and the query second, so a "?" after "#" stays in the fragment. A
// colon counts only after a valid scheme name, so in "a/b:c" the whole text is path.
UriParts SplitUri(std::string_view s) {
  UriParts p;
  if (const std::size_t hash = s.find('#'); hash != std::string_view::npos) {
    p.fragment = s.substr(hash + 1), p.has_fragment = true;
    s = s.substr(0, hash);
  }
  if (const std::size_t question = s.find('?'); question != std::string_view::npos) {
    p.query = s.substr(question + 1), p.has_query = true;
    s = s.substr(0, question);
  }
  if (const std::size_t colon = s.find(':'); colon != std::string_view::npos && IsSchemeName(s.substr(0, colon))) {
    p.scheme = s.substr(0, colon), p.has_scheme = true;
    s = s.substr(colon + 1);
  }
  if (s.starts_with("//")) {
    // The authority runs to the next "/"; with none, the path is empty.
    const std::size_t slash = s.find('/', 2);
    p.authority = s.substr(2, slash == std::string_view::npos ? std::string_view::npos : slash - 2), p.has_authority = true;
    s = slash == std::string_view::npos ? std::string_view() : s.substr(slash);
  }
  p.path = s;
  return p;
}

// Drops the output's last segment with the "/" before it.
void DropLastSegment(std::string& out) {
  // "/a/b" becomes "/a", and a text without "/" becomes empty.
  const std::size_t slash = out.rfind('/');
  out.resize(slash == std::string::npos ? 0 : slash);
}

// RFC 3986 5.2.4, step by step; every step consumes input, and a dropped segment was written
// once, so the whole is linear.
std::string RemoveDotSegments(std::string_view in) {
  std::string out;
  while (!in.empty()) {
    // "/a/b/../c/./d" gives "/a", then "/a/b"; "/../" drops back to "/a", then "/a/c", and "/./"
    // leaves "/d", so the result is "/a/c/d".
    if (in.starts_with("../")) {
      in.remove_prefix(3);
    } else if (in.starts_with("./") || in.starts_with("/./")) {
      in.remove_prefix(2);
    } else if (in == "/.") {
      in = "/";
    } else if (in.starts_with("/../") || in == "/..") {
      in = in.size() == 3 ? std::string_view("/") : in.substr(3);
      DropLastSegment(out);
    } else if (in == "." || in == "..") {
      in = {};
    } else {
      // The leading "/" of a segment is copied with it, and the search starts at 1 so that slash
      // is not found again.
      const std::size_t next = in.find('/', 1);
      out.append(in.substr(0, next));
      in = next == std::string_view::npos ? std::string_view() : in.substr(next);
    }
  }
  return out;
}

std::string MergePaths(const UriParts& base, std::string_view ref_path) {
  // A base with an authority and an empty path stands for "/", so ref "x" becomes "/x".
  if (base.has_authority && base.path.empty()) return "/" + std::string(ref_path);
  const std::size_t slash = base.path.rfind('/');
  // Everything up to and including the base's last "/" is kept, so "/a/b" with "c" gives "/a/c".
  return std::string(base.path.substr(0, slash == std::string_view::npos ? 0 : slash + 1)) + std::string(ref_path);
}

std::string JoinUri(const UriParts& p, const std::string& path) {
  std::string out;
  if (p.has_scheme) out.append(p.scheme).append(":");
  if (p.has_authority) out.append("//").append(p.authority);
  out += path;
  if (p.has_query) out.append("?").append(p.query);
  if (p.has_fragment) out.append("#").append(p.fragment);
  return out;
}

}  // namespace

// References are resolved by the RFC 3986 section 5.2 steps: a scheme, then an authority, then a
// path in the reference each override the base from that point on. The fragment always comes from
// the reference.
std::string ResolveUrl(std::string_view base_text, std::string_view ref_text) {
  const UriParts ref = SplitUri(ref_text);
  if (ref.has_scheme) return JoinUri(ref, RemoveDotSegments(ref.path));
  std::string typed_base;
  // A base without a scheme is read as http. typed_base holds that new text, so the views SplitUri
  // returns from it stay valid.
  if (!SplitUri(base_text).has_scheme) base_text = typed_base = "http://" + std::string(base_text);
  const UriParts base = SplitUri(base_text);
  UriParts target = ref;
  std::string path;
  target.scheme = base.scheme, target.has_scheme = base.has_scheme;
  if (ref.has_authority) return JoinUri(target, RemoveDotSegments(ref.path));
  target.authority = base.authority, target.has_authority = base.has_authority;
  if (ref.path.empty()) {
    path = base.path;
    if (!ref.has_query) target.query = base.query, target.has_query = base.has_query;
  } else {
    path = RemoveDotSegments(ref.path.starts_with('/') ? std::string(ref.path) : MergePaths(base, ref.path));
  }
  return JoinUri(target, path);
}

std::string OrderLink(std::string_view address, std::string_view token) {
  // The address is percent-encoded, while the token is appended as it is.
  return std::string(kOrderPath) + "?u=" + PercentEncode(address) + "&t=" + std::string(token);
}

// All five characters that matter in element text or in quoted attribute values, single or double,
// are replaced.
std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {

struct NamedReference {
  std::string_view name;
  char32_t c;
};
// Only these names are read; any other "&name;" is left as text.
constexpr NamedReference kNamedReferences[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0}};

// The character of a numeric reference at text[at] ("&#38;", "&#x26", the ";" optional) and
// its length; 0 when there is none. Characters no document may hold read as U+FFFD.
std::size_t NumericReference(std::string_view text, std::size_t at, char32_t& c) {
  std::size_t i = at + 2;
  const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
  if (hex) ++i;
  std::uint32_t value = 0;
  const std::size_t digits = i;
  for (; i < text.size(); ++i) {
    // A hex reference takes hex digits and a decimal one takes only 0 to 9. "&#x26;" reads 0x26
    // with length 6.
    const int d = hex ? HexDigitValue(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (d < 0) break;
    // Past 0x10FFFF the value stops growing, so a long run of digits cannot overflow and still
    // reads as out of range.
    if (value <= 0x10FFFF) value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);  // beyond stays beyond
  }
  if (i == digits) return 0;
  if (i < text.size() && text[i] == ';') ++i;
  // Zero, values past 0x10FFFF and surrogate halves become U+FFFD.
  c = value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF) ? 0xFFFD : value;
  return i - at;
}

std::size_t NamedReferenceAt(std::string_view text, std::size_t at, char32_t& c) {
  for (const NamedReference& named : kNamedReferences) {
    const std::string_view rest = text.substr(at + 1);
    if (!rest.starts_with(named.name)) continue;
    c = named.c;
    // With its ";" the reference is the name plus two characters, so "&lt;" has length 4.
    if (rest.size() > named.name.size() && rest[named.name.size()] == ';') return named.name.size() + 2;
    // "&amp" without its ";" still reads as "&" in a value, unless a name or "=" goes on.
    const char next = rest.size() > named.name.size() ? rest[named.name.size()] : ' ';
    const bool goes_on = (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') || (next >= '0' && next <= '9') || next == '=';
    // "apos" and "nbsp" are read only with their ";". "&lt 3" reads as "<" with length 3, while
    // "&ampx" and "&lt=" are left as they are.
    if (named.name != "apos" && named.name != "nbsp" && !goes_on) return named.name.size() + 1;
  }
  return 0;
}

}  // namespace

std::string DecodeHtmlEntities(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  for (std::size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1)) {
    char32_t c = 0;
    // "&#" goes to the numeric reader, and anything else after "&" is looked up by name.
    const std::size_t length = at + 1 < text.size() && text[at + 1] == '#' ? NumericReference(text, at, c) : NamedReferenceAt(text, at, c);
    // An "&" that starts no known reference stays in the text and is copied with the run around
    // it.
    if (length == 0) continue;
    out.append(text.substr(pos, at - pos));
    AppendUtf8(out, c);
    pos = at + length;
    // Scanning resumes after the reference, so a decoded "&" is not read again: "&amp;lt;" gives
    // "&lt;".
    at = pos - 1;
  }
  out.append(text.substr(pos));
  return out;
}

}  // namespace qp
