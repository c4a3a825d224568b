// Laying out and drawing a listing: the cost of a preview page and of a whole PDF.
#include <benchmark/benchmark.h>

#include "platform/report/document.h"
#include "platform/report/pipeline.h"
#include "platform/report/render.h"

namespace {

using namespace korva::report;
using korva::core::Value;

RowsPipeline rows(int n) {
    std::vector<std::vector<Value>> data;
    // Rows 0, 7, 14 and so on get a 300-character note without spaces, the rest 20: with n = 100
    // that is 15 long rows, which makes the memo column uneven.
    for (int i = 0; i < n; ++i)
        data.push_back({Value("Produto " + std::to_string(i)), Value(i * 1.5),
                        Value(std::string(i % 7 == 0 ? 300 : 20, 'x'))});
    return RowsPipeline({"NOME", "PESO", "OBS"}, std::move(data));
}

Report listing(Pipeline& p) {
    Report r;
    // The report holds the address, so p must outlive it; the callers declare p before r.
    r.pipeline = &p;
    Band& h = r.add_band(BandKind::PageHeader, 12);
    h.add_label({0, 0, 190, 8}, "Relatório de expedição", {}, Align::Right);
    Band& d = r.add_band(BandKind::Detail, 5);
    d.add_data_text({0, 0, 60, 5}, "NOME");
    d.add_data_text({60, 0, 30, 5}, "PESO", {}, Align::Right);
    d.add_memo({95, 0, 95, 5}, {}).field = "OBS";
    r.add_band(BandKind::PageFooter, 6).add_system_data({150, 0, 40, 5}, SystemKind::PageNofM);
    return r;
}

void LayOut(benchmark::State& state) {
    RowsPipeline p = rows(static_cast<int>(state.range(0)));
    Report r = listing(p);
    // The same report and pipeline serve all iterations, so the runs are equal as long as laying
    // out starts again from the first row.
    for (auto _ : state)
        benchmark::DoNotOptimize(lay_out(r));
}
BENCHMARK(LayOut)->Arg(100)->Arg(1000);

void Pdf(benchmark::State& state) {
    RowsPipeline p = rows(static_cast<int>(state.range(0)));
    Report r = listing(p);
    // Laid out once before the loop, so the time is that of drawing alone.
    const Document doc = lay_out(r);
    for (auto _ : state)
        benchmark::DoNotOptimize(render_pdf(doc));
    // Relates the time to the page count, as it is for the whole document.
    state.counters["pages"] = doc.page_count();
}
BENCHMARK(Pdf)->Arg(100)->Arg(1000);

void PreviewPage(benchmark::State& state) {
    RowsPipeline p = rows(100);
    Report r = listing(p);
    const Document doc = lay_out(r);
    for (auto _ : state)
        benchmark::DoNotOptimize(render_page(doc, 0, 96));
}
BENCHMARK(PreviewPage);

}  // namespace

BENCHMARK_MAIN();
