/*
 * Closes the current order item by hand when the station's button is clicked. The click takes the
 * weights and keys from the open lists, asks for a password, then checks the order's state, the
 * boarding mode and the export tolerance, in that order; the first check that fails shows its
 * message and leaves with nothing written. The closing block and the log go through one
 * ExecutaUnidade call. Afterwards the lists are reopened and put back on the same keys, unless a
 * read of several labels or of a pallet is pending.
 */
#include "shipping/station/orders/encerramento_item.h"

#include <cmath>

#include "frame/data_base.h"
#include "frame/forms/verifica_senha.h"
#include "frame/lookups.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/ui/application.h"
#include "platform/ui/builder.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/test_driver.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/reading/grava_item_lote_sql.h"

namespace korva::shipping {

namespace {

// An item without a boarding mode counts as 'L', the one mode the click accepts. The join ties the
// item to the order, so an item that belongs to another order returns no row.
constexpr const char* kVerificaItem =
    R"(SELECT /*PRG #7843*/ NVL(IP.MODO_EMBARQUE, 'L') MODO_EMBARQUE,
       P.SITUACAO
  FROM KORVA_VEN.ITEM_PEDIDO IP
  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO
 WHERE IP.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO
   AND P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)";

// The package receives the triangular flag before it is asked to update the item. The item key
// appears twice in the block but is bound once, by name.
constexpr const char* kEncerraItem = R"(BEGIN /*PRG #7843*/
  UPDATE KORVA_VEN.ITEM_PEDIDO SET EXPEDIDO = 1
   WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;
  KORVA_VEN.PKG_ITEM_PEDIDO_LOTE.SET_RECEPCAO_TRIANGULAR(:recepcao_triangular);
  KORVA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO(:SEQUENCIAL_ITEM_PEDIDO);
END;)";

constexpr const char* kAdvertencia = ".:: Advertência ::.";

// Keeps differences below a thousandth from deciding a comparison: 100.0004 becomes 100.000, while
// 100.0006 becomes 100.001.
double tres_casas(double v) {
    return std::round(v * 1000.0) / 1000.0;
}

// The tolerance of the order's export container: none without a container or with the
// tolerance switched off; otherwise the bounds around the ordered weight.
struct Tolerancia {
    // While this is false the bounds stay at 0 and are not compared with anything.
    bool aplica = false;
    double inferior = 0;
    double superior = 0;
};

}  // namespace

// The handler keeps `this`, so the object must stay alive and in place while the button can fire,
// and the button must exist before the object is built.
EncerramentoItem::EncerramentoItem(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {
    e_.B_Encerra->on_click = [this](ui::Component& s) { B_EncerraClick(s); };
}

void EncerramentoItem::B_EncerraClick(ui::Component&) {
    if (e_.ModoRetido() || e_.BancoEstacao().in_transaction()) {
        // The closing is a unit of its own: never inside a read that is still open.
        e_.PassoModal([&] {
            return ui::message_box(
                e_.app(), "Não é possível encerrar o item durante uma leitura em andamento!",
                kAdvertencia, ui::mbx::icon_warning);
        });
        return;
    }
    // Copied before the password dialog opens, so the later checks and bound keys belong to the
    // item that was current at the click.
    double peso_pedido = e_.Q_Itens.field_by_name("QUANTIDADE_PESO_PEDIDO").as_float();
    double peso_expedido = e_.Q_Itens.field_by_name("PESO_TOTAL").as_float();
    double item = e_.Q_Itens.field_by_name("SEQUENCIAL_ITEM_PEDIDO").as_float();
    double pedido = e_.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").as_float();

    // The dialog must live until the end of the click: the right and the user name are read from
    // it after it has closed.
    ui::Owned<frame::TF_Verifica_Senha> senha(ui::make<frame::TF_Verifica_Senha>(&e_, e_.Sessao()));
    frame::F_Verifica_Senha = senha.get();
    // Runs on every way out, exceptions included. It is declared after the dialog and so destroyed
    // before it: the flag is reset on a live object and the global pointer never outlasts the
    // form.
    struct Libera {
        ui::Owned<frame::TF_Verifica_Senha>& dialogo;
        ~Libera() {
            dialogo->encerra_item = false;
            frame::F_Verifica_Senha = nullptr;
        }
    } libera{senha};
    senha->encerra_item = true;
    e_.PassoModal([&] { return senha->show_modal(); });

    // Leaving the dialog without connecting ends the click silently; only a user who connected but
    // lacks the right gets the message.
    if (!senha->Conectou) return;
    if (!senha->Usuario_Liberado()) {
        e_.PassoModal([&] {
            return ui::message_box(e_.app(),
                                   "Usuário não tem permissão para executar essa operação!",
                                   kAdvertencia, ui::mbx::icon_warning);
        });
        e_.DesligaPesagemArquivo();
        return;
    }

    try {
        db::Query verifica(e_.Sessao(), frame::kDataBase);
        verifica.name = "Q_VerificaItem";
        verifica.sql().set_text(kVerificaItem);
        verifica.param_by_name("SEQUENCIAL_ITEM_PEDIDO").set_value(item);
        verifica.param_by_name("SEQUENCIAL_PEDIDO").set_value(pedido);
        verifica.open();

        // The tolerance applies only if the container query returns a row and its first field is
        // 0. With no row, or another value there, the default stands and the weight is not
        // checked.
        Tolerancia tolerancia;
        {
            db::Query container(e_.Sessao(), frame::kDataBase);
            container.sql().add(" SELECT /*PRG #7843*/ CP.DESATIVAR_TOLERANCIA_EXPEDICAO ");
            container.sql().add("   FROM KORVA_VEN.CONTAINER C");
            container.sql().add(
                "   JOIN KORVA_VEN.CONTAINER_PRODUTO CP ON CP.ID_CONTAINER = C.ID_CONTAINER");
            container.sql().add("  WHERE C.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
            container.param_by_name("SEQUENCIAL_PEDIDO").set_value(pedido);
            container.open();
            if (!container.eof() && container.field(0).as_float() == 0) {
                // The export parameters are opened on first need and left open, so later closings
                // reuse them.
                if (!e_.Q_ParametroExportacao.active()) {
                    e_.Q_ParametroExportacao.reopen(
                        {{"CODIGO_EMPRESA", CampoEmpresaLista("CODIGO_EMPRESA")}});
                }
                // With "P" the margin is a weight taken as it is, otherwise a percentage of the
                // ordered weight: 20000 ordered at 5 percent gives 1000, so the bounds are 19000
                // and 21000.
                double margem =
                    e_.Q_ParametroExportacao.field_by_name("TIPO_TOLERANCIA_EXPEDICAO")
                                .as_string() == "P"
                        ? e_.Q_ParametroExportacao.field_by_name("PESO_TOLERANCIA_EXPEDICAO")
                              .as_float()
                        : peso_pedido *
                              e_.Q_ParametroExportacao.field_by_name("PERCENT_TOLERANCIA_EXPEDICAO")
                                  .as_float() /
                              100;
                tolerancia = {true, peso_pedido - margem, peso_pedido + margem};
            }
        }

        // Tested first, so an invoiced order gets this message even when its mode or weight would
        // be refused too.
        if (verifica.field_by_name("SITUACAO").as_string() == "F") {
            e_.PassoModal([&] {
                return ui::message_box(
                    e_.app(), "O pedido selecionado já se encontra faturado, por favor verifique!",
                    kAdvertencia, ui::mbx::icon_warning);
            });
            return;
        }
        if (verifica.field_by_name("MODO_EMBARQUE").as_string() != "L") {
            e_.PassoModal([&] {
                return ui::message_box(e_.app(),
                                       "A Forma de Expedição do item selecionado está setado como "
                                       "\"Sem Leitor\", por favor verifique!",
                                       kAdvertencia, ui::mbx::icon_warning);
            });
            return;
        }
        // Both bounds belong to the accepted range: with a limit of 21000, a shipped weight of
        // 21000.000 passes and 21000.001 is refused.
        if (tolerancia.aplica && (tres_casas(peso_expedido) > tres_casas(tolerancia.superior) ||
                                  tres_casas(peso_expedido) < tres_casas(tolerancia.inferior))) {
            e_.PassoModal([&] {
                return ui::message_box(
                    e_.app(),
                    "A quantidade Expedida está fora da margem de tolerância aceitável(" +
                        db::format_float("###,###,##0.000", tolerancia.inferior) + " a " +
                        db::format_float("###,###,##0.000", tolerancia.superior) +
                        "), por favor verifique!",
                    kAdvertencia, ui::mbx::icon_warning);
            });
            return;
        }

        // The closing and its two log rows: all of them or none.
        const std::string descricao =
            "(ENCERRAMENTO) - PRODUTO : " + e_.Q_Itens.field_by_name("CODIGO_PRODUTO").as_string() +
            " - PEDIDO : " + e_.Q_Pedidos.field_by_name("NUMERO_PEDIDO").as_string();
        e_.ExecutaUnidade([&] {
            db::Query triangular(e_.Sessao(), frame::kDataBase);
            triangular.name = "Q_IdentificaExpedicaoTriangular";
            triangular.sql().set_text(sql_item_lote::kIdentificaExpedicaoTriangular);
            triangular.param_by_name("SEQUENCIAL_ITEM_PEDIDO").set_value(item);
            triangular.open();
            db::Query encerra(e_.Sessao(), frame::kDataBase);
            encerra.name = "Q_Encerra_Item";
            encerra.sql().set_text(kEncerraItem);
            encerra.param_by_name("SEQUENCIAL_ITEM_PEDIDO").set_value(item);
            // Only the presence of a row counts; its contents are not read.
            encerra.param_by_name("recepcao_triangular").set_value(triangular.eof() ? 0.0 : 1.0);
            encerra.execute();
            // Two rows with the same text: one under the name typed in the password dialog, one
            // under the database user of the session.
            e_.Servicos.GravaLogItemPedido(descricao, senha->Usuario->text(), false, item);
            e_.Servicos.GravaLogItemPedido(descricao, frame::UsuarioBanco(e_.Sessao()), false,
                                           item);
        });

        // A pending read of several labels or of a pallet keeps its lists as they are. Otherwise
        // reopening loses the current row, and the keys copied at the start bring it back, orders
        // before items.
        if (!e_.estado.pendente.LendoMultiplasEtiquetas && !e_.estado.pendente.vLendoPalletTendal) {
            if (e_.estado.configuracao.v_forma_faturamento == "P") {
                e_.Q_Pedidos.close();
                e_.Q_Pedidos.open();
                e_.Q_Pedidos.locate("SEQUENCIAL_PEDIDO", core::Value(pedido));
            }
            e_.Q_Itens.close();
            e_.Q_Itens.open();
            e_.Q_Itens.locate("SEQUENCIAL_ITEM_PEDIDO", core::Value(item));
            e_.Pedidos.AtualizaTotalizacaoRomaneio();
        }
    } catch (const ui::UnexpectedInteraction&) {
        // Goes on to the caller instead of being turned into a message box like the errors below.
        throw;
    } catch (const std::exception& e) {
        // Errors of the checks, of the closing and of the reopening end here as a message; those
        // raised before the try, in the password dialog for instance, reach the caller.
        e_.PassoModal([&] { return ui::message_box(e_.app(), e.what(), "", ui::mbx::icon_error); });
    }
}

}  // namespace korva::shipping
