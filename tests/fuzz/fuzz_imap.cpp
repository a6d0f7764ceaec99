// Fuzzes the reading of IMAP responses as any server may send them: any bytes must be read in
// bounded time and space, each response taking some bytes and never more than there are, and a
// quoted argument must read back as the text it was made from.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "delivery/imap_response.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

int Depth(const qp::ImapValue& value) {
  int deepest = 0;
  for (const qp::ImapValue& item : value.items) deepest = std::max(deepest, Depth(item));
  return value.kind == qp::ImapValue::Kind::kList ? deepest + 1 : deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  // As the client reads: one response after another until the bytes run out or go wrong.
  for (;;) {
    qp::ImapResponse response;
    const qp::ImapParseResult result = qp::ParseImapResponse(input, response);
    if (result.outcome == qp::ImapParse::kNeedMore) {
      Check(result.needed > input.size());
      break;
    }
    if (result.outcome == qp::ImapParse::kInvalid) break;
    Check(result.used > 0 && result.used <= input.size());
    for (const qp::ImapValue& value : response.values) Check(Depth(value) <= qp::kImapMaxDepth);
    for (const qp::ImapValue& value : response.values) Check(value.text.size() <= qp::kImapMaxLiteral);
    input.remove_prefix(result.used);
  }
  const std::string_view text(reinterpret_cast<const char*>(data), std::min<size_t>(size, 200));
  if (const std::optional<std::string> quoted = qp::ImapQuoted(text)) {
    qp::ImapResponse response;
    const std::string line = "* X " + *quoted + "\r\n";
    Check(qp::ParseImapResponse(line, response).outcome == qp::ImapParse::kComplete);
    Check(response.values.size() == 2 && response.values[1].text == text);
  }
  return 0;
}
