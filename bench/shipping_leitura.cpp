// One box read at the station per iteration: its label through the station's input queue and
// the reader's box route, down to the shipping record, on a fresh demo database of the local
// cluster. The boxes are made before the loop. Prints the own (CPU) and the wall time per box,
// and the round trips per box, and fails when a box is not shipped or the round trips go over
// the budget (never on a time: the sanitized build runs it too).
//
// --latencia-ms N: the station works through a proxy that makes each request reach the server
// N ms late, as a station on a remote database.
//
// Database: the build's private cluster (scripts/pg start build/pg) with the test templates
// (scripts/erpdb templates).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/delaying_proxy.h"
#include "frame/data_module.h"
#include "frame/library.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/ui/application.h"
#include "platform/ui/builder.h"
#include "platform/ui/headless.h"
#include "shipping/loads/ex_f_expedicao_novo.h"
#include "shipping/loads/u_expedicao_novo.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/mensagem_som.h"
#include "tests/support/erp_database.h"

namespace {

using namespace korva;

constexpr int kCaixas = 400;
constexpr int kCaixasComLatencia = 40;

// Round trips a box read may take on the reading course: the box's layout, company and stock
// entry (4), its hook and order checks (1), the writer's locks and block (2), the orders
// reopened with one after-scroll (5). A step a later change adds raises it by what it costs.
constexpr double kIdasEVoltasPorCaixa = 12;

int latencia_ms = 0;

// The station's sounds go nowhere.
struct Mudo : io::SoundBackend {
    void play_file(const std::string&) override {}
    void beep() override {}
};

// The module loaded on a fresh demo database as the host loads it, a station on a load of one
// order whose item takes every box, and the boxes in stock.
struct Estacao {
    Estacao() : db("korva_tpl_demo") {
        db.exec(R"(
            INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa) VALUES (7001, 1);
            INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                          codigo_cliente, codigo_empresa, fechado)
            VALUES (9101, 7001, '47001', 100, 1, 1);
            INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                               sequencial_produto, quantidade)
            VALUES (91011, 9101, 9001, 1000000);
            INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                                sequencial_produto, codigo_almoxarifado,
                                                peso_liquido, data_producao)
            SELECT 100000 + g, to_char(40000000 + g, 'FM00000000'), 1, 9001, 1, 20,
                   current_date - 10
              FROM generate_series(1, )" +
                std::to_string(kCaixas) + ") g");
        std::string conninfo = db.conninfo_as("korva", "korva");
        if (latencia_ms > 0) {
            proxy = std::make_unique<bench::DelayingProxy>(bench::socket_file_of(conninfo),
                                                           std::chrono::milliseconds(latencia_ms));
            conninfo = bench::with_host(conninfo, proxy->folder());
        }
        host = PQconnectdb(conninfo.c_str());
        if (PQstatus(host) != CONNECTION_OK) {
            std::fprintf(stderr, "%s", PQerrorMessage(host));
            std::exit(2);
        }
        frame::IniciaBiblioteca();
        frame::DBSync(host);
        ui::Application& app = *frame::Application;
        ui::test_driver(app).on_failure = [](const std::string& texto) {
            std::fprintf(stderr, "unexpected: %s\n", texto.c_str());
            std::exit(3);
        };
        db::Session& session = frame::DataModule_Library->Session;
        frame::DataModule_Library->SetEmpresa(1);
        shipping::DefineSaidaSom(&mudo);
        lista = ui::make<shipping::TF_ExpedicaoNovo>(&app, session);
        shipping::F_ExpedicaoNovo = lista;
        lista->versao_controle_estoque = 1;
        // The list's company, as the station finds it.
        lista->Q_Empresa.open();
        lista->combo_empresas->set_key_value(core::Value(1.0));
        e = ui::make<shipping::TF_ExpedicaoNovoDetalhe>(&app, session);
        shipping::F_ExpedicaoNovoDetalhe = e;
        e->AdrockDateTimeEdit1->set_enabled(false);
        e->Q_Pedidos.param_by_name("SEQUENCIAL_ROMANEIO").set_value(7001.0);
        e->Q_Pedidos.open();
        e->Q_Itens.param_by_name("SEQUENCIAL_PEDIDO").set_value(9101.0);
        e->Q_Itens.param_by_name("CODIGO_EMPRESA").set_value(1.0);
        e->Q_Itens.open();
    }
    ~Estacao() {
        shipping::DefineSaidaSom(nullptr);
        ui::Component::free(e);
        shipping::F_ExpedicaoNovo = nullptr;
        ui::Component::free(lista);
        frame::LibExit();
        frame::TerminaBiblioteca();
        PQfinish(host);
    }
    test::ErpDatabase db;
    std::unique_ptr<bench::DelayingProxy> proxy;
    Mudo mudo;
    PGconn* host = nullptr;
    shipping::TF_ExpedicaoNovo* lista = nullptr;
    shipping::TF_ExpedicaoNovoDetalhe* e = nullptr;
};

// A box label of 40 characters of the demo layout.
std::string etiqueta(int n) {
    char caixa[16];
    std::snprintf(caixa, sizeof caixa, "%08d", 40000000 + n);
    return std::string("789100000") + caixa + "001002000260115" + "00000000";
}

void BM_LeituraCaixa(benchmark::State& state) {
    Estacao estacao;
    auto& e = *estacao.e;
    db::Connection& conexao = e.BancoEstacao().connection();
    const uint64_t antes = conexao.round_trips();
    const std::clock_t cpu = std::clock();
    const auto inicio = std::chrono::steady_clock::now();
    int n = 0;
    for (auto _ : state) {
        e.Fila.entrega(shipping::OrigemEntrada::Leitor, etiqueta(++n));
        if (!e.estado.gravou) {
            state.SkipWithError("the box was not shipped");
            return;
        }
    }
    const double idas = static_cast<double>(conexao.round_trips() - antes) / n;
    state.counters["round_trips_per_box"] = idas;
    state.counters["round_trip_budget"] = kIdasEVoltasPorCaixa;
    state.counters["cpu_ms_per_box"] =
        1000.0 * static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC / n;
    state.counters["wall_ms_per_box"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio)
            .count() /
        n;
    state.counters["latency_ms"] = latencia_ms;
    if (idas > kIdasEVoltasPorCaixa) state.SkipWithError("over the round-trip budget per box");
}

}  // namespace

int main(int argc, char** argv) {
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
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RegisterBenchmark("BM_LeituraCaixa", BM_LeituraCaixa)
        ->Iterations(latencia_ms > 0 ? kCaixasComLatencia : kCaixas)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
