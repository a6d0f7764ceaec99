// Fuzzes unpacking zip and gzip archives as any gateway or stranger may mail them: any bytes
// must unpack in bounded time and memory to names that stay inside the folder, or be refused.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "organize/unpack.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckResult(const qp::Unpacked& unpacked, const qp::UnpackLimits& limits) {
  Check(unpacked.error == qp::UnpackError::None || unpacked.files.empty());
  Check(unpacked.error == qp::UnpackError::None || !unpacked.message.empty());
  std::uint64_t total = 0;
  for (const qp::UnpackedFile& file : unpacked.files) {
    total += file.bytes.size();
    Check(!file.name.empty() && file.name[0] != '/' && file.name.find('\\') == std::string::npos);
    Check(file.name.find(':') == std::string::npos && file.name.find("//") == std::string::npos);
    Check(file.name != ".." && !file.name.starts_with("../") && file.name.find("/../") == std::string::npos);
    Check(qp::SafeEntryName(file.name) == file.name);
  }
  Check(total <= limits.max_total);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  qp::UnpackLimits limits;
  limits.max_total = 16 << 20;
  limits.max_entries = 1000;
  CheckResult(qp::UnpackZip(bytes, limits), limits);
  CheckResult(qp::UnpackGzip(bytes, "fallback.txt", limits), limits);
  return 0;
}
