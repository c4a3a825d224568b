// Producing one slip's PDF: the form filled, paginated and written (target: under 20 ms).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "banking/boleto/saida.h"
#include "banking/titulo.h"
#include "tests/banking/slip_titles.h"

namespace {

using namespace korva::banking;

void PdfDoBoleto(benchmark::State& state, const char* banco, int qr) {
    TgbTitulo t;
    testing::preencher_titulo(t, banco);
    t.EmissaoQrCode.Gerar = qr;
    // The payload is set in every case; Gerar, taken from the qr argument, is the only QR setting
    // that changes between the runs.
    t.QRCodePix.QrCode =
        "00020101021226850014br.gov.bcb.pix2563pix.example.com.br/qr/v2/cobv/"
        "9d36b84fc70b478fb95c12729b90ca2552040000530398654041234.565802BR"
        "5913FRIGORIFICO BOA6005SERRA62070503***6304A1B2";
    // The process id in the name keeps two benchmark processes running at once out of each other's
    // folder. Within one process the cases reuse the name, each creating the folder anew after the
    // previous one removed it.
    const std::filesystem::path pasta =
        std::filesystem::temp_directory_path() / ("korva-bench-slip-" + std::to_string(getpid()));
    std::filesystem::create_directories(pasta);
    SaidaBoleto saida;
    saida.pasta = pasta.string();
    std::vector<std::string> instrucoes;
    for (auto _ : state) {
        std::string caminho = GerarPDF(t, "", "A", instrucoes, saida);
        benchmark::DoNotOptimize(caminho);
    }
    std::filesystem::remove_all(pasta);
}
// This case and the next differ only in the qr argument, so the gap between their times is the
// cost of the QR code.
BENCHMARK_CAPTURE(PdfDoBoleto, generico, "341", 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PdfDoBoleto, generico_qr, "341", 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PdfDoBoleto, caixa, "104", 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PdfDoBoleto, sem_registro, "399", 0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
