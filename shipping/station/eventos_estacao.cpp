// The station's creation, destruction, close and leave handling, the boarding-mode switches,
// the orders grid's colours, the display formats of the totals and the small checks.
#include <cmath>
#include <cstdio>

#include "frame/lookups.h"
#include "platform/core/value.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "platform/ui/application.h"
#include "shipping/station/dialogs/leitura_etiqueta_dialogo.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"

namespace korva::shipping {

namespace {

// Rounds to two decimals, halves away from zero: 0.125 becomes 12.5, then 13, then 0.13.
double duas_casas(double v) {
    return std::round(v * 100.0) / 100.0;
}

// A column the query does not return is skipped, so the same masks serve selects that leave one
// out.
void formato(db::Query& q, const char* campo, const char* mascara) {
    if (db::Field* f = q.find_field(campo)) f->display_format = mascara;
}

// The global is cleared before the dialog is freed, so code running during the free finds null
// instead of a dying object. A second call does nothing, which lets creation, close and
// destruction all call it.
void libera_dialogo_leitura() {
    if (F_ExpedicaoNovoDetalheLeituraEtiqueta == nullptr) return;
    ui::Component* dialogo = F_ExpedicaoNovoDetalheLeituraEtiqueta;
    F_ExpedicaoNovoDetalheLeituraEtiqueta = nullptr;
    ui::Component::free(dialogo);
}

}  // namespace

void TF_ExpedicaoNovoDetalhe::FormCreate(ui::Component& sender) {
    BaseEstacao::FormCreate(sender);
    Label5->set_visible(ImprimePesoBrutoRomaneio());
    DBText10->set_visible(Label5->visible());
    estado.objBalanca = std::make_unique<peripherals::TBalanca>();
    // A dialog left by an earlier station is freed first; otherwise the assignment below would
    // lose the only pointer this code has to it.
    libera_dialogo_leitura();
    F_ExpedicaoNovoDetalheLeituraEtiqueta =
        ui::make<TF_ExpedicaoNovoDetalheLeituraEtiqueta>(nullptr, &app());
    LimparListaEtiquetaRastreabilidade(estado, estado.ListaEtiquetaRastreabilidade);
    try {
        // The fields are redefined on a closed dataset, and create_dataset comes last because it
        // builds the table from them.
        cdsPalletTendal.close();
        DefineCamposPalletTendal();
        cdsPalletTendal.create_dataset();
    } catch (const std::exception&) {
        // The pallet table is only needed by the tendal-pallet weighing.
    }
    // Only a stored value of exactly 1 offers the fixed tare; null or another number hides the
    // box. It is also unchecked when hidden, because validaTaraProduto skips its check while the
    // box is checked.
    const core::Value fixarTara = frame::LerConfiguracao(Sessao(), "fixar_tara_expedicao");
    bool fixar = !fixarTara.is_null() && fixarTara.as_float() == 1;
    chktarafixa->set_visible(fixar);
    if (!fixar) chktarafixa->set_checked(false);
}

void TF_ExpedicaoNovoDetalhe::FormDestroy(ui::Component& sender) {
    BaseEstacao::FormDestroy(sender);
    // A route that still holds its transaction when the station goes did not finish: nothing
    // of it is kept.
    if (TransacaoRetida()) EncerraTransacaoRetida(false);
    // ComPortBalanca points at a port owned by FListaDeBalanca, so it is set to null before the
    // list destroys its ports.
    estado.objBalanca.reset();
    ComPortBalanca = nullptr;
    estado.FListaDeBalanca.reset();
    LimparListaEtiquetaRastreabilidade(estado, estado.ListaEtiquetaRastreabilidade);
    // A station that never closed (its show failed) still has the dialog.
    libera_dialogo_leitura();
}

// The serial port and the socket are released in separate try blocks, so a failure of the first
// does not keep the second open. Errors are swallowed and closing is always allowed.
void TF_ExpedicaoNovoDetalhe::FormCloseQuery(ui::Component&, bool& can_close) {
    // Leaving releases the scale without asking and stores none of its settings.
    try {
        if (ComPortBalanca != nullptr && ComPortBalanca->connected()) {
            ComPortBalanca->clear_input();
            ComPortBalanca->clear_output();
            ComPortBalanca->close();
        }
    } catch (const std::exception&) {
    }
    try {
        if (ssClientBalanca.active()) ssClientBalanca.close();
    } catch (const std::exception&) {
    }
    can_close = true;
}

void TF_ExpedicaoNovoDetalhe::FormClose(ui::Component&, ui::CloseAction&) {
    // The reader's port is closed before the queue is emptied, so it cannot deliver another packet
    // behind the emptying. It is closed here only for reader type "S".
    if (TipoLeitorEstacao() == "S" && ComPortLeitor.connected()) ComPortLeitor.close();
    Fila.esvazia();
    // A weighing still pending goes with the station, its labels dropped.
    Portao.Descarta();
    libera_dialogo_leitura();
}

void TF_ExpedicaoNovoDetalhe::B_SairClick(ui::Component& sender) {
    // Scale frames stop being taken before the base handles the leave, so no new weighing starts
    // while the form is going.
    estado.pesagemAtiva = false;
    BaseEstacao::B_SairClick(sender);
}

// Copies the mode's radio button into the state; CarregaDataAbateEtiqueta reads the flag, not the
// button, so this must run after the mode changes.
void TF_ExpedicaoNovoDetalhe::DefineGravarDataAbate() {
    estado.gravarDataabateLoteEntrada = rbEmbarqueBalanca->checked();
}

void TF_ExpedicaoNovoDetalhe::ConfiguraSelecaoBalanca() {
    if (!rbEmbarqueBalanca->checked()) {
        cmbBalanca->set_visible(false);
        lblBalanca->set_visible(false);
        return;
    }
    cmbBalanca->set_visible(true);
    lblBalanca->set_visible(true);
    // With exactly one scale there is nothing to choose, so the combo is locked and greyed. A
    // closed query, no rows or several rows leave it enabled.
    bool uma = qryBalanca.active() && qryBalanca.record_count() == 1;
    cmbBalanca->set_enabled(!uma);
    cmbBalanca->set_color(uma ? ui::colors::btn_face : ui::colors::window);
}

// The first matching test wins, so the order of the branches is the priority: an order with "B" in
// either SEFAZ column is red even when EXPEDIDO is 1. With EXPEDIDO 1, LIBERADO 0 gives green and
// LIBERADO 2 maroon. The values come from the current record of Q_Pedidos, which must therefore be
// the row being drawn. A selected row turns white only while the grid has the focus.
void TF_ExpedicaoNovoDetalhe::DBGrid2DrawColumnCell(ui::DBGrid& sender, ui::Canvas& canvas,
                                                    const ui::Rect& rect, int data_col,
                                                    ui::Column& column, ui::DrawState state) {
    if ((state & ui::gd_selected) && sender.focused()) {
        canvas.font.color = ui::colors::white;
    } else {
        auto texto = [&](const char* campo) { return Q_Pedidos.field_by_name(campo).as_string(); };
        auto numero = [&](const char* campo) { return Q_Pedidos.field_by_name(campo).as_float(); };
        if (texto("SITUACAO_SEFAZ_EXPEDICAO") == "B" || texto("SITUACAO_SEFAZ_REMESSA") == "B")
            canvas.font.color = ui::colors::red;
        else if (numero("EXPEDIDO") == 1 && numero("LIBERADO") == 0)
            canvas.font.color = ui::colors::green;
        else if (numero("EXPEDIDO") == 1 && numero("LIBERADO") > 0)
            canvas.font.color = ui::colors::maroon;
        else if (numero("TEM_ITEM_LOTE") > 0)
            canvas.font.color = ui::colors::blue;
        else
            canvas.font.color = ui::colors::black;
    }
    // The default drawing comes last because it paints the text with the font colour chosen above.
    sender.default_draw_column_cell(rect, data_col, column, state);
}

// Masks belong to the field objects, so they are set after each opening, once the fields exist.
void TF_ExpedicaoNovoDetalhe::Q_Totalizacao_RomaneioAfterOpen(db::Query& q) {
    formato(q, "PESO_LIQUIDO_TOTAL_ROMANEIO", ",0.000");
    formato(q, "PESO_BRUTO_TOTAL_ROMANEIO", ",0.000");
    formato(q, "QUANTIDADE_TOTAL_ROMANEIO", ",0");
}

void TF_ExpedicaoNovoDetalhe::Q_DadosVeiculoAfterOpen(db::Query& q) {
    formato(q, "CAPACIDADE_CARGA", ",0.0");
    formato(q, "CARREGADO_CARGA", ",0.0");
    formato(q, "RESTANTE_CARGA", ",0.0");
    gbCapacidadeVeiculo->set_caption("Placa " + q.field_by_name("NUMERO_PLACA").as_string());
}

// Returns true without checking when the tare edit cannot be used or the tare is fixed. On a
// mismatch it tells the operator the right tare, sets vErro and ends the recording as failed
// before returning false, so the caller has only to stop.
bool TF_ExpedicaoNovoDetalhe::validaTaraProduto(double vTara) {
    if (!NumEdit2->enabled() || !NumEdit2->can_focus() || chktarafixa->checked()) return true;
    // The piece count is cut to a whole number, not rounded: 3.9 counts as 3 pieces.
    double correta =
        Tara.CalculaTaraProduto(Q_DetalhesProduto.field_by_name("CODIGO_PRODUTO").as_string(),
                                static_cast<int>(std::trunc(ValorNumEdit(*NumEdit4))));
    // Both tares are compared at two decimals, so noise in the third can pass: 1.234 and 1.231
    // both give 1.23, while 1.236 gives 1.24 and is refused.
    if (duas_casas(correta) == duas_casas(vTara)) return true;
    MensagemAviso("Atenção! A Tara informada para o Produto esta incorreta! A Tara correta é: " +
                      core::plain_number(correta),
                  18, true, false);
    estado.vErro = true;
    FinalizaGravacao(false);
    return false;
}

// Besides answering, each call sets the traceability panel's visibility. The panel is first shown
// or hidden by the sales parameter, stock version and boarding mode; a product that requires all
// its labels then hides it again and is the only case that returns true.
bool TF_ExpedicaoNovoDetalhe::exigeExpedirTodasEtiquetas() {
    bool painel = Q_Parametro_Venda.active() &&
                  Q_Parametro_Venda.field_by_name("UTILIZA_ETIQUETA_RAST").as_float() == 1 &&
                  VersaoControleEstoque() == 1 && rbEmbarqueBalanca->checked();
    panel_rastreabilidade->set_visible(painel);
    if (Q_DetalhesProduto.active() && !Q_DetalhesProduto.is_empty() &&
        Q_DetalhesProduto.field_by_name("EXIGE_EXPEDIR_TODAS_ETIQUETAS").as_float() == 1) {
        panel_rastreabilidade->set_visible(false);
        return true;
    }
    return false;
}

void TF_ExpedicaoNovoDetalhe::CarregaDataAbateEtiqueta(const std::string& texto) {
    // Only codes starting with 'R' are tried, and only while the slaughter date is being recorded.
    // When no date can be read from the code, the date edit keeps its value.
    if (!estado.gravarDataabateLoteEntrada || texto.empty() || texto[0] != 'R') return;
    if (auto data = DataAbateEtiqueta(texto)) AdrockDateTimeEdit1->set_date(*data);
}

// The caption is a literal, so the counter and the text must be reset together.
void TF_ExpedicaoNovoDetalhe::btnContadorClick(ui::Component&) {
    estado.contador_caixas = 0;
    txtContador->set_caption("000000");
}

// Does nothing unless weighing goes by file. The switch is disabled as well as turned off, so the
// operator cannot turn it back on until it is enabled again.
void TF_ExpedicaoNovoDetalhe::DesligaPesagemArquivo() {
    if (!PesaPorArquivo()) return;
    b_Liga->set_enabled(false);
    b_Liga->set_on(false);
}

}  // namespace korva::shipping
