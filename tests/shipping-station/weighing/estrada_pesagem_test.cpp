// The weighing road's own corners, as the dock meets them: a box read with the production
// date emptied, a hook read by hand, the opening of a version-2 station for a user without
// tendal lines. Everything through the operator's reader, scale, keys and clicks at the demo's
// dock, at the configurations each depends on.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/ui/test_driver.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/shipping-station/configuracao_empresa.h"
#include "tests/shipping-station/operador.h"
#include "tests/shipping-station/varredura_fixture.h"

namespace korva::shipping {
namespace {

using testing::ConfiguracaoEmpresa;

// The demo's box 00020011 of contrafilé (9.45 kg), which load 7401's item 74012 takes.
constexpr const char* kCaixaContrafile = "0000020400002001100100094526121000100000";

class EstradaPesagemTest : public testing::VarreduraFixture {
protected:
    // The production date edit emptied as the operator does: into it, all selected, deleted.
    void esvazia_data() {
        op.digita_em("AdrockDateTimeEdit1", "");
        op.tecla('A', ui::ss_ctrl);
        op.tecla(ui::keys::del);
    }
};

struct DataVazia {
    const char* nome;
    int versao;
    char leitor;
    // At version 1 the date edit put on with F2, as the company asks a carcass's date.
    bool f2;
};

void PrintTo(const DataVazia& c, std::ostream* os) {
    *os << c.nome;
}

class DataVaziaTest : public EstradaPesagemTest, public ::testing::WithParamInterface<DataVazia> {};

// The production date edit is on after F2 and, at stock version 2, from the opening: a
// box read with it emptied is refused for its date, nothing written, the operator left in it.
TEST_P(DataVaziaTest, ABoxReadWithTheProductionDateEmptiedIsRefusedForItsDate) {
    const DataVazia& c = GetParam();
    ConfiguracaoEmpresa config;
    config.versao_estoque = c.versao;
    config.leitor = c.leitor;
    configura(config);
    if (c.f2)
        db.exec(
            "UPDATE korva_ven.parametros SET solicita_data_abate = 1, tipo_expedicao = 'B';"
            "UPDATE korva_ven.produto SET tipo_classificacao = 'CCO' WHERE sequencial_produto IN "
            "(SELECT sequencial_produto FROM korva_ven.item_pedido WHERE sequencial_pedido IN "
            "(SELECT sequencial_pedido FROM korva_ven.pedido WHERE sequencial_romaneio = 7401))");
    na_lista(7401);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        if (c.f2) op.f2();
        ASSERT_TRUE(op.habilitado("AdrockDateTimeEdit1"));
        esvazia_data();
        op.responde_mensagem();
        op.le(kCaixaContrafile);
        ASSERT_EQ(op.mensagens.size(), 1u);
        EXPECT_EQ(op.ultima_mensagem().texto, "Informe a Data de Produção !");
        EXPECT_EQ(op.ultima_mensagem().tamanho, 28);
        EXPECT_EQ(op.em_foco(), "AdrockDateTimeEdit1");
        EXPECT_EQ(registros_caixas("00020011"), "");
        EXPECT_EQ(estoque_caixas("00020011"), "00020011 0");
    });
}

INSTANTIATE_TEST_SUITE_P(Doca, DataVaziaTest,
                         ::testing::Values(DataVazia{"v2_L", 2, 'L', false},
                                           DataVazia{"v2_S", 2, 'S', false},
                                           DataVazia{"v1_F2", 1, 'L', true}),
                         [](const ::testing::TestParamInfo<DataVazia>& i) {
                             return std::string(i.param.nome);
                         });

}  // namespace
}  // namespace korva::shipping
