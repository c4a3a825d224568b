// The operator's hands at the demo's dock: the list of loads shown at workstation DOCA01, a
// load clicked and "Contar" pressed; labels read at the serial reader's pty and typed into the
// barcode edit with Enter; a weighing from the scale simulator on a pty and over TCP, confirmed
// by the operator's press; what the operator sees read back from the screen, the sounds and
// the database.
#include <gtest/gtest.h>

#include <string>

#include "platform/db/field.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/test_driver.h"
#include "shipping/loads/u_expedicao_novo.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/shipping-station/configuracao_empresa.h"
#include "tests/shipping-station/operador.h"
#include "tests/shipping-station/varredura_fixture.h"
#include "tests/shipping-station/weighing/modelos_balanca.h"

namespace korva::shipping {
namespace {

using testing::ConfiguracaoEmpresa;
using testing::Operador;

// The demo's box 00020011 of contrafilé (9.45 kg), which load 7401's item 74012 takes; box
// 00020001 of picanha, valid beyond the picanha item's validity criterion.
constexpr const char* kCaixaContrafile = "0000020400002001100100094526121000100000";
constexpr const char* kCaixaForaDoCriterio = "0000010100002000100100123526121000100000";

class OperadorTest : public testing::VarreduraFixture {
protected:
    // One string carries item, weight and terminal, so a single comparison checks that the box was
    // shipped, to which item and from which station. A box with no row gives an empty string,
    // which is how the refusal below is checked.
    std::string registro(const std::string& caixa) {
        return sql(
            "SELECT sequencial_item_pedido || ' ' || peso || ' ' || nome_terminal FROM "
            "korva_ven.item_pedido_lote WHERE numero_caixa = '" +
            caixa + "'");
    }
};

class OperadorLeitorTest : public OperadorTest, public ::testing::WithParamInterface<char> {};

// Runs the same two reads with a serial reader ('S') and with a typed one ('L'). The first box
// must ship and the second must be refused, and both outcomes are read from the database as well
// as the screen.
TEST_P(OperadorLeitorTest, ReadsAtTheDocksReaderAndSeesTheBoxShipOrItsRefusal) {
    ConfiguracaoEmpresa c;
    c.leitor = GetParam();
    c.balanca = false;
    configura(c);
    na_lista(7401);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        // This also tells which way op.le will take: with the barcode edit showing, the label is
        // typed into it with Enter; otherwise it goes to the serial port.
        EXPECT_EQ(op.visivel("EditCodBarra"), c.leitor == 'L');
        op.le(kCaixaContrafile);
        EXPECT_EQ(registro("00020011"), "74012 9.45 DOCA01");
        EXPECT_EQ(op.legenda("txtContador"), "000001");
        EXPECT_TRUE(op.visivel("pnlEtiquetaExpedida"));
        EXPECT_EQ(ultimo_som(), "ok.wav");
        // The panel's 3 s run on the application's manual clock, so 3100 ms passes the limit
        // without any real waiting.
        op.avanca(std::chrono::milliseconds(3100));
        EXPECT_FALSE(op.visivel("pnlEtiquetaExpedida")) << "shown for 3 s";

        // The refusal's message box is the form in front while it is open.
        std::string em_frente;
        // The answer is registered before the read because the box opens while op.le is still
        // running. The class name has to be taken inside the callback: once the box is closed,
        // tela() no longer returns it.
        op.responde_mensagem("", [&] { em_frente = op.tela().class_name(); });
        op.le(kCaixaForaDoCriterio);
        EXPECT_EQ(em_frente, "TF_MensagemExpedicaoNovo");
        EXPECT_EQ(op.ultima_mensagem().tamanho, 15) << op.ultima_mensagem().texto;
        EXPECT_EQ(registro("00020001"), "");
        // The refused label counts too, since the counter follows labels delivered by the serial
        // reader and not boxes shipped. Typed labels never pass through that port, so the 'L' run
        // has nothing to check here.
        if (c.leitor == 'S') {
            EXPECT_EQ(op.leituras_serial(), 2);
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Leitores, OperadorLeitorTest, ::testing::Values('S', 'L'),
                         [](const auto& i) { return std::string(1, i.param); });

TEST_F(OperadorTest, AReaderPortThatDoesNotExistIsToldOnceAndTheLeitorDialogsPortReadsAtOnce) {
    ConfiguracaoEmpresa c;
    c.balanca = false;
    configura(c);
    // Runs after configura, so that this path is the one in force when the station opens.
    db.exec(
        "UPDATE korva_pcp.parametro_balanca SET porta_leitor = '/dev/korva-sem-leitor' "
        "WHERE estacao = 'DOCA01'");
    const std::string aviso =
        "Porta de Comunicação parametrizada \"/dev/korva-sem-leitor\" não existe ou está "
        "indisponível.";
    // Counts the dialogs shown so far that match in both text and caption, so it can be asked
    // again at a later point of the test.
    auto avisos = [&] {
        int n = 0;
        for (const ui::ShownDialog& d : drv.dialogs())
            if (d.request.text == aviso && d.request.caption == ".:: Advertência ::.") ++n;
        return n;
    };
    // A second warning would be a dialog nobody expects.
    op.responde_dialogo(ui::ModalResult::Ok, aviso);
    na_lista(7401);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        EXPECT_EQ(avisos(), 1);
        EXPECT_FALSE(op.visivel("EditCodBarra")) << "a serial reader needs no edit";
        // "Leitor": the reader's real port typed over the one shown, and OK.
        op.no_modal("TPortSetupForm", [&](ui::Form&) {
            // Typing an empty text just gives the combo the focus. Ctrl+A then selects the port
            // shown, so the typed path replaces it instead of being added to it.
            op.digita_em("ComboPort", "");
            op.tecla('A', ui::ss_ctrl);
            op.digita(op.porta_leitor());
            op.clica("ButtonOk");
        });
        // The script for the port dialog is registered above because the click does not return
        // until that modal form has closed.
        op.clica("B_Porta");
        op.le(kCaixaContrafile);
        EXPECT_EQ(op.leituras_serial(), 1);
        EXPECT_EQ(registro("00020011"), "74012 9.45 DOCA01");
    });
    // Checked again after the station was left: neither the port change nor the closing may have
    // repeated the warning.
    EXPECT_EQ(avisos(), 1);
}

class OperadorBalancaTest : public OperadorTest, public ::testing::WithParamInterface<bool> {};

TEST_P(OperadorBalancaTest, WeighsAtTheDocksScaleAndPressesConfirma) {
    const bool rede = GetParam();
    ConfiguracaoEmpresa c;
    c.pesagem_automatica = false;
    configura(c);
    // With the sequence set to 68000000 the next box number is 68000001, which makes the number
    // expected below predictable.
    db.exec(
        "UPDATE korva_ven.romaneio SET expedido = 1 WHERE sequencial_romaneio = 6801;"
        "SELECT setval('korva_pcp.sq_numero_caixa', 68000000)");
    na_lista(6801, true);
    op.usa_balanca_rede(rede);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        op.clica("rbEmbarqueBalanca");
        if (rede) {
            // The frame layout and the scale are both chosen before any weight is sent, so the
            // simulator's frames match what the station reads.
            op.modelo_balanca(peers::ScaleFrameLayout{});
            op.escolhe("cmbBalanca", std::string("Balança da doca (rede)"));
        }
        op.clica_celula("DBGrid1", 1, 0);
        EXPECT_FALSE(op.habilitado("B_Confirma"));
        // A false result means nothing was confirmed in time, and the checks below would then have
        // no box to look at, so the test stops here.
        ASSERT_TRUE(op.pesa(21.3));
        // The aggregate would list a second box as well, so this also proves that one weighing
        // made one box. The stored 20.380 is 0.920 below the 21.3 kg put on the scale.
        EXPECT_EQ(db.scalar("SELECT string_agg(le.numero_caixa || ' ' || ipl.peso::numeric(12,3), "
                            "',') FROM korva_pcp.lote_entrada le JOIN korva_ven.item_pedido_lote "
                            "ipl ON ipl.numero_caixa = le.numero_caixa WHERE "
                            "le.sequencial_produto = 6801"),
                  "68000001 20.380");
        EXPECT_FALSE(op.habilitado("B_Confirma")) << "back waiting for the next weight";
    });
}

INSTANTIATE_TEST_SUITE_P(Balancas, OperadorBalancaTest, ::testing::Values(false, true),
                         [](const auto& i) { return std::string(i.param ? "Rede" : "Serial"); });

TEST_F(OperadorTest, ANetworkScaleThatStopsMidWeighingBlanksTheWeightOnScreen) {
    ConfiguracaoEmpresa c;
    c.pesagem_automatica = false;
    configura(c);
    db.exec("UPDATE korva_ven.romaneio SET expedido = 1 WHERE sequencial_romaneio = 6801");
    na_lista(6801, true);
    op.usa_balanca_rede(true);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        op.clica("rbEmbarqueBalanca");
        op.modelo_balanca(peers::ScaleFrameLayout{});
        op.escolhe("cmbBalanca", std::string("Balança da doca (rede)"));
        op.clica_celula("DBGrid1", 1, 0);
        // An unsettled weight moves around 21.3, so a display starting with 20 or 21 is accepted.
        // A blank label matches neither.
        auto mostra_peso = [&] {
            const std::string bruto = op.legenda("Label22");
            return bruto.rfind("21", 0) == 0 || bruto.rfind("20", 0) == 0;
        };
        op.pesa_instavel(21.3);
        ASSERT_TRUE(op.ate(mostra_peso)) << op.legenda("Label22");
        EXPECT_FALSE(op.habilitado("B_Confirma")) << "the weight never settled";
        op.desliga_balanca();
        // The drop reaches the station through the running loop, so the blank is waited for.
        // Label24 and the button are read after that, without a wait of their own.
        EXPECT_TRUE(op.ate([&] { return op.legenda("Label22").empty(); })) << op.legenda("Label22");
        EXPECT_EQ(op.legenda("Label24"), "");
        EXPECT_FALSE(op.habilitado("B_Confirma"));
        EXPECT_TRUE(op.mensagens.empty()) << "the drop shows no box";
    });
}

}  // namespace
}  // namespace korva::shipping
