// Serving a received page: a 5 MB page, real markup or broken, must be rewritten in milliseconds.
#include <benchmark/benchmark.h>

#include <string>

#include "organize/link_rewriter.h"

namespace {

// A page of ordinary markup: paragraphs of text, links of every kind, pictures that came with
// it and pictures that did not, a form.
std::string RealPage(std::size_t bytes) {
  const std::string block =
      "<div class=\"item\"><p>Новости дня &mdash; <a href=\"/news/2026/12/13/item.html?id=1&amp;from=main\">читать</a>, "
      "<a href='../archive/'>архив</a>, <a href=mailto:editor@example.org>почта</a>, <a href=\"#top\">наверх</a>.</p>"
      "<img src=\"images/a.png\" alt=a><img src=\"http://cdn.example.org/banner.gif\" alt=\"banner\">"
      "<form action=\"/search\"><input name=q></form><!-- counter --><script>var x = '<a href=y>';</script></div>\n";
  std::string page = "<html><head><base href=\"http://example.org/section/\"><title>t</title></head><body>\n";
  while (page.size() < bytes) page += block;
  return page + "</body></html>\n";
}

// Markup a browser would give up on: tags never closed, quotes never closed.
std::string BrokenPage(std::size_t bytes) {
  std::string page;
  while (page.size() < bytes) page += "<a href=\"x.html\" <img src='y.gif <p><<<<!-- -- <a href=z ";
  return page;
}

void Rewrite(benchmark::State& state, std::string (*make)(std::size_t)) {
  const std::string page = make(static_cast<std::size_t>(state.range(0)) << 20);
  for (auto _ : state) {
    benchmark::DoNotOptimize(qp::RewritePageLinks(page, "http://example.org/section/page.html", "0123456789abcdef", {"images/a.png"}));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}
BENCHMARK_CAPTURE(Rewrite, real, RealPage)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Rewrite, broken, BrokenPage)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

void PlainText(benchmark::State& state) {
  std::string text;
  while (text.size() < (5u << 20)) text += "See http://example.org/a?b=1&c=2, www.example.org and ftp://f.example/p. Then <b>more</b>.\r\n";
  for (auto _ : state) benchmark::DoNotOptimize(qp::PlainTextPage(text, "t", "0123456789abcdef"));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(PlainText)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
