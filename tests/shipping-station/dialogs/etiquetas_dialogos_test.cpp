// The label dialogs of a weighing: the several labels of one weighing ("Etiquetas Lidas"), each
// checked and listed in memory until the pieces are read, and the six traceability labels of
// one carcass, written at once to the session's scratch table, which no other session sees.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/db/one_line.h"
#include "platform/ui/builder.h"
#include "shipping/station/dialogs/etiqueta_rastreabilidade_dialogo.h"
#include "shipping/station/dialogs/leitura_etiqueta_dialogo.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/platform-io/pty_pair.h"
#include "tests/shipping-station/estacao_fixture.h"

namespace korva::shipping {
namespace {

using namespace std::chrono_literals;

// Carcasses (record 6200003 without its weighing, 6200004 a female), their quarters and boxes:
// 6200001 side 1 piece 3 and record 1 side 2 piece 3 have their box in stock; 6200002 has a
// piece boned, one weighed at the quarter weighing and one shipped.
constexpr const char* kCarcacas = R"(
    INSERT INTO korva_pec.carcaca_pesagem (id_carcaca_pesagem, peso) VALUES (6201, 250);
    INSERT INTO korva_pec.registro_abate (id_registro_abate, data_abate, sexo,
                                          id_carcaca_pesagem) VALUES
        (1, '2026-01-10', 'M', 6201), (1234561, '2026-01-10', 'M', 6201),
        (6200001, '2026-01-10', 'M', 6201), (6200002, '2026-01-10', 'M', 6201),
        (6200003, '2026-01-10', 'M', NULL), (6200004, '2026-01-10', 'F', 6201),
        (6200005, '2026-01-10', 'M', 6201);
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado, quantidade,
                                        peso_liquido, data_producao, expedido, cancelado) VALUES
        (62001, '62000001', 1, 9001, 1, 1, 60, '2026-01-10', 0, 0),
        (62002, '62000002', 1, 9001, 1, 1, 60, '2026-01-10', 0, 0),
        (62003, '62000003', 1, 9001, 1, 1, 60, '2026-01-10', 0, 0),
        (62004, '62000004', 1, 9001, 1, 1, 20, '2026-01-15', 0, 0),
        (62005, '62000005', 1, 9001, 1, 1, 20, '2026-01-15', 1, 0),
        (62006, '62000006', 1, 9001, 1, 1, 20, '2026-01-15', 0, 1),
        (62007, '62000007', 1, 9001, 1, 1, 20, '2026-01-15', 0, 0),
        (62008, 'R0000006200004A1', 1, 9001, 1, 1, 20, '2026-01-15', 0, 0);
    INSERT INTO korva_pcp.quarteio (id_quarteio, id_registro_abate, id_lote_entrada, banda,
                                    tipo_peca, origem) VALUES
        (62001, 6200001, 62001, 1, 3, 'H'), (62002, 1, 62002, 2, 3, 'H'),
        (62003, 6200002, 62003, 1, 1, 'H'), (62004, 6200002, NULL, 2, 1, 'Q'),
        (62005, 6200002, NULL, 2, 2, 'E');
    INSERT INTO korva_pec.pesagem_desossa (id_pesagem_desossa, id_lote_entrada) VALUES (62001, 62003);
    INSERT INTO korva_ven.recepcao_produto (id_recepcao_produto, tipo_recepcao) VALUES (6201, 'N');
    INSERT INTO korva_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto)
    VALUES (6201, 6201);
    UPDATE korva_pcp.lote_entrada SET id_item_recepcao_produto = 6201 WHERE id_lote_entrada = 62008;
    UPDATE korva_ven.produto SET sexo = 'M', multiplas_etq_expedicao_imp = 1
     WHERE codigo_produto = '1010';
    UPDATE korva_ven.parametros SET validar_sexo_produto_expedicao = 1 WHERE codigo_empresa = 1;)";

// Both label dialogs are tested against the same seeded carcasses with the station ready to weigh
// product 1010. The several-labels dialog exists once the station does, while the traceability one
// is made by the derived fixture for each use.
class EtiquetasDialogosTest : public testing::EstacaoTest {
protected:
    EtiquetasDialogosTest() : EstacaoTest("korva_tpl_demo") {
        // The rows and flags go in before the station is created and its parameter queries
        // reopened, since a query opened earlier would still hold the old values, such as the sex
        // check switched off.
        db.exec(kCarcacas);
        TF_ExpedicaoNovoDetalhe& e = cria();
        data_module.SetEmpresa(1);
        abre_lista();
        e.Q_Parametro_Venda.reopen({{"CODIGO_EMPRESA", 1.0}});
        e.Q_Parametros.reopen({{"CODIGO_EMPRESA", 1.0}, {"POSSUIBALANCA", 1.0}});
        e.Q_LinhaProducao.close();
        e.Q_LinhaProducao.open();
        // kCarcacas makes 1010 a male product that takes several labels, which the refusal of the
        // female carcass further down depends on.
        e.NumEdit3->SetValue(1010);
    }
    // The labels listed, as the station's session sees them.
    std::string na_lista() {
        // The count has to run on the station's own session, because the scratch table's rows are
        // private to it and the same SELECT through db gives 0.
        const double n =
            db::query_value<double>(estacao->Sessao(), "Data_Base",
                                    "SELECT count(*) FROM korva_ven.item_pedido_lote_quarteio_tmp")
                .value_or(0);
        // The cast to int gives "6", where to_string of the double itself would give "6.000000".
        return std::to_string(static_cast<int>(n));
    }
};

// One dialog stays open for the whole test and each step builds on the labels listed before it:
// three from the table, a fourth from the reception box, and a fifth that completes the count.
// Moving a step changes every count after it.
TEST_F(EtiquetasDialogosTest, SeveralLabelsAreCheckedAndListedUntilThePiecesAreRead) {
    TF_ExpedicaoNovoDetalheLeituraEtiqueta* d = F_ExpedicaoNovoDetalheLeituraEtiqueta;
    ASSERT_NE(d, nullptr);
    // Taken before the first label and compared once the dialog has closed, so that a row written
    // at any step in between shows up.
    const std::string antes = registros();
    // The station's manual box is ticked before show(), and the dialog is then expected to open
    // with its own box ticked and the field open for typing.
    estacao->CheckBoxManual->set_checked(true);
    // Starting from an empty list makes the n-th accepted label the row with ID_ETIQUETA n, which
    // the loop below checks.
    d->EsvaziaEtiquetas();
    d->qtd_registros = 10;
    d->edtQuantidadePecas->set_value(10);
    d->show();
    EXPECT_TRUE(d->cbCodBarManual->checked());
    EXPECT_FALSE(d->edtCodBarManual->read_only());
    EXPECT_EQ(d->CodigoProduto, "1010");
    EXPECT_TRUE(d->ckbImprimirEtiquetaParaCadaPeca->checked());

    // Each row fills exactly one of listado and mensagem: a label is either listed under its full
    // code or refused with that text. With no message expected, tamanho is not used.
    struct Caso {
        const char* lido;
        const char* listado;  // null: refused with the message
        const char* mensagem;
        int tamanho;
    };
    // The order matters, as the third row is a duplicate only because the second was listed. Short
    // codes are filled with zeros after the R: R123 becomes R000000000000123, that is record 1,
    // side 2, piece 3. In the long form A and B stand for sides 1 and 2, so 6200002B2 finds the
    // quarter with origin E and is refused as shipped. The last code has 18 characters instead of
    // 16.
    const Caso casos[] = {
        {"R123", "R000000000000123", nullptr, 0},
        {"R0000006200001A3", "R0000006200001A3", nullptr, 0},
        {"R0000006200001A3", nullptr, "Etiqueta já lida no Sistema!", 19},
        {"62000004", "62000004", nullptr, 0},
        {"62000005", nullptr, "Caixa Expedida no Sistema!", 19},
        {"62000006", nullptr, "Caixa Cancelada no Sistema!", 19},
        {"62009999", nullptr, "Caixa não Localizada!", 19},
        {"R0000006200002A1", nullptr,
         "Etiqueta inválida !!!\rR0000006200002A1\rEla já foi lida na \"Entrada da Desossa\"", 25},
        {"R0000006200002B1", nullptr, "Esta Carcaça já foi entrada pela Pesagem do Quarteio!!", 20},
        {"R0000006200002B2", nullptr, "Esta Carcaça já foi expedida!!", 28},
        {"R0000006200002A3", nullptr, "Atenção! Quarteio não localizado!!", 28},
        {"R0000006200003A1", nullptr,
         "Não foi encontrada a pesagem da carcaça para essa etiqueta lida !", 18},
        {"R00000062000010A13", nullptr, "Código de barra inválido !", 28},
    };
    int listadas = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.lido);
        // The message has to be expected before the field's exit handler runs, because the handler
        // shows it before returning. Checking the driver inside the loop ties a missing message to
        // the label named in the trace.
        if (c.mensagem != nullptr) espera_mensagem(c.mensagem, c.tamanho);
        d->edtCodBarManual->set_text(c.lido);
        d->edtCodBarManualExit();
        EXPECT_TRUE(drv.verify());
        // The field is emptied after a refusal as well as after a listing, ready for the next
        // label.
        EXPECT_EQ(d->edtCodBarManual->text(), "");
        // A refused label that was listed by mistake still shows, since the next accepted one
        // would then find one row too many.
        if (c.listado == nullptr) continue;
        ++listadas;
        // An ASSERT, because the reads below need the row that last() moves to.
        ASSERT_EQ(d->Q_Etq.record_count(), listadas);
        d->Q_Etq.last();
        EXPECT_EQ(d->Q_Etq.field_by_name("CODBAR_ETIQUETA").as_string(), c.listado);
        EXPECT_EQ(d->Q_Etq.field_by_name("ID_ETIQUETA").as_integer(), listadas);
    }
    // The traceability label's values, and the box listed after it carries them.
    d->Q_Etq.locate("CODBAR_ETIQUETA", core::Value("R000000000000123"));
    // Record 1, side 2 and piece 3 come from the digits of R123; 62000002 is the box that the
    // quarter with those three values points to in kCarcacas.
    EXPECT_EQ(d->Q_Etq.field_by_name("ID_REGISTRO_ABATE").as_float(), 1);
    EXPECT_EQ(d->Q_Etq.field_by_name("BANDA").as_integer(), 2);
    EXPECT_EQ(d->Q_Etq.field_by_name("TIPO_PECA").as_integer(), 3);
    EXPECT_EQ(d->Q_Etq.field_by_name("NUMERO_RASTREABILIDADE").as_string(), "62000002");
    d->Q_Etq.locate("CODBAR_ETIQUETA", core::Value("62000004"));
    // The box's own stock row names no carcass; 6200001 comes from R0000006200001A3, the label
    // accepted just before it. Its traceability number stays empty all the same.
    EXPECT_EQ(d->Q_Etq.field_by_name("ID_REGISTRO_ABATE").as_float(), 6200001);
    EXPECT_EQ(d->Q_Etq.field_by_name("ID_CARCACA_PESAGEM").as_float(), 6201);
    EXPECT_EQ(d->Q_Etq.field_by_name("ID_ENDERECO_ALMOXARIFADO").as_float(), 11);
    EXPECT_EQ(d->Q_Etq.field_by_name("TIPO_MOVIMENTO_ENTRADA").as_float(), 30);
    EXPECT_EQ(d->Q_Etq.field_by_name("NUMERO_RASTREABILIDADE").as_string(), "");
    // Three of the ten pieces are read, so 10 - 3 leaves 7, and both captions are padded to three
    // digits.
    EXPECT_EQ(d->lblLidas->caption(), "003");
    EXPECT_EQ(d->lblRestantes->caption(), "007");
    // A box of a product reception whose number begins with "R" is a box; a female carcass is
    // refused for the male product.
    d->edtCodBarManual->set_text("R0000006200004A1");
    // This code could also be read as side A, piece 1 of the female carcass 6200004. Box 62008
    // bears it as its number and belongs to a reception, so it is listed with no sex check. No box
    // is numbered with the B1 code tried next, so that one is read as a carcass label and refused.
    d->edtCodBarManualExit();
    EXPECT_EQ(d->Q_Etq.record_count(), 4);
    EXPECT_EQ(d->id_item_recepcao_produto, 6201);
    espera_mensagem_contendo("esta com o sexo: FEMEA\r", 18);
    d->edtCodBarManual->set_text("R0000006200004B1");
    d->edtCodBarManualExit();
    EXPECT_TRUE(drv.verify());
    EXPECT_EQ(d->Q_Etq.record_count(), 4);

    // Fewer pieces than read are refused; closing other than by OK or Cancela is refused.
    espera_mensagem("A Quantidade Informada não pode ser Menor que a Lida!", 19);
    // Three is below the four labels already listed, so the refusal must leave qtd_registros at
    // 10. Five is accepted next and leaves 5 - 4 = 1 to read.
    d->edtQuantidadePecas->set_value(3);
    d->edtQuantidadePecasExit();
    EXPECT_EQ(d->qtd_registros, 10);
    d->edtQuantidadePecas->set_value(5);
    d->edtQuantidadePecasExit();
    EXPECT_EQ(d->lblRestantes->caption(), "001");
    espera_mensagem_contendo("para sair desse tela!", 20);
    d->close();
    // The refused close() must leave the dialog open, as the steps below go on using it.
    EXPECT_TRUE(d->visible());
    espera_mensagem(
        "Foram lidas 4 etiquetas. Porém foram informadas 5 peças, Cancele a operação ou complete "
        "a leitura!",
        12);
    // OK with four labels of five pieces is refused too, so the count has to be completed or the
    // reading cancelled.
    d->SpeedButton2Click();
    EXPECT_TRUE(drv.verify());
    EXPECT_TRUE(d->visible());
    // The label that completes the count closes the dialog with OK at once.
    d->edtCodBarManual->set_text("62000007");
    // The fifth label of five: reading it is enough to close the dialog, with no click on OK.
    d->edtCodBarManualExit();
    EXPECT_EQ(d->modal_result(), ui::ModalResult::Ok);
    EXPECT_FALSE(d->visible());
    EXPECT_EQ(registros(), antes) << "the dialog writes nothing";
}

// The traceability dialog shown as the station shows it, its labels typed or read on its own
// reader port.
class RastreabilidadeTest : public EtiquetasDialogosTest {
protected:
    // Runs the script while the dialog is modal, then checks that its port was closed and frees
    // it. The dialog is gone when this returns, so a script must read what it needs from it before
    // ending.
    void no_dialogo(
        const std::function<void(TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade&)>& script) {
        auto* d = ui::make<TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade>(*estacao);
        // Registered before show_modal(), which does not return until the dialog has a result.
        drv.expect_modal("TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade", [&](ui::Form& f) {
            script(static_cast<TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade&>(f));
            // A result set by the dialog itself, such as the Ok of the sixth label, is kept.
            // Otherwise Cancel ends the modal loop, also when a failed ASSERT leaves the script
            // early, as it returns from the script alone.
            if (f.modal_result() == ui::ModalResult::None)
                f.set_modal_result(ui::ModalResult::Cancel);
        });
        d->show_modal();
        EXPECT_TRUE(drv.verify());
        EXPECT_FALSE(d->ComPortLeitor.connected()) << "the dialog's port closes with it";
        // Freed only after the port has been checked, since ComPortLeitor is part of the dialog.
        ui::Component::free(d);
    }
};

TEST_F(RastreabilidadeTest, SixLabelsOfOneAnimalAreReadIntoTheSessionsListAndTheSeventhNever) {
    // The labels are read inside a transaction the station holds open, so that the commit at the
    // end can show that the rows outlive it.
    estacao->IniciaTransacaoRetida();
    no_dialogo([&](TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade& d) {
        d.b_estornarClick();  // nothing to take back
        struct Caso {
            const char* lido;
            const char* mensagem;  // null: listed
            int tamanho;
        };
        // Several labels break more than one rule, and the message shows which check comes first:
        // 6200002A1, 9999999A1 and 6200003A1 are all of another animal too, yet are refused as
        // read, unknown or unweighed. Only 6200005A1, known and weighed, gets as far as the animal
        // check. R12345 has a 4 in the side's place, next to last.
        const Caso casos[] = {
            {"1234561A3", nullptr, 0},
            {"1234561A3", "Esta Etiqueta já foi lida!", 18},
            {"R0000006200002A1", "Esta Etiqueta já foi lida!", 18},  // its piece was quartered
            {"R0000006200005A1", "Atenção! Todas as etiquetas devem pertencer ao mesmo animal!",
             18},
            {"R0000009999999A1", "Atenção! Etiqueta inexistente!", 18},
            {"R0000006200003A1",
             "Não foi encontrada a pesagem da carcaça para essa etiqueta lida !", 18},
            {"R00000012345610A13", "Código de Barras Inválido!", 18},
            {"R12345",
             "Código de Barras Inválido! Permitido somente os caracteres 1, 2, A e B para o campo "
             "banda",
             12},
            {"R0000001234561A1", nullptr, 0},
        };
        int lidas = 0;
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.lido);
            if (c.mensagem != nullptr) espera_mensagem(c.mensagem, c.tamanho);
            d.edtEtiquetaRastreabilidade->set_text(c.lido);
            d.edtEtiquetaRastreabilidadeExit();
            EXPECT_TRUE(drv.verify());
            if (c.mensagem == nullptr) ++lidas;
            // Counted after every label, so a refusal that still wrote its row fails at its own
            // case.
            EXPECT_EQ(na_lista(), std::to_string(lidas));
        }
        // The code comes back in its full form, R and leading zeros included.
        EXPECT_EQ(d.ultimaEtiquetaRastreabilidadeLida(), "R0000001234561A1");
        // Side A is stored as 1, and descending piece order puts piece 3 before piece 1 whatever
        // order the rows come in.
        EXPECT_EQ(db::query_value<std::string>(
                      estacao->Sessao(), "Data_Base",
                      "SELECT string_agg(id_registro_abate || '/' || banda || '/' || tipo_peca, "
                      "' ' ORDER BY tipo_peca DESC) FROM korva_ven.item_pedido_lote_quarteio_tmp"),
                  "1234561/1/3 1234561/1/1");
        // The last one read is taken back and read again; 16 digits without "R" read as a label.
        d.b_estornarClick();
        EXPECT_EQ(na_lista(), "1");
        // Four labels on top of the one left make five. In 9000000123456112 the 9 stands in the
        // R's place, followed by record 1234561, side 1 and piece 2, the A2 still lacking.
        for (const char* lido :
             {"R0000001234561A1", "9000000123456112", "R0000001234561B1", "R0000001234561B2"}) {
            d.edtEtiquetaRastreabilidade->set_text(lido);
            d.edtEtiquetaRastreabilidadeExit();
        }
        // Six labels are the three pieces of each of two sides; with B3 unread the reading is not
        // complete.
        EXPECT_FALSE(d.leituraEtiquetasRastreabilidadeConcluida());
        // The sixth closes the dialog; a seventh in the same delivery is not read.
        d.ComDataPacketLeitorPacket("R0000001234561B3");
        EXPECT_EQ(d.modal_result(), ui::ModalResult::Ok);
        // The same label again would bring up the already-read message if it were processed, and
        // verify() would then find a message nobody expected.
        d.ComDataPacketLeitorPacket("R0000001234561B3");
        EXPECT_TRUE(drv.verify()) << "no message for the seventh";
        EXPECT_TRUE(d.leituraEtiquetasRastreabilidadeConcluida());
    });
    EXPECT_EQ(na_lista(), "6");
    estacao->EncerraTransacaoRetida(true);
    EXPECT_EQ(na_lista(), "6") << "the rows outlive a commit";
    // db is a separate connection, so it finds the table empty even after the commit.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM korva_ven.item_pedido_lote_quarteio_tmp"), "0")
        << "another session sees none of them";
}

TEST_F(RastreabilidadeTest, TheDialogReadsItsOwnSerialReaderOneLabelAtATime) {
    // Declared outside the dialog's script so that the terminal pair outlives the port the dialog
    // opens on it.
    io::testing::PtyPair pty;
    db.exec("UPDATE korva_pcp.parametro_balanca SET tipo_leitor = 'S', porta_leitor = '" +
            pty.path() + "' WHERE estacao = 'DOCA01'");
    // Reopened before the dialog is made, so that the list's query holds the new reader type and
    // port rather than the row read earlier.
    lista->Q_ParametroBalanca.reopen({{"ESTACAO", "DOCA01"}, {"CODIGO_EMPRESA", 1.0}});
    no_dialogo([&](TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade& d) {
        ASSERT_TRUE(d.ComPortLeitor.connected());
        // With the reader connected the field takes no typing.
        EXPECT_TRUE(d.edtEtiquetaRastreabilidade->read_only());
        // A label that arrives while the refusal of the one before is open waits for it.
        espera_mensagem("Atenção! Etiqueta inexistente!", 18, [&] {
            pty.send("R0000001234561A1\r\n");
            // The condition is never true, so the loop runs for the full 100 ms. That gives the
            // second label time to arrive while the message is still open, and the count must stay
            // 0.
            app.loop().run_until([] { return false; }, 100ms);
            EXPECT_EQ(na_lista(), "0");
        });
        // The line end is split over two writes, and the late line feed must not count as a label
        // of its own.
        pty.send("R0000009999999A1\r");
        pty.send("\n");
        // The refusal, the label sent during it and its listing all happen inside this loop; 5 s
        // is only the limit for a failure.
        EXPECT_TRUE(app.loop().run_until([&] { return na_lista() == "1"; }, 5s));
        EXPECT_EQ(d.ultimaEtiquetaRastreabilidadeLida(), "R0000001234561A1");
    });
}

}  // namespace
}  // namespace korva::shipping
