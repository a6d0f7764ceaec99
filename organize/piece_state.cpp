// The state line of a set of pieces still waiting for some.
#include "organize/piece_state.h"

#include "base/integer_text.h"
#include "base/text_codec.h"
#include "organize/reply_assembly.h"

namespace qp {
namespace {

// Joins the fields of a state line, and Fields splits on it. ResendRequest refuses a set
// containing "|".
constexpr std::string_view kSeparator = " | ";

// "2, 4–6" for the text, "2,4-6" for the code.
std::string Ranges(const std::vector<int>& numbers, std::string_view comma, std::string_view dash) {
  // Expects ascending numbers and collapses each run of consecutive ones. {2,4,5,6} gives "2,4-6",
  // {4,5} gives "4-5", and an empty list gives "".
  std::string out;
  for (std::size_t i = 0; i < numbers.size();) {
    std::size_t last = i;
    while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) ++last;
    out += (out.empty() ? "" : std::string(comma)) + std::to_string(numbers[i]);
    if (last > i) out += std::string(dash) + std::to_string(numbers[last]);
    i = last + 1;
  }
  return out;
}

// Digits only, so "-3", "+3" and " 3" are refused before ParseInteger sees them.
std::optional<int> Number(std::string_view text) {
  int32_t value = 0;
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos || !ParseInteger(text, value)) return std::nullopt;
  return value;
}

// "2,4-6" back into 2, 4, 5, 6; nullopt for anything else or a range running backwards.
std::optional<std::vector<int>> ParseRanges(std::string_view text) {
  // Each range must start above the last number so far, so "3,3" and "4-6,5" are refused. Ends
  // above kMaxPieces are refused too. "2,4-6" gives 2, 4, 5, 6, and empty text gives an empty
  // list.
  std::vector<int> numbers;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view range = text.substr(0, comma);
    const std::size_t dash = range.find('-');
    const std::optional<int> first = Number(range.substr(0, dash));
    const std::optional<int> last = dash == std::string_view::npos ? first : Number(range.substr(dash + 1));
    if (!first || !last || *last < *first || *last > kMaxPieces || (!numbers.empty() && *first <= numbers.back())) return std::nullopt;
    for (int n = *first; n <= *last; ++n) numbers.push_back(n);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  return numbers;
}

// Always at least one field: an empty state gives one empty field.
std::vector<std::string_view> Fields(std::string_view state) {
  std::vector<std::string_view> fields;
  for (std::size_t at = 0;;) {
    const std::size_t next = state.find(kSeparator, at);
    fields.push_back(state.substr(at, next - at));
    if (next == std::string_view::npos) return fields;
    at = next + kSeparator.size();
  }
}

}  // namespace

// A total of zero or less drops " из N". Missing {2,4,5,6} of 6 gives "части 2, 4–6 из 6 не
// пришли". An empty list gives a fixed sentence and ignores the total.
std::string MissingPiecesText(const std::vector<int>& missing, int total) {
  const std::string of = total > 0 ? " из " + std::to_string(total) : "";
  if (missing.empty()) return "пришли не все части: сколько их всего, не сказано";
  const bool one = missing.size() == 1;
  return (one ? "часть " : "части ") + Ranges(missing, ", ", "–") + of + (one ? " не пришла" : " не пришли");
}

// Missing {2,4,5,6} of 6 starts "<code> 2,4-6/6", and an unknown total is written "?". The
// readable text follows, then one field per resend request.
std::string FormatMissingState(const MissingPieces& pieces) {
  std::string state = std::string(kMissingStateCode) + " " + Ranges(pieces.missing, ",", "-") + "/" +
                      (pieces.total > 0 ? std::to_string(pieces.total) : "?");
  state += std::string(kSeparator) + MissingPiecesText(pieces.missing, pieces.total);
  for (const std::string& request : pieces.resend) state += std::string(kSeparator) + request;
  return state;
}

// Only the code field and the fields from the third on are read. The text field must exist but is
// ignored. A total of "?" and a total of "0" both read back as 0. A missing number above a known
// total is refused.
std::optional<MissingPieces> ParseMissingState(std::string_view state) {
  const std::vector<std::string_view> fields = Fields(state);
  std::string_view code = fields[0];
  if (fields.size() < 2 || !code.starts_with(kMissingStateCode) || !code.substr(kMissingStateCode.size()).starts_with(' ')) {
    return std::nullopt;
  }
  code.remove_prefix(kMissingStateCode.size() + 1);
  const std::size_t slash = code.rfind('/');
  if (slash == std::string_view::npos) return std::nullopt;
  MissingPieces pieces;
  const std::optional<std::vector<int>> missing = ParseRanges(code.substr(0, slash));
  const std::string_view total = code.substr(slash + 1);
  const std::optional<int> known = total == "?" ? std::optional(0) : Number(total);
  if (!missing || !known || (*known > 0 && !missing->empty() && missing->back() > *known)) return std::nullopt;
  pieces.missing = *missing;
  pieces.total = *known;
  for (std::size_t i = 2; i < fields.size(); ++i) pieces.resend.emplace_back(fields[i]);
  return pieces;
}

// A case-folded substring test on the service's name.
bool ResendsParts(std::string_view service) { return FoldCase(service).find("www4mail") != std::string::npos; }

// Empty sets and sets with whitespace or "|" give "". Such a set would break the command's words
// or the state line's fields. Set "abc" and number 3 give "GETPART abc 3".
std::string ResendRequest(std::string_view set, int number) {
  if (set.empty() || set.find_first_of(" \t\r\n|") != std::string_view::npos) return "";
  return "GETPART " + std::string(set) + " " + std::to_string(number);
}

}  // namespace qp
