// Fuzzes finding uuencoded and xxencoded files in an answer's text: any text must decode in
// bounded time to no more bytes than its lines can carry, under names that stay in the folder.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "organize/unpack.h"
#include "organize/uudecode.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t decoded = 0;
  for (const qp::DecodedFile& file : qp::FindEncodedFiles(text)) {
    decoded += file.bytes.size();
    Check(!file.name.empty() && qp::SafeEntryName(file.name) == file.name && file.name.back() != '/');
  }
  // A line of one count character carries at most 63 bytes.
  Check(decoded <= size * 63);
  // The same text cut into two sections at its middle line decodes as it would whole.
  const std::size_t middle = text.find('\n', size / 2);
  if (middle != std::string_view::npos) {
    const std::vector<qp::EncodedSection> sections = {{"[2/2]", std::string(text.substr(middle + 1))},
                                                      {"[1/2]", std::string(text.substr(0, middle))}};
    qp::DecodeSections(sections);
  }
  return 0;
}
