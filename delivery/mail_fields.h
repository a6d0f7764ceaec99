// The values of read mail's header fields: parameters, addresses and message ids.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qp {

// "type/subtype; name=value; ..." or "attachment; filename=...": the value lowercase and the
// parameters by lowercase name. RFC 2231 continuations and charsets are joined and decoded;
// "name" and "filename" also lose RFC 2047 encoded words. Values are UTF-8.
struct FieldValue {
  std::string value;
  std::map<std::string, std::string> parameters;
};
FieldValue ParseFieldValue(std::string_view raw);

// The address alone ("user@example.org") of a From or Sender field, its domain lowercase.
std::string AddressOf(std::string_view field);

// The ids of a Message-ID, In-Reply-To or References field, without "<" and ">".
std::vector<std::string> MessageIds(std::string_view field);

// A Date field ("Sun, 13 Dec 2026 08:40:12 +0300", the day name and seconds optional, the
// old zone names UT, GMT, EST… too) as seconds since 1970-01-01 UTC; nullopt when it is
// none.
std::optional<std::int64_t> ParseMailDate(std::string_view field);
// Days from 1970-01-01 to the civil date (proleptic Gregorian); months 1 to 12.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day);

// "%xx" undone; a "%" without two hexadecimal digits stays.
std::string PercentDecode(std::string_view s);

}  // namespace qp
