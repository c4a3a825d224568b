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

// Round trips a box read may take on the reading course: the company with the label's layout
// (1); the box number's layout, with the box's product and stock entry asked ahead by its
// number (1); the hook check and the stock checks' questions, with the item's lookup and line,
// its criterion and campaign, its rules and the product's weight rules asked ahead by its
// product (1); the running campaigns and the box in each (2, they read the clock); the writer's
// locks and block (2); the orders reopened with the items, the totals and the manual-shipping
// right asked ahead (1). A step a later change adds raises it by what it costs.
constexpr double kIdasEVoltasPorCaixa = 9;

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
