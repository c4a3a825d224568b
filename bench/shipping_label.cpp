// One weighed box labelled at the station per iteration: its number drawn, its label of six
// records composed from the product's layout into the label file, the box shipped through the
// box-label core with the label's barcode and the label sent to a file port, on a fresh demo
// database of the local cluster. Prints the own (CPU) time per box, whose target is 30 ms on a
// local database, the wall time and the round trips per box; fails when a box is not shipped
// or the round trips go over the budget (never on a time: the sanitized build runs it too).
//
// --latencia-ms N: the station works through a proxy that makes each request reach the server
// N ms late.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/estacao_bench.h"
#include "bench/executa.h"
#include "peripherals/saida_impressora.h"
#include "platform/core/date_time.h"
#include "shipping/loads/u_expedicao_novo.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/weighing/pesagem_confirmada.h"
#include "tests/support/erp_database.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace korva;

constexpr int kCaixas = 200;
constexpr int kCaixasComLatencia = 20;

// Round trips a weighed box may take: the label's own (the layout with the company, its file
// row, the number, the data query, the composed statement; the validity days, the product's
// key, the fields and the barcode layout asked ahead), the box-label core's read of it (the
// company handed by the label; the stock checks with the stock entry, the label's fields, the
// product by its EAN, the reversals and the course's questions by the product asked ahead; the
// warehouse's owner, the running campaigns, the box in the campaign, the writer's locks and
// block, the orders) and the layout marked used; 13 measured.
constexpr double kIdasEVoltasPorCaixa = 16;
// Own time per box the label may take on a local database; printed, never enforced here.
constexpr double kTempoProprioMs = 30;

int latencia_ms = 0;

// A load of one order whose item takes every box, the product's layout of six records, the
// line's factory code and the barcode layout of the weighed box's 36 characters.
struct Carga {
    Carga() : db("korva_tpl_demo") {
        db.exec(R"(
            INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa,
                                            situacao_romaneio) VALUES (7001, 1, 'A');
            INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                          codigo_cliente, codigo_empresa, situacao, expedido,
                                          fechado, ordem_carregamento)
            VALUES (9101, 7001, '47001', 100, 1, 'A', 0, 1, 1);
            INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                               sequencial_produto, quantidade, expedido)
            VALUES (91011, 9101, 9001, 1000000, 0);
            UPDATE korva_pcp.linha_producao SET codigo_fabrica = '007';
            INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, novo_layout, ativo)
            VALUES (6499, 'Caixa', 0, 1);
            INSERT INTO korva_mat.material (codigo_material, id_layout_exp) VALUES (6499, 6499);
            INSERT INTO korva_ven.linha_produto (id_linha_produto, descricao, origem)
            VALUES (6499, 'Tendal', 'T');
            UPDATE korva_ven.produto SET codigo_material = 6499, codigo_barra = '789101000',
                                         dias_validade = 30, id_linha_produto = 6499
             WHERE sequencial_produto = 9001;
            INSERT INTO korva_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp,
                                                       ordem)
            SELECT 649900 + r, 6499, r FROM generate_series(1, 6) r;
            INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro,
                                                    ordem, tipo, formato, tamanho, conteudo)
            VALUES (64990101, 649901, 1, 'C', NULL, 6, 'LOTE:'),
                   (64990102, 649901, 2, 'V', '000000', 6, 'NUMERO_LOTE'),
                   (64990201, 649902, 1, 'V', 'DD/MM/YYYY', 10, 'DATA_PRODUCAO'),
                   (64990301, 649903, 1, 'V', NULL, 40, 'DESCRICAO'),
                   (64990401, 649904, 1, 'V', '990D000', 8, 'PESO'),
                   (64990501, 649905, 1, 'V', 'DD/MM/YY', 8, 'DATA_VALIDADE'),
                   (64990601, 649906, 1, 'V', NULL, 36, 'CODIGO_BARRA');
            INSERT INTO korva_pcp.parametro_codigo_barras (id_parametro_codigo_barras, descricao,
                                                           campo_chave)
            VALUES (6436, 'Caixa pesada', 36);
            INSERT INTO korva_pcp.item_parametro_codigo_barras VALUES
                (64361, 6436, 'NUMERO_CAIXA', 1, 8), (64362, 6436, 'CODIGO_FABRICA', 9, 3),
                (64363, 6436, 'EAN13', 12, 9), (64364, 6436, 'PESO_LIQUIDO', 21, 7),
                (64365, 6436, 'NUMERO_DECIMAIS', 28, 1), (64366, 6436, 'DATA_PRODUCAO', 29, 6);
            SELECT setval('korva_pcp.sq_numero_caixa', 40000000);)");
    }
    test::ErpDatabase db;
};

// The weighing of product 1010 as the confirmation leaves it: batch 123, 12.345 kg net.
void Pesagem(shipping::TF_ExpedicaoNovoDetalhe& e) {
    e.NumEdit1->SetValue(123);
    e.NumEdit3->SetValue(1010);
    e.NumEdit4->SetValue(1);
    e.NumEdit2->SetValue(0.5);
    e.estado.peso_liquido_estabilizado = 12.345;
    e.estado.peso_bruto_estabilizado = 12.845;
    e.estado.peso = 12.345;
    e.estado.valorTara = 0.5;
    e.B_Confirma->set_enabled(true);
}

void BM_EtiquetaCaixaPesada(benchmark::State& state) {
    Carga carga;
    bench::EstacaoBench estacao(carga.db.conninfo_as("korva", "korva"), latencia_ms, 7001, 9101,
                                "DOCA1");
    auto& e = estacao.estacao();
    // The label printer is a file port.
    test::TempDir pasta;
    peripherals::SaidaImpressora saida;
    saida.portas.set("ETQ", {io::PortTarget::Kind::File, (pasta.path() / "etq.prn").string()});
    e.Impressao.SaidaEtiqueta = &saida;
    estacao.lista().porta_impressora = "ETQ";
    e.Q_Parametro_Venda.reopen({{"CODIGO_EMPRESA", 1.0}});
    e.Q_LinhaProducao.reopen();
    e.AdrockDateTimeEdit1->set_date(core::DateTime::from_date(2026, 3, 5));
    e.cbImprimeEtqAut->set_checked(true);
    e.rbEmbarqueBalanca->set_checked(true);

    const bench::Custo custo(e);
    int n = 0;
    for (auto _ : state) {
        ++n;
        Pesagem(e);
        const bool expediu = estacao.caixa([&] {
            shipping::FilaEntrada::Ocupacao ocupada(e.Fila);
            e.EtiquetaPesada.GerarEtiquetaCaixa(shipping::PesagemDaEstacao(e), "");
        });
        if (!expediu || !std::filesystem::exists(pasta.path() / "etq.prn")) {
            state.SkipWithError(
                ("the box was not shipped and printed: " + estacao.mensagem()).c_str());
            return;
        }
    }
    state.counters["cpu_ms_target"] = kTempoProprioMs;
    custo.relata(state, n, kIdasEVoltasPorCaixa, latencia_ms);
}

}  // namespace

int main(int argc, char** argv) {
    return bench::executa(argc, argv, "BM_EtiquetaCaixaPesada", BM_EtiquetaCaixaPesada, kCaixas,
                          kCaixasComLatencia, latencia_ms);
}
