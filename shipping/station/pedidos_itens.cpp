// The station's orders and items: what follows a move in either grid, the quantities' display,
// the grids' colours, the items' reopening, the load's totals and the move past a completed
// order.
#include "frame/data_base.h"
#include "frame/lookups.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "shipping/loads/ex_f_expedicao_novo.h"
#include "shipping/loads/u_expedicao_novo.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/mensagem_som.h"

namespace korva::shipping {

namespace {

// A column the statement does not return is passed over, so the after-open handlers can name
// columns without checking for them first.
void formato(db::Query& q, const char* campo, const char* mascara) {
    if (db::Field* f = q.find_field(campo)) f->display_format = mascara;
}

// A column of the current row; null when the dataset is closed or has no such column.
core::Value valor(db::Query& q, const char* campo) {
    if (!q.active()) return {};
    const db::Field* f = q.find_field(campo);
    return f != nullptr ? f->value() : core::Value();
}

// Null, a missing column and a closed dataset all read as 0, so a test against 0 cannot tell them
// from a stored zero.
double numero(db::Query& q, const char* campo) {
    core::Value v = valor(q, campo);
    return v.is_null() ? 0.0 : v.as_float();
}

// Empty text stands for null as well, so a comparison with a letter such as "A" or "B" simply
// fails when there is no row to read.
std::string texto(db::Query& q, const char* campo) {
    core::Value v = valor(q, campo);
    return v.is_null() ? std::string() : v.as_text();
}

// The list's shipping parameter (0 when the list has none).
double parametro_lista(const char* campo) {
    // The list form may not exist; its parameters then count as switched off.
    if (F_ExpedicaoNovo == nullptr) return 0;
    return numero(F_ExpedicaoNovo->Q_Parametros, campo);
}

// The company chosen on the list.
core::Value empresa_lista() {
    if (F_ExpedicaoNovo == nullptr) return {};
    return valor(F_ExpedicaoNovo->Q_Empresa, "CODIGO_EMPRESA");
}

// One "B" in either column is enough. Both grids ask this first, so a blocked order outranks their
// other colours.
bool pedido_bloqueado(db::Query& pedidos) {
    return texto(pedidos, "SITUACAO_SEFAZ_EXPEDICAO") == "B" ||
           texto(pedidos, "SITUACAO_SEFAZ_REMESSA") == "B";
}

constexpr const char* kCategoriaSemEmpresa =
    "A categoria do pedido está marcada para gerar as consistências de entrada e não existe "
    "empresa \r\ncadastrada para o cliente do pedido. \r\nO pedido ";

}  // namespace

// Ties the datasets' and controls' events to the methods below. It has to run before the datasets
// are opened: an opening that comes earlier gets neither the display masks nor the after-scroll
// work. The handlers hold this object's address, so they must not fire once it is gone.
void TF_ExpedicaoNovoDetalhe::LigaPedidosItens() {
    Q_Pedidos.after_scroll = [this](db::Query& q) { Q_PedidosAfterScroll(q); };
    Q_Itens.after_scroll = [this](db::Query& q) { Q_ItensAfterScroll(q); };
    Q_Itens.after_open = [this](db::Query& q) { Q_ItensAfterOpen(q); };
    Q_Composicao.after_open = [this](db::Query& q) { Q_ComposicaoAfterOpen(q); };
    DBGrid1->on_draw_column_cell = [this](ui::DBGrid& g, ui::Canvas& c, const ui::Rect& r, int col,
                                          ui::Column& column, ui::DrawState s) {
        DBGrid1DrawColumnCell(g, c, r, col, column, s);
    };
    DBGrid3->on_draw_column_cell = [this](ui::DBGrid& g, ui::Canvas& c, const ui::Rect& r, int col,
                                          ui::Column& column, ui::DrawState s) {
        DBGrid3DrawColumnCell(g, c, r, col, column, s);
    };
    B_Encerra->on_click = [this](ui::Component& s) { B_EncerraClick(s); };
    b_detalhe->on_click = [this](ui::Component& s) { b_detalheClick(s); };
    // A double click does not pass through the button, so the button's enabled state is asked
    // here.
    DBGrid1->on_dbl_click = [this](ui::Component&) {
        if (b_detalhe->enabled()) b_detalheClick(*b_detalhe);
    };
    SpeedButton1->on_click = [this](ui::Component& s) { SpeedButton1Click(s); };
    B_Paralisacao->on_click = [this](ui::Component& s) { B_ParalisacaoClick(s); };
}

// The product entry takes the items grid and its dataset alike as the sender that keeps the
// focus where it is: the items' moves pass the grid.

void TF_ExpedicaoNovoDetalhe::Q_PedidosAfterScroll(db::Query&) {
    estado.RemessaArmazenagem = static_cast<int32_t>(numero(Q_Pedidos, "REMESSA_ARMAZENAGEM"));
    // The panel shows only with the list's parameter at 1 and an order whose REMESSA_ARMAZENAGEM
    // is 0 or null.
    pnlArquivoArmazem->set_visible(parametro_lista("UTILIZA_REMESSA_ARMAZENAGEM") == 1 &&
                                   estado.RemessaArmazenagem == 0);

    // With Estorno set, the category check is passed over and the two boarding options keep the
    // state they have.
    if (estado.Estorno) {
        AbreItensPedido();
    } else {
        // Both conditions must hold to refuse the order. The customer's CGC is looked up only when
        // the category asks for entry consistencies.
        if (GeraConsistenciaEntrada(numero(Q_Pedidos, "SEQUENCIAL_CATEGORIA_PEDIDO")) &&
            !EmpresaDoGrupo(texto(Q_Pedidos, "CGC"))) {
            PassoModal([&] {
                return ui::message_dlg(app(),
                                       kCategoriaSemEmpresa + texto(Q_Pedidos, "NUMERO_PEDIDO") +
                                           " não será expedido.",
                                       ui::DialogType::Error, ui::mb_ok);
            });
            // Closing takes the rows of the order shown before out of the grid. The boarding
            // options stay off until an order that passes the check turns them on again.
            Q_Itens.close();
            rbEmbarqueLeitor->set_enabled(false);
            rbEmbarqueBalanca->set_enabled(false);
            return;
        }
        AbreItensPedido();
        rbEmbarqueLeitor->set_enabled(true);
        rbEmbarqueBalanca->set_enabled(true);
    }

    // vComposicaoCapote and the box's visibility are set by the items' after-scroll, so this
    // choice has to come after AbreItensPedido.
    if (GB_Composicao->visible() || estado.vComposicaoCapote) {
        ExibeProdutoComposicao();
    } else {
        Label18->set_caption(texto(Q_Itens, "DESCRICAO_PRODUTO"));
        NumEdit3->SetValue(numero(Q_Itens, "CODIGO_PRODUTO"));
        NumEdit3Exit(DBGrid1);
    }

    // Only "A" opens the entry. With no current order the text is empty, and everything below is
    // switched off as for a closed order.
    bool aberto = texto(Q_Pedidos, "SITUACAO") == "A";
    AdrockGroupBox1->set_enabled(aberto);
    cbLeituraDePallets->set_enabled(aberto);
    if (!aberto) {
        B_Confirma->set_enabled(false);
        EditCodBarra->set_enabled(false);
        B_Encerra->set_enabled(false);
        B_Manual->set_enabled(false);
    } else {
        B_Confirma->set_enabled(!rbEmbarqueBalanca->checked());
        // Without the right, the edit is left as it stands instead of being switched off here.
        if (PermiteCodigoBarrasManual()) EditCodBarra->set_enabled(true);
        B_Encerra->set_enabled(estado.V_ENCERRAR_ITEM_EXPEDICAO != 0);
        // This runs a query on each move to an open order, since the answer is not kept.
        B_Manual->set_enabled(PermiteExpedicaoManual());
    }

    // The release needs at least one shipped item in an order not yet marked shipped:
    // ITENS_EXPEDIDO 3 with EXPEDIDO 0 enables the button, EXPEDIDO 1 disables it.
    if (!estado.Estorno && panel_liberarfaturamento->visible())
        b_liberar_faturamento->set_enabled(numero(Q_Pedidos, "ITENS_EXPEDIDO") != 0 &&
                                           numero(Q_Pedidos, "EXPEDIDO") == 0);
}

// Rebinds the composition to the item now current, then shows the product through mostra, which
// runs on success and on failure alike, so that caption and product number follow the cursor even
// when a step throws.
void TF_ExpedicaoNovoDetalhe::Q_ItensAfterScroll(db::Query&) {
    bool composicao_ou_capote = false;
    auto mostra = [&] {
        DBGrid1->invalidate();
        // Read again here because a throw from ExibeProdutoItem would skip the assignment further
        // down and leave the flag of the item before.
        estado.vComposicaoCapote = numero(Q_Itens, "CAPOTE") > 0;
        composicao_ou_capote = GB_Composicao->visible() || estado.vComposicaoCapote;
        if (composicao_ou_capote) {
            // The composition may still be closed, since the block below does not open it while
            // several labels or a carcass pallet are being read; the caption needs its row.
            if (!Q_Composicao.active()) Q_Composicao.open();
            Label18->set_caption(texto(Q_Composicao, "DESCRICAO_PRODUTO"));
            NumEdit3->SetValue(numero(Q_Composicao, "CODIGO_PRODUTO"));
        } else {
            Label18->set_caption(texto(Q_Itens, "DESCRICAO_PRODUTO"));
            NumEdit3->SetValue(numero(Q_Itens, "CODIGO_PRODUTO"));
        }
        NumEdit3Exit(DBGrid1);
    };
    try {
        ExibeProdutoItem();
        b_detalhe->set_enabled(numero(Q_Itens, "TEM_ITEM_LOTE") > 0);
        GB_Composicao->set_visible(numero(Q_Itens, "COMPOSICAO") > 0);
        estado.vComposicaoCapote = numero(Q_Itens, "CAPOTE") > 0;

        // Closed even when the new item has no composition, so that no rows of the item before
        // remain.
        Q_Composicao.close();
        Q_Composicao.param_by_name("SEQUENCIAL_ITEM_PEDIDO")
            .set_value(valor(Q_Itens, "SEQUENCIAL_ITEM_PEDIDO"));
        Q_Composicao.param_by_name("CODIGO_EMPRESA").set_value(empresa_lista());
        if ((GB_Composicao->visible() || estado.vComposicaoCapote) &&
            !estado.LendoMultiplasEtiquetas && !estado.vLendoPalletTendal) {
            Q_Composicao.open();
            if (!estado.CodigoComposicao.empty()) {
                if (rbEmbarqueBalanca->checked() && DBGrid3->visible() && DBGrid3->enabled() &&
                    DBGrid3->can_focus()) {
                    // Taking the focus can fail even after can_focus; the failure is dropped so
                    // that the positioning below still happens.
                    try {
                        DBGrid3->set_focus();
                    } catch (const std::exception&) {
                    }
                }
                // Goes back to the remembered product, unless that row is already shipped
                // (EXPEDIDO 1), in which case the cursor goes to the first row. EXPEDIDO is read
                // only after a successful locate, so it belongs to the row found.
                if (Q_Composicao.locate("CODIGO_PRODUTO", core::Value(estado.CodigoComposicao)) &&
                    numero(Q_Composicao, "EXPEDIDO") == 1)
                    Q_Composicao.first();
            }
        }
    } catch (...) {
        // The original exception goes on to the caller once the display is brought up to date.
        mostra();
        throw;
    }
    mostra();
}

std::string TF_ExpedicaoNovoDetalhe::FormataQuantidadeItem(const db::Field& campo) {
    // The unit comes from the current row of Q_Itens, not from the field passed in, so the text is
    // right only for the row the dataset stands on. An empty dataset or a null quantity shows
    // blank, not zero.
    if (Q_Itens.is_empty() || campo.is_null()) return {};
    const char* mascara = texto(Q_Itens, "TIPO_UNIDADE") == "Peso" ? ",0.000" : ",0.00";
    return db::format_float(mascara, campo.as_float());
}

void TF_ExpedicaoNovoDetalhe::Q_ItensAfterOpen(db::Query& q) {
    // The decimals of these four depend on each row's unit, so they are formatted by a callback.
    // The columns below have one fixed mask for all rows.
    for (const char* campo : {"QUANTIDADE_PEDIDO", "QUANTIDADE_ORIGINAL", "PESADO", "RESTANTE"})
        if (db::Field* f = q.find_field(campo))
            f->on_get_text = [this](const db::Field& c) { return FormataQuantidadeItem(c); };
    for (const char* campo :
         {"PESO_TOTAL", "QUANTIDADE_GERAL_PESO", "TOTAL_PESADO_PESO", "PESO_TOTAL_GERAL"})
        formato(q, campo, ",0.000");
    formato(q, "QUANTIDADE_GERAL_UNIDADE", ",0");
    formato(q, "TOTAL_PESADO_UND", ",0");
}

void TF_ExpedicaoNovoDetalhe::Q_ComposicaoAfterOpen(db::Query& q) {
    formato(q, "QUANTIDADE_PEDIDO", ",0");
    formato(q, "QUANTIDADE_EXPEDIDO", ",0");
    formato(q, "QUANTIDADE_RESTANTE", ",0");
    formato(q, "TOTAL_PESO", ",0.000");
}

// Picks the font colour for a cell of the items grid; the first matching rule wins. In an order
// that is not blocked, an item with EXPEDIDO 1 and LIBERADO 1 is maroon, with LIBERADO 0 green; if
// the order is blocked, both are red.
void TF_ExpedicaoNovoDetalhe::DBGrid1DrawColumnCell(ui::DBGrid& sender, ui::Canvas& canvas,
                                                    const ui::Rect& rect, int data_col,
                                                    ui::Column& column, ui::DrawState state) {
    // The selected row turns white only while the grid has the focus; otherwise it keeps its
    // status colour.
    if ((state & ui::gd_selected) && sender.focused()) {
        canvas.font.color = ui::colors::white;
    } else {
        bool expedido = numero(Q_Itens, "EXPEDIDO") == 1;
        if (pedido_bloqueado(Q_Pedidos))
            canvas.font.color = ui::colors::red;
        else if (expedido && numero(Q_Itens, "LIBERADO") != 0)
            canvas.font.color = ui::colors::maroon;
        else if (expedido)
            canvas.font.color = ui::colors::green;
        else if (numero(Q_Itens, "TEM_ITEM_LOTE") != 0)
            canvas.font.color = ui::colors::blue;
        else
            canvas.font.color = ui::colors::black;
        // The background is independent of the font colour: an item with a composition gets it
        // whatever its status.
        if (numero(Q_Itens, "COMPOSICAO") > 0) canvas.brush_color = ui::colors::info_bk;
    }
    // The colours must be on the canvas before this call, which does the painting.
    sender.default_draw_column_cell(rect, data_col, column, state);
}

// Colours a component by how much of it has shipped. With 10 ordered, 4 shipped gives blue, 10 or
// more green and 0 black; a blocked order makes them all red.
void TF_ExpedicaoNovoDetalhe::DBGrid3DrawColumnCell(ui::DBGrid& sender, ui::Canvas& canvas,
                                                    const ui::Rect& rect, int data_col,
                                                    ui::Column& column, ui::DrawState state) {
    if ((state & ui::gd_selected) && sender.focused()) {
        canvas.font.color = ui::colors::white;
    } else {
        double expedido = numero(Q_Composicao, "QUANTIDADE_EXPEDIDO");
        double pedido = numero(Q_Composicao, "QUANTIDADE_PEDIDO");
        if (pedido_bloqueado(Q_Pedidos))
            canvas.font.color = ui::colors::red;
        else if (expedido != 0 && pedido > expedido)
            canvas.font.color = ui::colors::blue;
        else if (expedido != 0)
            canvas.font.color = ui::colors::green;
        else
            canvas.font.color = ui::colors::black;
    }
    sender.default_draw_column_cell(rect, data_col, column, state);
}

// Reopens the items for the current order, then the totals. While several labels or a carcass
// pallet are being read the items stay as they are, but the totals are still reopened.
void TF_ExpedicaoNovoDetalhe::AbreItensPedido() {
    if (!estado.LendoMultiplasEtiquetas && !estado.vLendoPalletTendal) {
        Q_Itens.close();
        Q_Itens.param_by_name("SEQUENCIAL_PEDIDO").set_value(valor(Q_Pedidos, "SEQUENCIAL_PEDIDO"));
        db::Param& local = Q_Itens.param_by_name("LOCAL");
        core::Value filtra = frame::LerConfiguracao(Sessao(), "FILTRA_TIPO_EMBARQUE_EXPEDICAO");
        // LOCAL is set only when the configuration is 1; otherwise the parameter keeps what it
        // holds. The scale gives 2, and the reader gives 1, or null when the stock control version
        // is 2.
        if (!filtra.is_null() && filtra.as_float() == 1) {
            if (rbEmbarqueBalanca->checked())
                local.set_value(2.0);
            else if (VersaoControleEstoque() == 2)
                local.set_value(core::Value());
            else
                local.set_value(1.0);
        }
        Q_Itens.param_by_name("CODIGO_EMPRESA").set_value(empresa_lista());
        Q_Itens.open();
    }
    AtualizaTotalizacaoRomaneio();
}

// Closing first makes the opening run the query again with the load now chosen. Without the list
// form the load is bound as null.
void TF_ExpedicaoNovoDetalhe::AtualizaTotalizacaoRomaneio() {
    Q_Totalizacao_Romaneio.close();
    Q_Totalizacao_Romaneio.param_by_name("IMPRIME_PESO_BRUTO_ROMANEIO")
        .set_value(ImprimePesoBrutoRomaneio() ? 1.0 : 0.0);
    Q_Totalizacao_Romaneio.param_by_name("SEQUENCIAL_ROMANEIO")
        .set_value(F_ExpedicaoNovo != nullptr
                       ? valor(F_ExpedicaoNovo->Q_Romaneio, "SEQUENCIAL_ROMANEIO")
                       : core::Value());
    Q_Totalizacao_Romaneio.open();
}

void TF_ExpedicaoNovoDetalhe::AvancaPedidoExpedido(double sequencial_pedido) {
    // Blanks alone count as an empty edit.
    if (!core::trim(Edit_Carcaca->text()).empty()) return;
    Q_Pedidos.close();
    Q_Pedidos.open();
    // Reopening loses the position, so the order is looked up again by its key. If it is no longer
    // among the orders, the method ends without a move or a sound.
    if (!Q_Pedidos.locate("SEQUENCIAL_PEDIDO", core::Value(sequencial_pedido))) return;
    // EXPEDIDO comes from the rows just reopened, so it shows the state after the completion. An
    // order not yet shipped stays current, in silence.
    if (numero(Q_Pedidos, "EXPEDIDO") == 1) {
        Q_Pedidos.next();
        SomPedido();
    }
}

void TF_ExpedicaoNovoDetalhe::b_detalheClick(ui::Component&) {
    if (!b_detalhe->enabled()) return;
    bool serial = F_ExpedicaoNovo != nullptr &&
                  texto(F_ExpedicaoNovo->Q_ParametroBalanca, "TIPO_LEITOR") == "S";
    // A serial reader (TIPO_LEITOR "S") is held back while the details are open, so its reads do
    // not arrive behind the dialog.
    if (serial) SuspendeLeitorSerial();
    PassoModal([&] {
        MostraDetalhesItens(numero(Q_Itens, "SEQUENCIAL_ITEM_PEDIDO"));
        return 0;
    });
    // The connection is asked again because the port may have closed while the dialog was open.
    if (serial && ComPortLeitor.connected()) LiberaLeitorSerial();
}

void TF_ExpedicaoNovoDetalhe::SpeedButton1Click(ui::Component&) {
    PassoModal([&] {
        MostraExpedidos(F_ExpedicaoNovo != nullptr
                            ? numero(F_ExpedicaoNovo->Q_Romaneio, "SEQUENCIAL_ROMANEIO")
                            : 0);
        return 0;
    });
}

void TF_ExpedicaoNovoDetalhe::B_ParalisacaoClick(ui::Component&) {
    PassoModal([&] {
        MostraParalisacao(numero(Q_Pedidos, "SEQUENCIAL_PEDIDO"));
        return 0;
    });
}

// Plays the order's sound file, or a beep when the player is disabled. A sound failure is
// swallowed so that it cannot interrupt the move to the next order.
void TF_ExpedicaoNovoDetalhe::SomPedido() {
    try {
        io::Sound som = SomModulo();
        if (PlayerPedido.Enabled)
            som.play(PlayerPedido.FileName);
        else
            som.beep();
    } catch (const std::exception&) {
    }
}

bool TF_ExpedicaoNovoDetalhe::PermiteExpedicaoManual() {
    db::Query q(Sessao(), frame::kDataBase);
    q.sql().add("SELECT /*PRG #7843*/ PERMITE_EXPEDICAO_MANUAL");
    q.sql().add("  FROM KORVA_RH.FUNCIONARIO");
    q.sql().add(" WHERE USERNAME = :USUARIO");
    q.param_by_name("USUARIO").set_as_string(frame::UsuarioBanco(Sessao()));
    q.open();
    // A database user without an employee row gets no right; otherwise only the value 1 grants it.
    return !q.eof() && q.field(0).as_float() == 1;
}

// Filled by the carcass and product entry.
void TF_ExpedicaoNovoDetalhe::ExibeProdutoItem() {}
void TF_ExpedicaoNovoDetalhe::ExibeProdutoComposicao() {}

// Filled by the small station dialogs.
void TF_ExpedicaoNovoDetalhe::MostraDetalhesItens(double) {}
void TF_ExpedicaoNovoDetalhe::MostraExpedidos(double) {}
// Filled by the shipping report and stoppages.
void TF_ExpedicaoNovoDetalhe::MostraParalisacao(double) {}

}  // namespace korva::shipping
