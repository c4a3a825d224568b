// The database layer against raw libpq in the same run: opening a small query repeatedly,
// fetching 10,000 rows, and a small transaction (begin, insert by key, select by key, commit)
// as a box is recorded. Prints layer/raw ratios and the layer's round trips at the end.
//
// Database: KORVA_DB (a libpq connection string), else a fresh database on the build's private
// cluster, as the tests take one.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "bench/modelos.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "tests/support/erp_database.h"

namespace {

// KORVA_DB wins when set, and then no database is created. Otherwise the first call creates one
// and the static keeps it until exit, so the layer and the raw connection work on the same
// database.
std::string conninfo() {
    static std::optional<korva::test::ErpDatabase> db;
    if (const char* env = std::getenv("KORVA_DB")) return env;
    if (!db) db.emplace();
    return db->conninfo();
}

// With minimo = 2 the series 1 to 3 yields two rows, 2 and 3. The two texts ask for the same thing
// and differ in parameter syntax and in the AS keyword.
const char* kSmall =
    "SELECT g ID, 'item ' || g NOME FROM generate_series(1, 3) g WHERE g >= :minimo";
const char* kSmallPg =
    "SELECT g AS id, 'item ' || g AS nome FROM generate_series(1, 3) g WHERE g >= $1";
// It has no parameters, so both sides run this same text.
const char* kRows =
    "SELECT g ID, 'name of row ' || g NOME, g * 1.5 VALOR, timestamp '2026-01-01' + g * interval "
    "'1 minute' QUANDO "
    "FROM generate_series(1, 10000) g";

// Each connection has a table of its own (temporary), so the two never wait for each other.
const char* kBoxTable = "CREATE TEMP TABLE bench_caixa (id bigint PRIMARY KEY, peso numeric(12,3))";
const char* kBoxInsert = "INSERT INTO bench_caixa (id, peso) VALUES (:id, :peso)";
const char* kBoxInsertPg = "INSERT INTO bench_caixa (id, peso) VALUES ($1, $2)";
const char* kBoxSelect = "SELECT peso FROM bench_caixa WHERE id = :id";
const char* kBoxSelectPg = "SELECT peso FROM bench_caixa WHERE id = $1";

// One connection serves all the layer benchmarks, opened on first use. The temporary table belongs
// to the session, so it is created right after opening and not on later calls.
korva::db::Database& layer() {
    static korva::db::Database db("Data_Base");
    if (!db.connected()) {
        db.set_params({"SERVER NAME=" + conninfo()});
        db.open();
        db.connection().exec_native(kBoxTable);
    }
    return db;
}

// Connects and prepares once, then returns the same connection, so the raw loops pay for execution
// and not for parsing SQL. A failed connection ends the program with status 2, as there would be
// nothing to compare with.
PGconn* raw() {
    static PGconn* c = nullptr;
    if (!c) {
        c = PQconnectdb(conninfo().c_str());
        if (PQstatus(c) != CONNECTION_OK) {
            std::fprintf(stderr, "%s", PQerrorMessage(c));
            std::exit(2);
        }
        PQclear(PQprepare(c, "small", kSmallPg, 1, nullptr));
        PQclear(PQprepare(c, "rows", kRows, 0, nullptr));
        // The table has to exist before the next two statements are prepared, because the server
        // resolves table names when it prepares.
        PQclear(PQexec(c, kBoxTable));
        PQclear(PQprepare(c, "box_insert", kBoxInsertPg, 2, nullptr));
        PQclear(PQprepare(c, "box_select", kBoxSelectPg, 1, nullptr));
    }
    return c;
}

void BM_OpenSmall_Layer(benchmark::State& state) {
    korva::db::Query q(layer());
    q.sql().add(kSmall);
    // Set once before the loop; the query keeps its text and parameter through each close and
    // open, which is the repeated opening being measured.
    q.param_by_name("minimo").set_as_integer(2);
    for (auto _ : state) {
        q.open();
        benchmark::DoNotOptimize(q.field(1).as_string());
        q.close();
    }
}

void BM_OpenSmall_Raw(benchmark::State& state) {
    PGconn* c = raw();
    const char* values[1] = {"2"};
    for (auto _ : state) {
        PGresult* r = PQexecPrepared(c, "small", 1, values, nullptr, nullptr, 0);
        // Copies the text into a string to match what the layer's as_string hands back.
        std::string s = PQgetvalue(r, 0, 1);
        benchmark::DoNotOptimize(s);
        PQclear(r);
    }
}

void BM_Fetch10k_Layer(benchmark::State& state) {
    korva::db::Query q(layer());
    q.sql().add(kRows);
    for (auto _ : state) {
        q.open();
        double sum = 0;
        size_t chars = 0;
        for (; !q.eof(); q.next()) {
            // Reading all four columns, and using the results in sum and chars, makes the
            // conversion of each value part of the measured time.
            sum +=
                q.field(0).as_integer() + q.field(2).as_float() + q.field(3).as_date_time().value();
            chars += q.field(1).as_string().size();
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
        q.close();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}

void BM_Fetch10k_Raw(benchmark::State& state) {
    PGconn* c = raw();
    for (auto _ : state) {
        // The final 0 asks for results in text format, which is why the numbers below are parsed
        // from strings.
        PGresult* r = PQexecPrepared(c, "rows", 0, nullptr, nullptr, nullptr, 0);
        double sum = 0;
        size_t chars = 0;
        const int n = PQntuples(r);
        for (int i = 0; i < n; ++i) {
            sum += std::strtoll(PQgetvalue(r, i, 0), nullptr, 10) +
                   std::strtod(PQgetvalue(r, i, 2), nullptr);
            // The same work the layer does for a date: parse the text.
            int y, mo, d, h, mi, s;
            std::sscanf(PQgetvalue(r, i, 3), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
            // The total means nothing as a date; it only keeps the parsed parts in use. Row 1, at
            // 2026-01-01 00:01:00, adds 2026 + 1 + 1 + 0 + 1 + 0 = 2029.
            sum += y + mo + d + h + mi + s;
            chars += std::string(PQgetvalue(r, i, 1)).size();
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
        PQclear(r);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}

void BM_SmallTransaction_Layer(benchmark::State& state) {
    korva::db::Database& db = layer();
    korva::db::Query insert(db), select(db);
    insert.sql().add(kBoxInsert);
    select.sql().add(kBoxSelect);
    // Static because the library may call this function several times while it looks for an
    // iteration count, and the table keeps its rows between calls. A key restarting at 0 would hit
    // the primary key.
    static int64_t key = 0;
    // The connection's counter also includes earlier benchmarks, so only the difference is divided
    // by the iterations: going from 100 to 500 over 100 iterations reports 4.
    const uint64_t trips = db.connection().round_trips();
    for (auto _ : state) {
        ++key;
        korva::db::Transaction tx(db);
        insert.param_by_name("id").set_as_integer(key);
        insert.param_by_name("peso").set_as_float(12.345);
        insert.execute();
        select.param_by_name("id").set_as_integer(key);
        select.open();
        benchmark::DoNotOptimize(select.field(0).as_float());
        select.close();
        tx.commit();
    }
    state.counters["round_trips"] =
        benchmark::Counter(static_cast<double>(db.connection().round_trips() - trips) /
                           static_cast<double>(state.iterations()));
}

void BM_SmallTransaction_Raw(benchmark::State& state) {
    PGconn* c = raw();
    static int64_t key = 0;
    for (auto _ : state) {
        // The parameter arrays below hold pointers into this string, so it must live until both
        // statements have run.
        const std::string id = std::to_string(++key);
        // BEGIN, insert, select and COMMIT each wait for their result, so this side makes four
        // round trips per iteration, the figure to hold the layer's round_trips against.
        PQclear(PQexec(c, "BEGIN"));
        const char* ins[2] = {id.c_str(), "12.345"};
        PQclear(PQexecPrepared(c, "box_insert", 2, ins, nullptr, nullptr, 0));
        const char* sel[1] = {id.c_str()};
        PGresult* r = PQexecPrepared(c, "box_select", 1, sel, nullptr, nullptr, 0);
        benchmark::DoNotOptimize(std::strtod(PQgetvalue(r, 0, 0), nullptr));
        PQclear(r);
        PQclear(PQexec(c, "COMMIT"));
    }
}

// main looks the results up by these exact names. Adding arguments to a registration appends a
// suffix to its name, and its ratio line would then silently disappear.
BENCHMARK(BM_OpenSmall_Layer);
BENCHMARK(BM_OpenSmall_Raw);
BENCHMARK(BM_Fetch10k_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fetch10k_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallTransaction_Layer);
BENCHMARK(BM_SmallTransaction_Raw);

// Console output plus the time per iteration of each run, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Prints as usual first, then keeps seconds per iteration: 2 s over 1000 iterations gives
    // 0.002. Aggregates such as means are left out, the display unit has no effect, and a repeated
    // run replaces the earlier value of the same name.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                times[r.benchmark_name()] =
                    r.real_accumulated_time / static_cast<double>(r.iterations);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    // Runs before anything is measured; a false result ends the program with status 1.
    if (!korva::bench::modelos_prontos(argv[0])) return 1;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Prints nothing unless both sides ran, as when a filter leaves one out, and avoids dividing
    // by a zero time. A result of 2.00 means the layer took twice as long as raw libpq.
    auto ratio = [&](const char* what, const std::string& a, const std::string& b) {
        auto ia = reporter.times.find(a), ib = reporter.times.find(b);
        if (ia != reporter.times.end() && ib != reporter.times.end() && ib->second > 0)
            std::printf("%-32s layer/raw = %.2f\n", what, ia->second / ib->second);
    };
    ratio("open a small query", "BM_OpenSmall_Layer", "BM_OpenSmall_Raw");
    ratio("fetch 10,000 rows", "BM_Fetch10k_Layer", "BM_Fetch10k_Raw");
    ratio("small transaction", "BM_SmallTransaction_Layer", "BM_SmallTransaction_Raw");
    benchmark::Shutdown();
    return 0;
}
