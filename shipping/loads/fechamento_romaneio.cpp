// The list's closing of a load, its header rules, the undoing of a closing, the announcements
// and the finishing or reopening of a dispatch.
#include <cmath>
#include <memory>

#include "frame/forms/login_aprovacao.h"
#include "frame/library.h"
#include "frame/search/pesquisa_global2.h"
#include "frame/u_korva.h"
#include "integration/expedicao.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/one_line.h"
#include "platform/ui/application.h"
#include "platform/ui/builder.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/speed_button.h"
#include "shipping/loads/fechamento_sql.h"
#include "shipping/loads/recusa.h"
#include "shipping/loads/romaneio_detalhe.h"
#include "shipping/loads/romaneio_detalhe_sql.h"
#include "shipping/loads/u_expedicao_novo.h"

namespace korva::shipping {

// Set by b_fechamentoClick while the header dialog is open and null again afterwards.
// Q_RomaneioBeforePost reads it to reach the dialog's controls, so a null here means a post made
// without that dialog, and the rules that depend on its fields are skipped.
TF_ExpedicaoNovoRomaneioDetalhe* F_ExpedicaoNovoRomaneioDetalhe = nullptr;

namespace {

namespace sqlf = sql_fechamento;

// The load number as the announcement and the outside ERP take it.
std::string numero_romaneio(const core::Value& v) {
    // Goes through a 64-bit integer so that the text carries no decimals: load 1234 gives "1234".
    return std::to_string(db::value_as<int64_t>(v));
}

// Shows a login; the approver's trimmed user name when it connected.
std::optional<std::string> login_aprovacao(ui::Application& app, db::Session& session) {
    // Stays empty when the login is closed without connecting; both callers take that as a
    // refusal.
    std::optional<std::string> aprovador;
    auto login = ui::make_owned<frame::TF_Login_Aprovacao>(&app, session);
    frame::F_Login_Aprovacao = login.get();
    // Clears the global on every way out, also when the dialog throws.
    struct Limpa {
        ~Limpa() { frame::F_Login_Aprovacao = nullptr; }
    } limpa;
    ui::show_modal(std::move(login), [&](frame::TF_Login_Aprovacao& d, ui::ModalResult) {
        // The name is copied inside the callback because the dialog's ownership has moved into
        // show_modal and login no longer holds it.
        if (d.Conectou) aprovador = core::trim(d.Usuario->text());
    });
    return aprovador;
}

}  // namespace

db::Database& TF_ExpedicaoNovo::BancoLista() const {
    return session_.database(frame::kDataBase);
}

// A query without a row counts as 0, so the answer is then false and no freight order is demanded.
bool TF_ExpedicaoNovo::TransportadoraTerceira(const core::Value& transportadora) {
    return db::query_value<int64_t>(BancoLista(), sqlf::kTransportadoraTerceira, transportadora)
               .value_or(0) > 0;
}

void TF_ExpedicaoNovo::PostarWebhookExpedicao(const std::string& romaneio,
                                              const std::string& operacao) {
    // Without the configured resource nothing is sent and the method returns normally, so callers
    // go on as after a successful announcement.
    if (!frame::RecursoIntegracaoConfigurado(session_, "BrontaviWebhooks", "Expedicao")) return;
    try {
        auto anuncio = std::make_unique<integration::TExpedicao>(*frame::DataModule_Library);
        integration::Expedicao = anuncio.get();
        // Declared after anuncio and therefore destroyed before it: the global is null again by
        // the time the object it pointed at goes away.
        struct Limpa {
            ~Limpa() { integration::Expedicao = nullptr; }
        } limpa;
        anuncio->ConfiguracaoHttp = ConfiguracaoHttp;
        const std::string resposta = anuncio->Post_Expedicao(romaneio, operacao, "N");
        // Any answer other than exactly "OK" is an error. It is thrown into the handler just
        // below, so a refusal and a failed connection reach the caller alike, with the same prefix
        // before the detail.
        if (resposta != "OK") throw core::Error(resposta);
    } catch (const std::exception& e) {
        throw core::Error(std::string("Erro ao comunicar com o WebHooks \r") + e.what());
    }
}

// --- closing -------------------------------------------------------------------------------

void TF_ExpedicaoNovo::b_fechamentoClick(ui::Component&) {
    db::Query& r = Q_Romaneio;
    if (!r.active() || r.is_empty()) return;
    const core::Value carga = r["SEQUENCIAL_ROMANEIO"].value();
    // No item may be pending.
    auto pendente = db::query_value<std::string>(BancoLista(), sqlf::kItensPendentes, carga);
    if (pendente)
        recusa(app(),
               "Atenção! Operação não permitida!\rA Expedição do pedido " + *pendente +
                   " não foi encerrada!",
               ui::DialogType::Warning);
    // A supervisor approves.
    const auto aprovador = login_aprovacao(app(), session_);
    // Leaving here is silent and nothing has been written yet.
    if (!aprovador) return;
    // The load's header.
    {
        // The header edits the list's current row. Q_RomaneioBeforePost finds the dialog through
        // the global, so the pointer has to be set before AlteraRegistro and cleared before the
        // dialog is destroyed; the declaration order of cabecalho and limpa ensures the latter.
        auto cabecalho = ui::make_owned<TF_ExpedicaoNovoRomaneioDetalhe>(&app(), *this);
        F_ExpedicaoNovoRomaneioDetalhe = cabecalho.get();
        struct Limpa {
            ~Limpa() { F_ExpedicaoNovoRomaneioDetalhe = nullptr; }
        } limpa;
        cabecalho->usuario = *aprovador;
        cabecalho->AlteraRegistro(r);
    }
    // 4 and 5, saved or not: one unit, so that a failing order leaves every order and the log
    // as they were.
    ExecutaUnidade([&] {
        for (auto [pedido] : db::rows<double>(BancoLista(), sqlf::kPedidosRomaneio, carga))
            db::execute(BancoLista(), sqlf::kAtualizaSimilar, pedido);
        db::execute(BancoLista(), sqlf::kLogTermino, carga);
    });
    // A sealed load is announced.
    if (r["NUMERO_LACRE"].is_null()) return;
    if (frame::IntegracaoProtheusAtiva(session_)) {
        const std::string numero = numero_romaneio(carga);
        // The reclassification is sent only when the load itself was accepted. If both succeed,
        // the method ends with the seal in place. If either fails, the webhook is sent "D" and the
        // seal is cleared, so the load goes back to being unsealed.
        const bool integrou =
            frame::ExecutaIntegracaoProtheus(session_, app(),
                                             frame::TRecursoIntegracaoProtheus::riROMANEIOEXPEDICAO,
                                             numero, 0, "") &&
            frame::ExecutaIntegracaoProtheus(session_, app(),
                                             frame::TRecursoIntegracaoProtheus::riRECLASSIFICACAO,
                                             numero, 0, "EX");
        if (integrou) return;
        // The endpoint heard "I": it hears the removal while the seal still stands.
        try {
            PostarWebhookExpedicao(numero, "D");
        } catch (const std::exception& e) {
            // Shown and not passed on, so that the seal is cleared below even when the webhook
            // cannot be told.
            ui::message_dlg(app(), e.what(), ui::DialogType::Error, ui::mb_ok);
        }
        LimpaLacreLista();
        return;
    }
    // The row leaves the list; its cached deletion is dropped unapplied.
    r.delete_record();
    r.commit_updates();
}

void TF_ExpedicaoNovo::LimpaLacreLista() {
    db::Query& r = Q_Romaneio;
    // An internal change, not the header's: its rules do not apply.
    auto regras = std::exchange(r.before_post, nullptr);
    // The rules refuse an empty seal, so with them active this very change would be turned down.
    try {
        r.edit();
        r["NUMERO_LACRE"].clear();
        r.post();
        // The post only changes the cached row; apply_updates sends it to the database and
        // commit_updates then empties the cache. Committing first would drop the change unapplied.
        r.apply_updates();
        r.commit_updates();
    } catch (...) {
        // Put back on the failing path too, or later posts of this query would go through without
        // any of the header's rules.
        r.before_post = std::move(regras);
        throw;
    }
    r.before_post = std::move(regras);
}

// Runs through the rules in order before the row is posted, and the first one broken stops the
// post. Along the way it also fills ID_SETOR_ENTREGA from the sector's code. The dialog may be
// absent, so each use of cabecalho has to test it for null.
void TF_ExpedicaoNovo::Q_RomaneioBeforePost(db::Query& r) {
    ui::Application& a = app();
    db::Database& banco = BancoLista();
    const double modalidade = r["CODIGO_MODALIDADE_FRETE"].as_float();
    // Freight modes 2 and 9 waive the plate, its state and the carrier; every other mode demands
    // them. Null is tested on its own so that a load without a mode counts as demanding them: null
    // or 1 gives true, 9 gives false.
    const bool regra_frete =
        r["CODIGO_MODALIDADE_FRETE"].is_null() || (modalidade != 2 && modalidade != 9);
    // Blanks count as empty: a state of two spaces is refused like a missing one.
    auto vazio = [&](const char* campo) { return core::trim(r[campo].as_string()).empty(); };
    auto* cabecalho = F_ExpedicaoNovoRomaneioDetalhe;
    // Handed to ConferePedidoCte as well, so it checks the dialog and the field itself and does
    // nothing when either cannot take the focus.
    auto foca_cte = [cabecalho] {
        if (cabecalho && cabecalho->edtPedidoCTe->can_focus()) cabecalho->edtPedidoCTe->set_focus();
    };
    // The vehicle plate.
    if (regra_frete &&
        (r["PLACA_VEICULO"].as_string().empty() || r["PLACA_VEICULO"].as_string() == "-"))
        recusa(a, "É necessário digitar a Placa do Veículo !", ui::DialogType::Error);
    // The seal.
    if (r["NUMERO_LACRE"].as_string().empty())
        recusa(a, "É necessário digitar o Lacre !", ui::DialogType::Error);
    // The carrier.
    if (regra_frete && r["SEQUENCIAL_TRANSPORTADORA"].is_null())
        recusa(a, "É necessário selecionar a Transportadora !", ui::DialogType::Error);
    // The plate's state.
    if (regra_frete && !vazio("PLACA_VEICULO") && vazio("UF_PLACA"))
        recusa(a,
               "Atenção: Para Romaneio que possui Placa Veículo é necessário informar a UF! Por "
               "favor, verifique!",
               ui::DialogType::Error);
    // The plate's state as typed.
    if (regra_frete && cabecalho && cabecalho->dbEdtPlaca->visible()) {
        if (r["UF_PLACA"].new_value().as_text().empty())
            recusa(a, "É necessário informar a UF da Placa do Veículo!", ui::DialogType::Error);
        // The make is demanded only here, with the dialog open and its plate field visible; a post
        // made without the dialog passes without one.
        if (r["MARCA_VEICULO"].new_value().as_text().empty())
            recusa(a, "É necessário informar a Marca do Veículo!", ui::DialogType::Error);
    }
    // The delivery sector.
    r["ID_SETOR_ENTREGA"].set_value(
        db::query_value(banco, sqlf::kSetorEntrega, r["CODIGO_SETOR_ENTREGA"].value())
            .value_or(core::Value()));
    // Hooks of bone-in meat.
    const double ganchos = r["QUANTIDADE_GANCHO"].as_float();
    // Zero hooks need no check and spare the query. Otherwise the load must hold bone-in meat, and
    // the quantity found is the upper limit: with 10 found, 10 hooks pass and 12 are refused. The
    // sign of the entered number is ignored, so -12 is refused as well.
    if (ganchos != 0) {
        auto carne_osso = db::rows<double>(banco, sqlf::kGanchos, r["SEQUENCIAL_ROMANEIO"].value());
        if (carne_osso.empty())
            recusa(a,
                   "Operação não permitida! Foi informado a quantidade de ganchos, mas o romaneio "
                   "não possue carregamento de carne com osso!",
                   ui::DialogType::Error);
        // Relies on the refusal above leaving the method: front() on an empty result would be
        // undefined.
        const double quantidade = std::get<0>(carne_osso.front());
        if (std::fabs(ganchos) > quantidade)
            recusa(a,
                   "Operação não permitida! Quantidade de ganchos maior que o carregamento de "
                   "carne c/ osso (" +
                       core::plain_number(std::fabs(quantidade)) + ")!",
                   ui::DialogType::Error);
    }
    // An outside carrier's freight order.
    if (TransportadoraTerceira(r["SEQUENCIAL_TRANSPORTADORA"].value()) && cabecalho &&
        cabecalho->edtPedidoCTe->visible() && r["ID_CTE_PEDIDO"].is_null()) {
        // Message, focus and abort are separate steps so that the cursor is on the freight order
        // field when the post is given up. The abort is silent because the operator has already
        // read the reason.
        ui::message_dlg(a,
                        "Atenção! A Transportadora informada está parametrizada para gerar "
                        "Conhecimento de Transporte.\r\nÉ necessário informar o Pedido CT-e. ",
                        ui::DialogType::Information, ui::mb_ok);
        foca_cte();
        core::abort_silently();
    }
    // The freight order checked.
    if (!r["ID_CTE_PEDIDO"].is_null())
        ConferePedidoCte(session_, a, r["ID_CTE_PEDIDO"].value(),
                         r["SEQUENCIAL_TRANSPORTADORA"].value(), foca_cte);
    // The truck's weighing.
    if (Q_Parametros.active() && !Q_Parametros.is_empty() &&
        Q_Parametros["SOLICITA_PLACA_EXPEDICAO"].as_float() == 1 && r["ID_PESAGEM"].is_null())
        recusa(a, "É necessário informar uma pesagem para este romaneio.", ui::DialogType::Warning);
    // The load's people and places.
    struct Entidade {
        // codigo and nome are columns of the load, tabela and chave tell where that code's
        // ID_ENTIDADE is looked up, and quem begins the refusal's text. A further person or place
        // to check needs only another row in the table below.
        const char* codigo;
        const char* nome;
        const char* tabela;
        const char* chave;
        const char* quem;
    } entidades[] = {
        {"SEQUENCIAL_TRANSPORTADORA", "RAZAO_SOCIAL_TRANSPORTADORA", "KORVA_VEN.TRANSPORTADORA",
         "SEQUENCIAL_TRANSPORTADORA", "Essa Transportadora"},
        {"CODIGO_MOTORISTA", "MOTORISTA_NOME", "KORVA_RH.FUNCIONARIO", "CODIGO_FUNCIONARIO",
         "Esse Mototrista"},
        {"CODIGO_ENTREGADOR", "ENTREGADOR_NOME", "KORVA_RH.FUNCIONARIO", "CODIGO_FUNCIONARIO",
         "Esse Entregador 1"},
        {"CODIGO_ENTREGADOR2", "ENTREGADOR_NOME2", "KORVA_RH.FUNCIONARIO", "CODIGO_FUNCIONARIO",
         "Esse Entregador 2"},
    };
    for (const Entidade& e : entidades) {
        // A null, zero or negative code, or one without a name beside it, counts as nobody
        // assigned and is skipped; a load without a second deliverer is thus not refused for it.
        if (r[e.codigo].is_null() || r[e.codigo].as_float() <= 0 || r[e.nome].as_string().empty())
            continue;
        // The activity check works on the entity, not on the driver's or carrier's own code, hence
        // this lookup first.
        const core::Value id = frame::ConsultaValorCampo(session_, e.tabela, "ID_ENTIDADE", e.chave,
                                                         r[e.codigo].value());
        if (frame::EntidadeAtiva(session_, db::value_as<double>(id)) == 0)
            recusa(a,
                   std::string("Atenção! ") + e.quem +
                       " encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ",
                   ui::DialogType::Error);
    }
    // The vehicle.
    if (!r["CODIGO_VEICULO"].is_null()) {
        // Only the third column, the state, is used here, and anything but "A" refuses the load.
        // The first two are read as optional, so that they may be null.
        auto v = db::rows<std::optional<std::string>, std::optional<std::string>, std::string>(
            banco, sql_detalhe::kVeiculo, r["CODIGO_VEICULO"].as_integer());
        if (v.empty())
            recusa(a, "Atenção! Veículo não localizado. Verifique!", ui::DialogType::Warning);
        if (std::get<2>(v.front()) != "A")
            recusa(a, "Atenção! Veículo encontra-se Inativo no sistema. Verifique!",
                   ui::DialogType::Warning);
    }
    // The pallets per order.
    if (r["ATIVAR_CONTROLE_PALLET"].as_float() == 1) {
        for (auto [pedido, pallets, cso, cco, quantidade] :
             db::rows<double, double, double, double, double>(banco, sqlf::kPalletsPedido,
                                                              r["SEQUENCIAL_ROMANEIO"].value())) {
            (void)pedido;
            (void)cco;
            // All three conditions must hold. An order with pallets 3, cso 2 and quantidade 0 is
            // refused, while 3, 0 and 0 passes, as does any order whose quantidade is already
            // filled in.
            if (pallets > 0 && cso > 0 && quantidade == 0)
                recusa(a,
                       "Atenção! Informe a quantidade de pallets por pedido em Controle de "
                       "Pallets!",
                       ui::DialogType::Information);
        }
    }
}

// --- undoing a closing ---------------------------------------------------------------------

void TF_ExpedicaoNovo::B_EstornarFechamentoClick(ui::Component&) {
    // Rights, login, the choice of the load, its audit and its weighing are settled first. Then
    // the outside ERP is told, and the local writes come last in one unit, so declining at any
    // question leaves the database as it was.
    db::Database& banco = BancoLista();
    // The right to reopen.
    if (db::query_value<double>(banco, sqlf::kPermiteEstorno).value_or(0) == 0)
        recusa(app(), "Usuário não possui permissão para estornar o fechamento !",
               ui::DialogType::Information);
    // The right to change the invoice.
    const double altera_nota =
        db::query_value<double>(banco, sqlf::kAlterarNotaSaida, frame::UsuarioBanco(session_))
            .value_or(0);
    // A supervisor approves.
    const auto aprovador = login_aprovacao(app(), session_);
    // A missing right to change the invoice is reported only after the login, with the same
    // message as a failed login.
    if (!aprovador || altera_nota != 1) {
        ui::message_dlg(app(), "Usuário sem permissão para esta operação!",
                        ui::DialogType::Information, ui::mb_ok);
        return;
    }
    // 4 and 5
    const core::Value carga =
        frame::F_PesquisaGlobal2->Open(sqlf::kPesquisaFechados, 1, 1, 4, frame::pgWordSearch);
    // Without a chosen load the question is not asked. Both ways out still reopen the list before
    // leaving.
    if (carga.is_null() ||
        ui::message_dlg(app(), "Deseja estornar o fechamento do Romaneio Selecionado? ",
                        ui::DialogType::Confirmation, ui::mb_yes_no) != ui::ModalResult::Yes) {
        ReabreRomaneio();
        return;
    }
    // Not after a closed audit.
    if (db::query_value<std::string>(banco, sqlf::kAuditoria, carga).value_or("") == "F")
        recusa(app(),
               "OPERAÇÃO NÃO PERMITIDA! O Romaneio possui Auditoria Fechada. Por favor verifique.",
               ui::DialogType::Error);
    // 7: the weighing is reopened inside the unit below, with the rest.
    core::Value pesagem_fechada;
    auto pesagem = db::rows<core::Value, double>(banco, sqlf::kPesagemRomaneio, carga);
    // A value above zero in the second column marks the weighing as closed. With no row or a zero,
    // pesagem_fechada stays null and the unit below skips its first write.
    if (!pesagem.empty() && std::get<1>(pesagem.front()) > 0) {
        if (ui::message_dlg(app(),
                            "Este Romaneio já possui uma Pesagem Balanção fechada! Ao estornar o "
                            "fechamento do Romaneio será necessário pesar o caminhão novamente "
                            "antes do Faturamento! Deseja continuar?",
                            ui::DialogType::Confirmation, ui::mb_yes_no) != ui::ModalResult::Yes)
            core::abort_silently();
        pesagem_fechada = std::get<0>(pesagem.front());
    }
    // Outside systems are told.
    const std::string numero = numero_romaneio(carga);
    if (frame::IntegracaoProtheusAtiva(session_)) {
        // Same two resources as in the closing, but sent with 2 where the closing sends 0. The
        // first refusal ends the method before the unit, so the seal, the orders and the log keep
        // the closing.
        if (!frame::ExecutaIntegracaoProtheus(
                session_, app(), frame::TRecursoIntegracaoProtheus::riROMANEIOEXPEDICAO, numero, 2,
                "") ||
            !frame::ExecutaIntegracaoProtheus(session_, app(),
                                              frame::TRecursoIntegracaoProtheus::riRECLASSIFICACAO,
                                              numero, 2, "EX"))
            return;
    }
    // 9: the announcement goes last before the seal is cleared, since it reads the load only
    // while the seal is set; a failure anywhere undoes every write.
    ExecutaUnidade([&] {
        if (!pesagem_fechada.is_null()) db::execute(banco, sqlf::kReabrePesagem, pesagem_fechada);
        for (auto [pedido] : db::rows<double>(banco, sqlf::kPedidosRomaneio, carga))
            db::execute(banco, sqlf::kDesfazSimilar, pedido);
        db::execute(banco, sqlf::kLogDesfazTermino, carga);
        PostarWebhookExpedicao(numero, "D");
        db::execute(banco, sqlf::kLimpaLacre, carga);
    });
    // The load reopens.
    ReabreRomaneio();
}

// --- finishing and reopening a dispatch ----------------------------------------------------

void TF_ExpedicaoNovo::B_EncerrarRomaneioClick(ui::Component&) {
    if (!B_EncerrarRomaneio->enabled()) return;
    // The right to end loads.
    const std::string usuario = frame::UsuarioBanco(session_);
    // The right is looked up by the database user's name; any value other than 1 refuses.
    if (db::value_as<double>(frame::ConsultaValorCampo(session_, "KORVA_RH.FUNCIONARIO",
                                                       "PERMITE_ENCERRAR_ROMANEIO_EXP", "USERNAME",
                                                       core::Value(usuario))) != 1) {
        ui::message_dlg(app(),
                        "OPERAÇÃO NÃO PERMITIDA! O usuário (" + usuario +
                            ") não possui permissão para esta operação. Por favor verifique.",
                        ui::DialogType::Error, ui::mb_ok);
        return;
    }
    // At least one load chosen.
    if (DBGrid1->selected_count() == 0) {
        ui::message_dlg(app(), "ATENÇÃO: É necessário selecionar o(s) romaneio(s) !",
                        ui::DialogType::Information, ui::mb_ok);
        if (DBGrid1->can_focus()) DBGrid1->set_focus();
        core::abort_silently();
    }
    // The button serves both actions, and its caption, compared below, decides which one runs.
    // Whoever changes that text must change the comparison too, or an undo would be carried out as
    // a finishing.
    db::Database& banco = BancoLista();
    // 4: the current row only, whatever the question names.
    if (B_EncerrarRomaneio->caption() == "Desfazer Encerramento") {
        if (ui::message_dlg(app(),
                            "Confirma a ação Desfazer Encerramento do(s) Romaneio(s) "
                            "selecionado(s)?",
                            ui::DialogType::Confirmation, ui::mb_ok_cancel) != ui::ModalResult::Ok)
            return;
        // Taken from the query's current row and not from the grid's selection, even though the
        // check above requires one.
        const core::Value carga = Q_Romaneio["SEQUENCIAL_ROMANEIO"].value();
        SemRolagem(
            [&] { ExecutaUnidade([&] { db::execute(banco, sqlf::kDesfazEncerramento, carga); }); });
        ReabreRomaneio();
        return;
    }
    // 5: every selected row, each on its own; an error stops at its load.
    if (ui::message_dlg(app(), "Confirma Encerramento do(s) Romaneio(s) selecionado(s)?",
                        ui::DialogType::Confirmation, ui::mb_ok_cancel) != ui::ModalResult::Ok)
        return;
    SemRolagem([&] {
        // row_selected tells about the current row only, so the selection is found by walking the
        // whole list from its start. With three loads selected and an error at the second, the
        // first stays finished and the third is not tried.
        Q_Romaneio.first();
        while (!Q_Romaneio.eof()) {
            if (DBGrid1->row_selected())
                db::execute(banco, sqlf::kEncerra, Q_Romaneio["SEQUENCIAL_ROMANEIO"].value());
            Q_Romaneio.next();
        }
        Q_Romaneio.first();
    });
    ReabreRomaneio();
}

}  // namespace korva::shipping
