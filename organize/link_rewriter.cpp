// Received pages as served: their links made orders, their missing images order links.
#include "organize/link_rewriter.h"

#include <optional>
#include <vector>

#include "base/text_codec.h"
#include "delivery/mail_fields.h"

namespace qp {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Names of markup and schemes are ASCII: compared without the allocation a page of a
// hundred thousand tags would feel.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = IsLetter(a[i]) ? static_cast<char>(a[i] | 0x20) : a[i], y = IsLetter(b[i]) ? static_cast<char>(b[i] | 0x20) : b[i];
    if (x != y) return false;
  }
  return true;
}

struct Attribute {
  std::string_view name, value;    // the value as written, without its quotes
  std::size_t begin = 0, end = 0;  // the whole "name=value" in the page
};

// One start tag as a browser reads it; end is past its ">".
struct Tag {
  std::string_view name;
  std::size_t begin = 0, end = 0;
  std::vector<Attribute> attributes;

  // The first attribute of that name, as a browser takes it.
  const Attribute* Find(std::string_view wanted) const {
    for (const Attribute& a : attributes) {
      if (SameName(a.name, wanted)) return &a;
    }
    return nullptr;
  }
};

// Walks the start tags of a page once, front to back; comments, declarations and end tags
// are passed over, and the text of elements a browser does not read as markup (scripts,
// styles, titles, text areas) too.
class TagScanner {
 public:
  explicit TagScanner(std::string_view html) : html_(html) {}

  std::optional<Tag> Next() {
    while (pos_ < html_.size()) {
      const std::size_t lt = html_.find('<', pos_);
      if (lt == std::string_view::npos || lt + 1 >= html_.size()) break;
      pos_ = lt + 1;
      if (html_.substr(lt).starts_with("<!--")) {
        pos_ = SkipPast(lt + 4, "-->");
      } else if (html_[lt + 1] == '/' || html_[lt + 1] == '!' || html_[lt + 1] == '?') {
        pos_ = SkipPast(lt + 1, ">");
      } else if (IsLetter(html_[lt + 1])) {
        std::optional<Tag> tag = ReadTag(lt);
        if (!tag) break;  // the page ends inside it: a browser drops it
        pos_ = tag->end;
        if (IsRawText(tag->name)) SkipRawText(tag->name);
        return tag;
      }
    }
    pos_ = html_.size();
    return std::nullopt;
  }

 private:
  std::size_t SkipPast(std::size_t from, std::string_view end) const {
    const std::size_t at = html_.find(end, from);
    return at == std::string_view::npos ? html_.size() : at + end.size();
  }

  static bool IsRawText(std::string_view name) {
    for (std::string_view raw : {"script", "style", "title", "textarea", "xmp"}) {
      if (SameName(name, raw)) return true;
    }
    return false;
  }

  void SkipRawText(std::string_view name) {
    for (std::size_t at = html_.find("</", pos_); at != std::string_view::npos; at = html_.find("</", at + 2)) {
      if (SameName(html_.substr(at + 2, name.size()), name)) {
        pos_ = at;
        return;
      }
    }
    pos_ = html_.size();
  }

  std::size_t SkipBlanks(std::size_t i) const {
    while (i < html_.size() && (IsBlank(html_[i]) || html_[i] == '/')) ++i;
    return i;
  }

  std::size_t NameEnd(std::size_t i, bool attribute) const {
    while (i < html_.size() && !IsBlank(html_[i]) && html_[i] != '/' && html_[i] != '>' && !(attribute && html_[i] == '=')) ++i;
    return i;
  }

  std::optional<Tag> ReadTag(std::size_t lt) {
    Tag tag;
    tag.begin = lt;
    std::size_t i = NameEnd(lt + 1, false);
    tag.name = html_.substr(lt + 1, i - lt - 1);
    for (i = SkipBlanks(i); i < html_.size() && html_[i] != '>'; i = SkipBlanks(i)) {
      Attribute a;
      a.begin = i;
      i = NameEnd(i + 1, true);
      a.name = html_.substr(a.begin, i - a.begin);
      std::size_t j = i;
      while (j < html_.size() && IsBlank(html_[j])) ++j;
      if (j < html_.size() && html_[j] == '=') i = ReadValue(j + 1, a);
      a.end = i;
      tag.attributes.push_back(a);
    }
    if (i >= html_.size()) return std::nullopt;
    tag.end = i + 1;
    return tag;
  }

  // The value after "=", quoted or not; the index past it.
  std::size_t ReadValue(std::size_t i, Attribute& a) const {
    while (i < html_.size() && IsBlank(html_[i])) ++i;
    if (i < html_.size() && (html_[i] == '"' || html_[i] == '\'')) {
      const std::size_t close = html_.find(html_[i], i + 1);
      const std::size_t end = close == std::string_view::npos ? html_.size() : close;
      a.value = html_.substr(i + 1, end - i - 1);
      return std::min(end + 1, html_.size());
    }
    const std::size_t start = i;
    while (i < html_.size() && !IsBlank(html_[i]) && html_[i] != '>') ++i;
    a.value = html_.substr(start, i - start);
    return i;
  }

  std::string_view html_;
  std::size_t pos_ = 0;
};

// An attribute's address as a browser reads it: references decoded, blanks around it
// dropped, tabs and line breaks inside it ignored.
std::string AddressOfValue(std::string_view value) {
  std::string decoded = DecodeHtmlEntities(value);
  std::string out;
  for (char c : decoded) {
    if (c != '\t' && c != '\n' && c != '\r') out += c;
  }
  const std::size_t first = out.find_first_not_of(" \f");
  if (first == std::string::npos) return {};
  return out.substr(first, out.find_last_not_of(" \f") - first + 1);
}

bool IsOrderable(std::string_view address) {
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view scheme = address.substr(0, colon);
  return SameName(scheme, "http") || SameName(scheme, "https") || SameName(scheme, "ftp");
}

// Where a link of the page leads, when it leads to something the gateways can send: links
// within the page and other schemes give nullopt.
std::optional<std::string> OrderTarget(std::string_view base, std::string_view value) {
  const std::string written = AddressOfValue(value);
  if (written.empty() || written.starts_with('#')) return std::nullopt;
  std::string address = ResolveUrl(base, written);
  if (!IsOrderable(address)) return std::nullopt;
  return address;
}

// Whether an image reference names a file that came with the page ("images/a%20b.png").
bool CameWithPage(std::string_view value, const std::set<std::string>& page_files) {
  std::string written = AddressOfValue(value);
  if (written.empty() || written.starts_with('/') || written.find(':') < written.find_first_of("/?#")) return false;
  written.resize(std::min(written.find_first_of("?#"), written.size()));
  std::string name = PercentDecode(written);
  while (name.starts_with("./")) name.erase(0, 2);
  return page_files.contains(name);
}

class PageRewriter {
 public:
  PageRewriter(std::string_view html, std::string_view base, std::string_view token, const std::set<std::string>& files)
      : html_(html), base_(base), token_(token), files_(files) {
    out_.reserve(html.size() + html.size() / 8);
  }

  std::string Run() {
    TagScanner scanner(html_);
    while (std::optional<Tag> tag = scanner.Next()) Rewrite(*tag);
    out_.append(html_.substr(copied_));
    return std::move(out_);
  }

 private:
  void Rewrite(const Tag& tag) {
    const auto is = [&](std::string_view name) { return SameName(tag.name, name); };
    if (is("a") || is("area")) {
      ReplaceLink(tag, "href", false);
    } else if (is("frame") || is("iframe")) {
      ReplaceLink(tag, "src", true);
    } else if (is("img")) {
      ReplaceImage(tag);
    } else if (is("form")) {
      ReplaceForm(tag);
    } else if (is("base")) {
      CopyTo(tag.begin);  // its address was read before; the served page has its own
      copied_ = tag.end;
    }
  }

  void CopyTo(std::size_t at) {
    out_.append(html_.substr(copied_, at - copied_));
    copied_ = at;
  }

  void ReplaceValue(const Attribute& a, std::string_view value) {
    CopyTo(a.begin);
    out_.append(a.name).append("=\"").append(EscapeHtml(value)).append("\"");
    copied_ = a.end;
  }

  void ReplaceLink(const Tag& tag, std::string_view attribute, bool frame) {
    const Attribute* a = tag.Find(attribute);
    if (!a || CameWithPage(a->value, files_)) return;
    const std::optional<std::string> target = OrderTarget(base_, a->value);
    if (!target) return;
    std::string link = OrderLink(*target, token_);
    if (frame) link.append("&").append(kOrderFrameMark);
    ReplaceValue(*a, link);
  }

  // A picture the page did not bring along becomes a link that orders it.
  void ReplaceImage(const Tag& tag) {
    const Attribute* src = tag.Find("src");
    if (!src || CameWithPage(src->value, files_)) return;
    const std::optional<std::string> target = OrderTarget(base_, src->value);
    if (!target) return;
    const Attribute* alt = tag.Find("alt");
    const std::string text = alt ? AddressOfValue(alt->value) : std::string();
    CopyTo(tag.begin);
    out_.append("<a href=\"").append(EscapeHtml(OrderLink(*target, token_))).append("\" title=\"").append(EscapeHtml(*target));
    out_.append("\">[").append(EscapeHtml(text.empty() ? *target : text)).append("]</a>");
    copied_ = tag.end;
  }

  // A browser puts a GET form's fields in place of its action's query, so the action becomes
  // the order path and the address rides along in hidden fields; a POST form cannot be
  // ordered by mail and stays as it is.
  void ReplaceForm(const Tag& tag) {
    const Attribute* method = tag.Find("method");
    if (method && !SameName(AddressOfValue(method->value), "get")) return;
    const Attribute* action = tag.Find("action");
    std::string address;
    if (action && !AddressOfValue(action->value).empty()) {
      address = OrderTarget(base_, action->value).value_or("");
    } else if (IsOrderable(base_)) {
      address = base_;  // a form without an action sends to its own page
    }
    if (address.empty()) return;
    address.resize(std::min(address.find_first_of("?#"), address.size()));
    if (action) {
      ReplaceValue(*action, kOrderPath);
    } else {
      CopyTo(tag.begin + 1 + tag.name.size());
      out_.append(" action=\"").append(kOrderPath).append("\"");
    }
    CopyTo(tag.end);
    out_.append("<input type=\"hidden\" name=\"u\" value=\"").append(EscapeHtml(address)).append("\">");
    out_.append("<input type=\"hidden\" name=\"t\" value=\"").append(EscapeHtml(token_)).append("\">");
    const std::size_t equals = kOrderFormMark.find('=');
    out_.append("<input type=\"hidden\" name=\"").append(kOrderFormMark.substr(0, equals)).append("\" value=\"");
    out_.append(kOrderFormMark.substr(equals + 1)).append("\">");
  }

  std::string_view html_, base_, token_;
  const std::set<std::string>& files_;
  std::string out_;
  std::size_t copied_ = 0;
};

// The address relative links of the page are resolved against: its first <base href>,
// itself resolved against the page's address, or that address.
std::string PageBase(std::string_view html, std::string_view page_address) {
  TagScanner scanner(html);
  while (std::optional<Tag> tag = scanner.Next()) {
    if (!SameName(tag->name, "base")) continue;
    if (const Attribute* href = tag->Find("href")) return ResolveUrl(page_address, AddressOfValue(href->value));
  }
  return ResolveUrl(page_address, "");
}

// The end of an address in plain text: before blanks, markup or quotes, without the
// punctuation that closes the sentence around it.
std::size_t AddressEnd(std::string_view text, std::size_t from) {
  std::size_t end = from;
  while (end < text.size() && static_cast<unsigned char>(text[end]) > ' ' &&
         std::string_view("<>\"'").find(text[end]) == std::string_view::npos)
    ++end;
  while (end > from && std::string_view(".,;:!?)]}").find(text[end - 1]) != std::string_view::npos) --end;
  return end;
}

// The length of the address prefix at text[at], when an address starts there.
std::size_t AddressPrefixAt(std::string_view text, std::size_t at) {
  if (at > 0 && (IsLetter(text[at - 1]) || (text[at - 1] >= '0' && text[at - 1] <= '9'))) return 0;
  for (std::string_view prefix : {"http://", "https://", "ftp://", "www."}) {
    if (SameName(text.substr(at, prefix.size()), prefix)) return prefix.size();
  }
  return 0;
}

}  // namespace

std::string PlainTextPage(std::string_view text, std::string_view title, std::string_view token) {
  const std::string clean = SanitizeUtf8(text);
  std::string out = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + EscapeHtml(title) + "</title></head>\n<body><pre>";
  std::size_t copied = 0;
  for (std::size_t at = clean.find_first_of("hHfFwW"); at != std::string::npos; at = clean.find_first_of("hHfFwW", at + 1)) {
    const std::size_t prefix = AddressPrefixAt(clean, at);
    const std::size_t end = prefix ? AddressEnd(clean, at) : at;
    if (end <= at + prefix) continue;
    const std::string_view written = std::string_view(clean).substr(at, end - at);
    const std::string address = SameName(written.substr(0, 4), "www.") ? "http://" + std::string(written) : std::string(written);
    out.append(EscapeHtml(std::string_view(clean).substr(copied, at - copied)));
    out.append("<a href=\"").append(EscapeHtml(OrderLink(address, token))).append("\">").append(EscapeHtml(written)).append("</a>");
    copied = end;
    at = end - 1;
  }
  out.append(EscapeHtml(std::string_view(clean).substr(copied)));
  return out + "</pre></body></html>\n";
}

std::string RewritePageLinks(std::string_view html, std::string_view page_address, std::string_view token,
                             const std::set<std::string>& page_files) {
  return PageRewriter(html, PageBase(html, page_address), token, page_files).Run();
}

}  // namespace qp
