// Undoing a closing and finishing or reopening a dispatch from the list: the rights, the login,
// the pick of a closed load, the audit and weighing questions, and the one unit that reopens
// the weighing, undoes the similar orders, logs the undo, announces the removal and clears the
// seal.
#include <string>

#include <gtest/gtest.h>

#include "frame/search/pesquisa_global2.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/tool_button.h"
#include "tests/shipping/fechamento_fixture.h"

namespace korva::shipping {
namespace {

using teste::Carga;
using teste::FechamentoTest;
using teste::pedido;
using teste::romaneio;

constexpr const char* kSemPermissao = "Usuário sem permissão para esta operação!";
constexpr const char* kPergunta = "Deseja estornar o fechamento do Romaneio Selecionado? ";
constexpr const char* kPesagemFechada = "Este Romaneio já possui uma Pesagem Balanção fechada!";

// Sets three kinds of load side by side: 7101 from the base fixture is still open, 7102 is closed
// and can be undone, and 7103 is closed but has an invoiced order. A search that offers 7102 alone
// therefore proves both conditions of its filter.
class EstornoFechamentoTest : public FechamentoTest {
protected:
    EstornoFechamentoTest() {
        // 7102 closed, with a closed weighing; 7103 closed but invoiced.
        db.exec(romaneio({.seq = 7102, .lacre = "'L-1'", .pesagem = "600"}) +
                pedido(71021, 7102, true) + pedido(71022, 7102, true) +
                romaneio({.seq = 7103, .lacre = "'L-2'"}) + pedido(71031, 7103, true) +
                "UPDATE korva_ven.pedido SET data_faturamento = current_date "
                "WHERE sequencial_pedido = 71031;"
                "INSERT INTO korva_pec.pesagem (id_pesagem, codigo_empresa, peso_bruto, tara, "
                "peso_liquido) VALUES (600, 1, 18000, 6000, 12000);"
                "INSERT INTO korva_ven.romaneio_log (sequencial_romaneio, data_inicio, "
                "usuario_inicio, data_termino, usuario_termino) VALUES (7102, current_date, "
                "'KORVA', current_date, 'KORVA');");
    }
    // The pick of the search: the loads offered, and 7102 chosen (or none).
    void escolhe(bool escolher = true) {
        // Walks the whole result and joins the first column with a space after each load, hence
        // the trailing space in the expected text.
        drv.expect_modal("TF_PesquisaGlobal2", [this, escolher](ui::Form& f) {
            auto& d = static_cast<frame::TF_PesquisaGlobal2&>(f);
            std::string oferecidos;
            for (d.Query.first(); !d.Query.eof(); d.Query.next())
                oferecidos += d.Query.field(0).as_string() + " ";
            EXPECT_EQ(oferecidos, "7102 ") << "only closed loads that are not invoiced";
            if (!escolher) {
                drv.click(*d.B_Cancela);
                return;
            }
            // The walk above left the query past its last row, so it goes back to the first before
            // OK takes the current one.
            d.Query.first();
            drv.click(*d.B_OK);
        });
    }
    // The dialogs and forms a test expects must be queued before this click, as the whole undoing
    // runs inside it.
    void estorna() { drv.click(*tela->B_EstornarFechamento); }
    // Seal, weighing, log and the similar-order calls of 7102.
    std::string estado() {
        // Joins everything the undoing touches into one text, so a single comparison shows both
        // what changed and what was left alone.
        return lacre(7102) + ";" +
               valor("SELECT peso_bruto FROM korva_pec.pesagem WHERE id_pesagem = 600") + ";" +
               log_termino(7102) + ";" + chamadas();
    }
    // Reads as seal L-1, gross weight 18000, a log finished by KORVA with a date and no undo user
    // or date, and after the last semicolon an empty list of similar-order calls.
    const std::string kIntacto = "L-1;18000;KORVA|true|<null>|false;";
};

// No login is queued here, because the missing right must end the operation before the approval
// form opens.
TEST_F(EstornoFechamentoTest, WithoutTheRightItIsRefusedBeforeTheLogin) {
    db.exec(
        "UPDATE korva_rh.funcionario SET permite_estorno_fech_expedicao = 0 "
        "WHERE username = 'KORVA'");
    lista_em();
    drv.expect_dialog(ui::ModalResult::Ok,
                      "Usuário não possui permissão para estornar o fechamento !");
    estorna();
    EXPECT_EQ(estado(), kIntacto);
}

TEST_F(EstornoFechamentoTest, AFailedLoginAndAMissingInvoiceRightGiveOneMessage) {
    // The first pass has the invoice right but leaves the login with Esc; the second logs in
    // correctly but lacks alterar_nota_saida. Both must end in the same message, before the search
    // opens.
    for (bool direito : {true, false}) {
        db.exec("UPDATE korva_rh.funcionario SET alterar_nota_saida = " +
                std::string(direito ? "1" : "0") + " WHERE username = 'KORVA'");
        lista_em();
        if (direito)
            aprova(true, /*cancela=*/true);
        else
            aprova();
        drv.expect_dialog(ui::ModalResult::Ok, kSemPermissao);
        estorna();
        EXPECT_EQ(estado(), kIntacto);
    }
}

TEST_F(EstornoFechamentoTest, NoPickOrNoChangesNothing) {
    // Without a pick the confirmation is not asked, so it is queued only for the pass that picks
    // 7102 and then answers No.
    for (bool escolher : {false, true}) {
        lista_em();
        aprova();
        escolhe(escolher);
        if (escolher) drv.expect_dialog(ui::ModalResult::No, kPergunta);
        estorna();
        EXPECT_EQ(estado(), kIntacto);
    }
}

TEST_F(EstornoFechamentoTest, AClosedAuditOrNoToTheWeighingQuestionChangesNothing) {
    // The audit is checked after the confirmation and before the weighing question. The first pass
    // has a closed audit and stops there; the second deletes it, so the flow gets as far as the
    // weighing question and is answered No.
    for (bool auditoria : {true, false}) {
        db.exec(auditoria ? "INSERT INTO korva_pec.pesagem_auditoria VALUES (1, 7102, 'F')"
                          : "DELETE FROM korva_pec.pesagem_auditoria");
        lista_em();
        aprova();
        escolhe();
        drv.expect_dialog(ui::ModalResult::Yes, kPergunta);
        if (auditoria)
            drv.expect_dialog(ui::ModalResult::Ok,
                              "OPERAÇÃO NÃO PERMITIDA! O Romaneio possui Auditoria Fechada. Por "
                              "favor verifique.");
        else
            drv.expect_dialog(ui::ModalResult::No, kPesagemFechada);
        estorna();
        EXPECT_EQ(estado(), kIntacto);
    }
}

// configura_webhook is not called, so there is no announcement resource and the undoing must go
// through without any request.
TEST_F(EstornoFechamentoTest, WithoutTheResourceItUndoesEverythingWithoutARequest) {
    lista_em();
    aprova();
    escolhe();
    drv.expect_dialog(ui::ModalResult::Yes, kPergunta);
    drv.expect_dialog(ui::ModalResult::Yes, kPesagemFechada);
    estorna();
    // The seal is null, the gross weight 0 and both orders are undone in sequence. The log keeps
    // its finishing user and date and gains the undoing ones beside them.
    EXPECT_EQ(estado(), "<null>;0;KORVA|true|KORVA|true;DESFAZ 71021,DESFAZ 71022");
    EXPECT_TRUE(endpoint.requests().empty());
}

TEST_F(EstornoFechamentoTest, ThePeerOrTheSecondOrderFailingLeavesEverythingAsItWas) {
    configura_webhook();
    anunciavel();
    // The failures are tried one at a time: first the peer answers ERRO, then it answers well but
    // the procedure for order 71022 fails. The failure row goes in only on the second pass, so it
    // cannot disturb the first.
    for (bool peer : {true, false}) {
        endpoint.script({peer ? peers::ScriptedReply::status_pair("ERRO", "Não removido")
                              : peers::ScriptedReply::ok()});
        if (!peer) db.exec("INSERT INTO korva_ven.pedido_similar_falha VALUES (71022)");
        lista_em();
        aprova();
        escolhe();
        drv.expect_dialog(ui::ModalResult::Yes, kPergunta);
        drv.expect_dialog(ui::ModalResult::Yes, kPesagemFechada);
        expect_error(peer ? "Erro ao comunicar com o WebHooks " : "Pedido similar 71022");
        estorna();
        // The list of calls must be empty as well, so even the record of 71021, undone before
        // 71022 failed, is rolled back. That also leaves 7102 closed and ready for the next pass.
        EXPECT_EQ(estado(), kIntacto);
    }
}

// No reply is scripted, so the endpoint's default answer has to count as a success.
TEST_F(EstornoFechamentoTest, SuccessSendsOneDeletion) {
    configura_webhook();
    anunciavel();
    lista_em();
    aprova();
    escolhe();
    drv.expect_dialog(ui::ModalResult::Yes, kPergunta);
    drv.expect_dialog(ui::ModalResult::Yes, kPesagemFechada);
    estorna();
    EXPECT_EQ(operacoes(), (std::vector<std::string>{"POST delete"}));
    EXPECT_EQ(estado(), "<null>;0;KORVA|true|KORVA|true;DESFAZ 71021,DESFAZ 71022");
}

// Three open loads with one order each, so the shipped flag of an order tells whether its load was
// finished.
class EncerramentoTest : public FechamentoTest {
protected:
    EncerramentoTest() {
        db.exec(romaneio({7201}) + pedido(72011, 7201, false) + romaneio({7202}) +
                pedido(72021, 7202, false) + romaneio({7203}) + pedido(72031, 7203, false));
    }
    // Gives a text such as 72011=1,72021=0,72031=1. The range keeps out the orders of the base
    // fixture, which lie in the 71000s.
    std::string expedidos() {
        return valor(
            "SELECT string_agg(sequencial_pedido || '=' || expedido, ',' ORDER BY "
            "sequencial_pedido) FROM korva_ven.item_pedido WHERE sequencial_pedido "
            "BETWEEN 72000 AND 72999");
    }
    // Moves to the load first, because the grid marks its current row. Marks add up over calls,
    // and the last load selected stays current.
    void seleciona(int carga) {
        vai_para(carga);
        tela->DBGrid1->set_row_selected(true);
    }
};

TEST_F(EncerramentoTest, FinishingTakesEverySelectedRowAndReopeningTheCurrentOne) {
    lista_em(7201);
    seleciona(7201);
    seleciona(7203);
    drv.expect_dialog(ui::ModalResult::Ok,
                      "Confirma Encerramento do(s) Romaneio(s) selecionado(s)?");
    drv.click(*tela->B_EncerrarRomaneio);
    EXPECT_EQ(expedidos(), "72011=1,72021=0,72031=1");

    // The list is loaded again after the finishing and the rows are marked anew. Both loads are
    // selected, yet 7203 is the current one, so reopening must set only 72031 back to 0 and leave
    // 72011 at 1.
    tela->cbConcluido->set_checked(true);
    tela->AtualizaRomaneio();
    seleciona(7201);
    seleciona(7203);
    vai_para(7203);
    ASSERT_EQ(tela->B_EncerrarRomaneio->caption(), "Desfazer Encerramento");
    drv.expect_dialog(ui::ModalResult::Ok,
                      "Confirma a ação Desfazer Encerramento do(s) Romaneio(s) selecionado(s)?");
    drv.click(*tela->B_EncerrarRomaneio);
    EXPECT_EQ(expedidos(), "72011=1,72021=0,72031=0") << "the current row only";
}

TEST_F(EncerramentoTest, APackageErrorStopsAtItsLoad) {
    // Each load is finished on its own, not as one unit: the failure at 7202 does not take back
    // what was already done for 7203. This differs from undoing a closing, where a failure rolls
    // back everything.
    db.exec("INSERT INTO korva_ven.romaneio_encerramento_falha VALUES (7202)");
    lista_em(7201);
    for (int c : {7201, 7202, 7203})
        seleciona(c);
    drv.expect_dialog(ui::ModalResult::Ok,
                      "Confirma Encerramento do(s) Romaneio(s) selecionado(s)?");
    expect_error("Romaneio 7202 não pôde ser encerrado");
    drv.click(*tela->B_EncerrarRomaneio);
    // The list runs newest first: 7203 was finished before 7202 failed; 7201 was never reached.
    EXPECT_EQ(expedidos(), "72011=0,72021=0,72031=1");
}

}  // namespace
}  // namespace korva::shipping
