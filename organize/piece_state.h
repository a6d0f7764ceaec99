// The library's state of a set of pieces still waiting for some: a code the program reads
// back, the text the user reads, and the requests that ask the gateway for what is missing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qp {

// Kept in LibraryEntry::state as fields between " | ":
//   "missing 2,4-6/9 | части 2, 4–6 из 9 не пришли | GETPART abc 2 | GETPART abc 4 | …"
// first the code ("missing", the numbers not come as ranges, "/", the total or "?" while no
// piece told it), then the text in Russian as the library lists it, then one request a
// missing part (at most kMaxResendRequests) where the gateway resends parts. The numbers are
// none while the total is unknown and nothing below the highest number seen is missing. Any
// other state ("complete", or notes of what was kept as it came) is a whole document.
inline constexpr std::string_view kMissingStateCode = "missing";
inline constexpr std::size_t kMaxResendRequests = 20;

struct MissingPieces {
  std::vector<int> missing;  // ascending
  int total = 0;             // 0 while unknown
  std::vector<std::string> resend;

  bool operator==(const MissingPieces&) const = default;
};

std::string FormatMissingState(const MissingPieces& pieces);
std::optional<MissingPieces> ParseMissingState(std::string_view state);

// "часть 2 из 5 не пришла", "части 2, 4 из 5 не пришли"; without a total the numbers alone.
std::string MissingPiecesText(const std::vector<int>& missing, int total);

// Whether the gateway sends a part again when asked: www4mail does, by "GETPART".
bool ResendsParts(std::string_view service);
// "GETPART <set> <number>"; "" for a set name a request line cannot carry.
std::string ResendRequest(std::string_view set, int number);

}  // namespace qp
