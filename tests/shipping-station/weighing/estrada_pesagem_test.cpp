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

// Load 7501 of the hung cut 6503 (item 750111, twenty boxes), which takes the demo's hook 6501
// of four boxes (65000001 to 65000004, 10.25 to 11 kg); the last one's shipping weight was
// confirmed at 11.2. The company types box numbers by hand, and the manual form takes a typed
// number only once it finds it in stock: the hook's label has its stock entry of its own.
constexpr const char* kGancheiraManual = R"(
    INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, data, situacao_romaneio,
                                    local_expedicao, expedido)
    VALUES (7501, 1, current_date + time '08:00', 'A', 'L', 1);
    INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                  codigo_cliente, codigo_empresa, situacao, expedido, fechado,
                                  ordem_carregamento)
    VALUES (75011, 7501, '75011', 100, 1, 'A', 0, 1, 1);
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, expedido)
    VALUES (750111, 75011, 6503, 20, 0);
    UPDATE korva_pcp.lote_entrada SET peso_expedido = 11.2 WHERE numero_caixa = '65000004';
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado, quantidade,
                                        peso_liquido, tara_total, data_producao, data_validade,
                                        expedido, cancelado)
    VALUES (65099, 'G6501', 1, 6503, 1, 1, 42.5, 0, current_date - 1, current_date + 40, 0, 0);
    UPDATE korva.config_korva SET numero_caixa_expedicao_manual = 1;
    UPDATE korva_rh.funcionario SET codbar_manual_expedicao = 1;)";

class GancheiraManualTest : public EstradaPesagemTest, public ::testing::WithParamInterface<int> {};

// A hook typed into the manual form hands no weight in: each of its boxes ships at its stock
// entry's weight, the confirmed shipping weight where there is one, not at 0 kg.
TEST_P(GancheiraManualTest, AHookTypedByHandShipsEachBoxAtItsStockWeight) {
    ConfiguracaoEmpresa config;
    config.versao_estoque = GetParam();
    configura(config);
    db.exec(kGancheiraManual);
    na_lista(7501);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        op.no_modal("TF_ExpedicaoNovoManual", [&](ui::Form&) {
            op.digita_em("edNumeroCaixa", "G6501");
            op.tab();
            // Insert is the form's OK.
            op.tecla(ui::keys::insert);
            op.esc();
        });
        op.clica("B_Manual");
        op.ociosa();
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        EXPECT_EQ(registros_caixas("6500000%"),
                  "65000001 750111 10.250,65000002 750111 10.500,65000003 750111 10.750,"
                  "65000004 750111 11.200");
        EXPECT_EQ(estoque_caixas("6500000%"), "65000001 1,65000002 1,65000003 1,65000004 1");
        EXPECT_EQ(total_carga(7501), "4 42.700");
    });
}

INSTANTIATE_TEST_SUITE_P(Doca, GancheiraManualTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "v" + std::to_string(i.param);
                         });

struct SemLinha {
    const char* nome;
    int versao;
    bool escolhe_balanca;  // the operator chooses the scale mode
    size_t avisos;         // times the missing tendal line is told
};

void PrintTo(const SemLinha& c, std::ostream* os) {
    *os << c.nome;
}

class SemLinhaTest : public EstradaPesagemTest, public ::testing::WithParamInterface<SemLinha> {};

// A user without tendal lines is told so when choosing the scale mode; a version-2 station,
// which sets its weighing up as it opens, opens without telling it.
TEST_P(SemLinhaTest, TheMissingTendalLineIsToldWhenTheScaleModeIsChosenOnly) {
    const SemLinha& c = GetParam();
    ConfiguracaoEmpresa config;
    config.versao_estoque = c.versao;
    configura(config);
    db.exec("DELETE FROM korva_pcp.usuario_linha_producao");
    na_lista(7401, c.escolhe_balanca);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        if (c.escolhe_balanca) {
            op.responde_mensagem();
            op.clica("rbEmbarqueBalanca");
        }
        ASSERT_EQ(op.mensagens.size(), c.avisos);
        for (const testing::MensagemVista& m : op.mensagens) {
            EXPECT_NE(m.texto.find("Usuário sem permissão nas Linhas de Produção do Tipo Tendal!"),
                      std::string::npos)
                << m.texto;
            EXPECT_EQ(m.tamanho, 20);
        }
        EXPECT_FALSE(op.habilitado("NumEdit3")) << "no weighing without a line";
    });
}

INSTANTIATE_TEST_SUITE_P(Doca, SemLinhaTest,
                         ::testing::Values(SemLinha{"v2_abertura", 2, false, 0},
                                           SemLinha{"v1_balanca", 1, true, 1}),
                         [](const ::testing::TestParamInfo<SemLinha>& i) {
                             return std::string(i.param.nome);
                         });

// At the scale the numbers show as the dock reads them: batch, product and tare factor whole, the
// tare with its two decimals in its edit and in the big figure (0.92, not 0.9), and the big figures
// with the decimal comma. Load 6801 of a boxed cut without label (tare 0.92).
TEST_F(EstradaPesagemTest, TheScalesNumbersShowAsTheDockReadsThem) {
    configura(ConfiguracaoEmpresa{});
    db.exec("UPDATE korva_ven.romaneio SET expedido = 1 WHERE sequencial_romaneio = 6801");
    na_lista(6801, true);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        op.clica("rbEmbarqueBalanca");
        op.clica_celula("DBGrid1", 1, 0);
        EXPECT_EQ(op.legenda("NumEdit3"),
                  sql("SELECT p.codigo_produto::numeric::text FROM korva_ven.item_pedido i JOIN "
                      "korva_ven.produto p ON p.sequencial_produto = i.sequencial_produto WHERE "
                      "i.sequencial_item_pedido = 680111"));
        EXPECT_EQ(op.legenda("NumEdit1").find(','), std::string::npos) << op.legenda("NumEdit1");
        EXPECT_EQ(op.legenda("nedtFatorPesagem"), "1");
        EXPECT_EQ(op.legenda("NumEdit2"), "0,92");
        EXPECT_EQ(op.legenda("Label23"), "000,92");
        for (const char* figura : {"Label22", "Label24"})
            EXPECT_EQ(op.legenda(figura).find('.'), std::string::npos) << op.legenda(figura);
    });
}

}  // namespace
}  // namespace korva::shipping
