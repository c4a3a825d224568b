#pragma once
// A shipping station for the benchmarks: the module loaded as the host loads it, on a host
// connection of its own (through a delaying proxy when asked), the list of loads on company 1
// and the station on one order of a load, with its sounds muted.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "bench/delaying_proxy.h"
#include "platform/io/sound.h"

namespace korva::db {
class Connection;
}

namespace korva::shipping {
class TF_ExpedicaoNovo;
class TF_ExpedicaoNovoDetalhe;
}  // namespace korva::shipping

namespace korva::bench {

// A box label of 40 characters of the demo layout, for an 8-digit box number.
std::string etiqueta_caixa(int numero_caixa);

class EstacaoBench {
public:
    // conninfo: the host's login on the benchmark's database; latencia_ms > 0 puts the proxy
    // between them.
    EstacaoBench(const std::string& conninfo, int latencia_ms, double romaneio, double pedido,
                 const std::string& terminal);
    ~EstacaoBench();
    EstacaoBench(const EstacaoBench&) = delete;
    EstacaoBench& operator=(const EstacaoBench&) = delete;

    shipping::TF_ExpedicaoNovoDetalhe& estacao() { return *e_; }
    shipping::TF_ExpedicaoNovo& lista() { return *lista_; }
    // Reads one label through the input queue and the reader's route; true when it shipped.
    bool le(const std::string& etiqueta);
    // Runs fn as the station's work of one box (a refusal's message closed by the operator);
    // true when the box shipped.
    bool caixa(const std::function<void()>& fn);
    // The message the last read showed (empty: none), to say why a box was refused.
    const std::string& mensagem() const { return mensagem_; }

private:
    struct Mudo : io::SoundBackend {
        void play_file(const std::string&) override {}
        void beep() override {}
    } mudo_;
    std::unique_ptr<DelayingProxy> proxy_;
    PGconn* host_ = nullptr;
    shipping::TF_ExpedicaoNovo* lista_ = nullptr;
    shipping::TF_ExpedicaoNovoDetalhe* e_ = nullptr;
    std::string mensagem_;
};

// What a run costs from here on: the round trips of the station's connection and the own (CPU)
// and wall time. Reported per box into the benchmark's counters; a run over its round-trip
// budget is marked failed (never on a time: the sanitized build runs the benchmarks too).
class Custo {
public:
    explicit Custo(shipping::TF_ExpedicaoNovoDetalhe& estacao);
    void relata(benchmark::State& state, double caixas, double orcamento_idas,
                int latencia_ms) const;

private:
    db::Connection& conexao_;
    uint64_t idas_;
    std::clock_t cpu_;
    std::chrono::steady_clock::time_point inicio_;
};

}  // namespace korva::bench
