// Fuzzes the reading of fetched mail as any gateway or stranger may send it: any bytes must
// be read in bounded time and depth, and every header text and file name that comes out
// must be one line of UTF-8 and a name that stays inside its folder.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "base/text_codec.h"
#include "delivery/mail_reader.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool IsUtf8Line(std::string_view text) {
  if (qp::SanitizeUtf8(text) != text) return false;
  for (char c : text) {
    if (c == '\r' || c == '\n') return false;
  }
  return true;
}

void CheckFileName(const std::string& name) {
  Check(!name.empty() && IsUtf8Line(name) && qp::SafeFileName(name) == name);
  Check(name.find_first_of("/\\:") == std::string::npos && name.find("..") == std::string::npos);
  Check(qp::CountChars(name) <= qp::kMaxFileNameChars);
  for (char c : name) Check(static_cast<unsigned char>(c) >= ' ');
}

void Walk(const qp::MailEntity& e, int depth, std::size_t& parts) {
  Check(depth <= qp::kMaxMailDepth);
  parts += e.parts.size();
  Check(parts <= qp::kMaxMailParts);
  if (!e.file_name.empty()) CheckFileName(e.file_name);
  if (e.type == "multipart/related") {
    std::map<std::string, std::string> files;
    for (const auto& [id, part] : qp::RelatedParts(e)) files.emplace(id, part->file_name.empty() ? "x y\".gif" : part->file_name);
    for (const qp::MailEntity& part : e.parts) qp::RewriteCidReferences(part.body, files);
  }
  for (const qp::MailEntity& part : e.parts) Walk(part, depth + 1, parts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  const qp::ReadMail mail = qp::ReadMailMessage(raw);
  std::size_t parts = 0;
  Walk(mail.root, 0, parts);
  Check(IsUtf8Line(mail.subject) && IsUtf8Line(mail.date));
  Check(mail.from.find_first_of(" \t\r\n") == std::string::npos);
  // The readers of single fields take any text too.
  Check(IsUtf8Line(qp::DecodeHeaderText(raw)));
  CheckFileName(qp::SafeFileName(raw));
  Check(qp::DecodeBase64(raw).size() <= size);
  Check(qp::DecodeQuotedPrintable(raw).size() <= size);
  return 0;
}
