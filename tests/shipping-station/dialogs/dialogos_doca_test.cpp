// The station's small dialogs opened at the demo's dock as the operator opens them: the
// load's shipped volumes with their total, an item's boxes with the captions of its figures,
// the physical stock with its headings, and the label printer's port, which the list of loads
// reads back the next time it shows.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/builder.h"
#include "platform/ui/form.h"
#include "shipping/loads/u_expedicao_novo.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/shipping-station/configuracao_empresa.h"
#include "tests/shipping-station/operador.h"
#include "tests/shipping-station/varredura_fixture.h"

namespace korva::shipping {
namespace {

using testing::ConfiguracaoEmpresa;

// The demo's box 00020011 of contrafilé (9.45 kg), which load 7401's item 74012 takes.
constexpr const char* kCaixaContrafile = "0000020400002001100100094526121000100000";

class DialogosDocaTest : public testing::VarreduraFixture {
protected:
    DialogosDocaTest() {
        ConfiguracaoEmpresa c;
        c.leitor = 'L';
        c.balanca = false;
        configura(c);
        // The stock enquiry looks in the company's default warehouse.
        db.exec("UPDATE korva_ven.parametros SET almoxarifado_padrao = 1");
    }
};

TEST_F(DialogosDocaTest, TheFootersAndHeadingsShowTheirFiguresOnTheDemoLoad) {
    na_lista(7401);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        op.le(kCaixaContrafile);
        ASSERT_EQ(registros_caixas("00020011"), "00020011 74012 9.450");

        op.no_modal("TF_Expedidos", [&](ui::Form&) {
            EXPECT_EQ(op.legenda("lblTotalExpedido"), "Total Expedido");
            EXPECT_EQ(op.legenda("lblQuantidadeTotal"), "1");
            op.clica("B_Sair");
        });
        op.clica("SpeedButton1");

        op.no_modal("TF_ExpedicaoNovoDetalheItens", [&](ui::Form&) {
            const char* const legendas[][2] = {
                {"lblTituloQuantidadeTotal", "Quantidade Total"},
                {"lblTituloPesoTotal", "Peso Total"},
                {"lblTituloPesoMedio", "Peso Médio"},
                {"lblTituloPesoRestante", "Peso Restante"},
                {"lblTituloQuantidadeRestante", "Quantidade Restante"},
            };
            for (const auto& [nome, legenda] : legendas)
                EXPECT_EQ(op.legenda(nome), legenda);
            EXPECT_EQ(op.legenda("lblQuantidadeTotal"), "1");
            EXPECT_EQ(op.legenda("lblPesoTotal"), "9,450");
            op.clica("B_Sair");
        });
        op.clica("b_detalhe");

        op.no_modal("TF_ConsultaEstoqueFisico", [&](ui::Form&) {
            EXPECT_EQ(op.legenda("lblAlmoxarifadoTitulo"), "Almoxarifado:");
            EXPECT_NE(op.legenda("lblAlmoxarifado").find(" - "), std::string::npos)
                << op.legenda("lblAlmoxarifado");
            EXPECT_EQ(op.legenda("lblProduto").rfind("2040 - ", 0), 0u) << op.legenda("lblProduto");
            EXPECT_EQ(op.legenda("lblDataBase").size(), 10u) << op.legenda("lblDataBase");
            op.clica("B_Sair");
        });
        op.clica("B_EstoqueFisico");
    });
    EXPECT_TRUE(drv.verify());
}

TEST_F(DialogosDocaTest, APortChosenAtTheStationIsTheOneTheListReadsNextTime) {
    na_lista(7401);
    const std::string antes = lista->porta_impressora;
    ASSERT_NE(antes, "LPT2");
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        op.no_modal("TF_ExpedicaoNovoDetalheImpressora", [&](ui::Form&) {
            EXPECT_EQ(op.legenda("ComboBox1"), antes);
            op.escolhe("ComboBox1", "LPT2");
            op.clica("B_Sair");
        });
        op.clica("b_impressora");
    });
    EXPECT_TRUE(drv.verify());
    EXPECT_EQ(lista->porta_impressora, "LPT2") << "taken at once";

    // The list shown again, as the host opens it the next time.
    auto proxima = ui::make_owned<TF_ExpedicaoNovo>(&app, session);
    proxima->show();
    EXPECT_EQ(proxima->porta_impressora, "LPT2");
}

TEST_F(DialogosDocaTest, ThePrinterDialogLeftAsItWasOrEmptiedPinsNoPort) {
    // Opened and left on the port it showed, then emptied and left: the list keeps the port of
    // the device parameters, also when the parameters name another one afterwards.
    for (const bool esvazia : {false, true}) {
        SCOPED_TRACE(esvazia ? "emptied" : "left as it was");
        db.exec("UPDATE korva_pcp.parametro_balanca SET porta_impressora_1 = 'TSPRN'");
        na_lista(7401);
        const std::string antes = lista->porta_impressora;
        ASSERT_EQ(antes, "TSPRN");
        na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
            op.no_modal("TF_ExpedicaoNovoDetalheImpressora", [&](ui::Form&) {
                EXPECT_EQ(op.legenda("ComboBox1"), antes);
                if (esvazia) {
                    op.clica("ComboBox1");
                    for (size_t i = 0; i < antes.size(); ++i)
                        op.tecla(ui::keys::back);
                    EXPECT_EQ(op.legenda("ComboBox1"), "");
                }
                op.clica("B_Sair");
            });
            op.clica("b_impressora");
            EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        });
        EXPECT_TRUE(drv.verify());
        EXPECT_EQ(lista->porta_impressora, antes) << "the station's labels keep their port";

        db.exec("UPDATE korva_pcp.parametro_balanca SET porta_impressora_1 = 'LPT3'");
        auto proxima = ui::make_owned<TF_ExpedicaoNovo>(&app, session);
        proxima->show();
        EXPECT_EQ(proxima->porta_impressora, "LPT3");
    }
}

}  // namespace
}  // namespace korva::shipping
