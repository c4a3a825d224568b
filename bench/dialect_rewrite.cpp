// Rewrite cost and the layer's overhead on a one-row select, printed as a ratio to raw libpq.
// Database: KORVA_DB (a libpq connection string), or a fresh copy of the test template.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>

#include "bench/modelos.h"
#include "platform/db/connection.h"
#include "platform/db/oracle/rewrite.h"
#include "tests/support/erp_database.h"

namespace {

// The same question as kPostgresSelect, in Oracle's dialect. Both must keep asking for the same
// row and columns, or the printed ratio would compare different work.
const char* const kOracleSelect =
    "SELECT /*PRG #4760*/ NOME, NVL(VALOR, 0) VALOR FROM BENCH_DIALECT WHERE ID = :ID";
const char* const kPostgresSelect =
    "SELECT /*PRG #4760*/ NOME, COALESCE(VALOR, 0) AS VALOR FROM BENCH_DIALECT WHERE ID = $1";
// Ids run from 1 to 1000 because the select benchmarks bind id++ % 1000 + 1: counter 999 asks for
// 1000, counter 1000 for 1 again. The table is temporary, so each benchmark creates it on its own
// connection.
const char* const kSetup =
    "CREATE TEMP TABLE bench_dialect (id numeric PRIMARY KEY, nome varchar(60), valor numeric);"
    "INSERT INTO bench_dialect SELECT g, 'nome ' || g, g * 1.5 FROM generate_series(1, 1000) g";

const char* const kTypical =
    "SELECT /*ROTINASBALANCA*/ P.ESTACAO, NVL(B.ROTINA, 'G') ROTINA, "
    "NVL(PBI.TAMANHO_BUFFER,0) TAMANHO_BUFFER, DECODE(NVL(:CODIGO_EMPRESA, 0), 0, "
    "KORVA.PKG_KORVA.Get_Empresa, :CODIGO_EMPRESA) EMPRESA, SYSDATE AGORA\n"
    "  FROM KORVA_PCP.PARAMETRO_BALANCA P\n"
    "  LEFT JOIN KORVA_PCP.PARAMETRO_BALANCA_ITEM PBI ON PBI.ID_PARAMETRO_BALANCA = "
    "P.ID_PARAMETRO_BALANCA\n"
    "  LEFT JOIN KORVA_PCP.BALANCA B ON B.ID_BALANCA = PBI.ID_BALANCA\n"
    " WHERE P.ESTACAO = :NOME_ESTACAO AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
    "   AND ROWNUM = 1";

// With KORVA_DB set no copy is made. Otherwise the first call creates one and later calls reuse it
// until the process exits.
std::string conninfo() {
    static std::optional<korva::test::ErpDatabase> db;
    if (const char* env = std::getenv("KORVA_DB")) return env;
    if (!db) db.emplace();
    return db->conninfo();
}

// A new Rewriter in each iteration keeps cached results out, so its construction is timed too.
void BM_RewriteFirstTime(benchmark::State& state) {
    for (auto _ : state) {
        korva::db::oracle::Rewriter rw;
        benchmark::DoNotOptimize(&rw.rewrite(kTypical));
    }
}
BENCHMARK(BM_RewriteFirstTime);

void BM_RewriteCached(benchmark::State& state) {
    korva::db::oracle::Rewriter rw;
    // Fills the cache before the timed loop asks the same Rewriter for the same text.
    rw.rewrite(kTypical);
    for (auto _ : state)
        benchmark::DoNotOptimize(&rw.rewrite(kTypical));
}
BENCHMARK(BM_RewriteCached);

std::string repeated(std::string_view s, int64_t n) {
    std::string out;
    for (int64_t i = 0; i < n; ++i)
        out += s;
    return out;
}

// Statements built to grow: the cost should rise with n about as the text does.
std::string hostile(int kind, int64_t n) {
    switch (kind) {
        case 0:  // DECODE nested in its own first argument
            // n = 2 gives DECODE(DECODE(a, 1, 2, 3, 4), 1, 2, 3, 4).
            return "select " + repeated("DECODE(", n) + "a" + repeated(", 1, 2, 3, 4)", n) +
                   " x from t";
        case 1:  // select lists without FROM
            return repeated("SELECT 1+1 ", n);
        case 2: {  // many package routines, sequences and parameters
            std::string s = "select ";
            for (int64_t i = 0; i < n; ++i)
                s += "k.p.f(:p" + std::to_string(i) + ") c" + std::to_string(i) + ", sq.nextval s" +
                     std::to_string(i) + ", ";
            // The last column follows the comma the loop leaves: n = 1 gives select k.p.f(:p0) c0,
            // sq.nextval s0, 1 x from dual.
            return s + "1 x from dual";
        }
        default:  // a row limit in each of many subqueries
            return "select * from " + repeated("(select a from t where rownum < 2), ", n) + "t";
    }
}

void BM_RewriteHostile(benchmark::State& state) {
    const std::string sql = hostile(static_cast<int>(state.range(0)), state.range(1));
    for (auto _ : state) {
        korva::db::oracle::Rewriter rw;
        benchmark::DoNotOptimize(&rw.rewrite(sql));
    }
    // Statements grow with n, so bytes per second stays about level when the cost is linear and
    // drops when it rises faster.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sql.size()));
}
BENCHMARK(BM_RewriteHostile)->ArgsProduct({{0, 1, 2, 3}, {100, 1000, 10000}});

void BM_SelectThroughLayer(benchmark::State& state) {
    auto conn = korva::db::Connection::open(conninfo());
    conn->exec_native(kSetup);
    korva::db::Params params;
    params.add("ID").set_as_float(0);
    int64_t id = 0;
    for (auto _ : state) {
        params[0].set_as_float(static_cast<double>(id++ % 1000 + 1));
        korva::db::Result r = conn->execute(kOracleSelect, params);
        if (r.rows() != 1) state.SkipWithError("no row");
        benchmark::DoNotOptimize(r.text(0, 0).data());
    }
}
BENCHMARK(BM_SelectThroughLayer);

void BM_SelectRawLibpq(benchmark::State& state) {
    PGconn* c = PQconnectdb(conninfo().c_str());
    // PostgreSQL searches pg_catalog first unless the path names it; naming it after compat and
    // oracle lets their functions win over built-ins with the same signature.
    PQclear(PQexec(c, "SET search_path = compat, oracle, pg_catalog, public"));
    PQclear(PQexec(c, kSetup));
    // Prepared once outside the loop, with the parameter's type left to the server to infer, so an
    // iteration pays for binding, execution and the reply.
    PQclear(PQprepare(c, "s", kPostgresSelect, 1, nullptr));
    int64_t id = 0;
    for (auto _ : state) {
        std::string v = std::to_string(id++ % 1000 + 1);
        const char* values[] = {v.c_str()};
        PGresult* r = PQexecPrepared(c, "s", 1, values, nullptr, nullptr, 0);
        // PQntuples is 0 for a failed result too, so a failed connection, setup or prepare also
        // shows up here.
        if (PQntuples(r) != 1) state.SkipWithError("no row");
        benchmark::DoNotOptimize(PQgetvalue(r, 0, 0));
        PQclear(r);
    }
    PQfinish(c);
}
BENCHMARK(BM_SelectRawLibpq);

// Raw libpq with the dialect in front: the cached rewrite before each execution.
void BM_SelectRawWithRewrite(benchmark::State& state) {
    PGconn* c = PQconnectdb(conninfo().c_str());
    PQclear(PQexec(c, "SET search_path = compat, oracle, pg_catalog, public"));
    PQclear(PQexec(c, kSetup));
    korva::db::oracle::Rewriter rw;
    PQclear(
        PQprepare(c, "s", rw.rewrite(kOracleSelect).steps[0].statement.sql.c_str(), 1, nullptr));
    int64_t id = 0;
    for (auto _ : state) {
        // The statement was prepared above from the same rewrite; this result is not sent, it just
        // adds the lookup's cost to what BM_SelectRawLibpq does.
        const korva::db::oracle::Rewritten& rwd = rw.rewrite(kOracleSelect);
        benchmark::DoNotOptimize(&rwd);
        std::string v = std::to_string(id++ % 1000 + 1);
        const char* values[] = {v.c_str()};
        PGresult* r = PQexecPrepared(c, "s", 1, values, nullptr, nullptr, 0);
        if (PQntuples(r) != 1) state.SkipWithError("no row");
        benchmark::DoNotOptimize(PQgetvalue(r, 0, 0));
        PQclear(r);
    }
    PQfinish(c);
}
BENCHMARK(BM_SelectRawWithRewrite);

// Keeps each run's time per iteration to print the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.iterations == 0) continue;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "mean") continue;
            // Later entries replace earlier ones: with repetitions, the mean is reported after the
            // single runs and is the value kept. The key leaves out arguments, so runs of one
            // function with different arguments share an entry.
            ns_[r.run_name.function_name] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        ratio("database layer", "BM_SelectThroughLayer");
        ratio("cached rewrite alone", "BM_SelectRawWithRewrite");
    }

private:
    // Prints nothing when either benchmark has no time, as when a filter left it out. With 30
    // against 25 it prints 1.200 (+20.0%).
    void ratio(const char* what, const char* name) {
        auto with = ns_.find(name), raw = ns_.find("BM_SelectRawLibpq");
        if (with == ns_.end() || raw == ns_.end() || raw->second <= 0) return;
        std::printf("one-row select, %s / raw libpq: %.3f (%+.1f%%)\n", what,
                    with->second / raw->second, (with->second / raw->second - 1.0) * 100.0);
    }
    std::map<std::string, double> ns_;
};

}  // namespace

// The templates are required even when KORVA_DB names the database. The custom reporter is why
// BENCHMARK_MAIN does not serve here.
int main(int argc, char** argv) {
    if (!korva::bench::modelos_prontos(argv[0])) return 1;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
