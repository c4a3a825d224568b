/*
 * Drives the dialogs that send stored GRF files to a printer port, from the choice of packages
 * through the choice of files to the log, the status column and the print history. The first
 * dialog ticks the packages of the layouts listed under key 99 and hands the ticked ones over
 * under key 1; the second sends their files one by one and records each. The port comes from
 * PORT.INI in the current folder, which is why each test runs in a temporary one. Modal dialogs
 * are scripted, so an expectation must be registered before the click that opens the window.
 */
#include "peripherals/impressao_grf.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "frame/clausula_in.h"
#include "peripherals/arquivos_porta.h"
#include "peripherals/porta_impressao.h"
#include "platform/core/ini_file.h"
#include "platform/db/one_line.h"
#include "platform/ui/builder.h"
#include "tests/support/cups_screen_test.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace korva::peripherals {
namespace {

namespace fs = std::filesystem;

// The demo's packages (1 with LOGO.GRF; 2 with SIF.GRF and SIE.GRF) and a third one; layouts
// 1 to 3 linked to packages 1; 7 (which does not exist) and 3; and 1 again. The test runs in a
// folder of its own (".\PORT.INI"), at the workstation DOCA01, with a private scheduler whose
// default queue is "Escritorio" and the port ZEBRA as a file.
class ImpressaoGrfTest : public test::CupsScreenTest {
protected:
    // The default queue is the suite's only one, and it is where PRN and TSPRN must end up.
    static void SetUpTestSuite() { start_cups({"Escritorio"}, "Escritorio"); }

    // Folder and variable belong to the whole process, so the destructor has to undo both. FALTA
    // points into a folder that does not exist and thus cannot be opened.
    ImpressaoGrfTest() {
        fs::current_path(temp.path());
        setenv("ClientName", "DOCA01", 1);
        saida.portas.set("ZEBRA", {io::PortTarget::Kind::File, arquivo});
        saida.portas.set("FALTA", {io::PortTarget::Kind::File, temp / "nao/existe.prn"});
        db.exec(
            "INSERT INTO korva_pcp.pacote_grf (id_pacote_grf, descricao) VALUES (3, 'Exportação');"
            "INSERT INTO korva_pcp.arquivos_grf (id_arquivos_grf, id_pacote_grf, nome_arquivo, "
            "arquivo) VALUES (4, 3, 'EXP.GRF', '~DGR:EXP.GRF,2,1,FF00');"
            "INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao) VALUES "
            "(2, 'Exportação'), (3, 'Caixa pequena'), (4, 'Fora da lista');"
            "INSERT INTO korva_ven.layout_exp_grf (id_layout_exp, id_pacote_grf) VALUES "
            "(2, 7), (2, 3), (3, 1), (4, 2)");
        // The list the dialog starts from. Layout 4 is left out, so its package 2 must not be
        // ticked.
        for (double layout : {3.0, 1.0, 2.0})
            frame::InsereClausulaIn(session, 99, core::Value(layout));
    }
    // The destructor's body runs before the members are destroyed, so the process has left the
    // temporary folder by the time it is removed.
    ~ImpressaoGrfTest() override {
        fs::current_path(pasta_inicial);
        unsetenv("ClientName");
    }

    void porta(const std::string& nome) { GravaPortaImpressaoLinha(temp / "PORT.INI", nome); }
    // Gives count and sum in one string, so "2:5" stands for the two packages 2 and 3. The nvl
    // turns the NULL sum of an empty list into 0, giving "0:0".
    std::string lista(int chave) {
        return *db::query_value<std::string>(
            session, "Data_Base",
            "select count(*) || ':' || nvl(sum(numero), 0) from korva.clausula_in where chave = "
            ":1",
            chave);
    }
    // The ticks of a dataset's column SELECIONADO, row by row.
    static std::string marcas(db::Query& q) {
        std::string s;
        for (q.first(); !q.eof(); q.next())
            s += q["SELECIONADO"].as_string();
        q.first();
        return s;
    }
    // With no rows string_agg gives NULL, which arrives as "<null>". A NULL in one of the joined
    // columns would make its whole entry vanish, so a full entry also shows that each of those
    // columns was filled.
    std::string historico() {
        return db.scalar(
            "SELECT string_agg(id_arquivos_grf || '|' || descricao_pacote || '|' || nome_arquivo "
            "|| '|' || usuario_impressao || '|' || estacao_trabalho || '|' || porta_impressao "
            "|| '|' || (data_impressao IS NOT NULL), ';' ORDER BY id_arquivos_grf_impressao) "
            "FROM korva_pcp.arquivos_grf_impressao");
    }
    // Opens the package dialog with `script`, then frees it.
    void abre(const std::function<void(TF_ImpressaoEtiquetaInternaGRF&)>& script) {
        // Registered first because show_modal runs the script while the dialog is open. The click
        // on B_Sair closes the dialog if the script has left it visible.
        drv.expect_modal("TF_ImpressaoEtiquetaInternaGRF", [&](ui::Form& f) {
            script(static_cast<TF_ImpressaoEtiquetaInternaGRF&>(f));
            if (f.visible()) drv.click(*static_cast<TF_ImpressaoEtiquetaInternaGRF&>(f).B_Sair);
        });
        ui::show_modal(ui::make_owned<TF_ImpressaoEtiquetaInternaGRF>(&app, session, saida),
                       [](auto&, auto) {});
    }
    // "&Arquivos" with the packages ticked as in `ticks`, then `script` on the sending dialog.
    void envia(TF_ImpressaoEtiquetaInternaGRF& f, const std::string& ticks,
               const std::function<void(TF_ImpressaoEtiquetaInternaGRF_Enviar&)>& script) {
        // Clears the preselection first, so that `ticks` alone decides: a click toggles a tick,
        // and one on a package already ticked would take it out.
        drv.click(*f.b_DesmarcarTodos);
        for (size_t i = 0; i < ticks.size(); ++i)
            if (ticks[i] == '1')
                f.grdGRFDBTableView1->click_cell(static_cast<int>(i),
                                                 f.grdGRFDBTableView1->column(0));
        drv.expect_modal("TF_ImpressaoEtiquetaInternaGRF_Enviar", [&](ui::Form& e) {
            script(static_cast<TF_ImpressaoEtiquetaInternaGRF_Enviar&>(e));
            drv.click(*static_cast<TF_ImpressaoEtiquetaInternaGRF_Enviar&>(e).B_Sair);
        });
        drv.click(*f.btnConfirmar);
    }

    // Declared before the rest so that it takes the starting folder before the constructor's body
    // changes it.
    fs::path pasta_inicial = fs::current_path();
    test::TempDir temp;
    std::string arquivo = temp / "zebra.prn";
    SaidaImpressora saida{cups().socket()};
};

TEST_F(ImpressaoGrfTest, ThePackagesOfTheLayoutsArePreselected) {
    abre([&](TF_ImpressaoEtiquetaInternaGRF& f) {
        EXPECT_EQ(f.caption(), "Selecionar Pacotes GRF");
        // One character per package, 1 to 3. Layouts 3 and 1 both lead to package 1, and layout 2
        // leads to the missing 7 and to 3; package 2 belongs only to the unlisted layout 4.
        EXPECT_EQ(F_ImpressaoEtiquetaInternaGRF, &f);
        // A missing and a repeated key do not stop the preselection.
        EXPECT_EQ(marcas(f.Q_Grf), "101");
        EXPECT_EQ(f.Q_Layout.record_count(), 3);
        EXPECT_TRUE(f.btnConfirmar->enabled());
        EXPECT_EQ(f.PageControl1->active_page(), f.tabPacotes);
        EXPECT_LT(f.btnConfirmar->left(), f.btnPorta->left());
        EXPECT_LT(f.btnPorta->left(), f.B_Sair->left());

        drv.click(*f.b_InverterSelecao);
        EXPECT_EQ(marcas(f.Q_Grf), "010");
        drv.click(*f.b_SelecionarTodos);
        EXPECT_EQ(marcas(f.Q_Grf), "111");
        drv.click(*f.b_DesmarcarTodos);
        EXPECT_EQ(marcas(f.Q_Grf), "000");
        f.grdGRFDBTableView1->click_cell(1, f.grdGRFDBTableView1->column(0));
        EXPECT_EQ(marcas(f.Q_Grf), "010");
    });
    // The ticks stayed in the cache; leaving clears the layouts' list.
    EXPECT_EQ(lista(99), "0:0");
    EXPECT_EQ(F_ImpressaoEtiquetaInternaGRF, nullptr);
}

TEST_F(ImpressaoGrfTest, SendingWritesEachFileRecordsItAndUnticksIt) {
    porta("ZEBRA");
    abre([&](TF_ImpressaoEtiquetaInternaGRF& f) {
        // Packages 2 and 3 hold three files between them: SIF.GRF and SIE.GRF, then EXP.GRF. They
        // arrive in the second dialog already ticked.
        envia(f, "011", [&](TF_ImpressaoEtiquetaInternaGRF_Enviar& e) {
            EXPECT_EQ(e.caption(), "Selecionar Arquivos");
            EXPECT_EQ(e.sPorta, "ZEBRA");
            EXPECT_EQ(marcas(f.Q_GrfItem), "111");
            drv.expect_dialog(ui::ModalResult::Ok, "Procedimento de Envio concluído!");
            drv.click(*e.btnConfirmar);
            EXPECT_EQ(e.Memo1->text(),
                      "SUCESSO: Arquivo SIF.GRF OK!\r\nSUCESSO: Arquivo SIE.GRF OK!\r\n"
                      "SUCESSO: Arquivo EXP.GRF OK!\r\n");
            // A file that was sent loses its tick, which is what keeps a second click from sending
            // it again.
            EXPECT_EQ(marcas(f.Q_GrfItem), "000");
            EXPECT_EQ(f.Q_GrfItem["STATUS"].as_string(), "Enviado com sucesso!");
            // The port is truncated for each file: the last one is what stays, as it was.
            EXPECT_EQ(test::read_file(arquivo), "~DGR:EXP.GRF,2,1,FF00");

            // Nothing ticked any more: nothing is sent again.
            drv.expect_dialog(ui::ModalResult::Ok, "É Necessário selecionar ao menos um arquivo!");
            drv.click(*e.btnConfirmar);
        });
        // The choice made in the first dialog is still under key 1 after the second one has
        // closed.
        EXPECT_EQ(lista(1), "2:5");
    });
    EXPECT_EQ(historico(),
              "2|Carimbos de inspeção|SIF.GRF|KORVA|DOCA01|ZEBRA|true;"
              "3|Carimbos de inspeção|SIE.GRF|KORVA|DOCA01|ZEBRA|true;"
              "4|Exportação|EXP.GRF|KORVA|DOCA01|ZEBRA|true");
}

TEST_F(ImpressaoGrfTest, PrnAndTsprnPrintOnTheDefaultPrinter) {
    for (const char* nome : {"PRN", "TSPRN"}) {
        // Both names print on the same queue, so the first job's output must go before the second
        // is awaited.
        fs::remove(cups().output_of("Escritorio"));
        porta(nome);
        abre([&](TF_ImpressaoEtiquetaInternaGRF& f) {
            envia(f, "100", [&](TF_ImpressaoEtiquetaInternaGRF_Enviar& e) {
                drv.expect_dialog(ui::ModalResult::Ok, "Procedimento de Envio concluído!");
                drv.click(*e.btnConfirmar);
            });
        });
        const std::string logo =
            "~DGR:LOGO.GRF,32,4,FFFFFFFF80000001800000018000000180000001FFFFFFFF00000000";
        // The data arrives exactly as stored, with no line end added, although TSPRN is the port
        // that gives labels one.
        EXPECT_EQ(cups().wait_output("Escritorio", logo.size()), logo) << nome;
    }
    // The history keeps the name that was chosen, not the queue it led to.
    EXPECT_EQ(db.scalar("SELECT string_agg(porta_impressao, ',' ORDER BY 1) FROM "
                        "korva_pcp.arquivos_grf_impressao"),
              "PRN,TSPRN");
}

TEST_F(ImpressaoGrfTest, FailuresAreCountedPerFileAndTheOthersStillGo) {
    struct Caso {
        const char* porta;
        // GENERIC is refused with a box for each file, so the two files of package 2 give two
        // boxes; a port that cannot be opened shows none and only fills the log.
        int caixas_generic;  // refusal boxes expected before the summary
        const char* memo;
    };
    const Caso casos[] = {
        {"GENERIC", 2,
         "FALHA: Operation aborted. Arquivo SIF.GRF\r\nFALHA: Operation aborted. Arquivo "
         "SIE.GRF\r\n"},
        {"generic", 2,
         "FALHA: Operation aborted. Arquivo SIF.GRF\r\nFALHA: Operation aborted. Arquivo "
         "SIE.GRF\r\n"},
        {"FALTA", 0,
         "FALHA: Acesso Negado. Arquivo SIF.GRF\r\nFALHA: Acesso Negado. Arquivo "
         "SIE.GRF\r\n"},
        {"..\\etiqueta.txt", 0,
         "FALHA: Acesso Negado. Arquivo SIF.GRF\r\nFALHA: Acesso Negado. Arquivo SIE.GRF\r\n"},
    };
    // The three failing kinds of port share one outcome: both files are tried, both are logged,
    // both stay ticked for another attempt, and the summary speaks of failures.
    for (const auto& c : casos) {
        porta(c.porta);
        abre([&](TF_ImpressaoEtiquetaInternaGRF& f) {
            envia(f, "010", [&](TF_ImpressaoEtiquetaInternaGRF_Enviar& e) {
                // Boxes are answered in the order they are expected: the refusals come while the
                // files are being sent, the summary after the last one.
                for (int i = 0; i < c.caixas_generic; ++i)
                    drv.expect_dialog(ui::ModalResult::Ok,
                                      "Porta inválida! (" + std::string(c.porta) + ")");
                drv.expect_dialog(ui::ModalResult::Ok,
                                  "Procedimento de Envio concluído com falhas, verifique e tente "
                                  "novamente!");
                drv.click(*e.btnConfirmar);
                EXPECT_EQ(e.Memo1->text(), c.memo) << c.porta;
                // Also puts the dataset on the first file, whose STATUS is read next.
                EXPECT_EQ(marcas(f.Q_GrfItem), "11") << c.porta;
                EXPECT_EQ(f.Q_GrfItem["STATUS"].as_string(), "Falhou") << c.porta;
            });
        });
    }
    EXPECT_FALSE(fs::exists(temp / "etiqueta.txt"));
    // A failed file leaves no entry, so the history is still empty after four failing ports.
    EXPECT_EQ(historico(), "<null>");

    // A port that opens but takes no byte: the write's own failure is told, not a denial.
    saida.portas.set("CHEIO", {io::PortTarget::Kind::Device, "/dev/full"});
    porta("CHEIO");
    abre([&](TF_ImpressaoEtiquetaInternaGRF& f) {
        envia(f, "010", [&](TF_ImpressaoEtiquetaInternaGRF_Enviar& e) {
            // Part of the text is enough to match the dialog; the full message is checked in the
            // cases above.
            drv.expect_dialog(ui::ModalResult::Ok, "concluído com falhas");
            drv.click(*e.btnConfirmar);
            const std::string falha = "FALHA: Falha ao enviar dados para a porta \"CHEIO\": ";
            const auto linhas = e.Memo1->lines();
            // A failed ASSERT leaves only this lambda, so the helper's click on B_Sair still
            // follows and the dialog is closed.
            ASSERT_EQ(linhas.count(), 2);
            // The middle of the line is the system's own reason, so only the beginning and the end
            // are compared.
            EXPECT_TRUE(linhas[0].starts_with(falha) && linhas[0].ends_with(". Arquivo SIF.GRF"))
                << linhas[0];
            EXPECT_TRUE(linhas[1].starts_with(falha) && linhas[1].ends_with(". Arquivo SIE.GRF"))
                << linhas[1];
            EXPECT_EQ(marcas(f.Q_GrfItem), "11");
        });
    });
    EXPECT_EQ(historico(), "<null>");

    // A file sent whose record fails counts as a failure; the next file still goes.
    porta("ZEBRA");
    // Refuses the entry of file 2, SIF.GRF, and lets that of file 3 through. The bytes are already
    // at the port by then, so the failure is in the recording alone.
    db.exec(
        "CREATE FUNCTION public.recusa() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF NEW.id_arquivos_grf = 2 THEN RAISE EXCEPTION 'registro recusado'; END IF; "
        "RETURN NEW; END $$;"
        "CREATE TRIGGER recusa BEFORE INSERT ON korva_pcp.arquivos_grf_impressao "
        "FOR EACH ROW EXECUTE FUNCTION public.recusa()");
    abre([&](TF_ImpressaoEtiquetaInternaGRF& f) {
        envia(f, "010", [&](TF_ImpressaoEtiquetaInternaGRF_Enviar& e) {
            drv.expect_dialog(ui::ModalResult::Ok, "concluído com falhas");
            drv.click(*e.btnConfirmar);
            const std::string memo = e.Memo1->text();
            // SIF.GRF has two lines: success is logged once the bytes are out, before the entry is
            // attempted, and the refusal then adds a failure for the same file.
            EXPECT_TRUE(memo.starts_with("SUCESSO: Arquivo SIF.GRF OK!\r\nFALHA: ")) << memo;
            EXPECT_NE(memo.find("registro recusado"), std::string::npos) << memo;
            EXPECT_TRUE(memo.ends_with(". Arquivo SIF.GRF\r\nSUCESSO: Arquivo SIE.GRF OK!\r\n"))
                << memo;
            // STATUS is read from the current row, and sending has moved it. The later failure
            // decides what the file shows, in spite of its success line.
            f.Q_GrfItem.first();
            EXPECT_EQ(f.Q_GrfItem["STATUS"].as_string(), "Falhou");
        });
    });
    EXPECT_EQ(test::read_file(arquivo), "~DGR:SIE.GRF,8,1,1824428181422418");
    // Only SIE.GRF is in the history, although both files went to the port.
    EXPECT_EQ(historico(), "3|Carimbos de inspeção|SIE.GRF|KORVA|DOCA01|ZEBRA|true");
}

TEST_F(ImpressaoGrfTest, NoPortNoPackageNothingSent) {
    abre([&](TF_ImpressaoEtiquetaInternaGRF& f) {
        // Packages are ticked at this point, so the complaint can only be about the port: there is
        // no PORT.INI yet in the test's folder.
        drv.expect_dialog(ui::ModalResult::Ok, "A porta de impressão não foi selecionada!");
        drv.click(*f.btnConfirmar);
        // Written while the dialog is open and seen by the next click, which shows that the port
        // is read on each confirmation and not when the dialog opens.
        porta("ZEBRA");
        drv.click(*f.b_DesmarcarTodos);
        drv.expect_dialog(ui::ModalResult::Ok,
                          "É Necessário selecionar ao menos um pacote com arquivo!");
        drv.click(*f.btnConfirmar);
        // A refused confirmation leaves no packages under key 1.
        EXPECT_EQ(lista(1), "0:0");
    });
    EXPECT_FALSE(fs::exists(arquivo));
}

TEST_F(ImpressaoGrfTest, ThePortChoiceKeepsTheStationsSections) {
    const std::string ini = temp / "PORT.INI";
    // Another section of the same file, which saving the print port must leave alone.
    core::IniFile(ini).write_string("ComPortLeitor", "Port", "COM2");
    porta("LPT1");
    abre([&](TF_ImpressaoEtiquetaInternaGRF& f) {
        drv.expect_modal("TF_PortaImpressao", [&](ui::Form& form) {
            auto& p = static_cast<TF_PortaImpressao&>(form);
            EXPECT_EQ(p.caption(), "Porta Impressão");
            EXPECT_EQ(p.ComboBox1->text(), "LPT1");
            EXPECT_EQ(p.ComboBox1->items.count(), 11);
            // An empty name is refused with a warning and the dialog stays open, so the choice can
            // be corrected without starting again.
            p.ComboBox1->set_text("");
            drv.expect_dialog(ui::ModalResult::Ok, "A porta de impressão não foi selecionada!");
            drv.click(*p.b_OK);
            EXPECT_TRUE(p.visible());
            // The box takes typed text as well, and a share name is stored just as it was entered.
            p.ComboBox1->set_text("\\\\srv\\Zebra");
            drv.click(*p.b_OK);
        });
        drv.click(*f.btnPorta);
        // The global pointer is cleared once the port dialog has been closed, so it does not
        // outlive its form.
        EXPECT_EQ(F_PortaImpressao, nullptr);
    });
    EXPECT_EQ(LerPortaImpressaoLinha(ini), "\\\\srv\\Zebra");
    EXPECT_EQ(core::IniFile(ini).read_string("ComPortLeitor", "Port", ""), "COM2");
}

}  // namespace
}  // namespace korva::peripherals
