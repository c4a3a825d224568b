/*
 * Collects one label for each piece of a weighing and closes with OK once the count is reached.
 * Text leaving the manual edit is validated as a box or as a traceability label; the checks leave
 * their findings in members and the normalised label in the edit, and both are then copied into a
 * new row of Q_Etq. Posting a row refreshes the counters of labels read and remaining. The checks
 * use the station's session, parameters and pending weighing, so a station must be open. A modal
 * result must be set before closing, because the close query refuses to close without one.
 */
#include "shipping/station/dialogs/leitura_etiqueta_dialogo.h"

#include <cstdio>
#include <optional>
#include <tuple>

#include "frame/data_base.h"
#include "frame/forms/enter_key.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/core/value.h"
#include "platform/db/field.h"
#include "platform/db/one_line.h"
#include "platform/ui/builder.h"
#include "shipping/station/dialogs/leitura_etiqueta_sql.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/reading/campos_consulta.h"
#include "shipping/station/reading/layout_codigo_barras.h"

namespace korva::shipping {

TF_ExpedicaoNovoDetalheLeituraEtiqueta* F_ExpedicaoNovoDetalheLeituraEtiqueta = nullptr;

namespace sql = sql_leitura_etiqueta;

namespace {

// Pads to at least three digits: 7 gives "007", while 1000 stays whole. The buffer has room for
// any 32-bit int with its sign.
std::string tres_digitos(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", n);
    return buf;
}

// A digit of the label where a number is expected; anything else is the conversion error the
// module's error form shows.
int digito(const std::string& texto, size_t pos) {
    // The position must lie inside the text; ValidaRastreabilidade makes sure of 16 characters
    // before it asks for positions 14 and 15.
    const char c = texto[pos];
    if (c < '0' || c > '9')
        throw core::Error("'" + std::string(1, c) + "' is not a valid integer value");
    return c - '0';
}

bool nulo(db::Query& q, const char* campo) {
    return CampoConsulta(q, campo).is_null();
}

// A keyboard reader types the whole label: it stands for its box number, cut out as the
// station's reader cuts it. A box number typed by hand, whose length no layout cuts, stays.
std::string NumeroCaixaDigitado(TF_ExpedicaoNovoDetalhe& e, const std::string& texto) {
    const EmpresaEtiqueta empresa = EmpresaAtualEtiqueta(e.Sessao());
    const std::string caixa =
        RecortaCampo(texto, PosicaoNumeroCaixa(e, texto, empresa.imprime_empresa));
    return caixa.empty() ? texto : caixa;
}

}  // namespace

TF_ExpedicaoNovoDetalheLeituraEtiqueta::TF_ExpedicaoNovoDetalheLeituraEtiqueta(ui::Component* owner,
                                                                               ui::Application* app)
    : Form(owner, app), DS_Etq(&Q_Etq) {
    using db::DataType;
    using ui::add;
    set_name("F_ExpedicaoNovoDetalheLeituraEtiqueta");
    set_caption("Etiquetas Lidas");
    set_border_style(ui::BorderStyle::Dialog);
    set_border_icons(0);
    set_form_style(ui::FormStyle::StayOnTop);
    set_position(ui::FormPosition::ScreenCenter);
    set_bounds(0, 0, 480, 400);
    // The form sees keys before the focused control does, which lets F8 and F12 work from the edit
    // and the grid alike.
    set_key_preview(true);

    Q_Etq.name = "Q_Etq";
    // The fields must be defined before create_dataset builds the set from them. Apart from the
    // order number and the barcode, they hold what the validation left in the members for that
    // label.
    Q_Etq.add_field_def("ID_ETIQUETA", DataType::Integer);
    Q_Etq.add_field_def("CODBAR_ETIQUETA", DataType::String, 50);
    Q_Etq.add_field_def("ID_REGISTRO_ABATE", DataType::Float);
    Q_Etq.add_field_def("BANDA", DataType::Integer);
    Q_Etq.add_field_def("TIPO_PECA", DataType::Integer);
    Q_Etq.add_field_def("ID_CARCACA_PESAGEM", DataType::Float);
    Q_Etq.add_field_def("ID_ENDERECO_ALMOXARIFADO", DataType::Float);
    Q_Etq.add_field_def("TIPO_MOVIMENTO_ENTRADA", DataType::Float);
    Q_Etq.add_field_def("TIPO_MOVIMENTO_SAIDA", DataType::Float);
    Q_Etq.add_field_def("NUMERO_RASTREABILIDADE", DataType::String, 100);
    Q_Etq.add_field_def("ID_ITEM_RECEPCAO_PRODUTO", DataType::Float);
    Q_Etq.create_dataset();
    // Covers posted rows only; emptying the set posts nothing, so EsvaziaEtiquetas refreshes the
    // counters itself.
    Q_Etq.after_post = [this](db::Query&) { AtualizaResumoEtiquetas(); };

    add<ui::Label>(*this, "lblCodBarManual", {10, 12, 90, 13}, "Etiqueta Manual");
    edtCodBarManual = add<ui::Edit>(*this, "edtCodBarManual", {110, 8, 240, 21});
    edtCodBarManual->set_char_case(ui::CharCase::Upper);
    edtCodBarManual->set_read_only(true);
    cbCodBarManual =
        add<ui::CheckBox>(*this, "cbCodBarManual", {360, 10, 110, 17}, "F12 - Manual ");
    DBGrid1 = add<ui::DBGrid>(*this, "DBGrid1", {10, 40, 460, 240});
    DBGrid1->set_data_source(&DS_Etq);
    DBGrid1->add_column("ID_ETIQUETA", "Ordem");
    DBGrid1->add_column("CODBAR_ETIQUETA", "Código de Barras").width = 320;
    add<ui::Label>(*this, "lblTituloLidas", {10, 290, 40, 13}, "Lidas");
    lblLidas = add<ui::Label>(*this, "lblLidas", {55, 290, 40, 13}, "000");
    add<ui::Label>(*this, "lblTituloRestantes", {110, 290, 60, 13}, "Restantes");
    lblRestantes = add<ui::Label>(*this, "lblRestantes", {175, 290, 40, 13}, "000");
    add<ui::Label>(*this, "lblQuantidadePecas", {240, 290, 60, 13}, "Peças<F8>");
    edtQuantidadePecas = add<ui::SpinEdit>(*this, "edtQuantidadePecas", {305, 286, 60, 21});
    ckbImprimirEtiquetaParaCadaPeca =
        add<ui::CheckBox>(*this, "ckbImprimirEtiquetaParaCadaPeca", {10, 316, 450, 17},
                          "Imprimir uma Etiqueta Cliente para cada Peça Expedida");
    B_OK = add<ui::Button>(*this, "B_OK", {280, 345, 90, 30}, "&OK");
    B_Cancela = add<ui::Button>(*this, "B_Cancela", {375, 345, 90, 30}, "&Cancela");

    on_show = [this](ui::Component&) { FormShow(); };
    on_key_down = [this](ui::Component&, int& key, ui::ShiftState) { FormKeyDown(key); };
    // Enter moves on like Tab: a label typed, or a keyboard reader's, is checked as it leaves
    // the edit, and the edit takes the focus back for the next one.
    on_key_press = [this](ui::Component&, char32_t& key) {
        frame::TrataEnter(*this, key, frame::EnterRule::Filter5);
    };
    on_close_query = [this](ui::Component&, bool& can_close) { FormCloseQuery(can_close); };
    cbCodBarManual->on_click = [this](ui::Component&) { cbCodBarManualClick(); };
    edtCodBarManual->on_exit = [this](ui::Component&) { edtCodBarManualExit(); };
    edtQuantidadePecas->on_exit = [this](ui::Component&) { edtQuantidadePecasExit(); };
    B_OK->on_click = [this](ui::Component&) { SpeedButton2Click(); };
    B_Cancela->on_click = [this](ui::Component&) { SpeedButton1Click(); };
    // With None in place FormCloseQuery keeps the form open until OK, Cancel or the last label
    // sets a result.
    set_modal_result(ui::ModalResult::None);
}

TF_ExpedicaoNovoDetalhe& TF_ExpedicaoNovoDetalheLeituraEtiqueta::Estacao() const {
    // Raises an error instead of following a null pointer. Code that must also work without a
    // station, such as the cancel button, tests the pointer before calling this.
    if (F_ExpedicaoNovoDetalhe == nullptr) throw core::Error("the station is not open");
    return *F_ExpedicaoNovoDetalhe;
}

void TF_ExpedicaoNovoDetalheLeituraEtiqueta::EsvaziaEtiquetas() {
    // Closing and creating the set again drops all its rows at once.
    Q_Etq.close();
    Q_Etq.create_dataset();
    AtualizaResumoEtiquetas();
}

void TF_ExpedicaoNovoDetalheLeituraEtiqueta::AtualizaResumoEtiquetas() {
    // A closed set counts as no labels. With 4 pieces and 1 label read, the captions become "001"
    // and "003".
    const int lidas = Q_Etq.active() ? Q_Etq.record_count() : 0;
    lblLidas->set_caption(tres_digitos(lidas));
    lblRestantes->set_caption(tres_digitos(qtd_registros - lidas));
}

void TF_ExpedicaoNovoDetalheLeituraEtiqueta::FocaEdit() {
    if (showing() && edtCodBarManual->can_focus()) edtCodBarManual->set_focus();
}

void TF_ExpedicaoNovoDetalheLeituraEtiqueta::FormShow() {
    TF_ExpedicaoNovoDetalhe& e = Estacao();
    // A station already in manual mode forces manual entry and locks the box. A reader type other
    // than "L" leaves the tick as it was; "L" ticks it but lets the operator take it off.
    if (e.CheckBoxManual->checked()) {
        cbCodBarManual->set_checked(true);
        cbCodBarManual->set_enabled(false);
        FocaEdit();
    } else if (TipoLeitorEstacao() != "L") {
        cbCodBarManual->set_enabled(true);
    } else {
        cbCodBarManual->set_checked(true);
        cbCodBarManual->set_enabled(true);
        FocaEdit();
    }
    // Set after the three cases, so the edit matches the tick whichever case applied.
    edtCodBarManual->set_read_only(!cbCodBarManual->checked());
    // Kept in a member because ValidaRastreabilidade later looks up this product's sex with it.
    CodigoProduto = core::plain_number(ValorNumEdit(*e.NumEdit3));
    // A product that is not found, like one with no value, counts as 0 and leaves the box
    // unticked.
    const double imprime =
        db::query_value<double>(e.Sessao(), frame::kDataBase, sql::kProduto, CodigoProduto)
            .value_or(0);
    ckbImprimirEtiquetaParaCadaPeca->set_checked(imprime == 1);
    // Showing does not empty Q_Etq; labels already in it are counted again here.
    AtualizaResumoEtiquetas();
}

void TF_ExpedicaoNovoDetalheLeituraEtiqueta::FormKeyDown(int& key) {
    if (key == ui::keys::f12) {
        // The key changes the tick in code and then calls the click handler itself, so the edit's
        // read-only state, text and focus follow the new tick.
        cbCodBarManual->set_checked(!cbCodBarManual->checked());
        cbCodBarManualClick();
    } else if (key == ui::keys::f8 && edtQuantidadePecas->can_focus()) {
        edtQuantidadePecas->set_focus();
    }
}

void TF_ExpedicaoNovoDetalheLeituraEtiqueta::cbCodBarManualClick() {
    const bool manual = cbCodBarManual->checked();
    edtCodBarManual->set_read_only(!manual);
    if (manual)
        FocaEdit();
    else
        edtCodBarManual->set_text("");
}

void TF_ExpedicaoNovoDetalheLeituraEtiqueta::edtCodBarManualExit() {
    const std::string texto = core::trim(edtCodBarManual->text());
    // Leaving the edit empty is no attempt at a label, so it passes without a message.
    if (texto.empty()) return;
    // As many labels as pieces: one more is not of this weighing.
    if (Q_Etq.active() && qtd_registros > 0 && Q_Etq.record_count() >= qtd_registros) {
        edtCodBarManual->set_text("");
        Recusa("Todas as peças desta pesagem já foram lidas!", 19);
        return;
    }
    // On success the members describe this label and stay valid only until the next validation, so
    // the row is filled straight away.
    if (validaEtiqueta(texto)) {
        // Counted before the append, so the new row cannot count itself: the first label gets
        // order 1.
        const int lidas = Q_Etq.record_count();
        Q_Etq.append();
        Q_Etq.field_by_name("ID_ETIQUETA").set_value(core::Value(lidas + 1));
        // Taken from the edit, not from texto: validation may have cut or padded the label there,
        // and the duplicate search compares against that final form.
        Q_Etq.field_by_name("CODBAR_ETIQUETA").set_value(core::trim(edtCodBarManual->text()));
        Q_Etq.field_by_name("ID_REGISTRO_ABATE").set_value(id_registro_abate);
        Q_Etq.field_by_name("BANDA").set_value(core::Value(banda));
        Q_Etq.field_by_name("TIPO_PECA").set_value(core::Value(tipo_peca));
        Q_Etq.field_by_name("ID_CARCACA_PESAGEM").set_value(id_carcaca_pesagem);
        Q_Etq.field_by_name("ID_ENDERECO_ALMOXARIFADO").set_value(id_endereco_almox);
        Q_Etq.field_by_name("TIPO_MOVIMENTO_ENTRADA").set_value(tipo_movimento_entrada);
        Q_Etq.field_by_name("TIPO_MOVIMENTO_SAIDA").set_value(tipo_movimento_saida);
        Q_Etq.field_by_name("NUMERO_RASTREABILIDADE").set_value(numero_rastreabilidade);
        Q_Etq.field_by_name("ID_ITEM_RECEPCAO_PRODUTO").set_value(id_item_recepcao_produto);
        Q_Etq.post();
    } else {
        edtCodBarManual->set_text("");
        if (cbCodBarManual->checked()) FocaEdit();
    }
    edtCodBarManual->set_text("");
    // Labels are still due, so the edit takes the focus for the next one; on equality the dialog
    // closes by itself.
    if (Q_Etq.record_count() != qtd_registros) {
        // A focus that cannot be set is ignored, since the label's row is already posted by now.
        try {
            if (edtCodBarManual->enabled() && cbCodBarManual->checked()) FocaEdit();
        } catch (const std::exception&) {
        }
        return;
    }
    // The result goes first, because close asks FormCloseQuery, which refuses while it is None.
    set_modal_result(ui::ModalResult::Ok);
    close();
}

void TF_ExpedicaoNovoDetalheLeituraEtiqueta::edtQuantidadePecasExit() {
    const long pecas = edtQuantidadePecas->value();
    // Labels already read set the lower bound: with 3 read, entering 2 is refused, the focus
    // returns and qtd_registros keeps its former value.
    if (pecas < Q_Etq.record_count()) {
        MensagemAviso("A Quantidade Informada não pode ser Menor que a Lida!", 19, false, false);
        if (showing() && edtQuantidadePecas->can_focus()) edtQuantidadePecas->set_focus();
        return;
    }
    qtd_registros = static_cast<int>(pecas);
    AtualizaResumoEtiquetas();
}

void TF_ExpedicaoNovoDetalheLeituraEtiqueta::SpeedButton2Click() {
    // Lowering the pieces to the number already read does not close the dialog by itself: with 3
    // of 5 read and the count changed to 3, this button finishes the reading. With 3 of 4 read it
    // warns and stays open.
    const int lidas = Q_Etq.record_count();
    if (lidas != edtQuantidadePecas->value()) {
        MensagemAviso("Foram lidas " + std::to_string(lidas) +
                          " etiquetas. Porém foram informadas " + std::to_string(qtd_registros) +
                          " peças, Cancele a operação ou complete a leitura!",
                      12, false, false);
        return;
    }
    set_modal_result(ui::ModalResult::Ok);
    close();
}

void TF_ExpedicaoNovoDetalheLeituraEtiqueta::SpeedButton1Click() {
    // The labels read are dropped, and their weighing ends with them.
    if (F_ExpedicaoNovoDetalhe != nullptr)
        Estacao().Portao.Cancela();
    else
        AbandonaEtiquetas();
}

void TF_ExpedicaoNovoDetalheLeituraEtiqueta::AbandonaEtiquetas() {
    // Cancel is set before closing so that the close query lets the form go. The visibility test
    // allows a call while the dialog is not on screen, where just the labels are dropped.
    set_modal_result(ui::ModalResult::Cancel);
    EsvaziaEtiquetas();
    if (visible()) close();
}

void TF_ExpedicaoNovoDetalheLeituraEtiqueta::FormCloseQuery(bool& can_close) {
    can_close = modal_result() != ui::ModalResult::None;
    if (!can_close)
        MensagemAviso(
            "Você deve confirmar no botão \"OK\" ou cancelar o processo no botão \"Cancela\" para "
            "sair desse tela!",
            20, false, false);
}

// The result is false in every case, so a check can show its message and fail in one return
// statement. With limpa the edit is also emptied and focused for another try.
bool TF_ExpedicaoNovoDetalheLeituraEtiqueta::Recusa(const std::string& texto, int tamanho,
                                                    bool limpa, bool multilinha) {
    MensagemAviso(texto, tamanho, multilinha, false);
    if (limpa) {
        edtCodBarManual->set_text("");
        FocaEdit();
    }
    return false;
}

// Normalises the label, picks the box or traceability checks, and looks for a duplicate at the
// end. It changes the edit and the members but adds no row; the caller does that on true.
bool TF_ExpedicaoNovoDetalheLeituraEtiqueta::validaEtiqueta(const std::string& rotulo) {
    db::Session& s = Estacao().Sessao();
    std::string texto = core::trim(rotulo);
    // Cleared for each label, so a box does not inherit the number found for a quarter read before
    // it.
    numero_rastreabilidade.clear();
    // Text that does not begin with "R" is taken as a box label. The cut number replaces the text
    // in the edit, so it is also what gets stored and compared.
    if (!texto.empty() && texto[0] != 'R') {
        texto = NumeroCaixaDigitado(Estacao(), texto);
        edtCodBarManual->set_text(texto);
    }
    const double recepcao =
        db::query_value<double>(s, frame::kDataBase, sql::kRecepcao, core::upper(texto))
            .value_or(0);
    // A reception item is recognised by an id above zero; 0 in the member means the label has
    // none.
    id_item_recepcao_produto = recepcao > 0 ? static_cast<int>(recepcao) : 0;
    // A label beginning with "R" still takes the box checks when it belongs to a reception item.
    const bool caixa = texto.empty() || texto[0] != 'R' || id_item_recepcao_produto > 0;
    if (!(caixa ? ValidaCaixa(texto) : ValidaRastreabilidade(texto))) return false;
    // Searched last because the traceability checks may pad texto: a label typed short and later
    // read in full then have the same text and are caught as one.
    if (Q_Etq.active() && !Q_Etq.is_empty() && Q_Etq.locate("CODBAR_ETIQUETA", core::Value(texto)))
        return Recusa("Etiqueta já lida no Sistema!", 19);
    return true;
}

bool TF_ExpedicaoNovoDetalheLeituraEtiqueta::ValidaCaixa(const std::string& texto) {
    const auto linhas = db::rows<double, double, std::string>(Estacao().Sessao(), frame::kDataBase,
                                                              sql::kValidaEtiqueta, texto);
    // No row means an unknown box. Otherwise the first row decides, and a box both shipped and
    // cancelled is reported as shipped.
    if (linhas.empty()) return Recusa("Caixa não Localizada!", 19);
    const auto& [expedido, cancelado, produto] = linhas.front();
    if (expedido == 1) return Recusa("Caixa Expedida no Sistema!", 19);
    if (cancelado == 1) return Recusa("Caixa Cancelada no Sistema!", 19);
    return ProdutoDaPesagem(produto);
}

bool TF_ExpedicaoNovoDetalheLeituraEtiqueta::ProdutoDaPesagem(const std::string& produto) {
    // The labels of one weighing are of one product: its first label's.
    const PesagemPendente& pendente = Estacao().estado.pendente;
    // The comparison needs a multiple-label weighing and a known product on both sides; if one of
    // these is missing the label passes.
    if (!pendente.LendoMultiplasEtiquetas || pendente.produto.empty() || produto.empty() ||
        MesmoProduto(pendente.produto, produto))
        return true;
    return Recusa("Esta etiqueta é do produto " + core::trim(produto) +
                      " e as etiquetas desta pesagem são do produto " + pendente.produto + "!",
                  19);
}

// The label is passed by reference so that the padding done here reaches the duplicate search in
// validaEtiqueta. The members are filled along the way, so after a refusal they may hold part of
// the refused label.
bool TF_ExpedicaoNovoDetalheLeituraEtiqueta::ValidaRastreabilidade(std::string& texto) {
    TF_ExpedicaoNovoDetalhe& e = Estacao();
    db::Session& s = e.Sessao();
    if (core::trim(edtCodBarManual->text()).empty()) {
        Recusa("É necessário informar o Código de Barras da Carcaça!", 18);
        FocaEdit();
        return false;
    }
    edtCodBarManual->set_text(texto);
    // Looked up with the text as it stands before padding. A cancelled entry ends the check;
    // otherwise its product is kept for the comparison further down.
    const auto entrada =
        db::rows<double, double, std::string>(s, frame::kDataBase, sql::kValidaEtiqueta, texto);
    if (!entrada.empty() && std::get<1>(entrada.front()) == 1)
        return Recusa("Etiqueta Cancelada no Sistema!", 19);
    if (cbCodBarManual->checked() && texto.size() < 16) {
        // The zeros go between the "R" and the rest. "R123A1" has 6 characters, so 10 zeros are
        // added and it becomes "R0000000000123A1".
        texto = texto.substr(0, 1) + std::string(16 - texto.size(), '0') + texto.substr(1);
        edtCodBarManual->set_text(texto);
    }
    // Without manual mode a short label is not padded and is refused here, as is a longer one in
    // either mode. The fixed positions below depend on this test.
    if (texto.size() != 16) return Recusa("Código de barra inválido !", 28, true);
    // In "R0000000000123A1" positions 1 to 13 give record 123, position 14 gives side "A", stored
    // as 1, and position 15 gives piece 1. A side other than "A" or "B" must be a digit, or digito
    // raises an error.
    id_registro_abate = core::Value(texto.substr(1, 13)).as_float();
    banda = texto[14] == 'A' ? 1 : texto[14] == 'B' ? 2 : digito(texto, 14);
    tipo_peca = digito(texto, 15);
    const core::Value registro = core::plain_number(id_registro_abate);

    // Any value returned refuses the label; what the value is does not matter.
    if (db::query_value<double>(s, frame::kDataBase, sql::kVerificaDesossa, registro, tipo_peca,
                                banda))
        return Recusa(
            "Etiqueta inválida !!!\r" + texto + "\r" + "Ela já foi lida na \"Entrada da Desossa\"",
            25, false, true);

    const auto carcaca =
        db::rows<double, std::string, std::string>(s, frame::kDataBase, sql::kCarcaca, registro);
    if (carcaca.empty())
        return Recusa("Não foi encontrada a pesagem da carcaça para essa etiqueta lida !", 18,
                      true);
    id_carcaca_pesagem = std::get<0>(carcaca.front());
    const std::string sexo_carcaca = std::get<2>(carcaca.front());
    // A product without a sex gives an empty text. With the parameter at 1, that refuses any
    // carcass whose sex is filled in.
    const std::string sexo_produto =
        db::query_value<std::string>(s, frame::kDataBase, sql::kSexoProduto, CodigoProduto)
            .value_or("");
    if (NumeroConsulta(e.Q_Parametro_Venda, "VALIDAR_SEXO_PRODUTO_EXPEDICAO") == 1 &&
        sexo_carcaca != sexo_produto)
        return Recusa(
            "Operação não permitida!  Esta etiqueta de rastreabilidade esta com o sexo: " +
                sexo_carcaca + "\r" +
                " não confere com o sexo informado no cadastro do produto : " + sexo_produto,
            18, false, true);

    // The piece's key has no "R" and always writes the side as a number: "R0000000000123A1" gives
    // "000000000012311", the same as a label with "1" in place of "A".
    const std::string peca = texto.substr(1, 13) + std::to_string(banda) + texto.substr(15, 1);
    const auto quarteios = db::rows<std::string, double, std::string, double, double, std::string>(
        s, frame::kDataBase, sql::kVerificaRastreabilidade, registro, tipo_peca, banda, peca);
    // Several rows may come back, but only the first one is judged.
    if (quarteios.empty()) return Recusa("Atenção! Quarteio não localizado!!", 28, true);
    const std::string& origem = std::get<0>(quarteios.front());
    const double expedido = std::get<1>(quarteios.front());
    const std::string& numero_caixa = std::get<2>(quarteios.front());
    const std::string& produto = std::get<5>(quarteios.front());
    // A returned box of the piece is in stock as the quarter's own box is: it ships, as the
    // weighing's carcass traceability ships it.
    const bool com_caixa = origem == "A" || origem == "H" || origem == "P" || origem == "D";
    // Origin "A" with 0 shipped passes, and with 1 it is refused as already shipped. "D" passes
    // with 0 too, but otherwise gets the weighing message. "E" is refused as shipped whatever the
    // flag says.
    if (!com_caixa || expedido != 0) {
        if (origem == "E" || origem == "A" || origem == "H" || origem == "P")
            return Recusa("Esta Carcaça já foi expedida!!", 28, true);
        return Recusa("Esta Carcaça já foi entrada pela Pesagem do Quarteio!!", 20, true);
    }
    // The box number found for the quarter becomes the row's NUMERO_RASTREABILIDADE.
    numero_rastreabilidade = numero_caixa;
    // A piece with a box of its own is of its box's product; one without, of the product
    // weighed. A label numbered as a box is of that box's.
    const std::string produto_etiqueta = !produto.empty()  ? produto
                                         : entrada.empty() ? std::string()
                                                           : std::get<2>(entrada.front());
    // ProdutoDaPesagem has already shown its message when it returns false.
    if (!ProdutoDaPesagem(produto_etiqueta)) return false;

    // A missing movement type or stock address refuses the label at this point, so no row is added
    // for a piece that lacks them.
    if (nulo(e.Q_Parametros, "TIPO_MOV_QUARTEIO_ENTRADA"))
        return Recusa(
            "Informe o Tipo de Movimento de Entrada do Quarteio no Cadastro de Parâmetros de "
            "Produção!! !",
            12);
    if (nulo(e.Q_Parametros, "TIPO_MOV_QUARTEIO_SAIDA"))
        return Recusa(
            "Informe o Tipo de Movimento de Saída do Quarteio no Cadastro de Parâmetros de "
            "Produção!!",
            12);
    tipo_movimento_entrada = NumeroConsulta(e.Q_Parametros, "TIPO_MOV_QUARTEIO_ENTRADA");
    tipo_movimento_saida = NumeroConsulta(e.Q_Parametros, "TIPO_MOV_QUARTEIO_SAIDA");
    if (nulo(e.Q_LinhaProducao, "ID_ENDERECO_ALMOXARIFADO"))
        return Recusa("É necessário informar o Endereço do Almoxarifado na Linha de Produção!!",
                      12);
    id_endereco_almox = NumeroConsulta(e.Q_LinhaProducao, "ID_ENDERECO_ALMOXARIFADO");
    // The address must exist as well as be filled in. The value found goes to codigo_almox, which
    // is not a column of Q_Etq and so reflects just the last label that got this far.
    const std::optional<double> almoxarifado = db::query_value<double>(
        s, frame::kDataBase, sql::kEnderecoAlmoxarifado, core::plain_number(id_endereco_almox));
    if (!almoxarifado) return Recusa("Endereço do Almoxarifado Inválido!!", 20);
    codigo_almox = *almoxarifado;
    return true;
}

}  // namespace korva::shipping
