// The release of an overweight load: whether the load (through its master load) has a truck
// weighing and a release of it, the supervisor's release with its justification, and the
// e-mail it queues for the logistics team.
#include <string_view>

#include "frame/forms/verifica_senha.h"
#include "frame/u_korva.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "platform/db/one_line.h"
#include "platform/ui/application.h"
#include "platform/ui/builder.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/edit.h"
#include "platform/ui/memo.h"
#include "shipping/loads/expedicao_novo_sql.h"
#include "shipping/loads/justificativa_liberacao_carga.h"
#include "shipping/loads/liberacao_carga_sql.h"
#include "shipping/loads/u_expedicao_novo.h"

namespace korva::shipping {

namespace s = sql_liberacao;

namespace {

constexpr int kProcessoDivergenciaCarga = 5;

// Touches only A to Z. The bytes of accented UTF-8 letters pass unchanged, so a lowered copy keeps
// the length and the positions of the original.
char minuscula(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Every occurrence of an ASCII placeholder replaced, whatever the case it is written in.
std::string SubstituiSemCaixa(const std::string& texto, std::string_view de,
                              std::string_view para) {
    // The search runs on lowered copies, but the pieces are cut from the original text, which
    // keeps its case. The placeholder must not be empty, since the scan advances by its length.
    // For "A <Placa> B" with "<PLACA>" and "P1", the match is at 2, "A " and "P1" are appended, i
    // becomes 9 and the tail " B" completes "A P1 B".
    std::string minusculo = texto, chave(de);
    for (char& c : minusculo)
        c = minuscula(c);
    for (char& c : chave)
        c = minuscula(c);
    std::string out;
    size_t i = 0;
    for (size_t p = minusculo.find(chave); p != std::string::npos; p = minusculo.find(chave, i)) {
        out.append(texto, i, p - i);
        out.append(para);
        i = p + chave.size();
    }
    out.append(texto, i, std::string::npos);
    return out;
}

// A number as the workstation writes it: up to 15 digits, its decimal separator.
std::string Numero(double v) {
    return core::Value(v).as_text();
}

}  // namespace

// Has to run before liberacaoCargaMaxima and EnviarEmailDivergenciaCarga, which use these queries
// without setting their text. The release log gets only an insert statement here, as its rows are
// appended and not changed.
void TF_ExpedicaoNovo::cria_datasets_liberacao() {
    Q_JustificativaLiberacaoCarga.name = "Q_JustificativaLiberacaoCarga";
    Q_JustificativaLiberacaoCarga.sql().set_text(s::kJustificativa);
    Q_JustificativaLiberacaoCarga.cached_updates = true;
    Upd_JustificativaLiberacaoCarga.insert_sql.set_text(s::kInsereJustificativa);
    Q_JustificativaLiberacaoCarga.update_object = &Upd_JustificativaLiberacaoCarga;
    qryRemetente.name = "qryRemetente";
    qryRemetente.sql().set_text(s::kRemetente);
    Q_InserirNotificacao.name = "Q_InserirNotificacao";
    Q_InserirNotificacao.sql().set_text(s::kInsereNotificacao);
}

// A release counts for the whole master load: a load with a master is looked up by the master's
// number, otherwise by its own. With load 12 under master 10, the query gets 10. No open row, or
// no value from the query, means no release.
bool TF_ExpedicaoNovo::possuiLiberacaoCargaMaxima() {
    if (!Q_Romaneio.active() || Q_Romaneio.is_empty()) return false;
    db::Field& mestre = Q_Romaneio["SEQUENCIAL_ROMANEIO_MESTRE"];
    core::Value romaneio =
        mestre.is_null() ? Q_Romaneio["SEQUENCIAL_ROMANEIO"].value() : mestre.value();
    return db::query_value<double>(session_, frame::kDataBase, sql::kLiberacaoCarga, romaneio)
               .value_or(0) > 0;
}

bool TF_ExpedicaoNovo::possuiPesagemCadastrada() {
    if (!Q_Romaneio.active() || Q_Romaneio.is_empty()) return false;
    db::Field& mestre = Q_Romaneio["SEQUENCIAL_ROMANEIO_MESTRE"];
    // The row may predate the weighing the plate gate just linked: when it shows none, the
    // load itself is asked, as a master always is.
    if (mestre.is_null() && Q_Romaneio["ID_PESAGEM"].as<double>(0) != 0) return true;
    const core::Value romaneio =
        mestre.is_null() ? Q_Romaneio["SEQUENCIAL_ROMANEIO"].value() : mestre.value();
    return db::query_value<double>(session_, frame::kDataBase, s::kPesagemRomaneio, romaneio)
               .value_or(0) != 0;
}

// Returns true when a release already exists or has just been saved, and false when a step is
// refused or cancelled. The order is login, permission, truck, justification, saving, e-mail; the
// steps before the justification return before a log row is appended, so they have nothing to
// undo.
bool TF_ExpedicaoNovo::liberacaoCargaMaxima() {
    if (possuiLiberacaoCargaMaxima()) return true;

    ui::Owned<frame::TF_Verifica_Senha> senha(ui::make<frame::TF_Verifica_Senha>(&app(), session_));
    frame::F_Verifica_Senha = senha.get();
    // Declared after senha and so destroyed before it: the global pointer is cleared on each
    // return path, and on an exception, while the form it points to still exists.
    struct Libera {
        ~Libera() { frame::F_Verifica_Senha = nullptr; }
    } libera;
    senha->encerra_item = false;
    senha->show_modal();
    if (!senha->Conectou) return false;
    const std::string usuario = senha->Usuario->text();
    // The permission is asked for the user typed in the password dialog, so a supervisor can
    // release a load at somebody else's station. Only the value 1 grants it; no value counts as 0.
    if (db::query_value<double>(session_, frame::kDataBase, s::kPermiteLiberar, usuario)
            .value_or(0) != 1) {
        ui::message_dlg(app(),
                        "ATENÇÃO! O Usuário " + usuario +
                            " não possui permissão para Liberação de Carga Máxima na Expedição. "
                            "Por favor verifique.",
                        ui::DialogType::Error, ui::mb_ok);
        return false;
    }

    const core::Value romaneio = Q_Romaneio["SEQUENCIAL_ROMANEIO"].value();
    ui::Owned<TF_ExpedicaoNovoJustificativaLiberacaoCarga> dialogo(
        ui::make<TF_ExpedicaoNovoJustificativaLiberacaoCarga>(this, *this, session_));
    // Without the truck the release would name no weighing and no load: it is not made.
    dialogo->AbreDadosVeiculo(romaneio);
    // A reference into the dialog, whose FormShow reopens this query. The figures used after
    // show_modal come from that second read, and dialogo has to live until the e-mail call is
    // done.
    db::Query& veiculo = dialogo->Q_DadosVeiculo;
    if (veiculo.is_empty()) {
        ui::message_dlg(app(),
                        "ATENÇÃO! Veículo da Pesagem não localizado no cadastro de Equipamentos. "
                        "Liberação não permitida. Por favor verifique.",
                        ui::DialogType::Warning, ui::mb_ok);
        return false;
    }

    db::Query& j = Q_JustificativaLiberacaoCarga;
    j.reopen({{"SEQUENCIAL_ROMANEIO", romaneio}});
    // The row is appended before the dialog is shown because the dialog's labels display its code,
    // load, user and date. It stays unposted while the reason is being typed.
    j.append();
    j["ID_LOG_PERMISSAO_CARGA_EXP"].set_as_float(
        frame::ProximoSequencial(session_, "KORVA_VEN.SQ_LOG_PERMISSAO_CARGA_EXP"));
    j["DESCRICAO_ROMANEIO"].set_as_string(Q_Romaneio["SEQUENCIAL_ROMANEIO"].as_string() +
                                          " - Data Saída: " + Q_Romaneio["DATA_SAIDA"].as_string());
    j["USUARIO"].set_as_string(usuario);
    j["DATA_LIBERACAO"].set_value(core::Value(frame::DataHoraServidor(session_)));
    if (dialogo->show_modal() != ui::ModalResult::Ok) {
        // Drops the appended row, so a cancelled justification leaves nothing to be applied later.
        j.cancel();
        return false;
    }

    const std::string motivo = dialogo->mmMotivo->text();
    // The weighing and the load number are taken from the truck query, while DESCRICAO_ROMANEIO
    // above was built from the list's row. For a load under a master the two numbers can therefore
    // differ.
    j["ID_PESAGEM"].set_value(veiculo["ID_PESAGEM"].value());
    j["SEQUENCIAL_ROMANEIO"].set_value(veiculo["SEQUENCIAL_ROMANEIO"].value());
    j["MOTIVO_LIBERACAO"].set_as_string(motivo);
    // The flag is set only when an edit of the load is already open. It is not posted here, so it
    // is kept or lost with that edit.
    if (Q_Romaneio.state() == db::DataSetState::Edit)
        Q_Romaneio["POSSUI_LIBERACAO_CARGA"].set_as_float(1);
    // With cached updates, post only places the row in the cache; apply_updates sends it through
    // the insert statement, and commit_updates then marks the cache as written.
    j.post();
    j.apply_updates();
    j.commit_updates();

    // Comes after the release is applied, and its outcome is not returned. The four weights are
    // all doubles in the order remaining, tare, loaded, capacity, so a swapped pair would compile
    // and only show up in the message.
    EnviarEmailDivergenciaCarga(
        motivo, veiculo["NUMERO_PLACA"].as_string(), veiculo["RESTANTE_CARGA"].as<double>(0),
        veiculo["TARA_KG"].as<double>(0), veiculo["CARREGADO_CARGA"].as<double>(0),
        veiculo["CAPACIDADE_CARGA"].as<double>(0));
    return true;
}

// The result is ignored on purpose of the flow: the load is read again after a refusal as well as
// after a release.
void TF_ExpedicaoNovo::B_LiberarCargaClick(ui::Component&) {
    liberacaoCargaMaxima();
    ReabreRomaneio();
}

void TF_ExpedicaoNovo::EnviarEmailDivergenciaCarga(const std::string& motivo,
                                                   const std::string& placa, double restante,
                                                   double tara, double carregado,
                                                   double capacidade) {
    const bool parametros = Q_Parametros.active() && !Q_Parametros.is_empty();
    // A missing parameter row, or a null or zero text id, skips the e-mail without a message.
    if (!parametros || Q_Parametros["ID_AUTO_TEXTO_EXPED_LOGISTICA"].as<double>(0) == 0) return;
    // The sender is looked up with the session's user, not with the supervisor's name from the
    // password dialog.
    qryRemetente.reopen({{"ID_PROCESSO", core::Value(int64_t{kProcessoDivergenciaCarga})},
                         {"USUARIO", core::trim(frame::UsuarioBanco(session_))}});
    // The release is made: without a sender only the e-mail is left out.
    if (qryRemetente.is_empty()) {
        ui::message_dlg(app(),
                        "Email do Remetente não configurado para envio das Divergências de Carga, "
                        "verifique as configurações no \"Notify\"!",
                        ui::DialogType::Warning, ui::mb_ok);
        return;
    }
    std::string mensagem = Q_Parametros["MENSAGEM"].as_string();
    // Each call works on the output of the one before. The typed reason goes in last, so
    // placeholder-like text inside it is left as typed.
    mensagem = SubstituiSemCaixa(mensagem, "<DIFERENCA_PESO_ROMANEIO>", Numero(restante));
    mensagem = SubstituiSemCaixa(mensagem, "<CAPACIDADE_CARGA_VEICULO>", Numero(capacidade));
    mensagem = SubstituiSemCaixa(mensagem, "<PESO_ROMANEIO>", Numero(carregado));
    mensagem = SubstituiSemCaixa(mensagem, "<TARA_VEICULO>", Numero(tara));
    mensagem = SubstituiSemCaixa(mensagem, "<PLACA_VEICULO>", placa);
    mensagem = SubstituiSemCaixa(mensagem, "<MOTIVO_LIBERACAO>", motivo);
    db::Query& q = Q_InserirNotificacao;
    q.param_by_name("REMETENTE").set_value(qryRemetente["REMETENTE_DEFAULT"].value());
    q.param_by_name("DESTINATARIO").set_value(Q_Parametros["EMAIL_DEST_EXPED_LOGISTICA"].value());
    q.param_by_name("ASSUNTO").set_value(Q_Parametros["ASSUNTO"].value());
    q.param_by_name("MENSAGEM").set_as_string(mensagem);
    q.param_by_name("CHAVE").set_value(Q_Romaneio["SEQUENCIAL_ROMANEIO"].value());
    q.param_by_name("CODIGO_EMPRESA").set_value(Q_Romaneio["CODIGO_EMPRESA"].value());
    // A unit of work: a savepoint of the station's held transaction, else its own.
    try {
        // A failed insert ends in a warning and a normal return, so the caller still reports the
        // load as released.
        ExecutaUnidade([&] { q.execute(); });
    } catch (const std::exception&) {
        ui::message_dlg(app(), "Erro no Envio de Email!", ui::DialogType::Warning, ui::mb_ok);
    }
}

}  // namespace korva::shipping
