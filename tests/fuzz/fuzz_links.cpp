// Fuzzes the serving of received pages as any gateway or stranger may have written them: any
// page must be rewritten in one pass without a script slipping into a plain-text page, and any
// request the browser may send must be answered without an order unless it carries the token.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "organize/link_rewriter.h"
#include "organize/page_server.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool HasScriptTag(std::string_view html) {
  for (std::size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at + 1)) {
    std::string tag(html.substr(at + 1, 6));
    for (char& c : tag) c = static_cast<char>(c | 0x20);
    if (tag == "script") return true;
  }
  return false;
}

void FuzzServer(std::string_view bytes) {
  qp::PageServerContext context;
  context.token = "f00d";
  context.host = "127.0.0.1:8088";
  context.entries = {{.request = std::string(bytes.substr(0, 20)), .folder = 1, .main_file = "page.html", .state = "complete"}};
  context.read_file = [&](int, const std::string& name) -> std::optional<std::string> {
    Check(qp::SafeRelativePath(name) == name);
    return std::string(bytes);
  };
  context.list_files = [](int) { return std::vector<std::string>{"a.png"}; };
  const std::optional<qp::PageRequest> request = qp::ReadPageRequest(bytes);
  if (!request) return;
  const qp::PageResponse response = qp::ServePage(*request, context);
  if (response.order.kind == qp::OrderKind::kOrder || response.order.kind == qp::OrderKind::kWaiting) {
    Check(request->method == "GET" && request->target.find("&t=f00d") != std::string::npos);
    Check(response.order.address.find_first_of("\r\n") == std::string::npos);
  }
  if (response.status == 200 && request->target.find("/f00d/library/") != 0) Check(response.order.kind != qp::OrderKind::kNone);
  qp::FormatPageResponse(response);
}

}  // namespace

// The first line is the page's address, the rest the page.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t line = std::min(input.find('\n'), input.size());
  const std::string_view address = input.substr(0, line), html = input.substr(std::min(line + 1, size));
  const std::string served = qp::RewritePageLinks(html, address, "f00d", {"a.png"});
  if (html.find('<') == std::string_view::npos) Check(served == html);
  Check(!HasScriptTag(qp::PlainTextPage(html, address, "f00d")));
  Check(!HasScriptTag(qp::EscapeHtml(html)));
  qp::ResolveUrl(address, html);
  Check(qp::DecodeHtmlEntities(html).size() <= html.size() * 3);
  FuzzServer(input);
  return 0;
}
