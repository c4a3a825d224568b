// Twenty stations shipping at once on one database, each its own process with the module
// loaded as the host loads it, on its own order: each reads its own boxes and, one read in ten,
// a box that ten other stations read too. Prints reads per second, the median and 99th
// percentile read time, and the lock waits seen on the server (their number and the longest);
// fails when a box is shipped twice, a contested box by none, an own box is not shipped (each
// such box is printed with the message it got), an item's totals differ from its rows, or a
// plain read (not the writer's locks and block) waits on a lock.
//
// --latencia-ms N: each station works through a proxy that makes each request reach the
// server N ms late.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/estacao_bench.h"
#include "bench/executa.h"
#include "tests/support/erp_database.h"

namespace {

using namespace korva;
using Clock = std::chrono::steady_clock;

constexpr int kEstacoes = 20;
constexpr int kProprias = 27;   // own boxes per station
constexpr int kDisputadas = 3;  // contested reads per station
constexpr int kCaixasDisputadas = 6;

int latencia_ms = 0;

int caixa_propria(int estacao, int n) {
    return 50000000 + estacao * 1000 + n;
}
int caixa_disputada(int k) {
    return 59000000 + k;
}

// A load of one order per station, each with one item of product 1010, and the boxes.
std::string carga() {
    std::string sql =
        "INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa) VALUES (7001, 1);";
    for (int s = 1; s <= kEstacoes; ++s) {
        const std::string p = std::to_string(9100 + s);
        sql +=
            "INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, "
            "numero_pedido, codigo_cliente, codigo_empresa, fechado, ordem_carregamento) "
            "VALUES (" +
            p + ", 7001, '" + p + "', 100, 1, 1, " + std::to_string(s) + ");" +
            "INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, "
            "sequencial_produto, quantidade) VALUES (" +
            p + "1, " + p + ", 9001, 1000);";
    }
    sql +=
        "INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa, "
        "sequencial_produto, codigo_almoxarifado, peso_liquido, data_producao) "
        "SELECT 200000 + g, to_char(50000000 + div(g, 100) * 1000 + g % 100, 'FM00000000'), "
        "1, 9001, 1, 20, current_date - 3 FROM generate_series(1, " +
        std::to_string(kEstacoes * 100 + kProprias) + ") g WHERE g % 100 BETWEEN 1 AND " +
        std::to_string(kProprias) + " AND div(g, 100) BETWEEN 1 AND " + std::to_string(kEstacoes) +
        ";" +
        "INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa, "
        "sequencial_produto, codigo_almoxarifado, peso_liquido, data_producao) "
        "SELECT 300000 + g, to_char(59000000 + g, 'FM00000000'), 1, 9001, 1, 20, "
        "current_date - 3 FROM generate_series(0, " +
        std::to_string(kCaixasDisputadas - 1) + ") g;";
    return sql;
}

// One station's run, in a child process: waits for the start, reads, and writes back one line
// per read ("<ms> <shipped> <contested>").
[[noreturn]] void estacao(const std::string& conninfo, int s, int inicio, int resultado) {
    std::vector<std::pair<int, bool>> caixas;  // box, contested
    for (int n = 1; n <= kProprias; ++n)
        caixas.emplace_back(caixa_propria(s, n), false);
    for (int k = 0; k < kDisputadas; ++k)
        caixas.emplace_back(caixa_disputada((s + k) % kCaixasDisputadas), true);
    std::shuffle(caixas.begin(), caixas.end(), std::mt19937(static_cast<unsigned>(s)));
    std::string saida;
    {
        bench::EstacaoBench e(conninfo, latencia_ms, 7001, 9100 + s, "DOCA" + std::to_string(s));
        // Ready; then wait for the start.
        char c = 'R';
        if (write(resultado, &c, 1) != 1 || read(inicio, &c, 1) != 1) _exit(4);
        for (const auto& [caixa, disputada] : caixas) {
            const auto t = Clock::now();
            const bool gravou = e.le(bench::etiqueta_caixa(caixa));
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t).count();
            if (!gravou && !disputada)
                std::fprintf(stderr, "DOCA%d: box %08d not shipped: %s\n", s, caixa,
                             e.mensagem().c_str());
            char linha[64];
            std::snprintf(linha, sizeof linha, "%.3f %d %d\n", ms, gravou ? 1 : 0,
                          disputada ? 1 : 0);
            saida += linha;
        }
    }
    const bool escrito =
        write(resultado, saida.data(), saida.size()) == static_cast<ssize_t>(saida.size());
    _exit(escrito ? 0 : 5);
}

std::string um(PGconn* c, const std::string& sql) {
    PGresult* r = PQexec(c, sql.c_str());
    std::string v =
        PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 && !PQgetisnull(r, 0, 0)
            ? PQgetvalue(r, 0, 0)
            : "";
    PQclear(r);
    return v;
}

void BM_VinteEstacoes(benchmark::State& state) {
    test::ErpDatabase db("korva_tpl_demo");
    db.exec(carga());
    const std::string conninfo = db.conninfo_as("korva", "korva");
    for (auto _ : state) {
        int inicio[2];
        if (pipe(inicio) != 0) return state.SkipWithError("pipe");
        std::vector<std::pair<pid_t, int>> filhos;
        for (int s = 1; s <= kEstacoes; ++s) {
            int resultado[2];
            if (pipe(resultado) != 0) return state.SkipWithError("pipe");
            const pid_t pid = fork();
            if (pid == 0) {
                close(inicio[1]);
                close(resultado[0]);
                estacao(conninfo, s, inicio[0], resultado[1]);
            }
            close(resultado[1]);
            filhos.emplace_back(pid, resultado[0]);
        }
        close(inicio[0]);

        // The lock waits, as the server shows them while the stations run.
        std::atomic<bool> fim{false};
        long amostras_com_espera = 0;
        double maior_espera_ms = 0;
        // A wait on a lock by a plain SELECT (a question asked ahead, or any read): the lock
        // waits must stay the writer's.
        long esperas_fora_do_escritor = 0;
        std::thread vigia([&] {
            PGconn* c = PQconnectdb(db.conninfo().c_str());
            const std::string sql =
                "SELECT count(*), coalesce(max(extract(epoch FROM clock_timestamp() - "
                "query_start)) * 1000, 0), count(*) FILTER (WHERE query ~* '^\\s*(select|with)' "
                "AND query !~* 'for\\s+update') FROM pg_stat_activity WHERE wait_event_type = "
                "'Lock' AND datname = current_database()";
            while (!fim) {
                PGresult* r = PQexec(c, sql.c_str());
                if (PQresultStatus(r) == PGRES_TUPLES_OK && std::atoi(PQgetvalue(r, 0, 0)) > 0) {
                    ++amostras_com_espera;
                    maior_espera_ms = std::max(maior_espera_ms, std::atof(PQgetvalue(r, 0, 1)));
                    esperas_fora_do_escritor += std::atoi(PQgetvalue(r, 0, 2));
                }
                PQclear(r);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            PQfinish(c);
        });

        // Every station is up: go.
        for (auto& [pid, fd] : filhos) {
            char c = 0;
            if (read(fd, &c, 1) != 1 || c != 'R') {
                fim = true;
                vigia.join();
                return state.SkipWithError("a station did not start");
            }
        }
        const auto t0 = Clock::now();
        const std::string go(kEstacoes, 'g');
        if (write(inicio[1], go.data(), go.size()) != static_cast<ssize_t>(go.size()))
            return state.SkipWithError("cannot start the stations");
        close(inicio[1]);
        std::vector<double> tempos;
        int proprias_falhas = 0, filhos_falhos = 0;
        for (auto& [pid, fd] : filhos) {
            std::string lido;
            char buf[4096];
            for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
                lido.append(buf, static_cast<size_t>(n));
            close(fd);
            int status = 0;
            waitpid(pid, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++filhos_falhos;
            double ms;
            int gravou, disputada, usados;
            for (const char* p = lido.c_str();
                 std::sscanf(p, "%lf %d %d\n%n", &ms, &gravou, &disputada, &usados) == 3;
                 p += usados) {
                tempos.push_back(ms);
                if (!gravou && !disputada) ++proprias_falhas;
            }
        }
        const double segundos = std::chrono::duration<double>(Clock::now() - t0).count();
        fim = true;
        vigia.join();

        PGconn* c = PQconnectdb(db.conninfo().c_str());
        const int duplas = std::atoi(um(c,
                                        "SELECT count(*) FROM (SELECT numero_caixa FROM "
                                        "korva_ven.item_pedido_lote GROUP BY numero_caixa "
                                        "HAVING count(*) > 1) d")
                                         .c_str());
        const int disputadas_gravadas =
            std::atoi(um(c,
                         "SELECT count(*) FROM korva_ven.item_pedido_lote "
                         "WHERE numero_caixa LIKE '59%'")
                          .c_str());
        const int totais_errados = std::atoi(
            um(c,
               "SELECT count(*) FROM korva_ven.item_pedido i WHERE sequencial_pedido > 9100 "
               "AND coalesce(quantidade_expedido, 0) <> (SELECT count(*) FROM "
               "korva_ven.item_pedido_lote l WHERE l.sequencial_item_pedido = "
               "i.sequencial_item_pedido)")
                .c_str());
        PQfinish(c);

        std::sort(tempos.begin(), tempos.end());
        auto percentil = [&](double p) {
            return tempos.empty() ? 0.0
                                  : tempos[std::min(tempos.size() - 1,
                                                    static_cast<size_t>(p * tempos.size()))];
        };
        state.counters["reads_per_s"] = tempos.size() / segundos;
        state.counters["p50_ms"] = percentil(0.50);
        state.counters["p99_ms"] = percentil(0.99);
        state.counters["lock_wait_samples"] = static_cast<double>(amostras_com_espera);
        state.counters["longest_lock_wait_ms"] = maior_espera_ms;
        state.counters["boxes_twice"] = duplas;
        state.counters["lock_waits_outside_writer"] = static_cast<double>(esperas_fora_do_escritor);
        state.counters["latency_ms"] = latencia_ms;
        if (filhos_falhos > 0) return state.SkipWithError("a station process failed");
        if (tempos.size() != static_cast<size_t>(kEstacoes * (kProprias + kDisputadas)))
            return state.SkipWithError("a station did not report every read");
        if (duplas > 0) return state.SkipWithError("a box was shipped twice");
        if (disputadas_gravadas != kCaixasDisputadas)
            return state.SkipWithError("a contested box was not shipped once");
        if (proprias_falhas > 0) return state.SkipWithError("a station's own box was not shipped");
        if (totais_errados > 0) return state.SkipWithError("an item's totals differ from its rows");
        if (esperas_fora_do_escritor > 0)
            return state.SkipWithError("a read that is not the writer's waited on a lock");
    }
}

}  // namespace

int main(int argc, char** argv) {
    return bench::executa(argc, argv, "BM_VinteEstacoes", BM_VinteEstacoes, 1, 1, latencia_ms);
}
