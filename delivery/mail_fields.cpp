// Header field values of read mail: parameters (RFC 2045, RFC 2231), addresses and ids.
#include "delivery/mail_fields.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "base/lines.h"
#include "base/text_codec.h"
#include "delivery/mail_reader.h"

namespace qp {
namespace {

struct RawParameter {
  std::string name;  // lowercase, with its "*" marks
  std::string value;
};

// A quoted string from its opening quote; pos ends past the closing one. A backslash quotes
// only a quote or itself: mail programs put Windows paths in names unescaped.
std::string ReadQuoted(std::string_view s, std::size_t& pos) {
  std::string out;
  for (++pos; pos < s.size() && s[pos] != '"'; ++pos) {
    if (s[pos] == '\\' && pos + 1 < s.size() && (s[pos + 1] == '"' || s[pos + 1] == '\\')) ++pos;
    out += s[pos];
  }
  if (pos < s.size()) ++pos;
  return out;
}

std::vector<RawParameter> ReadParameters(std::string_view s, std::size_t pos) {
  std::vector<RawParameter> out;
  while (pos < s.size()) {
    const std::size_t end = std::min(s.find_first_of("=;", pos), s.size());
    RawParameter p{FoldCase(TrimBlanks(s.substr(pos, end - pos))), {}};
    pos = end + 1;
    if (end == s.size() || s[end] == ';') continue;  // a name without a value
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
    if (pos < s.size() && s[pos] == '"') {
      p.value = ReadQuoted(s, pos);
      pos = std::min(s.find(';', pos), s.size()) + 1;
    } else {
      const std::size_t stop = std::min(s.find(';', pos), s.size());
      p.value = std::string(TrimBlanks(s.substr(pos, stop - pos)));
      pos = stop + 1;
    }
    if (!p.name.empty()) out.push_back(std::move(p));
  }
  return out;
}

// The pieces of one RFC 2231 parameter by number; "name*" alone is piece 0.
struct Extended {
  std::map<int, std::pair<std::string, bool>> pieces;  // value, percent-encoded
};

// "name*", "name*3", "name*3*": the plain name, the piece's number and whether it is encoded.
// Two digits are more pieces than any name needs and keep a hostile field small.
bool SplitExtendedName(std::string_view name, std::string& base, int& number, bool& encoded) {
  const std::size_t star = name.find('*');
  if (star == std::string_view::npos || star == 0) return false;
  std::string_view rest = name.substr(star + 1);
  encoded = rest.empty() || rest.ends_with('*');
  if (rest.ends_with('*')) rest.remove_suffix(1);
  number = 0;
  for (char c : rest) {
    if (c < '0' || c > '9' || rest.size() > 2) return false;
    number = number * 10 + (c - '0');
  }
  base = std::string(name.substr(0, star));
  return true;
}

// The joined pieces, the first one's "charset'language'" prefix read when it is encoded.
std::string JoinExtended(const Extended& e) {
  std::string bytes, charset;
  bool first = true;
  for (const auto& [number, piece] : e.pieces) {
    std::string_view value = piece.first;
    if (first && piece.second) {
      const std::size_t quote1 = value.find('\'');
      const std::size_t quote2 = quote1 == std::string_view::npos ? quote1 : value.find('\'', quote1 + 1);
      if (quote2 != std::string_view::npos) {
        charset = FoldCase(value.substr(0, quote1));
        value.remove_prefix(quote2 + 1);
      }
    }
    first = false;
    bytes += piece.second ? PercentDecode(value) : std::string(value);
  }
  const TextCodec* codec = CodecByName(charset);
  return codec ? codec->Decode(bytes) : SanitizeUtf8(bytes);
}

bool IsNameParameter(std::string_view name) { return name == "name" || name == "filename"; }

// Characters a name must not carry: controls, Windows' reserved ones, and the marks that
// turn the text around so "txt.exe" shows as "exe.txt".
bool IsUnsafeChar(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || std::u32string_view(U"<>:\"/\\|?*").find(c) != std::u32string_view::npos || c == 0x200E ||
         c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// CON, NUL, COM1, LPT¹... name a device on Windows, whatever extension follows.
bool IsDeviceName(std::string_view name) {
  std::string stem = FoldCase(TrimBlanks(name.substr(0, name.find('.'))));
  if (stem == "con" || stem == "prn" || stem == "aux" || stem == "nul" || stem == "conin$" || stem == "conout$") return true;
  if (!stem.starts_with("com") && !stem.starts_with("lpt")) return false;
  const std::string_view digit = std::string_view(stem).substr(3);
  return (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') || digit == "\u00b9" || digit == "\u00b2" || digit == "\u00b3";
}

// Windows drops blanks and dots at the end; one at the start hides the file.
std::string TrimDotsAndBlanks(std::string s) {
  const std::size_t first = s.find_first_not_of(". ");
  if (first == std::string::npos) return {};
  s.erase(0, first);
  s.erase(s.find_last_not_of(". ") + 1);
  return s;
}

// At most the limit of characters, the extension kept when it is short.
std::string CutName(const std::string& name) {
  if (CountChars(name) <= kMaxFileNameChars) return name;
  const std::size_t dot = name.rfind('.');
  const std::string extension = dot == std::string::npos || CountChars(name.substr(dot)) > 16 ? "" : name.substr(dot);
  const std::string stem(
      CutChars(std::string_view(name).substr(0, name.size() - extension.size()), kMaxFileNameChars - CountChars(extension)));
  return TrimDotsAndBlanks(stem) + extension;
}

}  // namespace

FieldValue ParseFieldValue(std::string_view raw) {
  FieldValue out;
  const std::size_t semicolon = std::min(raw.find(';'), raw.size());
  out.value = FoldCase(TrimBlanks(raw.substr(0, semicolon)));
  std::map<std::string, Extended> extended;
  for (RawParameter& p : ReadParameters(raw, semicolon + 1)) {
    std::string base;
    int number = 0;
    bool encoded = false;
    if (SplitExtendedName(p.name, base, number, encoded)) {
      extended[base].pieces.emplace(number, std::make_pair(std::move(p.value), encoded));
    } else if (p.name.find('*') == std::string::npos) {
      std::string value = IsNameParameter(p.name) ? DecodeHeaderText(p.value) : SanitizeUtf8(p.value);
      out.parameters.emplace(std::move(p.name), std::move(value));
    }
  }
  // The extended form wins: senders give it first place and a plain one for old readers.
  for (const auto& [name, e] : extended) out.parameters[name] = JoinExtended(e);
  return out;
}

std::string AddressOf(std::string_view field) {
  std::string angle, plain;
  bool in_angle = false, found_angle = false, quoted = false;
  int comment = 0;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char c = field[i];
    if (quoted) {
      if (c == '\\') ++i;
      if (c == '"') quoted = false;
    } else if (comment > 0) {
      if (c == '\\') ++i;
      comment += c == '(' ? 1 : c == ')' ? -1 : 0;
    } else if (c == '"' && !in_angle) {
      quoted = true;
    } else if (c == '(') {
      comment = 1;
    } else if (c == '<' && !found_angle) {
      in_angle = true;
    } else if (c == '>' && in_angle) {
      in_angle = false;
      found_angle = true;
    } else if (c == ',' && !in_angle) {
      break;  // only the first of a list
    } else if (static_cast<unsigned char>(c) > ' ') {
      (in_angle ? angle : plain) += c;
    }
  }
  std::string address = found_angle || in_angle ? angle : plain;
  const std::size_t route = address.find(':');  // "@relay:user@host"
  if (address.starts_with("@") && route != std::string::npos) address.erase(0, route + 1);
  const std::size_t at = address.rfind('@');
  if (at != std::string::npos) address = address.substr(0, at + 1) + FoldCase(std::string_view(address).substr(at + 1));
  return SanitizeUtf8(address);
}

std::vector<std::string> MessageIds(std::string_view field) {
  std::vector<std::string> ids;
  std::size_t pos = 0;
  while (ids.size() < kMaxMailParts) {
    const std::size_t open = field.find('<', pos);
    if (open == std::string_view::npos) break;
    const std::size_t close = field.find('>', open);
    if (close == std::string_view::npos) break;
    const std::string_view id = TrimBlanks(field.substr(open + 1, close - open - 1));
    if (!id.empty()) ids.push_back(SanitizeUtf8(id));
    pos = close + 1;
  }
  // Some writers leave the brackets out of a single id.
  const std::string_view bare = TrimBlanks(field);
  if (ids.empty() && !bare.empty() && bare.find_first_of(" \t<>") == std::string_view::npos) ids.push_back(SanitizeUtf8(bare));
  return ids;
}

std::string SafeFileName(std::string_view name) {
  const std::string clean = SanitizeUtf8(name);
  const std::size_t slash = clean.find_last_of("/\\");
  const std::string_view last = std::string_view(clean).substr(slash == std::string::npos ? 0 : slash + 1);
  std::string out;
  std::size_t pos = 0;
  while (pos < last.size()) {
    const char32_t c = NextCodePoint(last, pos);
    if (c == '.' && out.ends_with('.')) continue;  // never ".."
    AppendUtf8(out, IsUnsafeChar(c) ? U'_' : c);
  }
  out = TrimDotsAndBlanks(std::move(out));
  if (out.empty()) return "noname";
  return CutName(IsDeviceName(out) ? "_" + out : out);  // the mark counts towards the length
}

std::string PercentDecode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && HexDigitValue(s[i + 1]) >= 0 && HexDigitValue(s[i + 2]) >= 0) {
      out += static_cast<char>(HexDigitValue(s[i + 1]) * 16 + HexDigitValue(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

namespace {

// The next run of letters or digits (and a sign before digits), blanks, commas and
// comments passed over.
std::string_view NextDateToken(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && !std::isalnum(static_cast<unsigned char>(text[pos])) && text[pos] != '+' && text[pos] != '-') {
    if (text[pos] == '(') {
      const std::size_t end = text.find(')', pos);
      pos = end == std::string_view::npos ? text.size() : end + 1;
    } else {
      ++pos;
    }
  }
  const std::size_t start = pos;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  const bool digits = pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]));
  while (pos < text.size() &&
         (digits ? std::isdigit(static_cast<unsigned char>(text[pos])) != 0 : std::isalpha(static_cast<unsigned char>(text[pos])) != 0)) {
    ++pos;
  }
  return text.substr(start, pos - start);
}

std::optional<int> Number(std::string_view token) {
  int value = 0;
  if (token.empty() || token.size() > 9) return std::nullopt;
  for (char c : token) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

int MonthOf(std::string_view token) {
  constexpr std::string_view kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
  if (token.size() < 3) return 0;
  for (int m = 0; m < 12; ++m) {
    if (EqualsIgnoreCase(token.substr(0, 3), kMonths[m])) return m + 1;
  }
  return 0;
}

// Minutes east of UTC of "+hhmm", "-hhmm" or an old zone name; unknown names count as UTC,
// as RFC 5322 says of them.
int ZoneMinutes(std::string_view token) {
  if ((token.starts_with('+') || token.starts_with('-')) && token.size() == 5) {
    const std::optional<int> hhmm = Number(token.substr(1));
    if (!hhmm) return 0;
    const int minutes = *hhmm / 100 * 60 + *hhmm % 100;
    return token[0] == '-' ? -minutes : minutes;
  }
  constexpr std::pair<std::string_view, int> kZones[] = {{"EST", -5}, {"EDT", -4}, {"CST", -6}, {"CDT", -5},
                                                         {"MST", -7}, {"MDT", -6}, {"PST", -8}, {"PDT", -7}};
  for (const auto& [name, hours] : kZones) {
    if (EqualsIgnoreCase(token, name)) return hours * 60;
  }
  return 0;
}

}  // namespace

std::optional<std::int64_t> ParseMailDate(std::string_view field) {
  std::size_t pos = 0;
  std::string_view token = NextDateToken(field, pos);
  if (!token.empty() && std::isalpha(static_cast<unsigned char>(token[0]))) token = NextDateToken(field, pos);  // the day's name
  const std::optional<int> day = Number(token);
  const int month = MonthOf(NextDateToken(field, pos));
  std::optional<int> year = Number(NextDateToken(field, pos));
  const std::optional<int> hour = Number(NextDateToken(field, pos));
  const std::optional<int> minute = Number(NextDateToken(field, pos));
  if (!day || !month || !year || !hour || !minute || *day < 1 || *day > 31 || *hour > 23 || *minute > 59) return std::nullopt;
  if (*year < 50) *year += 2000;  // two-digit years of old mail
  if (*year < 1000) *year += 1900;
  const bool seconds_follow = pos < field.size() && field[pos] == ':';
  int second = 0;
  std::string_view next = NextDateToken(field, pos);
  if (seconds_follow) {
    const std::optional<int> s = Number(next);
    if (s && *s <= 60) second = *s;
    next = NextDateToken(field, pos);
  }
  const std::int64_t local =
      DaysFromCivil(*year, static_cast<unsigned>(month), static_cast<unsigned>(*day)) * 86400 + *hour * 3600 + *minute * 60 + second;
  return local - static_cast<std::int64_t>(ZoneMinutes(next)) * 60;
}

}  // namespace qp
