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

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/estacao_bench.h"
#include "bench/executa.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/support/erp_database.h"

namespace {

using namespace korva;

constexpr int kCaixas = 400;
constexpr int kCaixasComLatencia = 40;

// Round trips a box read may take on the reading course: the company with the label's layout,
// the box number's layout, the box's product and its stock entry (4), its hook and order checks
// (1), the item with its line (1), its criterion with the item's FIFO campaign (1), the running
// campaigns and the box in each (2), the item's rules and the product's weight rules (2), the
// writer's locks and block (2), the orders reopened (1) and the items with the totals and the
// manual-shipping right (1); each waits for the answer that decides whether it is asked. A step
// a later change adds raises it by what it costs.
constexpr double kIdasEVoltasPorCaixa = 16;

int latencia_ms = 0;

// A fresh demo database with a load of one order whose item takes every box, and the boxes
// in stock.
struct Carga {
    Carga() : db("korva_tpl_demo") {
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
    }
    test::ErpDatabase db;
};

void BM_LeituraCaixa(benchmark::State& state) {
    Carga carga;
    bench::EstacaoBench estacao(carga.db.conninfo_as("korva", "korva"), latencia_ms, 7001, 9101,
                                "DOCA1");
    const bench::Custo custo(estacao.estacao());
    int n = 0;
    for (auto _ : state) {
        if (!estacao.le(bench::etiqueta_caixa(40000000 + ++n))) {
            state.SkipWithError("the box was not shipped");
            return;
        }
    }
    custo.relata(state, n, kIdasEVoltasPorCaixa, latencia_ms);
}

}  // namespace

int main(int argc, char** argv) {
    return bench::executa(argc, argv, "BM_LeituraCaixa", BM_LeituraCaixa, kCaixas,
                          kCaixasComLatencia, latencia_ms);
}
