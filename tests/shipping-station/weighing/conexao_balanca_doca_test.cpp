// The network scale's connection as the dock meets it: a scale that stops answering while a
// settled weight waits for "Confirma", at the demo's dock, through the operator's scale, keys
// and clicks.
#include <gtest/gtest.h>

#include <string>

#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/shipping-station/configuracao_empresa.h"
#include "tests/shipping-station/operador.h"
#include "tests/shipping-station/varredura_fixture.h"

namespace korva::shipping {
namespace {

using testing::ConfiguracaoEmpresa;

struct QuedaBalanca {
    const char* nome;
    bool estabilizacao_manual;  // by hand the confirmation reads the figures shown
};

class QuedaBalancaTest : public testing::VarreduraFixture,
                         public ::testing::WithParamInterface<QuedaBalanca> {};

// Load 6801's product without label (item 680111), weighed on the dock's network scale, a
// Toledo as the serial one. The weight settles and "Confirma" is lit; the operator has not
// pressed it when the scale drops: the figures go, and "Confirma" with them, without a word and
// with nothing recorded. The scale chosen again, the next weighing ships its net with its tare.
TEST_P(QuedaBalancaTest, ADroppedNetworkScalePutsConfirmaOutWithItsFigures) {
    ConfiguracaoEmpresa c;
    c.pesagem_automatica = false;
    c.estabilizacao_manual = GetParam().estabilizacao_manual;
    configura(c);
    db.exec(
        "UPDATE korva_ven.romaneio SET expedido = 1 WHERE sequencial_romaneio = 6801;"
        "UPDATE korva_pcp.parametro_balanca_item SET id_balanca = 6801 "
        " WHERE id_parametro_balanca_item = 2;"
        "SELECT setval('korva_pcp.sq_numero_caixa', 68000000)");
    na_lista(6801, true);
    op.usa_balanca_rede(true);
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        op.clica("rbEmbarqueBalanca");
        op.escolhe("cmbBalanca", std::string("Balança da doca (rede)"));
        op.clica_celula("DBGrid1", 1, 0);
        const auto aceso = [&] {
            return op.habilitado("B_Confirma") && e.LedConfirma->on() &&
                   op.legenda("Label22").rfind("21", 0) == 0;
        };
        ASSERT_TRUE(op.pesa(21.3, false, aceso));
        ASSERT_TRUE(aceso()) << op.legenda("Label22");

        op.desliga_balanca();
        EXPECT_TRUE(op.ate([&] { return op.legenda("Label22").empty(); })) << op.legenda("Label22");
        EXPECT_EQ(op.legenda("Label24"), "");
        EXPECT_FALSE(op.habilitado("B_Confirma")) << "nothing left to confirm";
        EXPECT_FALSE(e.LedConfirma->on());
        EXPECT_TRUE(op.mensagens.empty()) << "the drop shows no box";
        EXPECT_EQ(novas(6801), "");
        EXPECT_EQ(total_item(680111), "0 0.000");

        // The operator chooses the scale again; the box on it is weighed anew.
        op.escolhe("cmbBalanca", std::string("Balança da doca (rede)"));
        ASSERT_TRUE(op.pesa(21.3));
        // Net 21.3 less the box's tare 0.92.
        EXPECT_EQ(novas(6801), "68000001 20.380 20.380");
        EXPECT_EQ(sql("SELECT tara_total::numeric(12,3) FROM korva_pcp.lote_entrada "
                      "WHERE numero_caixa = '68000001'"),
                  "0.920");
        EXPECT_EQ(total_item(680111), "1 20.380");
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
    });
}

INSTANTIATE_TEST_SUITE_P(Doca, QuedaBalancaTest,
                         ::testing::Values(QuedaBalanca{"EstabilizacaoBalanca", false},
                                           QuedaBalanca{"EstabilizacaoManual", true}),
                         [](const ::testing::TestParamInfo<QuedaBalanca>& i) {
                             return std::string(i.param.nome);
                         });

}  // namespace
}  // namespace korva::shipping
