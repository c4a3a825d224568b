// The error form: every unhandled exception shown with the database's text and the technical
// text on the clipboard; the online accounting's messages list the inconsistencies instead.
#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "frame/data_base.h"
#include "frame/forms/erro.h"
#include "frame/forms/inconsistencia_contabil.h"
#include "frame/library.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/query.h"
#include "platform/report/print_dialog.h"
#include "platform/report/render.h"
#include "platform/ui/speed_button.h"
#include "tests/support/private_cups.h"
#include "tests/support/screen_test.h"
#include "tests/support/temp_dir.h"

namespace korva::frame {
namespace {

// Throws errors through the application's dispatcher and checks which window answers: the error
// form, with a text translated by a database function, or the list of accounting inconsistencies
// when the message contains CTB_ONLINE. The list is fed from a table whose rows belong to one
// session, so registra(), valor() and executa() all work on the screen's session and not through
// db. Rows must be registered and window scripts queued before raise(), which comes back only
// after the window is closed. pdf_text() turns a report or a printed file into text that can be
// searched.
class ErroTest : public test::ScreenTest {
protected:
    void raise(const std::string& message) {
        // The throw happens inside the dispatcher so that the application's own handler for
        // unhandled errors receives it, not the test.
        app.dispatch([&] { throw core::Error(message); });
    }
    // Gives the first field of the first row as text, which is why counts are compared with "0"
    // and "2".
    std::string valor(const std::string& sql) {
        db::Query q(session, kDataBase);
        q.sql().add(sql);
        q.open();
        return q.field(0).as_string();
    }
    void executa(const std::string& sql) {
        db::Query q(session, kDataBase);
        q.sql().add(sql);
        q.execute();
    }
    void registra(int empresa, const std::string& data, const std::string& especie,
                  const std::string& descricao) {
        db::Query q(session, kDataBase);
        // The function is called from a SELECT, so opening the query is what registers the row.
        // ESPECIE appears twice but is set once: "NFE" also yields the key 'CH-NFE'.
        q.sql().add(
            "SELECT KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA(:EMPRESA, "
            "TO_DATE(:DATA, 'DD/MM/YYYY'), 'CH-' || :ESPECIE, :ESPECIE, 'NF 1', "
            ":DESCRICAO) X FROM DUAL");
        q.param_by_name("EMPRESA").set_as_integer(empresa);
        q.param_by_name("DATA").set_as_string(data);
        q.param_by_name("ESPECIE").set_as_string(especie);
        q.param_by_name("DESCRICAO").set_as_string(descricao);
        q.open();
    }
    std::string pdf_text(const report::Document& doc) {
        // Each call writes to the same path, so a later document replaces the earlier one.
        std::string path = tmp / "relatorio.pdf";
        report::write_pdf(doc, path);
        return pdf_text(path);
    }
    // Reads the output of pdftotext until the pipe ends; the pointer's deleter closes the pipe.
    // Without that program the text comes back empty and the searches in it fail.
    static std::string pdf_text(const std::string& path) {
        std::string out;
        std::unique_ptr<FILE, int (*)(FILE*)> p(
            popen(("pdftotext -layout " + path + " -").c_str(), "r"), pclose);
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p.get())) > 0)
            out.append(buf, n);
        return out;
    }
    test::TempDir tmp;
};

TEST_F(ErroTest, TheTranslatedTextIsShownAndBothTextsCopied) {
    db.exec(
        "CREATE OR REPLACE FUNCTION korva.pkg_erro_mensagem_erro(p_mensagem text) "
        "RETURNS text LANGUAGE sql AS $$ SELECT 'Não foi possível gravar.' || chr(10) || "
        "'Motivo: ' || p_mensagem $$");
    // The second message shows that the form replaces its texts; anything left from the first
    // would break the line count or the clipboard comparison.
    for (const char* tecnica : {"ORA-00001: unique constraint violated", "ORA-01400: nulo"}) {
        drv.expect_modal("TF_Erro", [&](ui::Form& f) {
            auto& erro = static_cast<TF_Erro&>(f);
            EXPECT_EQ(erro.Memo1->lines().count(), 2u) << "two lines from the database";
            EXPECT_EQ(erro.Memo1->lines()[1], std::string("Motivo: ") + tecnica);
            drv.click(*erro.Copiarinformaestcnicas1);
            drv.click(*erro.SpeedButton1);
        });
        raise(tecnica);
        // The form object is kept after it closes, so its fields can still be read here. This one
        // holds the message as raised, without translation.
        EXPECT_EQ(F_Erro->sMensagemTecnica, tecnica);
        // The headings are set off by CR LF, while the break inside the translated text stays the
        // bare line feed the database sent.
        EXPECT_EQ(app.clipboard_text(),
                  "****** Mensagem Exibida ******\r\n"
                  "Não foi possível gravar.\nMotivo: " +
                      std::string(tecnica) +
                      "\r\n\r\n"
                      "****** Mensagem Técnica ******\r\n" +
                      tecnica + "\r\n");
    }
}

TEST_F(ErroTest, EnterClosesTheForm) {
    drv.expect_modal("TF_Erro", [&](ui::Form& f) { drv.press(f, ui::keys::enter); });
    raise("qualquer erro");
    // Nothing pending means the form did appear and its script ran; Enter alone was enough to let
    // raise() return.
    EXPECT_EQ(drv.pending(), 0u);
}

TEST_F(ErroTest, WhenTheTranslationFailsTheMessageIsShownAsRaised) {
    // Without the function the translation query itself fails, and that second error must not take
    // the place of the first.
    db.exec("DROP FUNCTION korva.pkg_erro_mensagem_erro(text)");
    expect_error("ORA-20001: Lote bloqueado");
    raise("ORA-20001: Lote bloqueado");
    EXPECT_EQ(F_Erro->sMensagemTecnica, "ORA-20001: Lote bloqueado");
}

TEST_F(ErroTest, TheAccountingListShowsTheInconsistenciesPrintsThemAndClearsThem) {
    // The description comes to 335 characters: 31 before the filler, 300 of filler and 4 for "
    // fim". The list shows 250 of them, while the printed report must reach the " fim".
    const std::string longa(300, 'x');
    // The later date is registered first, so finding CTE in row 0 proves the list is sorted by
    // date and not by order of entry.
    registra(1, "02/03/2026", "NFE", "Conta contábil não encontrada: " + longa + " fim");
    registra(1, "01/03/2026", "CTE", "Centro de custo inativo");
    // A marker value: if the error form handled the accounting message too, this text would be
    // overwritten.
    F_Erro->sMensagemTecnica = "anterior";
    drv.expect_modal("TF_ProcessarContabilizacaoInconsistencia", [&](ui::Form& f) {
        auto& lista = static_cast<TF_ProcessarContabilizacaoInconsistencia&>(f);
        ui::TableView& view = *lista.cxGrid1DBTableView1;
        ASSERT_EQ(view.row_count(), 2);
        EXPECT_EQ(view.display_text(0, *view.column_by_field("ESPECIE")), "CTE") << "by date";
        // Counted in characters and not bytes, because the accented letters take two bytes each in
        // UTF-8.
        EXPECT_EQ(core::utf8_length(view.display_text(1, *view.column_by_field("DESCRICAO"))),
                  250u);
        EXPECT_EQ(view.footer_text(view.column(0)), "Total:2");
        EXPECT_EQ(view.column(5).header_caption(), "Descrição");
        EXPECT_EQ(lista.sPeriodoContabil.size(), 23u) << lista.sPeriodoContabil;
        std::string texto = pdf_text(lista.Documento());
        EXPECT_NE(texto.find("Relação Inconsistências Contabilização"), std::string::npos);
        EXPECT_NE(texto.find(lista.sEmpresaContabil), std::string::npos) << texto;
        EXPECT_NE(texto.find(lista.sPeriodoContabil), std::string::npos);
        EXPECT_NE(texto.find("Centro de custo inativo"), std::string::npos);
        EXPECT_NE(texto.find(" fim"), std::string::npos) << "the whole description is printed";
        EXPECT_NE(texto.find("Korva - Sistemas Corporativos - RB"), std::string::npos);
        // The rows are still there while the list is open; they are cleared only once it has been
        // closed, as the count after raise() shows.
        EXPECT_EQ(valor("SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"), "2");
        drv.click(*lista.B_Sair);
    });
    raise("ORA-20100: erro na contabilização CTB_ONLINE do documento");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"), "0");
    EXPECT_EQ(F_Erro->sMensagemTecnica, "anterior") << "the error form is not shown";
    EXPECT_EQ(app.component_count(), loaded_components) << "the list is freed";
}

// "&Imprime" prints the list through the report tool's printer dialog.
TEST_F(ErroTest, TheAccountingListsPrintButtonPrintsItThroughThePrinterDialog) {
    registra(1, "01/03/2026", "CTE", "Centro de custo inativo");
    // A print server of the test's own, with one queue that is also the default, keeps the job
    // away from real printers.
    test::PrivateCups cups({"laser"}, "laser");
    drv.expect_modal("TF_ProcessarContabilizacaoInconsistencia", [&](ui::Form& f) {
        auto& lista = static_cast<TF_ProcessarContabilizacaoInconsistencia&>(f);
        // The dialog must be pointed at the private server before B_Imprime is clicked, since that
        // click opens it.
        lista.ppPrintDialog->printers = io::Printers(cups.socket());
        drv.expect_modal("TPrintDialog", [&](ui::Form& d) {
            auto& escolha = static_cast<report::PrintDialogForm&>(d);
            EXPECT_EQ(escolha.printer->text(), "laser");
            drv.click(*escolha.ok);
        });
        drv.click(*lista.B_Imprime);
        drv.click(*lista.B_Sair);
    });
    raise("ORA-20100: erro na contabilização CTB_ONLINE do documento");
    EXPECT_TRUE(drv.verify());
    // Printing finishes on the server's side some time after the click, so the output has to be
    // waited for before it is read.
    const std::string impresso = cups.wait_output("laser", 1000);
    EXPECT_EQ(impresso.rfind("%PDF", 0), 0u);
    const std::string texto = pdf_text(cups.output_of("laser"));
    EXPECT_NE(texto.find("Relação Inconsistências Contabilização"), std::string::npos) << texto;
    EXPECT_NE(texto.find("Centro de custo inativo"), std::string::npos) << texto;
}

TEST_F(ErroTest, NothingToListShowsNothingAndStillClears) {
    // Nothing has been registered, so there is nothing to list, and no window is queued for this
    // message.
    raise("CTB_ONLINE");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"), "0");
    // The same letters in lower case are an ordinary error.
    expect_error("ctb_online");
    raise("ctb_online");
}

TEST_F(ErroTest, AFailingAccountingBlockShowsTheOriginalMessageAndStillClears) {
    // A row is put in directly so that the final count of 0 proves a clearing and not a table that
    // was empty all along.
    executa("INSERT INTO KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA) VALUES (1)");
    // Dropping this function makes the accounting step fail; the user must then see the message
    // first raised, not the failure of the step.
    db.exec("DROP FUNCTION korva_fis.pkg_inconsistencia_contabil_grava_inconsistencia()");
    expect_error("ORA-20100: CTB_ONLINE recusado");
    raise("ORA-20100: CTB_ONLINE recusado");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"), "0");
}

TEST_F(ErroTest, TheTableIsPrivateToTheSession) {
    executa("INSERT INTO KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA) VALUES (7)");
    // db is another session: under the table's own name it sees none of the row just inserted,
    // while the storage behind it, shared by all sessions, holds it.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM korva_fis.inconsistencia_contabilizacao"), "0");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM korva_fis.inconsistencia_contabilizacao_sessao"),
              "1");
}

}  // namespace
}  // namespace korva::frame
