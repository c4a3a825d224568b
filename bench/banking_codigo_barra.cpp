// Composing a title's bar code and digitable line, and drawing its bars.
#include <benchmark/benchmark.h>

#include <exception>
#include <string>

#include "banking/cod_bar.h"
#include "banking/titulo.h"

namespace {

using namespace korva::banking;

// Fills one set of account data for whichever bank is asked for; apart from the bank code, only
// the beneficiary code's length depends on the bank.
void preencher(TgbTitulo& t, const char* banco) {
    t.Cedente.ContaBancaria.Banco.SetCodigo(banco);
    t.Cedente.ContaBancaria.CodigoAgencia = "57";
    t.Cedente.ContaBancaria.NumeroConta = "12345";
    t.Cedente.ContaBancaria.PostoAgencia = "05";
    // Sicredi's beneficiary code has five digits.
    t.Cedente.CodigoCedente = std::string(banco) == "748" ? "12345" : "123456";
    t.Carteira = "109";
    t.NossoNumero = "12345678";
    t.DataVencimento = korva::core::DateTime::from_date(2025, 3, 10);
    t.ValorDocumento = Money::parse("1234.56");
}

// Each pass composes a fresh bar code, so both the composition and the line are timed. An
// exception marks this bank's run as failed with its message, and the remaining benchmarks still
// run.
void CodigoELinha(benchmark::State& state, const char* banco) {
    TgbTitulo t;
    preencher(t, banco);
    try {
        for (auto _ : state) {
            auto barra = t.CodigoBarra();
            std::string linha = barra->LinhaDigitavel();
            benchmark::DoNotOptimize(linha);
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK_CAPTURE(CodigoELinha, itau, "341");
BENCHMARK_CAPTURE(CodigoELinha, caixa, "104");
BENCHMARK_CAPTURE(CodigoELinha, sicredi, "748");

void ImagemDasBarras(benchmark::State& state) {
    TgbTitulo t;
    preencher(t, "341");
    // Composed once, outside the timed loop, so that only the drawing is measured; preencher's
    // title is needed here just to get a bar code.
    auto barra = t.CodigoBarra();
    for (auto _ : state) {
        BarImage imagem = barra->Imagem();
        benchmark::DoNotOptimize(imagem.pixels.data());
    }
}
BENCHMARK(ImagemDasBarras);

}  // namespace

BENCHMARK_MAIN();
