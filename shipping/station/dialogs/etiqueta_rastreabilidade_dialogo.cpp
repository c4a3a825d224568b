/*
 * Collects six carcass-piece labels of one animal into a temporary table through a modal dialog.
 * Labels come from the serial reader as packets or from the edit field as it loses focus, and both
 * ways meet in ProcessaEtiquetaRastreabilidade, which queues them and handles one at a time.
 * Processa completes the text, decodes it, validates it and posts a row; the sixth row closes the
 * dialog with Ok. The table is the shared state: the duplicate, same-animal and count queries read
 * it through the station's session, so each row must be written before the next label is checked.
 */
#include "shipping/station/dialogs/etiqueta_rastreabilidade_dialogo.h"

#include <optional>

#include "frame/data_base.h"
#include "frame/forms/enter_key.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/core/value.h"
#include "platform/db/field.h"
#include "platform/db/one_line.h"
#include "platform/ui/application.h"
#include "platform/ui/builder.h"
#include "platform/ui/label.h"
#include "shipping/station/dialogs/etiqueta_manual.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"

namespace korva::shipping {

namespace {

// The description is worked out here and not stored. Its texts must stay the same as those of
// DescricaoPeca, or a row would change its wording when the list is reopened.
constexpr const char* kEtiquetas = R"(SELECT t.id_registro_abate,
       CASE t.tipo_peca WHEN 1 THEN 'Traseiro' WHEN 2 THEN 'P.A.' WHEN 3 THEN 'Dianteiro'
       END descricao_tipo_peca,
       t.tipo_peca, t.banda
  FROM KORVA_VEN.ITEM_PEDIDO_LOTE_QUARTEIO_TMP t)";
// The parameter names must match the dataset's field names, from which the update object fills
// them.
constexpr const char* kInsere =
    "INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE_QUARTEIO_TMP (ID_REGISTRO_ABATE, TIPO_PECA, BANDA)"
    " VALUES (:ID_REGISTRO_ABATE, :TIPO_PECA, :BANDA)";
// The OLD_ parameters carry the values from before the change. Animal, piece and side together
// identify a row, as the table is given no other key here.
constexpr const char* kAltera =
    "UPDATE KORVA_VEN.ITEM_PEDIDO_LOTE_QUARTEIO_TMP SET ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE,"
    " TIPO_PECA = :TIPO_PECA, BANDA = :BANDA WHERE ID_REGISTRO_ABATE = :OLD_ID_REGISTRO_ABATE"
    " AND TIPO_PECA = :OLD_TIPO_PECA AND BANDA = :OLD_BANDA";
constexpr const char* kApaga =
    "DELETE FROM KORVA_VEN.ITEM_PEDIDO_LOTE_QUARTEIO_TMP WHERE ID_REGISTRO_ABATE ="
    " :OLD_ID_REGISTRO_ABATE AND TIPO_PECA = :OLD_TIPO_PECA AND BANDA = :OLD_BANDA";
constexpr const char* kQuantidade =
    " SELECT COUNT(*) qtdeEtiquetasLidas FROM KORVA_VEN.ITEM_PEDIDO_LOTE_QUARTEIO_TMP";
// All three values must match, so the two sides of the same piece count as different labels.
constexpr const char* kLidaNaLista =
    "SELECT 1 FROM KORVA_VEN.ITEM_PEDIDO_LOTE_QUARTEIO_TMP WHERE ID_REGISTRO_ABATE = :1"
    " AND TIPO_PECA = :2 AND BANDA = :3";
// A quarter of the piece (or of the whole carcass, piece 4) made already and not reversed.
constexpr const char* kQuarteada =
    "SELECT 1 FROM KORVA_PCP.QUARTEIO Q WHERE Q.ID_REGISTRO_ABATE = :1"
    " AND Q.DATA_ESTORNO IS NULL AND Q.TIPO_PECA IN (4, :2)";
// The weighing id may be null, so this one query tells an unknown label from a carcass without a
// weighing.
constexpr const char* kCarcaca =
    " select r.id_carcaca_pesagem from KORVA_PEC.REGISTRO_ABATE r where r.id_registro_abate = :1";
// Gives one row per animal. As labels of a second animal are refused, the first row speaks for the
// whole list.
constexpr const char* kAnimal =
    " SELECT t.id_registro_abate FROM KORVA_VEN.ITEM_PEDIDO_LOTE_QUARTEIO_TMP t"
    " GROUP BY t.id_registro_abate ORDER BY t.id_registro_abate";

// Gives a freshly appended row the text that the CASE in kEtiquetas would give it on a reread.
const char* DescricaoPeca(int tipo) {
    switch (tipo) {
        case 1:
            return "Traseiro";
        case 2:
            return "P.A.";
        case 3:
            return "Dianteiro";
        default:
            return "";
    }
}

}  // namespace

// Lets the operator leave out the R and the leading zeros. "123A1" and "R123A1" both become
// "R0000000000123A1", 16 characters. Text of 16 or more is returned only trimmed, which also keeps
// the padding counts below from going negative.
std::string CompletaEtiqueta(const std::string& texto) {
    const std::string t = core::trim(texto);
    if (t.size() >= 16) return t;
    if (t.empty() || t[0] != 'R') return "R" + std::string(15 - t.size(), '0') + t;
    return "R" + std::string(16 - t.size(), '0') + t.substr(1);
}

// Builds the controls and wires the handlers, but leaves the query closed and the reader unopened;
// FormShow does both each time the dialog appears.
TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade::TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade(
    TF_ExpedicaoNovoDetalhe& estacao)
    : Form(&estacao),
      Q_Etiquetas(estacao.Sessao(), frame::kDataBase),
      DS_Etiquetas(&Q_Etiquetas),
      ComPortLeitor(estacao.app().loop(), estacao.NomesSeriais),
      e_(estacao) {
    using ui::add;
    set_name("F_ExpedicaoNovoDetalheEtiquetaRastreabilidade");
    set_caption("Leitura Etiquetas Rastreabilidade");
    set_border_style(ui::BorderStyle::Dialog);
    set_position(ui::FormPosition::ScreenCenter);
    set_bounds(0, 0, 460, 320);
    // The form must see keys before the focused control does, or the Enter handling in
    // on_key_press would not run.
    set_key_preview(true);

    Q_Etiquetas.name = "Q_Etiquetas";
    Q_Etiquetas.sql().set_text(kEtiquetas);
    UPDEtiquetas.insert_sql.set_text(kInsere);
    UPDEtiquetas.modify_sql.set_text(kAltera);
    UPDEtiquetas.delete_sql.set_text(kApaga);
    // Each post and delete is written at once, in whatever the station's session holds.
    Q_Etiquetas.update_object = &UPDEtiquetas;

    b_estornar = add<ui::SpeedButton>(*this, "b_estornar", {10, 8, 240, 24},
                                      "&Ctr+F2 - Estonar Última Leitura");
    add<ui::Label>(*this, "lblEtiqueta", {10, 46, 50, 13}, "Etiqueta");
    edtEtiquetaRastreabilidade =
        add<ui::Edit>(*this, "edtEtiquetaRastreabilidade", {70, 42, 200, 21});
    edtEtiquetaRastreabilidade->set_char_case(ui::CharCase::Upper);
    DBGridEtiquetas = add<ui::DBGrid>(*this, "DBGridEtiquetas", {10, 72, 440, 230});
    DBGridEtiquetas->set_data_source(&DS_Etiquetas);
    DBGridEtiquetas->add_column("ID_REGISTRO_ABATE", "Registro Abate");
    DBGridEtiquetas->add_column("DESCRICAO_TIPO_PECA", "Tipo Peça");
    DBGridEtiquetas->add_column("BANDA", "Banda");
    PopupMenu1 = ui::make<ui::PopupMenu>(this);
    PopupMenu1->set_name("PopupMenu1");
    // The menu item is what carries the working Ctrl+F2 shortcut; the button merely mentions it in
    // its caption. Both lead to b_estornarClick.
    EstornarltimaEtiqueta1 =
        ui::add_item(*PopupMenu1, "EstornarltimaEtiqueta1", "Estornar Última Etiqueta", "Ctrl+F2");
    set_popup_menu(PopupMenu1);

    on_show = [this](ui::Component&) { FormShow(); };
    // Releases the serial port whenever the dialog closes, so that it can be opened again
    // elsewhere.
    on_close = [this](ui::Component&, ui::CloseAction&) { ComPortLeitor.close(); };
    // Enter moves on like Tab: a label typed, or a keyboard reader's, is read as it leaves the
    // field, which takes the focus back for the next one.
    on_key_press = [this](ui::Component&, char32_t& key) {
        frame::TrataEnter(*this, key, frame::EnterRule::Single5);
    };
    edtEtiquetaRastreabilidade->on_exit = [this](ui::Component&) {
        edtEtiquetaRastreabilidadeExit();
    };
    b_estornar->on_click = [this](ui::Component&) { b_estornarClick(); };
    EstornarltimaEtiqueta1->on_click = [this](ui::Component&) { b_estornarClick(); };
    // The port delivers bytes in arbitrary pieces. The packet object gathers them and calls
    // on_packet once a label is complete.
    ComPortLeitor.on_data = [this](const std::string& bytes) { ComDataPacketLeitor.feed(bytes); };
    ComDataPacketLeitor.on_packet = [this](const std::string& p) { ComDataPacketLeitorPacket(p); };
}

TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade::~TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade() {
    // The handler goes first, so that bytes arriving during the shutdown are not passed to a
    // packet object about to be destroyed.
    ComPortLeitor.on_data = nullptr;
    ComPortLeitor.close();
}

bool TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade::leituraEtiquetasRastreabilidadeConcluida(
    bool) {
    // Counts in the table, not in the grid, so a reversed label lowers the count and has to be
    // replaced. The bool argument is not used.
    return db::query_value<double>(e_.Sessao(), frame::kDataBase, kQuantidade).value_or(0) == 6;
}

void TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade::FormShow() {
    // No start mark, and a carriage return plus line feed as the end: everything up to the line
    // end is one label.
    ComDataPacketLeitor.set_format(io::PacketFormat{"", "\r\n"});
    // Labels come from the reader only; a reader that did not open is told, and the labels are
    // typed.
    if (!ComPortLeitor.connected() && TipoLeitorEstacao() == "S" &&
        e_.abrirConexaoLeitor(ComPortLeitor, ComDataPacketLeitor)) {
        edtEtiquetaRastreabilidade->set_read_only(true);
        edtEtiquetaRastreabilidade->set_color(ui::colors::btn_face);
    } else {
        edtEtiquetaRastreabilidade->set_read_only(false);
        edtEtiquetaRastreabilidade->set_color(ui::colors::white);
    }
    // Closing before opening forces a fresh read, so the grid shows what the table holds now,
    // including labels left there earlier in the same session.
    Q_Etiquetas.close();
    Q_Etiquetas.open();
}

void TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade::ComDataPacketLeitorPacket(
    const std::string& pacote) {
    ProcessaEtiquetaRastreabilidade(pacote);
}

void TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade::edtEtiquetaRastreabilidadeExit() {
    const std::string texto = edtEtiquetaRastreabilidade->text();
    // Leaving an empty field must do nothing: ProntaParaProxima empties it after each label, and
    // CompletaEtiqueta would pad the empty text to an R with 15 zeros.
    if (!core::trim(texto).empty()) ProcessaEtiquetaRastreabilidade(texto);
}

void TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade::b_estornarClick() {
    // With the list closed or empty there is nothing to reverse, and the click is ignored. The
    // delete goes through UPDEtiquetas and reaches the table at once.
    if (Q_Etiquetas.active() && !Q_Etiquetas.is_empty()) Q_Etiquetas.delete_record();
}

void TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade::ProcessaEtiquetaRastreabilidade(
    const std::string& texto) {
    // A label the reader delivers while one is checked (its message box open) waits for it.
    pendentes_.push_back(texto);
    // A call made while another is running just leaves its text in the queue; the outer loop below
    // picks it up. Without this, two labels could pass the duplicate check before either was
    // posted.
    if (processando_) return;
    processando_ = true;
    // Clears the flag on every way out, exceptions included. If it stayed set, later labels would
    // be queued and never handled.
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{processando_};
    while (!pendentes_.empty()) {
        // Copied before the pop, which destroys the queue's own string.
        const std::string proximo = pendentes_.front();
        pendentes_.pop_front();
        // The dialog closed at the sixth label: what came after it is not read.
        if (modal_result() != ui::ModalResult::None) {
            pendentes_.clear();
            return;
        }
        try {
            Processa(proximo);
        } catch (const core::SilentAbort&) {
            // A silent abort goes on to the caller without a message. Labels still waiting stay
            // queued and are handled at the next call.
            throw;
        } catch (const std::exception& erro) {
            // An error, such as a refusal thrown by DecodificaEtiqueta, costs just this label: it
            // is shown and the loop goes on to the next.
            MensagemAviso(erro.what(), 12, false, false);
        }
        ProntaParaProxima();
    }
}

void TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade::ProntaParaProxima() {
    // Accepted or refused, the field is emptied and takes the next label: Enter has moved the
    // focus on to the grid, whose cells would take it.
    if (modal_result() != ui::ModalResult::None) return;
    edtEtiquetaRastreabilidade->set_text("");
    if (showing() && edtEtiquetaRastreabilidade->can_focus())
        edtEtiquetaRastreabilidade->set_focus();
}

// Takes one label from raw text to a posted row. Each refusal returns or throws before the append,
// so a refused label leaves no row behind.
void TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade::Processa(const std::string& texto) {
    const std::string etiqueta = CompletaEtiqueta(texto);
    // Shows the completed label, so that during a refusal message the operator sees what was
    // actually checked.
    edtEtiquetaRastreabilidade->set_text(etiqueta);
    vUltimaEtiquetaRastreabilidadeLida = etiqueta;
    const std::string t = core::trim(etiqueta);
    // The length must be exactly 16 because DecodificaEtiqueta reads fixed positions up to the
    // last character.
    if (t.size() != 16 || (t[0] != 'R' && (t[15] < '1' || t[15] > '3'))) {
        MensagemAviso("Código de Barras Inválido!", 18, false, false);
        return;
    }
    const TRegistroAbate r = DecodificaEtiqueta(t);
    if (!ValidaEtiquetaRastreabilidade(r)) return;
    Q_Etiquetas.append();
    Q_Etiquetas.field_by_name("ID_REGISTRO_ABATE").set_value(core::Value(r.idRegistroAbate));
    Q_Etiquetas.field_by_name("TIPO_PECA").set_value(core::Value(r.tipoPeca));
    // Set for the grid alone: kInsere does not write it, and without it the new row would show no
    // description until the list is reopened.
    Q_Etiquetas.field_by_name("DESCRICAO_TIPO_PECA").set_value(r.descricaoTipoPeca);
    Q_Etiquetas.field_by_name("BANDA").set_value(core::Value(r.banda));
    Q_Etiquetas.post();
    // Has to come after the post, since the count is read from the table.
    if (leituraEtiquetasRastreabilidadeConcluida()) {
        // The result is set before closing; it also tells the queue loop and ProntaParaProxima
        // that the dialog is finished.
        set_modal_result(ui::ModalResult::Ok);
        close();
    }
}

// Splits the 16 characters by position: the prefix, 13 digits of the slaughter record, the side
// and the piece. "R0000000000123A1" gives record 123, side 1 and piece 1, "Traseiro". The caller
// must have checked the length.
TRegistroAbate TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade::DecodificaEtiqueta(
    const std::string& t) {
    TRegistroAbate r;
    const char* erro = nullptr;
    const std::string registro = t.substr(1, 13);
    const char lado = t[14];
    // The first failed test sets the message, so a label with several faults is told one of them.
    // Conversion waits until all have passed.
    if (!SoDigitos(registro))
        erro = "Informe somente números para o campo registro abate.";
    else if (!SoDigitos(t.substr(15, 1)))
        erro = "Informe somente números para o campo peça";
    // Only the sides the message names are taken; any other character is refused with it.
    else if (lado != 'A' && lado != 'B' && lado != '1' && lado != '2')
        erro = "Permitido somente os caracteres 1, 2, A e B para o campo banda";
    if (erro != nullptr) {
        throw core::Error(std::string("Código de Barras Inválido! ") + erro);
    }
    // Thirteen digits fit a double exactly, so comparing records with != later on is reliable.
    r.idRegistroAbate = core::Value(registro).as_float();
    r.tipoPeca = t[15] - '0';
    // Both ways of marking the side are brought to one number, so 'A' and '1' count as the same
    // label in the duplicate check.
    r.banda = lado == 'A' || lado == '1' ? 1 : 2;
    r.descricaoTipoPeca = DescricaoPeca(r.tipoPeca);
    return r;
}

// A label counts as read if it is in the current list or if its piece was already quartered. The
// second test ignores the side: a quartering of the piece, or of the whole carcass, blocks both
// sides.
bool TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade::EtiquetaJaLida(const TRegistroAbate& r) {
    db::Session& s = e_.Sessao();
    const std::string registro = core::plain_number(r.idRegistroAbate);
    // The query selects a constant, so what matters is whether a row came back, not its value.
    if (db::query_value<double>(s, frame::kDataBase, kLidaNaLista, registro, r.tipoPeca, r.banda))
        return true;
    return db::query_value<double>(s, frame::kDataBase, kQuarteada, registro, r.tipoPeca)
        .has_value();
}

// Runs the checks in order and stops at the first failure, having shown its message; the caller
// only needs to give up on false. It must run before the append, or the label would find itself in
// the list.
bool TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade::ValidaEtiquetaRastreabilidade(
    const TRegistroAbate& r) {
    db::Session& s = e_.Sessao();
    const std::string registro = core::plain_number(r.idRegistroAbate);
    if (EtiquetaJaLida(r)) {
        MensagemAviso("Esta Etiqueta já foi lida!", 18, false, false);
        return false;
    }
    // The optional inside the row keeps two cases apart: no row means an unknown label, while a
    // row with null means the carcass has no weighing.
    const auto carcaca =
        db::rows<std::optional<std::string>>(s, frame::kDataBase, kCarcaca, registro);
    if (carcaca.empty()) {
        MensagemAviso("Atenção! Etiqueta inexistente!", 18, false, false);
        return false;
    }
    if (!std::get<0>(carcaca.front())) {
        MensagemAviso("Não foi encontrada a pesagem da carcaça para essa etiqueta lida !", 18,
                      false, false);
        return false;
    }
    const auto animal = db::rows<double>(s, frame::kDataBase, kAnimal);
    // With an empty list any animal is accepted, so the first label sets the animal for the rest.
    // Reversing all labels frees the choice again.
    if (!animal.empty() && std::get<0>(animal.front()) != r.idRegistroAbate) {
        MensagemAviso("Atenção! Todas as etiquetas devem pertencer ao mesmo animal!", 18, false,
                      false);
        return false;
    }
    return true;
}

}  // namespace korva::shipping
