// Answer letters and what they carry, built in the tests: MIME letters and parts, stored zips,
// gzip, and a uuencoded block with its bytes.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qp::test {

using Files = std::vector<std::pair<std::string, std::string>>;

// A zip of stored entries, as archivers write small files.
std::string StoredZip(const Files& entries);
std::string Gzip(std::string_view bytes);

// A letter from www4mail with the subject given.
std::string Letter(std::string_view content_type, std::string_view body, std::string_view subject = "answer");
// A part of a multipart body with the boundary "b".
std::string Part(std::string_view headers, std::string_view body);
std::string Attachment(std::string_view name, std::string_view bytes);

// The bytes 0 to 89, and their two uuencoded data lines.
std::string Bytes90();
extern const std::string kUuLines;

}  // namespace qp::test
