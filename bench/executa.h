#pragma once
// The main of a station benchmark: takes --latencia-ms N (or --latencia-ms=N) out of the
// arguments, then runs the one benchmark with its iterations for a local or a delayed database.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/modelos.h"

namespace korva::bench {

inline int executa(int argc, char** argv, const char* nome, void (*fn)(benchmark::State&),
                   int iteracoes, int iteracoes_com_latencia, int& latencia_ms) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--latencia-ms" && i + 1 < argc)
            latencia_ms = std::atoi(argv[++i]);
        else if (a.rfind("--latencia-ms=", 0) == 0)
            latencia_ms = std::atoi(a.c_str() + 14);
        else
            args.push_back(argv[i]);
    }
    if (!modelos_prontos(argv[0])) return 1;
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RegisterBenchmark(nome, fn)
        ->Iterations(latencia_ms > 0 ? iteracoes_com_latencia : iteracoes)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace korva::bench
