// uuencoded and xxencoded files in the text of an answer ("begin 644 name" ... "end"),
// whole in one letter or in sections across several.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qp {

struct DecodedFile {
  std::string name;  // made safe as SafeEntryName makes it; "unnamed" when nothing is left
  std::string bytes;
  bool complete = false;  // the zero-length line or "end" came; false for a block cut short
};

// Every block in the text in order. Lines between a block's data lines that cannot be data
// (a section's header or signature, a letter's quoted headers) are passed over, so that
// sections put one after another decode as one file.
std::vector<DecodedFile> FindEncodedFiles(std::string_view text);

// The texts of a block's sections (in any order), each placed by its subject or by a
// "section k/n" or "part k of n" line in it, put in order and decoded; empty while a
// section is missing or placed twice.
struct EncodedSection {
  std::string subject;
  std::string text;
};
std::vector<DecodedFile> DecodeSections(const std::vector<EncodedSection>& sections);
// A section's number and total, by its subject or its "section k/n" or "part k of n" line.
std::optional<std::pair<int, int>> SectionPlace(const EncodedSection& section);
// Whether the text holds a line of encoded data at full length, with or without its "begin"
// line: what tells a section of an encoded file from a text that was only numbered.
bool HoldsEncodedData(std::string_view text);

}  // namespace qp
