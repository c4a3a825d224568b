// The dock's demo run (korva-demo-estacao, what scripts/demo --estacao runs) on a fresh copy
// of the demo database: the station opened from the list, the demo boxes read over its
// pseudo-terminal reader, the refusal, the load's totals.
#include <string>

#include <gtest/gtest.h>

#include "tests/support/comando.h"
#include "tests/support/erp_database.h"

namespace {

using korva::test::quoted;

TEST(DemoEstacaoTest, TheDockShipsTheDemoBoxesAndRefusesTheOneOutsideTheCriterion) {
    korva::test::ErpDatabase db{"korva_tpl_demo"};
    const auto r = korva::test::run_command(
        "env -u KORVA_UI TMPDIR=" + quoted(::testing::TempDir()) + " " +
        quoted(KORVA_DEMO_ESTACAO_PATH) + " --db " + quoted(db.conninfo_as("korva", "korva")));
    ASSERT_EQ(r.status, 0) << r.output;
    for (const char* linha : {
             "estação aberta: Detalhes da Expedição, leitor conectado",
             "caixa 00020011: contador 000001, item 74012: expedido 1, restante 24; mensagem: "
             "Etiqueta Expedida",
             "caixa 00020012: contador 000002, item 74012: expedido 2, restante 23; mensagem: "
             "Etiqueta Expedida",
             "caixa 00020001: contador 000002, item 74011: expedido 0, restante 40; mensagem: "
             "Produto com Data de Validade fora da especificação dos critérios do pedido!",
             "caixa 00020013: contador 000003, item 74012: expedido 3, restante 22; mensagem: "
             "Etiqueta Expedida",
             "caixa 75000001: contador 000004, item 74012: expedido 4, restante 21; mensagem: "
             "Etiqueta Expedida",
             "totais do romaneio 7401: 4 caixas, peso líquido 39.150 kg",
         })
        EXPECT_NE(r.output.find(linha), std::string::npos) << linha << "\n" << r.output;
    EXPECT_EQ(db.scalar("SELECT string_agg(numero_caixa || ' ' || sequencial_item_pedido || ' ' || "
                        "peso, ', ' ORDER BY numero_caixa) FROM korva_ven.item_pedido_lote "
                        "WHERE sequencial_item_pedido IN (74011, 74012)"),
              "00020011 74012 9.45, 00020012 74012 10.05, 00020013 74012 9.9, 75000001 74012 9.75");
}

}  // namespace
