// Reading MIME messages: headers, the part tree, transfer encodings and charsets.
#include "delivery/mail_reader.h"

#include <algorithm>
#include <cstdint>

#include "base/integer_text.h"
#include "base/lines.h"
#include "base/text_codec.h"
#include "delivery/mail_fields.h"

namespace qp {
namespace {

constexpr std::size_t kMaxHeaders = 1000;
constexpr std::size_t kMaxBoundary = 200;      // RFC 2046 allows 70; some writers go further
constexpr std::size_t kMaxEncodedWord = 1000;  // RFC 2047 allows 75; bounds the search for its end
constexpr std::size_t kMaxCharsetName = 40;

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The line at pos without its end (LF or CR LF); pos moves past the end.
std::string_view NextLine(std::string_view text, std::size_t& pos) {
  const std::size_t end = text.find('\n', pos);
  std::string_view line = text.substr(pos, (end == std::string_view::npos ? text.size() : end) - pos);
  pos = end == std::string_view::npos ? text.size() : end + 1;
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

bool IsHeaderName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c > ' ' && c < 127; });
}

struct HeadAndBody {
  std::vector<MailHeader> headers;
  std::string_view body;
};

// The headers up to the first empty line, folded lines joined. A line that is no header
// (a writer that left out the empty line) starts the body; a mailbox's "From " line is skipped.
HeadAndBody SplitHead(std::string_view text) {
  HeadAndBody out;
  std::size_t pos = 0;
  if (text.starts_with("From ")) NextLine(text, pos);
  while (pos < text.size()) {
    const std::size_t start = pos;
    const std::string_view line = NextLine(text, pos);
    if (line.empty()) return {std::move(out.headers), text.substr(pos)};
    if (line.front() == ' ' || line.front() == '\t') {
      if (!out.headers.empty()) out.headers.back().value += line;
      continue;
    }
    const std::size_t colon = line.find(':');
    const std::string_view name = colon == std::string_view::npos ? std::string_view() : TrimBlanks(line.substr(0, colon));
    if (!IsHeaderName(name)) return {std::move(out.headers), text.substr(start)};
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    if (out.headers.size() < kMaxHeaders) out.headers.push_back({std::string(name), std::string(value)});
  }
  return out;
}

// The text of a part: what lies before the line end that belongs to the delimiter after it.
std::string_view PartText(std::string_view body, std::size_t start, std::size_t delimiter) {
  std::string_view part = body.substr(start, delimiter - start);
  if (part.ends_with('\n')) part.remove_suffix(1);
  if (part.ends_with('\r')) part.remove_suffix(1);
  return part;
}

// The parts between the delimiter lines; the preamble and epilogue are left out. A missing
// closing delimiter ends the last part at the end of the text.
std::vector<std::string_view> SplitMultipart(std::string_view body, std::string_view boundary, std::size_t& budget) {
  std::vector<std::string_view> parts;
  const std::string dashes = "--" + std::string(boundary);
  std::size_t pos = 0, part_start = std::string_view::npos;
  while (pos < body.size()) {
    const std::size_t line_start = pos;
    std::string_view rest = NextLine(body, pos);
    if (!rest.starts_with(dashes)) continue;
    rest.remove_prefix(dashes.size());
    const bool closing = rest.starts_with("--");
    if (closing) rest.remove_prefix(2);
    if (!TrimBlanks(rest).empty()) continue;  // a longer boundary that begins with this one
    if (part_start != std::string_view::npos) {
      if (budget == 0) return parts;
      --budget;
      parts.push_back(PartText(body, part_start, line_start));
    }
    if (closing) return parts;
    part_start = pos;
  }
  if (part_start != std::string_view::npos && part_start < body.size() && budget > 0) {
    --budget;
    parts.push_back(body.substr(part_start));
  }
  return parts;
}

std::string DecodeTransfer(std::string_view encoding, std::string_view body) {
  const std::string name = FoldCase(TrimBlanks(encoding));
  if (name == "base64") return DecodeBase64(body);
  if (name == "quoted-printable") return DecodeQuotedPrintable(body);
  return std::string(body);
}

// text/plain and text/html into UTF-8. Without a charset, 8-bit text that is not UTF-8
// cannot be told apart from the many single-byte sets, so it stays and is marked.
void ConvertText(MailEntity& e) {
  if (IsAscii(e.body)) return;
  if (e.charset.empty()) {
    e.charset_unknown = SanitizeUtf8(e.body) != e.body;
    return;
  }
  if (const TextCodec* codec = CodecByName(e.charset)) {
    e.body = codec->Decode(e.body);
  } else {
    e.charset_unknown = true;
  }
}

std::string WithoutAngles(std::string_view id) {
  id = TrimBlanks(id);
  if (id.starts_with('<') && id.ends_with('>') && id.size() >= 2) id = id.substr(1, id.size() - 2);
  return SanitizeUtf8(id);
}

std::string ParameterOf(const std::map<std::string, std::string>& parameters, const std::string& name) {
  const auto it = parameters.find(name);
  return it == parameters.end() ? std::string() : it->second;
}

void ReadFields(MailEntity& e, std::string_view default_type) {
  FieldValue type = ParseFieldValue(FindHeader(e, "Content-Type"));
  const bool typed = type.value.find('/') != std::string::npos;
  e.type = typed ? type.value : std::string(default_type);
  if (typed) e.parameters = std::move(type.parameters);
  if (auto charset = e.parameters.find("charset"); charset != e.parameters.end()) e.charset = FoldCase(TrimBlanks(charset->second));
  FieldValue disposition = ParseFieldValue(FindHeader(e, "Content-Disposition"));
  e.disposition = disposition.value;
  std::string name = ParameterOf(disposition.parameters, "filename");
  if (name.empty()) name = ParameterOf(e.parameters, "name");
  if (!name.empty()) e.file_name = SafeFileName(name);
  e.content_id = WithoutAngles(FindHeader(e, "Content-ID"));
  e.content_location = SanitizeUtf8(TrimBlanks(FindHeader(e, "Content-Location")));
}

void ReadEntity(std::string_view text, int depth, std::string_view default_type, MailEntity& e, std::size_t& budget) {
  HeadAndBody head = SplitHead(text);
  e.headers = std::move(head.headers);
  ReadFields(e, default_type);
  if (e.type.starts_with("multipart/") && depth < kMaxMailDepth) {
    const std::string boundary = ParameterOf(e.parameters, "boundary");
    const std::vector<std::string_view> pieces =
        boundary.empty() || boundary.size() > kMaxBoundary ? std::vector<std::string_view>() : SplitMultipart(head.body, boundary, budget);
    // In a digest a part without a type is a message of its own.
    const std::string_view child_type = e.type == "multipart/digest" ? "message/rfc822" : "text/plain";
    e.parts.resize(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) ReadEntity(pieces[i], depth + 1, child_type, e.parts[i], budget);
    if (!pieces.empty()) return;
  }
  e.body = DecodeTransfer(FindHeader(e, "Content-Transfer-Encoding"), head.body);
  if (e.type == "text/plain" || e.type == "text/html") ConvertText(e);
}

// "=?charset?B?text?=" at pos: the charset (lowercase, without an RFC 2231 language), the
// decoded bytes and where the word ends; false for anything else.
struct EncodedWord {
  std::string charset;
  std::string bytes;
  std::size_t end = 0;
};

bool ReadEncodedWord(std::string_view s, std::size_t pos, EncodedWord& word) {
  if (s.substr(pos, 2) != "=?") return false;
  s = s.substr(0, std::min(s.size(), pos + kMaxEncodedWord));
  const std::size_t q1 = s.find('?', pos + 2);
  if (q1 == std::string_view::npos || q1 + 2 >= s.size() || s[q1 + 2] != '?') return false;
  const std::size_t end = s.find("?=", q1 + 3);
  if (end == std::string_view::npos) return false;
  const std::string_view charset = s.substr(pos + 2, q1 - pos - 2), text = s.substr(q1 + 3, end - q1 - 3);
  if (charset.empty() || charset.size() > kMaxCharsetName || text.find_first_of(" \t\r\n") != std::string_view::npos) return false;
  const char kind = s[q1 + 1];
  if (kind == 'B' || kind == 'b') {
    word.bytes = DecodeBase64(text);
  } else if (kind == 'Q' || kind == 'q') {
    std::string underscores(text);
    std::replace(underscores.begin(), underscores.end(), '_', ' ');
    word.bytes = DecodeQuotedPrintable(underscores);
  } else {
    return false;
  }
  word.charset = FoldCase(charset.substr(0, charset.find('*')));
  word.end = end + 2;
  return true;
}

// Lowercase ASCII letters only, so positions stay those of the original.
std::string FoldCaseAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

constexpr std::string_view kFoldBlanks = " \t\r\n";

// A header text is one line: decoded line breaks and other controls become spaces.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < ' ' || c == 127) c = ' ';
  }
  return text;
}

// A file name as a relative URL inside an attribute: what would end the attribute or change
// the URL's meaning is escaped.
std::string FileReference(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u <= ' ' || u == 127 || std::string_view("\"'<>&%#?\\").find(c) != std::string_view::npos) {
      out += {'%', kHex[u >> 4], kHex[u & 15]};
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string_view FindHeader(const MailEntity& entity, std::string_view name) {
  for (const MailHeader& h : entity.headers) {
    if (EqualsIgnoreCase(h.name, name)) return h.value;
  }
  return {};
}

std::string DecodeHeaderText(std::string_view raw) {
  std::string out, bytes, charset, held;  // held: blanks after a word, dropped if another follows
  bool after_word = false;
  auto flush = [&] {
    if (!bytes.empty()) out += CodecByName(charset)->Decode(bytes);
    bytes.clear();
  };
  std::size_t pos = 0;
  while (pos < raw.size()) {
    EncodedWord word;
    if (ReadEncodedWord(raw, pos, word) && CodecByName(word.charset)) {
      // Bytes of one charset are joined first: writers split words inside a character.
      if (word.charset != charset) flush();
      bytes += word.bytes;
      charset = word.charset;
      held.clear();
      after_word = true;
      pos = word.end;
    } else if (after_word && kFoldBlanks.find(raw[pos]) != std::string_view::npos) {
      held += raw[pos++];
    } else {
      flush();
      out += held;
      held.clear();
      after_word = false;
      out += raw[pos++];
    }
  }
  flush();
  return OneLine(SanitizeUtf8(out + held));
}

std::string DecodeBase64(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3 + 3);
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    int value = -1;
    if (c >= 'A' && c <= 'Z') value = c - 'A';
    if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
    if (c >= '0' && c <= '9') value = c - '0' + 52;
    if (c == '+') value = 62;
    if (c == '/') value = 63;
    if (c == '=') count = 0;  // padding ends a group: pieces glued together still read
    if (value < 0) continue;
    bits = ((bits << 6) | static_cast<uint32_t>(value)) & 0xFFFFFF;
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return out;
}

std::string DecodeQuotedPrintable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '=') {
      out += text[i];
      continue;
    }
    std::size_t j = i + 1;  // a soft break: "=", blanks a writer may have left, the line end
    while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
    if (j == text.size() || text[j] == '\n') {
      i = j;
    } else if (text[j] == '\r') {
      i = j + 1 < text.size() && text[j + 1] == '\n' ? j + 1 : j;
    } else if (i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 && HexDigitValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
      i += 2;
    } else {
      out += '=';
    }
  }
  return out;
}

ReadMail ReadMailMessage(std::string_view raw) {
  ReadMail mail;
  std::size_t budget = kMaxMailParts;
  ReadEntity(raw, 0, "text/plain", mail.root, budget);
  const MailEntity& root = mail.root;
  mail.from = AddressOf(FindHeader(root, "From"));
  mail.subject = DecodeHeaderText(FindHeader(root, "Subject"));
  mail.date = OneLine(SanitizeUtf8(TrimBlanks(FindHeader(root, "Date"))));
  const std::vector<std::string> ids = MessageIds(FindHeader(root, "Message-ID"));
  if (!ids.empty()) mail.message_id = ids.front();
  mail.in_reply_to = MessageIds(FindHeader(root, "In-Reply-To"));
  mail.references = MessageIds(FindHeader(root, "References"));
  if (root.type == "message/partial") {
    mail.is_partial = true;
    mail.partial.id = ParameterOf(root.parameters, "id");
    int32_t n = 0;
    if (ParseInteger(ParameterOf(root.parameters, "number"), n) && n > 0) mail.partial.number = n;
    if (ParseInteger(ParameterOf(root.parameters, "total"), n) && n > 0) mail.partial.total = n;
  }
  return mail;
}

std::string RewriteCidReferences(std::string_view html, const std::map<std::string, std::string>& files) {
  const std::string lower = FoldCaseAscii(html);
  std::string out;
  std::size_t pos = 0;
  std::size_t at = lower.find("cid:");
  while (at != std::string::npos) {
    // Only where a URL starts: "acid:" in the text is no reference.
    if (at > 0 && std::string_view("\"'=( \t\r\n").find(html[at - 1]) == std::string_view::npos) {
      at = lower.find("cid:", at + 4);
      continue;
    }
    const std::size_t end = std::min(html.find_first_of("\"' \t\r\n<>)", at + 4), html.size());
    // Ids in a URL are %-escaped.
    const auto file = files.find(PercentDecode(html.substr(at + 4, end - at - 4)));
    if (file != files.end()) {
      out.append(html.substr(pos, at - pos));
      out += FileReference(file->second);
      pos = end;
    }
    at = lower.find("cid:", end);
  }
  out.append(html.substr(pos));
  return out;
}

std::map<std::string, const MailEntity*> RelatedParts(const MailEntity& related) {
  std::map<std::string, const MailEntity*> out;
  for (const MailEntity& part : related.parts) {
    if (!part.content_id.empty()) out.emplace(part.content_id, &part);
    if (!part.content_location.empty()) out.emplace(part.content_location, &part);
  }
  return out;
}

}  // namespace qp
