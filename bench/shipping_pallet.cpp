// One pallet of 40 boxes read at the station per iteration: its label through the station's
// input queue and the reader's pallet route, every box checked and then shipped through the
// core, on a fresh demo database of the local cluster. Prints the own (CPU) and the wall time
// per box and the round trips per box, and fails when a pallet is not shipped whole or the
// round trips go over the budget (never on a time: the sanitized build runs it too).
//
// --latencia-ms N: the station works through a proxy that makes each request reach the server
// N ms late.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/estacao_bench.h"
#include "bench/executa.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/support/erp_database.h"

namespace {

using namespace korva;

constexpr int kCaixasPorPallet = 40;
constexpr int kPallets = 10;
constexpr int kPalletsComLatencia = 2;

// Round trips a pallet box may take: the core's read of the box (7: its stock entry and its
// product's questions asked ahead with its first, once the box before it has ended) and its
// item matching in the pallet's first pass (every box's entry asked with the first box's); the
// pallet and its boxes are asked once per pallet.
constexpr double kIdasEVoltasPorCaixa = 9;

int latencia_ms = 0;

// A load of one order whose item takes every box, and the pallets 70001... with their boxes.
struct Carga {
    Carga() : db("korva_tpl_demo") {
        const std::string caixas = std::to_string(kPallets * kCaixasPorPallet);
        db.exec(R"(
            INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa) VALUES (7001, 1);
            INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                          codigo_cliente, codigo_empresa, fechado)
            VALUES (9101, 7001, '47001', 100, 1, 1);
            INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                               sequencial_produto, quantidade)
            VALUES (91011, 9101, 9001, 1000000);
            INSERT INTO korva_pcp.pallet (id_pallet, codigo_empresa)
            SELECT 70000 + p, 1 FROM generate_series(1, )" +
                std::to_string(kPallets) + R"() p;
            INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                                sequencial_produto, codigo_almoxarifado,
                                                peso_liquido, data_producao, id_pallet)
            SELECT 100000 + g, to_char(40000000 + g, 'FM00000000'), 1, 9001, 1, 20,
                   current_date - 10, 70001 + div(g - 1, )" +
                std::to_string(kCaixasPorPallet) + R"()
              FROM generate_series(1, )" +
                caixas + ") g");
    }
    test::ErpDatabase db;
};

void BM_LeituraPallet(benchmark::State& state) {
    Carga carga;
    bench::EstacaoBench estacao(carga.db.conninfo_as("korva", "korva"), latencia_ms, 7001, 9101,
                                "DOCA1");
    const bench::Custo custo(estacao.estacao());
    int n = 0;
    for (auto _ : state) {
        if (!estacao.le("P" + std::to_string(70000 + ++n))) {
            state.SkipWithError(("the pallet was not shipped: " + estacao.mensagem()).c_str());
            return;
        }
    }
    const double caixas = static_cast<double>(n) * kCaixasPorPallet;
    custo.relata(state, caixas, kIdasEVoltasPorCaixa, latencia_ms);
}

}  // namespace

int main(int argc, char** argv) {
    return bench::executa(argc, argv, "BM_LeituraPallet", BM_LeituraPallet, kPallets,
                          kPalletsComLatencia, latencia_ms);
}
