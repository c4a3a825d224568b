/*
 * Drives the station's order and item lists: it reacts when they open or move, paints their rows
 * and opens the queries that depend on them. Moving to an order opens its items and the load
 * totals together and then decides which controls may be used; moving to an item reloads its
 * composition and hands the product to the entry. A pending read of several labels or of a pallet
 * holds back the items' reopening but not the totals'. Because the orders' after-scroll does so
 * much, the advance to the next order silences it while reopening and lets it run once at the end.
 */
#include "shipping/station/orders/pedidos_itens.h"

#include "frame/data_base.h"
#include "frame/lookups.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_som.h"
#include "shipping/station/perguntas_antecipadas.h"

namespace korva::shipping {

namespace {

// A column the query does not return is skipped, so the after-open handlers may name columns that
// are absent.
void formato(db::Query& q, const char* campo, const char* mascara) {
    if (db::Field* f = q.find_field(campo)) f->display_format = mascara;
}

// A "B" in either field is enough. Both grids test this before their other row colours.
bool pedido_bloqueado(db::Query& pedidos) {
    return pedidos.field_by_name_as<std::string>("SITUACAO_SEFAZ_EXPEDICAO", "") == "B" ||
           pedidos.field_by_name_as<std::string>("SITUACAO_SEFAZ_REMESSA", "") == "B";
}

// Ends in mid-sentence on purpose: the order number and the closing words are appended where it is
// shown.
constexpr const char* kCategoriaSemEmpresa =
    "A categoria do pedido está marcada para gerar as consistências de entrada e não existe "
    "empresa \r\ncadastrada para o cliente do pedido. \r\nO pedido ";

}  // namespace

// Shared by the question asked ahead and the one that rides with the items, so both send the same
// text.
const char* const kExpedicaoManual =
    "SELECT /*PRG #7843*/ PERMITE_EXPEDICAO_MANUAL\n"
    "  FROM KORVA_RH.FUNCIONARIO\n"
    " WHERE USERNAME = :USUARIO";

// The handlers keep `this`, so the object must stay alive and in place for as long as the
// station's queries, grids and buttons can fire them.
PedidosItens::PedidosItens(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {
    e_.Q_Pedidos.after_scroll = [this](db::Query& q) { Q_PedidosAfterScroll(q); };
    e_.Q_Itens.after_scroll = [this](db::Query& q) { Q_ItensAfterScroll(q); };
    e_.Q_Itens.after_open = [this](db::Query& q) { Q_ItensAfterOpen(q); };
    e_.Q_Composicao.after_open = [this](db::Query& q) { Q_ComposicaoAfterOpen(q); };
    e_.DBGrid1->on_draw_column_cell = [this](ui::DBGrid& g, ui::Canvas& c, const ui::Rect& r,
                                             int col, ui::Column& column, ui::DrawState s) {
        DBGrid1DrawColumnCell(g, c, r, col, column, s);
    };
    e_.DBGrid3->on_draw_column_cell = [this](ui::DBGrid& g, ui::Canvas& c, const ui::Rect& r,
                                             int col, ui::Column& column, ui::DrawState s) {
        DBGrid3DrawColumnCell(g, c, r, col, column, s);
    };
    e_.b_detalhe->on_click = [this](ui::Component& s) { b_detalheClick(s); };
    e_.DBGrid1->on_dbl_click = [this](ui::Component&) {
        if (e_.b_detalhe->enabled()) b_detalheClick(*e_.b_detalhe);
    };
    e_.SpeedButton1->on_click = [this](ui::Component& s) { SpeedButton1Click(s); };
    e_.B_Paralisacao->on_click = [this](ui::Component& s) { B_ParalisacaoClick(s); };
}

// The product entry takes the items grid and its dataset alike as the sender that keeps the
// focus where it is: the items' moves pass the grid.

void PedidosItens::Q_PedidosAfterScroll(db::Query&) {
    e_.estado.RemessaArmazenagem =
        static_cast<int32_t>(e_.Q_Pedidos.field_as<double>("REMESSA_ARMAZENAGEM", 0));
    // Uses the value stored just above, so that assignment has to come first.
    e_.pnlArquivoArmazem->set_visible(
        NumeroCampo(CampoParametrosLista("UTILIZA_REMESSA_ARMAZENAGEM")) == 1 &&
        e_.estado.RemessaArmazenagem == 0);

    // The manual-shipping right is asked for an open order: it rides with the items.
    bool aberto = e_.Q_Pedidos.field_as<std::string>("SITUACAO", "") == "A";
    // Stays empty unless the order is open. The list below holds only a pointer to it, so it must
    // live until the joint opening is done and its answer has been read.
    std::optional<db::ValueQuery<double>> manual;
    if (aberto) PerguntaExpedicaoManual(manual);
    const std::vector<db::Openable> junto =
        manual ? std::vector<db::Openable>{&*manual} : std::vector<db::Openable>{};
    // A reversal skips the company check and leaves the two boarding options as they are.
    if (e_.estado.Estorno) {
        AbreItensPedido(junto);
    } else {
        // The company is looked up only if the category asks for the consistency; the order is
        // refused when the category does and the company is not found in the group.
        if (e_.Regras.GeraConsistenciaEntrada(
                e_.Q_Pedidos.field_as<double>("SEQUENCIAL_CATEGORIA_PEDIDO", 0)) &&
            !e_.Regras.EmpresaDoGrupo(e_.Q_Pedidos.field_as<std::string>("CGC", ""))) {
            e_.PassoModal([&] {
                return ui::message_dlg(e_.app(),
                                       kCategoriaSemEmpresa +
                                           e_.Q_Pedidos.field_as<std::string>("NUMERO_PEDIDO", "") +
                                           " não será expedido.",
                                       ui::DialogType::Error, ui::mb_ok);
            });
            // Leaving before AbreItensPedido means that neither the items nor the totals are
            // opened. The boarding options stay off until a later order passes the check.
            e_.Q_Itens.close();
            e_.rbEmbarqueLeitor->set_enabled(false);
            e_.rbEmbarqueBalanca->set_enabled(false);
            return;
        }
        AbreItensPedido(junto);
        e_.rbEmbarqueLeitor->set_enabled(true);
        e_.rbEmbarqueBalanca->set_enabled(true);
    }

    // Both conditions are set by Q_ItensAfterScroll for the current item, so this has to follow
    // the opening of the items.
    if (e_.GB_Composicao->visible() || e_.estado.vComposicaoCapote) {
        e_.Entrada.ExibeProdutoComposicao();
    } else {
        e_.Label18->set_caption(e_.Q_Itens.field_as<std::string>("DESCRICAO_PRODUTO", ""));
        e_.NumEdit3->SetValue(e_.Q_Itens.field_as<double>("CODIGO_PRODUTO", 0));
        e_.Entrada.NumEdit3Exit(e_.DBGrid1);
    }

    e_.AdrockGroupBox1->set_enabled(aberto);
    e_.cbLeituraDePallets->set_enabled(aberto);
    if (!aberto) {
        e_.B_Confirma->set_enabled(false);
        e_.EditCodBarra->set_enabled(false);
        e_.B_Encerra->set_enabled(false);
        e_.B_Manual->set_enabled(false);
    } else {
        // With the scale chosen the confirm button stays off, even for an open order.
        e_.B_Confirma->set_enabled(!e_.rbEmbarqueBalanca->checked());
        // Every user's keyboard reader reads into it; typing by hand without the right is
        // held back by the reader's timer, not here.
        e_.EditCodBarra->set_enabled(true);
        e_.B_Encerra->set_enabled(e_.estado.configuracao.V_ENCERRAR_ITEM_EXPEDICAO != 0);
        // The order is open here, so the question exists. If the joint opening brought no answer,
        // the right is asked again with a query of its own.
        e_.B_Manual->set_enabled(manual->answered() ? manual->value() == 1.0
                                                    : PermiteExpedicaoManual());
    }

    // Offered when at least one item is shipped but the order is not yet marked: 3 shipped items
    // with EXPEDIDO 0 enable the button, the same 3 with EXPEDIDO 1 do not.
    if (!e_.estado.Estorno && e_.panel_liberarfaturamento->visible())
        e_.b_liberar_faturamento->set_enabled(e_.Q_Pedidos.field_as<double>("ITENS_EXPEDIDO", 0) !=
                                                  0 &&
                                              e_.Q_Pedidos.field_as<double>("EXPEDIDO", 0) == 0);
}

void PedidosItens::Q_ItensAfterScroll(db::Query&) {
    bool composicao_ou_capote = false;
    // Runs on the normal path and on the failing one, so the grid and the product shown follow the
    // new item even when loading the composition raises; the error then goes on to the caller.
    auto mostra = [&] {
        e_.DBGrid1->invalidate();
        e_.estado.vComposicaoCapote = e_.Q_Itens.field_as<double>("CAPOTE", 0) > 0;
        composicao_ou_capote = e_.GB_Composicao->visible() || e_.estado.vComposicaoCapote;
        if (composicao_ou_capote) {
            // A pending read skips the opening further down, so a composition that has to be shown
            // is opened here at the latest.
            if (!e_.Q_Composicao.active()) e_.Q_Composicao.open();
            e_.Label18->set_caption(e_.Q_Composicao.field_as<std::string>("DESCRICAO_PRODUTO", ""));
            e_.NumEdit3->SetValue(e_.Q_Composicao.field_as<double>("CODIGO_PRODUTO", 0));
        } else {
            e_.Label18->set_caption(e_.Q_Itens.field_as<std::string>("DESCRICAO_PRODUTO", ""));
            e_.NumEdit3->SetValue(e_.Q_Itens.field_as<double>("CODIGO_PRODUTO", 0));
        }
        e_.Entrada.NumEdit3Exit(e_.DBGrid1);
    };
    try {
        e_.Entrada.ExibeProdutoItem();
        e_.b_detalhe->set_enabled(e_.Q_Itens.field_as<double>("TEM_ITEM_LOTE", 0) > 0);
        e_.GB_Composicao->set_visible(e_.Q_Itens.field_as<double>("COMPOSICAO", 0) > 0);
        e_.estado.vComposicaoCapote = e_.Q_Itens.field_as<double>("CAPOTE", 0) > 0;

        // Closed and given the new key even if it is not reopened at once, so that whoever opens
        // it later reads the current item's composition.
        e_.Q_Composicao.close();
        e_.Q_Composicao.param_by_name("SEQUENCIAL_ITEM_PEDIDO")
            .set_value(e_.Q_Itens.field_as<core::Value>("SEQUENCIAL_ITEM_PEDIDO", {}));
        e_.Q_Composicao.param_by_name("CODIGO_EMPRESA")
            .set_value(CampoEmpresaLista("CODIGO_EMPRESA"));
        if ((e_.GB_Composicao->visible() || e_.estado.vComposicaoCapote) &&
            !e_.estado.pendente.LendoMultiplasEtiquetas && !e_.estado.pendente.vLendoPalletTendal) {
            e_.Q_Composicao.open();
            if (!e_.estado.CodigoComposicao.empty()) {
                if (e_.rbEmbarqueBalanca->checked() && e_.DBGrid3->visible() &&
                    e_.DBGrid3->enabled() && e_.DBGrid3->can_focus()) {
                    // Failing to take the focus must not stop the composition from being
                    // positioned below.
                    try {
                        e_.DBGrid3->set_focus();
                    } catch (const std::exception&) {
                    }
                }
                // Returns to the component whose code is stored in the state; if that one is
                // already shipped, the cursor goes to the first row instead.
                if (e_.Q_Composicao.locate("CODIGO_PRODUTO",
                                           core::Value(e_.estado.CodigoComposicao)) &&
                    e_.Q_Composicao.field_as<double>("EXPEDIDO", 0) == 1)
                    e_.Q_Composicao.first();
            }
        }
    } catch (...) {
        mostra();
        throw;
    }
    mostra();
}

// Gives an empty text without rows or for a null field. Otherwise the current item's unit picks
// the decimals: 12.5 shows three of them for "Peso" and two for another unit.
std::string PedidosItens::FormataQuantidadeItem(const db::Field& campo) {
    if (e_.Q_Itens.is_empty() || campo.is_null()) return {};
    const char* mascara =
        e_.Q_Itens.field_as<std::string>("TIPO_UNIDADE", "") == "Peso" ? ",0.000" : ",0.00";
    return db::format_float(mascara, campo.as_float());
}

void PedidosItens::Q_ItensAfterOpen(db::Query& q) {
    // These four depend on each row's unit, so their text is worked out when it is asked for; the
    // columns further down have one fixed mask.
    for (const char* campo : {"QUANTIDADE_PEDIDO", "QUANTIDADE_ORIGINAL", "PESADO", "RESTANTE"})
        if (db::Field* f = q.find_field(campo))
            f->on_get_text = [this](const db::Field& c) { return FormataQuantidadeItem(c); };
    for (const char* campo :
         {"PESO_TOTAL", "QUANTIDADE_GERAL_PESO", "TOTAL_PESADO_PESO", "PESO_TOTAL_GERAL"})
        formato(q, campo, ",0.000");
    formato(q, "QUANTIDADE_GERAL_UNIDADE", ",0");
    formato(q, "TOTAL_PESADO_UND", ",0");
}

void PedidosItens::Q_ComposicaoAfterOpen(db::Query& q) {
    formato(q, "QUANTIDADE_PEDIDO", ",0");
    formato(q, "QUANTIDADE_EXPEDIDO", ",0");
    formato(q, "QUANTIDADE_RESTANTE", ",0");
    formato(q, "TOTAL_PESO", ",0.000");
}

void PedidosItens::DBGrid1DrawColumnCell(ui::DBGrid& sender, ui::Canvas& canvas,
                                         const ui::Rect& rect, int data_col, ui::Column& column,
                                         ui::DrawState state) {
    // Only the selected cell of the focused grid takes white and skips the state colours; once the
    // grid loses the focus, the selected row shows its state again.
    if ((state & ui::gd_selected) && sender.focused()) {
        canvas.font.color = ui::colors::white;
    } else {
        // The first match wins, so the order of the tests matters: a shipped item with LIBERADO
        // set is maroon, not green, and TEM_ITEM_LOTE turns blue only an item that is not shipped.
        // The values come from the current record of Q_Itens, which must be the row being painted.
        bool expedido = e_.Q_Itens.field_as<double>("EXPEDIDO", 0) == 1;
        if (pedido_bloqueado(e_.Q_Pedidos))
            canvas.font.color = ui::colors::red;
        else if (expedido && e_.Q_Itens.field_as<double>("LIBERADO", 0) != 0)
            canvas.font.color = ui::colors::maroon;
        else if (expedido)
            canvas.font.color = ui::colors::green;
        else if (e_.Q_Itens.field_as<double>("TEM_ITEM_LOTE", 0) != 0)
            canvas.font.color = ui::colors::blue;
        else
            canvas.font.color = ui::colors::black;
        // Independent of the font colour, so an item with a composition keeps its state colour on
        // the different background.
        if (e_.Q_Itens.field_as<double>("COMPOSICAO", 0) > 0)
            canvas.brush_color = ui::colors::info_bk;
    }
    // Drawn last, because the default drawing uses the colours just set on the canvas.
    sender.default_draw_column_cell(rect, data_col, column, state);
}

void PedidosItens::DBGrid3DrawColumnCell(ui::DBGrid& sender, ui::Canvas& canvas,
                                         const ui::Rect& rect, int data_col, ui::Column& column,
                                         ui::DrawState state) {
    if ((state & ui::gd_selected) && sender.focused()) {
        canvas.font.color = ui::colors::white;
    } else {
        double expedido = e_.Q_Composicao.field_as<double>("QUANTIDADE_EXPEDIDO", 0);
        double pedido = e_.Q_Composicao.field_as<double>("QUANTIDADE_PEDIDO", 0);
        // For 10 ordered, 4 shipped gives blue, 10 or more gives green and 0 gives black, unless
        // the order is blocked.
        if (pedido_bloqueado(e_.Q_Pedidos))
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

// Fills a separate set, starting from the query's own parameters, so the same values serve both
// the real opening and the question asked ahead of it.
void PedidosItens::ParametrosItens(db::Params& ps) {
    ps.assign(e_.Q_Itens.params());
    ps.param_by_name("SEQUENCIAL_PEDIDO")
        .set_value(e_.Q_Pedidos.field_as<core::Value>("SEQUENCIAL_PEDIDO", {}));
    // A setting of the installation: read once per connection.
    const core::Value& filtra = e_.BancoEstacao().per_connection(
        "FILTRA_TIPO_EMBARQUE_EXPEDICAO",
        [&] { return frame::LerConfiguracao(e_.Sessao(), "FILTRA_TIPO_EMBARQUE_EXPEDICAO"); });
    // Only a setting of 1 touches LOCAL; otherwise it keeps the value copied from the query. With
    // the filter on, the scale gives 2, and without the scale a stock control version of 2 gives
    // null and another version 1.
    if (!filtra.is_null() && filtra.as_float() == 1) {
        db::Param& local = ps.param_by_name("LOCAL");
        if (e_.rbEmbarqueBalanca->checked())
            local.set_value(2.0);
        else if (VersaoControleEstoque() == 2)
            local.set_value(core::Value());
        else
            local.set_value(1.0);
    }
    ps.param_by_name("CODIGO_EMPRESA").set_value(CampoEmpresaLista("CODIGO_EMPRESA"));
}

void PedidosItens::AbreItensPedido(const std::vector<db::Openable>& junto) {
    std::vector<db::Openable> membros;
    // During such a read Q_Itens stays open on the rows it has; the totals and the caller's
    // queries are still opened.
    if (!e_.estado.pendente.LendoMultiplasEtiquetas && !e_.estado.pendente.vLendoPalletTendal) {
        ++aberturas_itens_;
        e_.Q_Itens.close();
        db::Params ps;
        ParametrosItens(ps);
        e_.Q_Itens.params().assign(ps);
        membros.push_back(&e_.Q_Itens);
    }
    // The totals do not hang on the items: one request for both, in today's order.
    PreparaTotalizacaoRomaneio();
    membros.push_back(&e_.Q_Totalizacao_Romaneio);
    membros.insert(membros.end(), junto.begin(), junto.end());
    db::open_together(membros);
}

void PedidosItens::ParametrosTotalizacao(db::Params& ps) {
    ps.assign(e_.Q_Totalizacao_Romaneio.params());
    ps.param_by_name("IMPRIME_PESO_BRUTO_ROMANEIO")
        .set_value(core::Value(ImprimePesoBrutoRomaneio() ? 1.0 : 0.0));
    ps.param_by_name("SEQUENCIAL_ROMANEIO").set_value(CampoRomaneio("SEQUENCIAL_ROMANEIO"));
}

// Leaves the query closed with its parameters set. The caller must open it, either together with
// the items or alone as AtualizaTotalizacaoRomaneio does.
void PedidosItens::PreparaTotalizacaoRomaneio() {
    ++aberturas_totais_;
    db::Query& q = e_.Q_Totalizacao_Romaneio;
    q.close();
    db::Params ps;
    ParametrosTotalizacao(ps);
    q.params().assign(ps);
}

// Asks ahead what Q_PedidosAfterScroll will need for the order now current. It uses the same
// parameter builders and the same conditions as the real openings, so a change in one place has to
// be made in the other.
void PedidosItens::PerguntaItensAntes() {
    db::Database& banco = e_.BancoEstacao();
    if (!e_.estado.pendente.LendoMultiplasEtiquetas && !e_.estado.pendente.vLendoPalletTendal) {
        db::Params itens;
        ParametrosItens(itens);
        PerguntaAntes(banco, sql_estacao::kItens, itens);
    }
    db::Params totais;
    ParametrosTotalizacao(totais);
    PerguntaAntes(banco, sql_estacao::kTotalizacaoRomaneio, totais);
    if (e_.Q_Pedidos.field_as<std::string>("SITUACAO", "") == "A")
        PerguntaAntesCom(banco, kExpedicaoManual, frame::UsuarioBanco(e_.Sessao()));
}

void PedidosItens::AtualizaTotalizacaoRomaneio() {
    PreparaTotalizacaoRomaneio();
    e_.Q_Totalizacao_Romaneio.open();
}

// Text in Edit_Carcaca other than blanks holds the reopening back; AvancaPedidoExpedido then
// neither moves nor sounds.
bool PedidosItens::ReabrePedidos() const {
    return core::trim(e_.Edit_Carcaca->text()).empty();
}

void PedidosItens::AvancaPedidoExpedido(double sequencial_pedido) {
    if (!ReabrePedidos()) return;
    db::Query& pedidos = e_.Q_Pedidos;
    // Reopened and put back on the order with one after-scroll, for the order it ends on.
    bool achou = false;
    // Has to come before the close, since it takes the order's key and state from the current row.
    PerguntaItensAntes();
    {
        // Opening and locating would otherwise each load items for a row that may not be the final
        // one. The block ends before next(), so that move fires the event normally.
        db::AfterScrollOff sem_rolagem(pedidos);
        pedidos.close();
        pedidos.open();
        achou = pedidos.locate("SEQUENCIAL_PEDIDO", core::Value(sequencial_pedido));
    }
    if (achou && pedidos.field_as<double>("EXPEDIDO", 0) == 1) {
        const int antes = pedidos.rec_no();
        // From record 3 of 5 this goes to 4 and the move fires its own after-scroll; from 5 of 5
        // it stays at 5, and the event is called by hand below.
        pedidos.next();
        // On the last order next() stays: the after-scroll is still owed.
        if (pedidos.rec_no() == antes && pedidos.after_scroll) pedidos.after_scroll(pedidos);
        SomPedido();
        return;
    }
    // Reached when the order was not found or is not marked as shipped: the list stays where it
    // is, and the event silenced above is run once.
    if (pedidos.after_scroll) pedidos.after_scroll(pedidos);
}

void PedidosItens::b_detalheClick(ui::Component&) {
    // The button's state is tested here too, so a direct call obeys it as a click does.
    if (!e_.b_detalhe->enabled()) return;
    const bool serial = TipoLeitorEstacao() == "S";
    // The serial reader is suspended while the details are open, and released afterwards only if
    // its port is still connected.
    if (serial) e_.SuspendeLeitorSerial();
    e_.PassoModal([&] {
        e_.Dialogos.MostraDetalhesItens(e_.Q_Itens.field_as<double>("SEQUENCIAL_ITEM_PEDIDO", 0));
        return 0;
    });
    if (serial && e_.ComPortLeitor.connected()) e_.LiberaLeitorSerial();
}

void PedidosItens::SpeedButton1Click(ui::Component&) {
    e_.PassoModal([&] {
        e_.Dialogos.MostraExpedidos(NumeroCampo(CampoRomaneio("SEQUENCIAL_ROMANEIO")));
        return 0;
    });
}

void PedidosItens::B_ParalisacaoClick(ui::Component&) {
    e_.PassoModal([&] {
        e_.Dialogos.MostraParalisacao(e_.Q_Pedidos.field_as<double>("SEQUENCIAL_PEDIDO", 0));
        return 0;
    });
}

// A sound that fails must not disturb the move it announces, so errors end here, including those
// raised while the sound is being built.
void PedidosItens::SomPedido() {
    try {
        io::Sound som = SomModulo();
        if (e_.PlayerPedido.Enabled)
            som.play(e_.PlayerPedido.FileName);
        else
            som.beep();
    } catch (const std::exception&) {
    }
}

// The fallback for when the joint opening gave no answer. A user without an employee row, or with
// a value other than 1, does not have the right.
bool PedidosItens::PermiteExpedicaoManual() {
    db::Query q(e_.Sessao(), frame::kDataBase);
    q.sql().add("SELECT /*PRG #7843*/ PERMITE_EXPEDICAO_MANUAL");
    q.sql().add("  FROM KORVA_RH.FUNCIONARIO");
    q.sql().add(" WHERE USERNAME = :USUARIO");
    q.param_by_name("USUARIO").set_as_string(frame::UsuarioBanco(e_.Sessao()));
    q.open();
    return !q.eof() && q.field(0).as_float() == 1;
}

// Only prepares the question in the caller's variable; the caller passes it to AbreItensPedido and
// reads the answer after that.
void PedidosItens::PerguntaExpedicaoManual(std::optional<db::ValueQuery<double>>& pergunta) {
    pergunta.emplace(e_.Sessao(), frame::kDataBase, kExpedicaoManual,
                     frame::UsuarioBanco(e_.Sessao()));
}

}  // namespace korva::shipping
