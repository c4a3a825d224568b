// The scale frame parser on a long stream of frames: a network scale's stream assembled and
// read in chunks, and frames already cut read one by one. Reports frames per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "peripherals/balanca.h"
#include "tests/peers/scale_simulator.h"

namespace {

using korva::peripherals::TBalanca;

// Weighings of boxes: the weight moves, settles, goes back to zero; some noise between.
korva::peers::ScaleScript fluxo(int pesagens) {
    korva::peers::ScaleScript s;
    for (int i = 0; i < pesagens; ++i) {
        s.settle(5 + (i % 37) * 0.35, 6, 8).settle(0, 3, 4);
        if (i % 10 == 0) s.noise(24);
    }
    return s;
}

TBalanca parser(bool por_indicador) {
    TBalanca b;
    b.PosicaoCaracterEstabilizacao = 1;
    b.CaracterPesoEstavel = "E";
    b.PosicaoInicioPeso = 2;
    b.TamanhoPeso = 6;
    b.CasasDecimaisPeso = 2;
    b.UtilizaEstabilizacaoBalanca = por_indicador ? 1 : 0;
    b.QuantidadeVerificacoesPeso = 3;
    b.CaracterInicioString = 2;
    b.TamanhoBuffer = 8;
    return b;
}

void FluxoDeRede(benchmark::State& state) {
    const std::string bytes = fluxo(500).bytes();
    const size_t pedaco = static_cast<size_t>(state.range(0));
    int64_t quadros = 0, estaveis = 0;
    for (auto _ : state) {
        TBalanca b = parser(state.range(1) != 0);
        for (size_t i = 0; i < bytes.size(); i += pedaco) {
            std::string q = b.geraStringLeitura(bytes.substr(i, pedaco));
            if (q.empty()) continue;
            b.processarString(korva::core::Value(q));
            ++quadros;
            estaveis += b.PesoEstavel();
        }
    }
    benchmark::DoNotOptimize(estaveis);
    state.counters["quadros/s"] =
        benchmark::Counter(static_cast<double>(quadros), benchmark::Counter::kIsRate);
}
// Chunk size; stability by the indicator (1) or by repeated readings (0).
BENCHMARK(FluxoDeRede)->Args({4, 1})->Args({64, 1})->Args({64, 0});

void QuadrosProntos(benchmark::State& state) {
    std::vector<korva::core::Value> pacotes;
    const korva::peers::ScaleScript script = fluxo(500);
    for (const auto& passo : script.steps())
        if (passo.frame) pacotes.emplace_back(passo.bytes.substr(1));
    int64_t quadros = 0;
    for (auto _ : state) {
        TBalanca b = parser(true);
        for (const auto& p : pacotes) {
            b.processarString(p);
            benchmark::DoNotOptimize(b.Peso());
        }
        quadros += static_cast<int64_t>(pacotes.size());
    }
    state.counters["quadros/s"] =
        benchmark::Counter(static_cast<double>(quadros), benchmark::Counter::kIsRate);
}
BENCHMARK(QuadrosProntos);

}  // namespace

BENCHMARK_MAIN();
