/*
 * Takes a box or pallet entered by hand and turns it into the text of a label, which the station
 * then processes through its manual reading. FormShow arranges the fields for a reversal, a
 * pallet, an existing box or a newly numbered one, and the radio group switches between own and
 * third-party products. The exit handlers check what was typed and fill related fields from the
 * database. OK, Insert and leaving the date all lead to EntraCaixa, which repeats the decisive
 * checks and builds the text. A refusal shows its message, moves the focus and aborts the rest of
 * the step. The station must be open for as long as the form is used, since its state selects the
 * mode.
 */
#include "shipping/station/dialogs/entrada_manual_dialogo.h"

#include <cmath>
#include <initializer_list>
#include <limits>

#include "frame/data_base.h"
#include "frame/forms/enter_key.h"
#include "frame/forms/toolbar_strip.h"
#include "frame/lookups.h"
#include "frame/search/pesquisa_global2.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "platform/db/one_line.h"
#include "platform/db/query.h"
#include "platform/ui/builder.h"
#include "platform/ui/dialogs.h"
#include "shipping/station/dialogs/entrada_manual_sql.h"
#include "shipping/station/dialogs/etiqueta_manual.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/reading/campos_consulta.h"
#include "shipping/station/reading/layout_codigo_barras.h"
#include "shipping/station/reading/layout_etiqueta.h"

namespace korva::shipping {

// EntraCaixa compares this pointer with itself after a reading to learn whether the form is still
// the open one.
TF_ExpedicaoNovoManual* F_ExpedicaoNovoManual = nullptr;

namespace {

constexpr const char* kAdvertencia = ".:: Advertência ::.";

double numero(const core::Value& v) {
    return v.is_null() ? 0.0 : v.as_float();
}

// A box number that is a non-zero integer a 32-bit integer holds.
bool CaixaInteira(const std::string& texto) {
    try {
        // 2147483647 passes, while 2147483648, 12.5 and 0 do not. A conversion that throws counts
        // as no integer, and EntraCaixa then draws a new number.
        const double n = core::Value(core::trim(texto)).as_float();
        return n != 0 && n == std::trunc(n) && std::fabs(n) <= std::numeric_limits<int32_t>::max();
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

TF_ExpedicaoNovoManual::TF_ExpedicaoNovoManual(ui::Component* owner, ui::Application* app)
    : Form(owner, app) {
    using ui::add;
    set_name("F_ExpedicaoNovoManual");
    // OK and Cancela are tool buttons, which take no focus: a click leaves the field where it
    // is, so leaving the date never enters the box behind the operator's click.
    frame::MontaToolbarStrip(*this, *this, "Expedição Manual", 25, 67);
    set_border_style(ui::BorderStyle::Dialog);
    set_bounds(0, 0, 420, 260);
    // The handlers for Escape, Insert, F3 and Enter sit on the form, so it must see the keys typed
    // into its fields.
    set_key_preview(true);
    lblNumeroCaixa = add<ui::Label>(*this, "lblNumeroCaixa", {10, 53, 90, 13}, "Número Caixa");
    edNumeroCaixa = add<ui::Edit>(*this, "edNumeroCaixa", {110, 49, 160, 21});
    edNumeroCaixa->set_char_case(ui::CharCase::Upper);
    btnCaixa = add<ui::SpeedButton>(*this, "btnCaixa", {272, 49, 22, 21});
    add<ui::Label>(*this, "lblCodigoProduto", {10, 83, 90, 13}, "Código Produto");
    edCodigoProduto = add<ui::Edit>(*this, "edCodigoProduto", {110, 79, 100, 21});
    add<ui::Label>(*this, "lblPeso", {10, 113, 90, 13}, "Peso");
    edPeso = add<frame::TNumEdit>(*this, "edPeso", {110, 109, 100, 21});
    edPeso->SetDecimals(3);
    edPeso->SetShowSeparator(true);
    add<ui::Label>(*this, "lblDataProducao", {10, 143, 90, 13}, "Data Produção");
    edDataProducao = add<ui::DateEdit>(*this, "edDataProducao", {110, 139, 100, 21});
    add<ui::Label>(*this, "lblQuantidade", {10, 173, 90, 13}, "Quantidade");
    edQuantidade = add<frame::TNumEdit>(*this, "edQuantidade", {110, 169, 60, 21});
    edQuantidade->SetDecimals(0);
    lblCodBar = add<ui::Label>(*this, "lblCodBar", {10, 203, 90, 13}, "Código Barra");
    edCodBar = add<ui::Edit>(*this, "edCodBar", {110, 199, 290, 21});
    edCodBar->set_char_case(ui::CharCase::Upper);
    rgOrigemProduto = add<ui::RadioGroup>(*this, "rgOrigemProduto", {300, 71, 100, 60});
    rgOrigemProduto->set_caption("Origem Produto");
    rgOrigemProduto->items.add("Próprio");
    rgOrigemProduto->items.add("Terceiro");
    rgOrigemProduto->set_item_index(0);
    // Stays hidden until FormShow finds that the company ships third-party products.
    rgOrigemProduto->set_visible(false);
    B_OK = add<ui::ToolButton>(*ToolBar1, "B_OK", {0, 0, 67, 25}, "&OK");
    B_Cancela = add<ui::ToolButton>(*ToolBar1, "B_Cancela", {67, 0, 67, 25}, "&Cancela");

    on_show = [this](ui::Component&) { FormShow(); };
    rgOrigemProduto->on_click = [this](ui::Component&) { rgOrigemProdutoClick(); };
    edCodBar->on_exit = [this](ui::Component&) { edCodBarExit(); };
    edNumeroCaixa->on_exit = [this](ui::Component&) { edNumeroCaixaExit(); };
    edCodigoProduto->on_exit = [this](ui::Component&) { edCodigoProdutoExit(); };
    edDataProducao->on_exit = [this](ui::Component&) { edDataProducaoExit(); };
    btnCaixa->on_click = [this](ui::Component&) { btnCaixaClick(); };
    B_OK->on_click = [this](ui::Component&) { B_OKClick(); };
    B_Cancela->on_click = [this](ui::Component&) { set_modal_result(ui::ModalResult::Cancel); };
    on_key_down = [this](ui::Component&, int& key, ui::ShiftState) {
        if (key == ui::keys::escape) set_modal_result(ui::ModalResult::Cancel);
        if (key == ui::keys::insert) B_OKClick();
        // F3 searches the shipped boxes in either mode, where the button is hidden too.
        if (key == ui::keys::f3 && edNumeroCaixa->focused()) btnCaixaClick();
        // In pallet reading Enter in the barcode is OK itself, and does not move on.
        if (key == ui::keys::enter && edCodBar->focused() &&
            Estacao().cbLeituraDePallets->checked()) {
            B_OKClick();
            key = 0;
        }
    };
    // Enter moves on like Tab, so product, weight and date are typed each with its Enter.
    on_key_press = [this](ui::Component&, char32_t& key) {
        frame::TrataEnter(*this, key, frame::EnterRule::Filter);
    };
    // Runs last because it touches controls created above. It also needs the station, so building
    // the form without one throws.
    FormCreate();
}

TF_ExpedicaoNovoDetalhe& TF_ExpedicaoNovoManual::Estacao() const {
    if (F_ExpedicaoNovoDetalhe == nullptr) throw core::Error("the station is not open");
    return *F_ExpedicaoNovoDetalhe;
}

// The company's settings are read once here, so a change to them reaches the form only when it is
// created again.
void TF_ExpedicaoNovoManual::FormCreate() {
    edQuantidade->set_enabled(false);
    db::Session& s = Estacao().Sessao();
    // A missing setting reads as 0, the mode in which the form draws box numbers itself. With 1
    // the operator gives the number of an existing box.
    CaixaManual =
        static_cast<int>(numero(frame::LerConfiguracao(s, "numero_caixa_expedicao_manual")));
    const core::Value empresa = frame::EmpresaAtual(s);
    ExpedeProdutoTerceiro = static_cast<int>(
        db::query_value<double>(s, frame::kDataBase, sql_manual::kExpedeProdutoTerceiro, empresa)
            .value_or(0));
    const double imprime =
        db::query_value<double>(s, frame::kDataBase, sql_manual::kImprimeEmpresa, empresa)
            .value_or(0);
    // Left empty when the company is not printed on labels. EntraCaixa uses that emptiness as the
    // flag, both for the width of a box number and for the label text.
    Imprime_Empresa = imprime == 1 ? FormataZeros(numero(empresa), 3) : "";
}

// Skips a control that is null, hidden, disabled or unable to take the focus, so callers can name
// a field without checking which mode the form is in.
void TF_ExpedicaoNovoManual::Foca(ui::Control* c) {
    if (c != nullptr && c->visible() && c->enabled() && c->can_focus()) c->set_focus();
}

// Loading with the reader counts one per box. Otherwise the quantity is the one entered on the
// station.
double TF_ExpedicaoNovoManual::Quantidade() const {
    TF_ExpedicaoNovoDetalhe& e = Estacao();
    return e.rbEmbarqueLeitor->checked() ? 1.0 : ValorNumEdit(*e.NumEdit4);
}

// Does not return to its caller: the abort unwinds the handler, so code after a call may assume
// the check passed. The focus moves before the abort because nothing here runs after it.
void TF_ExpedicaoNovoManual::Recusa(const std::string& texto, int tamanho, ui::Control* foco,
                                    bool multilinha) {
    MensagemAviso(texto, tamanho, multilinha, false);
    Foca(foco);
    core::abort_silently();
}

// Keeps the same contract as Recusa with an error box in place of the station's message.
// CaixaProdutoTerceiro depends on it, since it uses the box number right after this check.
void TF_ExpedicaoNovoManual::Adverte(const std::string& texto, ui::Control* foco) {
    ui::message_box(app(), texto, kAdvertencia, ui::mbx::ok | ui::mbx::icon_error);
    Foca(foco);
    core::abort_silently();
}

void TF_ExpedicaoNovoManual::FormShow() {
    TF_ExpedicaoNovoDetalhe& e = Estacao();
    btnCaixa->set_visible(e.estado.Estorno);
    codbar.clear();
    // A reversal comes before the other modes. Product, weight and quantity are locked because
    // they are filled from the shipped box, and the early return leaves the quantity as it was.
    if (e.estado.Estorno) {
        rgOrigemProduto->set_visible(false);
        edPeso->set_enabled(false);
        edCodigoProduto->set_enabled(false);
        edQuantidade->set_enabled(false);
        edDataProducao->set_date(frame::DataHoraServidor(e.Sessao()).date());
        Foca(edNumeroCaixa);
        return;
    }
    const bool pallets = e.cbLeituraDePallets->checked();
    const std::initializer_list<ui::Control*> campos = {edNumeroCaixa, edCodigoProduto,
                                                        edQuantidade, edPeso, edDataProducao};
    // Pallet reading locks all five fields, leaving the barcode as the one input.
    for (ui::Control* c : campos)
        c->set_enabled(!pallets);
    if (pallets) {
        rgOrigemProduto->set_visible(false);
    } else {
        rgOrigemProduto->set_visible(ExpedeProdutoTerceiro == 1);
        if (ExpedeProdutoTerceiro == 1)
            Foca(rgOrigemProduto);
        else
            Foca(CaixaManual == 1 ? static_cast<ui::Control*>(edNumeroCaixa) : edCodigoProduto);
        // With a box number given by the operator, product, quantity and weight are locked because
        // CarregaCaixaEstoque fills them from stock. Without one, the barcode is hidden and the
        // operator types the product data.
        if (CaixaManual != 0) {
            lblCodBar->set_visible(true);
            edCodBar->set_visible(true);
            edNumeroCaixa->set_enabled(true);
            edCodigoProduto->set_enabled(false);
            edQuantidade->set_enabled(false);
            edPeso->set_enabled(false);
            Foca(edNumeroCaixa);
        } else {
            lblCodBar->set_visible(false);
            edCodBar->set_visible(false);
            edNumeroCaixa->set_enabled(false);
            edQuantidade->set_enabled(true);
            edDataProducao->set_date(frame::DataHoraServidor(e.Sessao()).date());
            // An empty box field gets a new number here through NovaCaixa. One that is already
            // filled goes through the usual checks instead.
            edNumeroCaixaExit();
            Foca(edCodigoProduto);
        }
    }
    edQuantidade->SetValue(Quantidade());
}

void TF_ExpedicaoNovoManual::rgOrigemProdutoClick() {
    TF_ExpedicaoNovoDetalhe& e = Estacao();
    // For a third-party product the box number is cleared and locked: CaixaProdutoTerceiro finds
    // it from the product and weight when the entry is confirmed.
    if (rgOrigemProduto->item_index() == 1) {
        edNumeroCaixa->set_enabled(false);
        edNumeroCaixa->set_text("");
        lblCodBar->set_visible(false);
        edCodBar->set_visible(false);
        edCodigoProduto->set_enabled(true);
        edQuantidade->set_enabled(true);
        edPeso->set_enabled(true);
        Foca(edCodigoProduto);
        edDataProducao->set_date(frame::DataHoraServidor(e.Sessao()).date());
    } else {
        const bool manual = CaixaManual == 1;
        lblCodBar->set_visible(manual);
        edCodBar->set_visible(manual);
        edCodBar->set_enabled(manual);
        edNumeroCaixa->set_enabled(manual);
        edCodigoProduto->set_enabled(!manual);
        edQuantidade->set_enabled(!manual);
        edPeso->set_enabled(!manual);
        if (!manual) NovaCaixa();
        // When the number is drawn by the form this field is disabled and Foca skips it, so the
        // focus NovaCaixa gave to the product stays there.
        Foca(edNumeroCaixa);
        edQuantidade->SetValue(Quantidade());
    }
    edCodBar->set_text("");
}

// Normalises the scanned code and, for a box, cuts its number out and loads the remaining fields.
// The member codbar keeps the code for EntraCaixa, which sends that and not the text of the field.
void TF_ExpedicaoNovoManual::edCodBarExit() {
    TF_ExpedicaoNovoDetalhe& e = Estacao();
    codbar = core::upper(core::trim(edCodBar->text()));
    // A code starting with R is exchanged for its box while ProcessoEtiqueta is off. If no box is
    // found, the code goes on as it was read.
    if (!codbar.empty() && codbar[0] == 'R' && !e.estado.configuracao.ProcessoEtiqueta) {
        if (std::optional<std::string> caixa = e.Rota.CaixaDoQuarteio(LeEtiquetaQuarto(codbar)))
            codbar = *caixa;
    }
    if (codbar.empty()) return;
    if (e.cbLeituraDePallets->checked()) {
        // Just the leading P is enforced at this point. Whether the pallet exists is decided in
        // EntraCaixa.
        if (codbar[0] != 'P') Recusa("Código de barra inválido para Pallets!", 25, edCodBar);
        VerificaPallet(core::trim(edCodBar->text()));
        return;
    }
    e.EsqueceLayouts();
    // The layout must be known before the box number can be located in the code. The message gives
    // the code's length to help identify the label.
    if (!ExisteLayoutCodigo(e, codbar))
        Recusa("Padrão de Código de barra não cadastrado (" + std::to_string(codbar.size()) +
                   " posições)!",
               25, edCodBar);
    const double empresa = numero(frame::EmpresaAtual(e.Sessao()));
    const PosicaoCampo p = PosicaoNumeroCaixa(e.Sessao(), e, codbar, empresa);
    // What fails from here leaves the fields as far as they were filled.
    try {
        edNumeroCaixa->set_text(RecortaCampo(codbar, p));
        VerificaRecepcaoAutomatica();
        // CarregaCaixaExpedida ends in an abort even when it finds the box, so the stock lookup on
        // the next line is reached only outside a reversal.
        if (e.estado.Estorno) CarregaCaixaExpedida();
        CarregaCaixaEstoque();
    } catch (const std::exception&) {
    }
}

// Checks and pads a typed number, then loads the box or draws a new number according to the mode.
// The local caixa keeps the text as typed and later serves only to tell an empty field or a
// leading G, while the loading methods read the normalised field again.
void TF_ExpedicaoNovoManual::edNumeroCaixaExit() {
    TF_ExpedicaoNovoDetalhe& e = Estacao();
    const std::string caixa = core::trim(edNumeroCaixa->text());
    if (!caixa.empty()) {
        // Numbers starting with G or R, and all numbers under stock control version 2, are kept as
        // typed. Others must be digits and are brought to the configured width, except for boxes
        // of products without a label.
        if (caixa[0] != 'G' && caixa[0] != 'R' && VersaoControleEstoque() != 2) {
            if (!SoDigitos(caixa))
                Recusa("Número de caixa inválido! Por favor verifique!", 16, edNumeroCaixa);
            if (!CaixaProdutoSemEtiqueta(caixa))
                edNumeroCaixa->set_text(NormalizaCaixa(caixa, DigitosCaixa()));
        }
        VerificaRecepcaoAutomatica();
    }
    if (e.estado.Estorno) {
        // A number starting with G is left alone here: EntraCaixa passes it to the hook reading,
        // which needs no shipped box.
        if (!caixa.empty() && caixa[0] != 'G') CarregaCaixaExpedida();
        return;
    }
    if (CaixaManual == 1) {
        if (!caixa.empty()) CarregaCaixaEstoque();
        return;
    }
    if (caixa.empty()) NovaCaixa();
}

// An empty field counts as product 0. The station receives the query's answer for this product, or
// 0 when there is no row, so a value from the previous product does not linger.
void TF_ExpedicaoNovoManual::edCodigoProdutoExit() {
    std::string produto = core::trim(edCodigoProduto->text());
    if (produto.empty()) produto = "0";
    const double codigo = core::Value(produto).as_float();
    edCodigoProduto->set_text(FormataZeros(codigo, 8));
    Estacao().estado.vProdutoTerceiro = static_cast<int32_t>(
        db::query_value<double>(Estacao().Sessao(), frame::kDataBase, sql_manual::kProdutoTerceiro,
                                core::plain_number(codigo))
            .value_or(0));
}

void TF_ExpedicaoNovoManual::edDataProducaoExit() {
    // An entry's refusal or reset moves the focus off the date: that is no second entry.
    if (Estacao().estado.Estorno || entrando_) return;
    // Leaving the date confirms the entry when weight and quantity are both positive. Otherwise
    // the box number is cleared, so that the exit step below can draw another.
    if (edPeso->GetValue() <= 0 || edQuantidade->GetValue() <= 0)
        edNumeroCaixa->set_text("");
    else
        B_OKClick();
    // Prepares the next box. A completed entry has emptied the box number, so the exit step draws
    // a new one when the form numbers boxes itself. A refused entry leaves by its exception and
    // never gets here.
    if (edPeso->enabled()) {
        edNumeroCaixaExit();
        Foca(edPeso);
    }
}

// The query's answer is padded to 11 positions, with 0 standing in when it has no row. The
// quantity is reset too, because the new number begins a new box.
void TF_ExpedicaoNovoManual::NovaCaixa() {
    TF_ExpedicaoNovoDetalhe& e = Estacao();
    const double caixa =
        db::query_value<double>(e.Sessao(), frame::kDataBase, sql_manual::kNovaCaixa).value_or(0);
    edNumeroCaixa->set_text(FormataZeros(caixa, 11));
    edQuantidade->SetValue(Quantidade());
    Foca(edCodigoProduto);
}

// Either fills the fields from the stocked box or refuses, so a normal return means that the box
// is in stock.
void TF_ExpedicaoNovoManual::CarregaCaixaEstoque() {
    TF_ExpedicaoNovoDetalhe& e = Estacao();
    const std::string caixa = core::trim(edNumeroCaixa->text());
    db::Query q(e.Sessao(), frame::kDataBase);
    q.sql().set_text(sql_manual::kCaixaEstoque);
    q.param_by_name("1").set_as_string(caixa);
    q.open();
    if (!q.is_empty()) {
        edCodigoProduto->set_text(
            FormataZeros(q.field_by_name("CODIGO_PRODUTO").value().as_float(), 8));
        edPeso->SetValue(q.field_by_name("PESO_LIQUIDO").as_float());
        edDataProducao->set_date(q.field_by_name("DATA_PRODUCAO").value().as_date_time());
        edQuantidade->SetValue(1);
        return;
    }
    // The reasons for a missing box are tried from the most specific to the most general:
    // cancelled, already shipped, then not found in production. Each refusal aborts, so the
    // operator sees one message.
    const double cancelada =
        db::query_value<double>(e.Sessao(), frame::kDataBase, sql_manual::kCaixaCancelada, caixa)
            .value_or(0);
    if (cancelada == 1) Recusa("A caixa " + caixa + " está cancelada!", 20, edNumeroCaixa);
    RecusaSeExpedida(caixa, edNumeroCaixa);
    Recusa("Etiqueta não encontrada na produção!", 20, edNumeroCaixa);
}

// Returns quietly when the list's company has no shipment of this box. Otherwise it refuses and
// names the order and load of the first row found.
void TF_ExpedicaoNovoManual::RecusaSeExpedida(const std::string& caixa, ui::Control* foco) {
    const auto expedida =
        db::rows<double, double>(Estacao().Sessao(), frame::kDataBase, sql_manual::kNumeroCaixa,
                                 caixa, core::Value(EmpresaDaLista()));
    if (expedida.empty()) return;
    Recusa("Esta etiqueta já foi expedida no Pedido: " +
               core::plain_number(std::get<0>(expedida.front())) +
               ", Romaneio: " + core::plain_number(std::get<1>(expedida.front())) + "!",
           16, foco);
}

// Fills the fields from the shipped box and then aborts on success as well, so callers must not
// place needed work after it.
void TF_ExpedicaoNovoManual::CarregaCaixaExpedida() {
    TF_ExpedicaoNovoDetalhe& e = Estacao();
    db::Query q(e.Sessao(), frame::kDataBase);
    q.sql().set_text(sql_manual::kCaixaExpedida);
    q.param_by_name("1").set_as_string(edNumeroCaixa->text());
    q.open();
    if (q.is_empty()) Recusa("Número de caixa não encontrado !", 28, edNumeroCaixa);
    edCodigoProduto->set_text(
        FormataZeros(q.field_by_name("CODIGO_PRODUTO").value().as_float(), 8));
    edPeso->SetValue(q.field_by_name("PESO").as_float());
    // A shipped box without a production date leaves the date already in the field.
    if (!q.field_by_name("DATA_PRODUCAO").is_null())
        edDataProducao->set_date(q.field_by_name("DATA_PRODUCAO").value().as_date_time());
    edQuantidade->SetValue(q.field_by_name("QUANTIDADE").as_float());
    core::abort_silently();
}

// Finding a row is enough to refuse, whatever its value. Both fields are emptied before Recusa,
// because nothing after that call would run.
void TF_ExpedicaoNovoManual::VerificaRecepcaoAutomatica() {
    const std::string caixa = core::trim(edNumeroCaixa->text());
    if (!db::query_value<double>(Estacao().Sessao(), frame::kDataBase,
                                 sql_manual::kRecepcaoAutomatica, caixa))
        return;
    edNumeroCaixa->set_text("");
    edCodBar->set_text("");
    Recusa(
        "Etiqueta expedida automaticamente pela Recepção de Produtos, não é possivel "
        "estorna-la pela Expedição!",
        15, edNumeroCaixa, true);
}

bool TF_ExpedicaoNovoManual::CaixaProdutoSemEtiqueta(const std::string& numero_caixa) {
    return db::query_value<double>(Estacao().Sessao(), frame::kDataBase,
                                   sql_manual::kProdutoSemEtiqueta, core::trim(numero_caixa))
        .has_value();
}

// Accepts the number with or without its prefix: P123 and 123 both look for pallet 123. Text that
// is no number, or a query that fails, also answers false.
bool TF_ExpedicaoNovoManual::VerificaPallet(const std::string& texto) {
    try {
        const std::string t = core::trim(texto);
        const std::string numero_pallet = !t.empty() && t[0] == 'P' ? t.substr(1) : t;
        return db::query_value<double>(Estacao().Sessao(), frame::kDataBase, sql_manual::kPallet,
                                       core::Value(numero_pallet).as_float())
            .has_value();
    } catch (const std::exception&) {
        return false;
    }
}

// Offers the shipped boxes of the current order, whose number is placed between the two halves of
// the search text. A null choice leaves the field untouched.
void TF_ExpedicaoNovoManual::btnCaixaClick() {
    Foca(edNumeroCaixa);
    const std::string pedido =
        core::plain_number(NumeroConsulta(Estacao().Q_Pedidos, "SEQUENCIAL_PEDIDO"));
    const core::Value escolhido = frame::F_PesquisaGlobal2->Open(
        std::string(sql_manual::kCaixasExpedidas) + pedido + sql_manual::kCaixasExpedidasFim, 3, 2,
        1, frame::pgWordSearch);
    if (escolhido.is_null()) return;
    edNumeroCaixa->set_text(escolhido.as_text());
    // Setting the text does not leave the field, so the exit step is called directly to check and
    // load the chosen box.
    edNumeroCaixaExit();
}

// The code passes through a number, so the zeros that pad the product field do not take part in
// the comparison. A product without a row answers false.
bool TF_ExpedicaoNovoManual::ProdutoLinhaTerceiro(const std::string& produto) {
    return db::query_value<double>(Estacao().Sessao(), frame::kDataBase, sql_manual::kLinhaTerceiro,
                                   core::plain_number(core::Value(produto).as_float()))
               .value_or(0) == 1;
}

// The box is looked up by product and weight together, which is why the refusal suggests another
// weight. Control version 2 keeps the number as stored, and other versions bring it to the
// configured width.
std::string TF_ExpedicaoNovoManual::CaixaProdutoTerceiro(const std::string& produto, double peso) {
    const double codigo = core::Value(produto).as_float();
    const std::optional<std::string> caixa =
        db::query_value<std::string>(Estacao().Sessao(), frame::kDataBase,
                                     sql_manual::kCaixaTerceiro, core::plain_number(codigo), peso);
    if (!caixa)
        Adverte("Caixa do produto " + core::plain_number(codigo) +
                    " não encontrada! Tente informar outro peso.",
                edCodigoProduto);
    return VersaoControleEstoque() == 2 ? *caixa : NormalizaCaixa(*caixa, DigitosCaixa());
}

// Applies only when the company's parameter is 1 and the product has a row in the shelf query;
// otherwise it returns without checking. A box that the check query does not find is refused, as
// already shipped if that is the case and as invalid if not.
void TF_ExpedicaoNovoManual::VerificaEstocagem() {
    TF_ExpedicaoNovoDetalhe& e = Estacao();
    db::Session& s = e.Sessao();
    if (db::query_value<double>(s, frame::kDataBase, sql_manual::kParametroEstocagem,
                                frame::EmpresaAtual(s))
            .value_or(0) != 1)
        return;
    const std::string produto = core::trim(edCodigoProduto->text());
    if (produto.empty() ||
        !db::query_value<double>(s, frame::kDataBase, sql_manual::kPrateleirasProduto,
                                 core::plain_number(core::Value(produto).as_float())))
        return;
    const std::string caixa = core::trim(edNumeroCaixa->text());
    if (db::query_value<double>(s, frame::kDataBase, sql_manual::kVerificaCaixa, caixa)) return;
    ui::Control* foco =
        edNumeroCaixa->enabled() ? static_cast<ui::Control*>(edNumeroCaixa) : edCodigoProduto;
    RecusaSeExpedida(caixa, foco);
    Recusa("Número da Etiqueta Inválido !", 20, foco);
}

// Messages and focus changes during an entry can fire the date's exit, which would enter the same
// box again, so entrando_ turns a nested call away. Refusals travel as exceptions, and the flag
// has to be cleared on that path too or OK would stop working after the first one.
void TF_ExpedicaoNovoManual::B_OKClick() {
    if (entrando_) return;
    entrando_ = true;
    try {
        EntraCaixa();
    } catch (...) {
        entrando_ = false;
        throw;
    }
    entrando_ = false;
}

void TF_ExpedicaoNovoManual::EntraCaixa() {
    TF_ExpedicaoNovoDetalhe& e = Estacao();
    db::Session& s = e.Sessao();
    // Insert and the tool buttons leave the focus where it is, so the barcode may not have been
    // processed yet. This may also fill the box field, so it comes before that field is read.
    if (codbar.empty()) edCodBarExit();
    const bool estorno = e.estado.Estorno;
    const bool pallets = e.cbLeituraDePallets->checked();
    std::string caixa = core::trim(edNumeroCaixa->text());
    // Third-party receptions with a composed product are refused for control version 1, outside
    // reversals and for numbers not starting with R.
    if ((caixa.empty() || caixa[0] != 'R') && !estorno && VersaoControleEstoque() == 1 &&
        db::query_value<double>(s, frame::kDataBase, sql_manual::kRecepcaoComposta, caixa)) {
        Adverte(
            "Operação não permitida! Esta etiqueta não é permitida para o modo manual, pois foi "
            "feita uma recepção de terceiro com produto composto.",
            edCodBar);
    }

    std::string texto;
    if (estorno && (caixa.empty() || caixa[0] != 'G')) {
        // The shipped box's own lot number: the reversal finds its record by it.
        const bool como_esta = VersaoControleEstoque() == 2 ||
                               (!caixa.empty() && caixa[0] == 'R') ||
                               CaixaProdutoSemEtiqueta(caixa);
        // The number must have the width under which it was shipped: 11 when the company is
        // printed, otherwise 8 for boxes given by the operator and 11 for those the form numbers.
        // If no record is found, the text goes on empty.
        const std::string numero_caixa = como_esta
                                             ? caixa
                                             : NormalizaCaixa(caixa, !Imprime_Empresa.empty() ? 11
                                                                     : CaixaManual != 0       ? 8
                                                                                              : 11);
        db::Query q(s, frame::kDataBase);
        q.sql().set_text(sql_manual::kCaixaExpedida);
        q.param_by_name("1").set_as_string(numero_caixa);
        q.open();
        texto = q.is_empty() ? "" : q.field_by_name("ID_LOTE").as_string();
    } else if (pallets) {
        if (!VerificaPallet(codbar))
            Adverte("Pallet não encontrado com o Código de Barras informado !", edCodBar);
        texto = core::trim(codbar);
    } else if (!estorno) {
        // With the quantity field in use the operator is sent back to correct it. When it is
        // locked or hidden nobody could, so the entry continues with 1.
        if (edQuantidade->GetValue() < 1) {
            MensagemAviso("Quantidade inválida !", 28, false, false);
            if (edQuantidade->enabled() && edQuantidade->visible()) {
                edQuantidade->set_text("");
                Foca(edQuantidade);
                core::abort_silently();
            }
            edQuantidade->SetValue(1);
        } else if (rgOrigemProduto->item_index() == 1 && ExpedeProdutoTerceiro != 0) {
            const std::string produto = core::trim(edCodigoProduto->text());
            if (!ProdutoLinhaTerceiro(produto))
                Adverte("Produto informado não pertence a uma linha de Produtos de Terceiro!",
                        edCodigoProduto);
            edNumeroCaixa->set_text(
                CaixaProdutoTerceiro(produto, static_cast<double>(edPeso->GetValue())));
        } else if (CaixaManual == 1) {
            // The box is looked up again at confirmation. This refreshes the fields and aborts if
            // the box is not in stock.
            CarregaCaixaEstoque();
        } else if (!CaixaInteira(caixa)) {
            edNumeroCaixa->set_text(FormataZeros(
                db::query_value<double>(s, frame::kDataBase, sql_manual::kNovaCaixa).value_or(0),
                11));
        }
        // The branches above may have written another number to the field, so it is read again
        // before the storage check and the label text use it.
        caixa = core::trim(edNumeroCaixa->text());
        VerificaEstocagem();
        // A scanned code goes on as it was read. Without one, the label text is composed from the
        // typed fields.
        if (!core::trim(edCodBar->text()).empty()) {
            texto = core::trim(codbar);
        } else {
            EtiquetaManual etiqueta;
            etiqueta.numero_caixa = caixa;
            etiqueta.codigo_produto = core::Value(core::trim(edCodigoProduto->text())).as_float();
            etiqueta.peso = static_cast<double>(edPeso->GetValue());
            etiqueta.data_producao = edDataProducao->date();
            etiqueta.imprime_empresa = !Imprime_Empresa.empty();
            // The EAN is looked up only for labels that carry the company, and stays empty when
            // the product has none.
            if (etiqueta.imprime_empresa)
                etiqueta.ean =
                    db::query_value<std::string>(s, frame::kDataBase, sql_manual::kEan,
                                                 core::plain_number(etiqueta.codigo_produto),
                                                 frame::EmpresaAtual(s))
                        .value_or("");
            texto = TextoEtiquetaManual(etiqueta);
        }
    }

    if (caixa.empty() || caixa[0] != 'G') {
        // The quantity has to be on the station before the reading starts, since the text handed
        // over does not carry it separately.
        e.estado.xquantidade = static_cast<double>(edQuantidade->GetValue());
        e.CodigoBarras.ExecutaLeituraManual(texto);
    } else {
        // A session lost on the way is told as any read tells it. The hook is read on its
        // own: it never joins a pending weighing.
        e.Conexao.Executa([&] {
            if (e.Portao.Passa(false)) e.Gancheiras.lerEtiquetaGancheira({caixa, 0, ""});
        });
    }
    // The form may have been closed by a reversal that reached its count.
    if (F_ExpedicaoNovoManual != this) return;
    // Clears what belongs to a single box. Product, date and quantity stay, so a run of similar
    // boxes needs little typing.
    edPeso->SetValue(0);
    edCodBar->set_text("");
    codbar.clear();
    edNumeroCaixa->set_text("");
    Foca(edNumeroCaixa);
}

}  // namespace korva::shipping
