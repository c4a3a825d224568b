/*
 * Sends the ticked graphic files of the package dialog's list to the printer port and shows the
 * outcome of each on its row and in a memo. The dialog owns no file list: it works directly on
 * Q_GrfItem of the package dialog, so that dialog must outlive it and the cursor they share moves
 * during a send. btnConfirmarClick walks the rows and calls envia_arquivo for each ticked one,
 * which loads the file's content, writes it to sPorta and records the success. A failed row is
 * marked and counted, and the walk goes on to the next.
 */
#include <exception>

#include "frame/data_base.h"
#include "frame/terminal.h"
#include "peripherals/impressao_grf.h"
#include "platform/core/text.h"
#include "platform/db/one_line.h"
#include "platform/io/errors.h"
#include "platform/ui/builder.h"
#include "platform/ui/dialogs.h"

namespace korva::peripherals {

namespace {

const char* const kSqlArqGrf =
    "select arquivo \n"
    "  from korva_pcp.arquivos_grf \n"
    " where id_arquivos_grf = :ID_ARQUIVOS_GRF \n";

// The block commits by itself, so a history row stays even if a later file fails. Being a commit
// of the session, it also ends whatever transaction is open there.
const char* const kSqlHistorico =
    " begin \n"
    "   insert into korva_pcp.arquivos_grf_impressao \n"
    "     (id_arquivos_grf_impressao, id_arquivos_grf, descricao_pacote, nome_arquivo, \n"
    "      data_impressao, usuario_impressao, estacao_trabalho, porta_impressao) \n"
    "   values \n"
    "     (korva_pcp.sq_arquivos_grf_impressao.nextval, :id_arquivos_grf, :descricao_pacote, \n"
    "      :nome_arquivo, sysdate, trim(user), :estacao_trabalho, :porta_impressao); \n"
    "   commit ; \n"
    " end; \n";

// The row's tick (when given) and status, posted to the cache.
void grava_linha(db::Query& q, int selecionado, const std::string& status) {
    // An edit still pending on the row is dropped, so that the edit below starts from the row's
    // posted values.
    if (q.state() != db::DataSetState::Browse) q.cancel();
    q.edit();
    // A negative value leaves the tick alone: failures pass -1 and stay ticked for another try,
    // while a success passes 0.
    if (selecionado >= 0) q["SELECIONADO"].set_value(core::Value(selecionado));
    q["STATUS"].set_value(core::Value(status));
    q.post();
}

// Columns start read-only; the caller turns editing back on where it is wanted.
ui::TableColumn& coluna(ui::TableView& view, const std::string& campo, const std::string& titulo,
                        int largura) {
    ui::TableColumn& c = view.create_column("grdGRFItemDBTableView1" + campo);
    c.field_name = campo;
    c.caption = titulo;
    c.width = largura;
    c.editing = false;
    return c;
}

}  // namespace

TF_ImpressaoEtiquetaInternaGRF_Enviar::TF_ImpressaoEtiquetaInternaGRF_Enviar(
    TF_ImpressaoEtiquetaInternaGRF& pacotes)
    : TF_Single_Form5(&pacotes), pacotes(pacotes), Q_ArqGRF(pacotes.session, frame::kDataBase) {
    set_name("F_ImpressaoEtiquetaInternaGRF_Enviar");
    set_caption("Selecionar Arquivos");
    set_bounds(0, 0, 640, 460);
    Q_ArqGRF.name = "Q_ArqGRF";
    Q_ArqGRF.sql().set_text(kSqlArqGrf);

    btnConfirmar = ui::add<ui::SpeedButton>(*ToolBar1, "btnConfirmar", {0, 0, 70, 26}, "&Enviar");
    btnConfirmar->set_hint("Envia .GRF para a Impressora");
    btnConfirmar->set_show_hint(true);
    btnConfirmar->on_click = [this](ui::Component& s) { btnConfirmarClick(s); };
    // Moves the exit button to the right of the 70 pixels taken by btnConfirmar.
    B_Sair->set_left(70);

    grdGRFItem = ui::add<ui::Grid>(*this, "grdGRFItem", {0, 40, 640, 280});
    grdGRFItemDBTableView1 = ui::make<ui::TableView>(this, grdGRFItem);
    grdGRFItemDBTableView1->set_name("grdGRFItemDBTableView1");
    // The grid shows the package dialog's own data source instead of a copy of its rows.
    grdGRFItemDBTableView1->set_data_source(&pacotes.DS_GrfItem);
    ui::TableColumn& marca = coluna(*grdGRFItemDBTableView1, "SELECIONADO", "", 24);
    marca.editing = true;
    marca.editor = ui::ColumnEditor::CheckBox;
    coluna(*grdGRFItemDBTableView1, "NOME_ARQUIVO", "Arquivo GRF", 160);
    coluna(*grdGRFItemDBTableView1, "ID_ARQUIVOS_GRF", "ID", 60);
    coluna(*grdGRFItemDBTableView1, "DESCRICAO_PACOTE", "Pacote", 160);
    coluna(*grdGRFItemDBTableView1, "STATUS", "Status", 180);
    Memo1 = ui::add<ui::Memo>(*this, "Memo1", {0, 320, 640, 140});
    Memo1->set_read_only(true);
}

// Works on the row where the caller left the cursor. The content is read before the port is
// touched, and the tick, status and history change only after the write returns.
bool TF_ImpressaoEtiquetaInternaGRF_Enviar::envia_arquivo(const std::string& estacao) {
    db::Query& q = pacotes.Q_GrfItem;
    const std::string nome = q["NOME_ARQUIVO"].as_string();
    Q_ArqGRF.param_by_name("ID_ARQUIVOS_GRF").set_as_float(q["ID_ARQUIVOS_GRF"].as_float());
    Q_ArqGRF.open();
    const std::string dados = Q_ArqGRF["ARQUIVO"].as_string();
    try {
        // These two names go through the default printer; the match is exact, and any other text
        // is handed to the writer as a port name.
        if (sPorta == "TSPRN" || sPorta == "PRN")
            pacotes.saida.impressoras.print_text_default(nome, dados);
        else
            pacotes.saida.escritor.write(sPorta, dados, nome);
    } catch (const io::PrinterError& e) {
        // Only a port that cannot be opened is denied access; a failed write says what failed.
        if (e.stage() != io::PrinterError::Stage::Open &&
            e.stage() != io::PrinterError::Stage::Setup)
            throw;
        // Q_ArqGRF is still open here, as on the other ways out; the caller closes it.
        return false;
    }
    Memo1->add_line("SUCESSO: Arquivo " + nome + " OK!");
    grava_linha(q, 0, "Enviado com sucesso!");
    // The values follow the order of the placeholders in kSqlHistorico; change both together.
    db::execute(pacotes.session, frame::kDataBase, kSqlHistorico, q["ID_ARQUIVOS_GRF"].as_float(),
                q["DESCRICAO_PACOTE"].as_string(), nome, estacao, sPorta);
    return true;
}

void TF_ImpressaoEtiquetaInternaGRF_Enviar::btnConfirmarClick(ui::Component&) {
    db::Query& q = pacotes.Q_GrfItem;
    Memo1->set_text("");
    bool algum = false;
    // Stops at the first ticked row but still steps past it, hence the return to the first row
    // before the sending loop.
    for (q.first(); !q.eof() && !algum; q.next())
        algum = q["SELECIONADO"].as_integer() == 1;
    if (!algum) {
        q.first();
        ui::message_dlg(app(), "É Necessário selecionar ao menos um arquivo!",
                        ui::DialogType::Warning, ui::mb_ok);
        core::abort_silently();
    }
    const std::string estacao = frame::NomeTerminal();
    int falhas = 0;
    for (q.first(); !q.eof(); q.next()) {
        if (q["SELECIONADO"].as_integer() != 1) continue;
        // Taken before the try, so that the failure lines can name the file.
        const std::string nome = q["NOME_ARQUIVO"].as_string();
        try {
            // Graphics are never spooled.
            if (core::upper(core::trim(sPorta)) == "GENERIC") {
                ui::message_dlg(app(), "Porta inválida! (" + sPorta + ")", ui::DialogType::Error,
                                ui::mb_ok);
                core::abort_silently();
            }
            if (!envia_arquivo(estacao)) {
                Memo1->add_line("FALHA: Acesso Negado. Arquivo " + nome);
                grava_linha(q, -1, "Falhou");
                ++falhas;
            }
        } catch (const std::exception& e) {
            Memo1->add_line("FALHA: " + std::string(e.what()) + ". Arquivo " + nome);
            grava_linha(q, -1, "Falhou");
            ++falhas;
        }
        // Closed after each attempt, sent or failed, so that the next row's open runs with its own
        // ID_ARQUIVOS_GRF.
        Q_ArqGRF.close();
    }
    q.first();
    if (falhas > 0)
        ui::message_dlg(app(),
                        "Procedimento de Envio concluído com falhas, verifique e tente novamente!",
                        ui::DialogType::Warning, ui::mb_ok);
    else
        ui::message_dlg(app(), "Procedimento de Envio concluído!", ui::DialogType::Information,
                        ui::mb_ok);
}

}  // namespace korva::peripherals
