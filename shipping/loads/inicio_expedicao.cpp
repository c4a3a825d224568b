// The list's start of a load's dispatch: the gates the company's configuration asks for, in
// their order, then the load log's start and the station.
#include <string>

#include "frame/u_korva.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/one_line.h"
#include "platform/ui/application.h"
#include "platform/ui/builder.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/dialogs.h"
#include "shipping/loads/abertura_estacao_lista.h"
#include "shipping/loads/consulta_cliente_sefaz.h"
#include "shipping/loads/expedicao_login.h"
#include "shipping/loads/expedicao_placa.h"
#include "shipping/loads/inicio_sql.h"
#include "shipping/loads/recusa.h"
#include "shipping/loads/u_expedicao_novo.h"

namespace korva::shipping {

namespace {

namespace sqli = sql_inicio;

// Null counts as no, and so does any number other than exactly 1. The configuration switches below
// are read through this, so an unset one leaves its gate off.
bool um(const core::Value& v) {
    return !v.is_null() && db::value_as<double>(v) == 1;
}

// Ends in a space because each refusal appends the rest of its sentence directly.
constexpr const char* kPrefixoEstoque =
    "Para expedir/estornar o Romaneio selecionado, é necessário ";

}  // namespace

void TF_ExpedicaoNovo::PossuiBalancaParametrizada() {
    // Either a scale file or the flag is enough; only a station with neither is refused.
    if (!arquivo_balanca.empty() || BalancaParametrizada) return;
    recusa(app(),
           "A balança não está parametrizada para a estação \"" + frame::NomeTerminal() +
               "\".\rAcesse o programa \"Parâmetros de Produção\" e cadastre a balança dessa "
               "estação para continuar.",
           ui::DialogType::Warning);
}

bool TF_ExpedicaoNovo::PossuiPedidoConferenciaPesagem(const core::Value& sequencial_romaneio) {
    // A query without a row counts as 0, so the plate is then not asked for.
    return db::query_value<double>(BancoLista(), sqli::kPedidoConferencia, sequencial_romaneio)
               .value_or(0) > 0;
}

// The gates run one after another and each refusal leaves the method, so the station opens only
// for a load that has passed them all. The start is logged after the last gate; a refused attempt
// therefore leaves no start in the log, though a weighing linked on the way remains.
void TF_ExpedicaoNovo::b_contarClick(ui::Component&) {
    db::Query& r = Q_Romaneio;
    if (!r.active() || r.is_empty()) return;
    ui::Application& a = app();
    const core::Value carga = r["SEQUENCIAL_ROMANEIO"].value();

    // The load must be released.
    if (r["EXPEDIDO"].as_float() == 0)
        recusa(a,
               "Este Romaneio não está liberado para começar a Expedir! Efeturar a liberação para "
               "Expedição na tela de Cadastro Romaneio ou no cadastro de Pedido botão \"Gerar "
               "Romaneio\"!",
               ui::DialogType::Information);
    // A scale must be set up.
    PossuiBalancaParametrizada();
    // The stock movement types the shipping needs.
    if (um(frame::LerConfiguracao(session_, "ESTOQUE_ON_LINE")) || versao_controle_estoque == 2) {
        db::Query p(session_, frame::kDataBase);
        p.sql().add(sqli::kParametrosEstoque);
        p.param_by_name("CODIGO_EMPRESA").set_value(combo_empresas->key_value());
        p.open();
        // Must come before the field checks, which need a row to read.
        if (p.eof())
            recusa(a,
                   std::string(kPrefixoEstoque) +
                       "cadastrar os parâmetros de produção para empresa selecionada!",
                   ui::DialogType::Warning);
        if (p["EXPEDICAO"].is_null())
            recusa(a,
                   std::string(kPrefixoEstoque) +
                       "cadastrar o parâmetro \"Saída\" no cadastro de parâmetros produção, aba "
                       "\"Estoque\" grupo \"Expedição\".",
                   ui::DialogType::Warning);
        if (p["ESTORNO_EXPEDICAO"].is_null())
            recusa(a,
                   std::string(kPrefixoEstoque) +
                       "cadastrar o parâmetro \"Entrada/Estorno\" no cadastro de parâmetros "
                       "produção, aba \"Estoque\" grupo \"Expedição\".",
                   ui::DialogType::Warning);
        // The two adjustment types are required only when CONFIRMA_PESO_EXPEDICAO_TENDAL is 1, and
        // lacking just one of them is enough to refuse. The empty default passed for the field
        // reads as no.
        if ((p["TP_MOV_EXPEDICAO_AJUSTE_SAIDA"].is_null() ||
             p["TP_MOV_EXPEDICAO_AJUSTE_ENTDA"].is_null()) &&
            um(Q_Parametros.field_by_name_as<core::Value>("CONFIRMA_PESO_EXPEDICAO_TENDAL", {})))
            recusa(a,
                   "Não Existe espécie de Movimentação Cadastrada nos Parâmetros da Produção aba "
                   "Estoque/Tipos de Movimento/Expedição para o controle de Quebra de Peso!",
                   ui::DialogType::Information);
    }
    // The shipping password.
    if (um(frame::LerConfiguracao(session_, "solicita_senha_expedicao"))) {
        // Stays false unless the dialog reports a connection, so closing it without a password
        // refuses the load.
        bool conectou = false;
        ui::show_modal(ui::make_owned<TF_ExpedicaoLogin>(&a, session_),
                       [&](TF_ExpedicaoLogin& d, ui::ModalResult) { conectou = d.Conectou; });
        if (!conectou)
            recusa(a, std::string(kPrefixoEstoque) + "digitar a senha!",
                   ui::DialogType::Information);
    }
    // The truck must be weighed.
    if (um(Q_Parametros.field_by_name_as<core::Value>("SOLICITA_PLACA_EXPEDICAO", {})) &&
        PossuiPedidoConferenciaPesagem(carga)) {
        // Declared outside the dialog's block because it is needed after the dialog is gone. It
        // stays null on a cancel, an empty plate or a search that found nothing, and that null is
        // what the refusal below tests.
        core::Value pesagem;
        {
            auto placa = ui::make_owned<TF_ExpedicaoPlaca>(this, session_);
            placa->sequencial_romaneio = carga;
            // Offers the plate of the weighing already linked, sparing the operator the typing.
            // The search still runs again on confirmation, so the old link alone does not pass
            // this gate.
            if (!r["ID_PESAGEM"].is_null())
                placa->MaskEdit1->set_text(frame::ConsultaValorCampo(session_, "KORVA_PEC.PESAGEM",
                                                                     "PLACA", "ID_PESAGEM",
                                                                     r["ID_PESAGEM"].value())
                                               .as_text());
            ui::show_modal(std::move(placa), [&](TF_ExpedicaoPlaca& d, ui::ModalResult) {
                // The link is written only for a weighing just found; otherwise the load keeps
                // whatever ID_PESAGEM it had.
                if (!d.pesagem_ok) return;
                pesagem = d.id_pesagem;
                // Written at once: it stays when a later gate refuses.
                ExecutaUnidade(
                    [&] { db::execute(BancoLista(), sqli::kVinculaPesagem, pesagem, carga); });
            });
        }
        if (pesagem.is_null())
            recusa(a, std::string(kPrefixoEstoque) + "pesar o Caminhão!",
                   ui::DialogType::Information);
        Q_ValidaItem.reopen({{"ID_PESAGEM", pesagem}});
        // A weighing without rows here skips both checks below.
        if (!Q_ValidaItem.eof()) {
            // Looks at the first row only. An exit weight of 15000 with an entry weight of 0 is
            // refused, while two zeros pass.
            if (Q_ValidaItem["PESO_SAIDA"].as_float() != 0 &&
                Q_ValidaItem["PESO_ENTRADA"].as_float() == 0)
                recusa(a, "Atenção! Para expedir é necessário pesar a Entrada do Caminhão!",
                       ui::DialogType::Warning);
            // Every row is examined, and one divergence without a justification is enough to
            // refuse. Blanks do not count as a justification.
            for (; !Q_ValidaItem.eof(); Q_ValidaItem.next())
                if (Q_ValidaItem["DIVERGENTE"].as_float() == 1 &&
                    core::trim(Q_ValidaItem["JUSTIFICATIVA"].as_string()).empty())
                    recusa(a,
                           "Atenção! O Caminhão encontra-se com diferença de peso fora do limite "
                           "de tolerância e necessita ser liberado para prosseguimento da "
                           "expedição!",
                           ui::DialogType::Warning);
        }
    }
    // The customers' tax status.
    if (frame::DeveConsultarSefaz(session_, "EXPEDICAO", r["CODIGO_EMPRESA"].as_float(), 0) &&
        r["CONSULTA_SEFAZ"].as_float() > 0) {
        // Used without being shown: the call fills bloqueado, sMsg and qtdeNaoConsultado, so they
        // may be read only after it.
        auto consulta = ui::make_owned<TF_ExpedicaoNovoConsultaClienteSefaz>(this, session_);
        consulta->gerenciaConsultaClienteSefaz(carga);
        if (consulta->bloqueado)
            recusa(a,
                   "OPERAÇÃO NÃO PERMITIDA! O Romaneio (" + r["SEQUENCIAL_ROMANEIO"].as_string() +
                       ") possui Cliente(s) Bloqueado(s). \r" + consulta->sMsg,
                   ui::DialogType::Error);
        if (consulta->qtdeNaoConsultado > 0) {
            // Reached only when no customer is blocked. Answering yes is not enough by itself:
            // validarPedidosSemConsulta must also return true, or the start ends without a further
            // message from here.
            if (ui::message_dlg(a,
                                "Existem pedidos que não puderam ser consultados na Sefaz. Deseja "
                                "Liberar o Romaneio para Expedição?",
                                ui::DialogType::Confirmation,
                                ui::mb_yes | ui::mb_no) != ui::ModalResult::Yes)
                core::abort_silently();
            if (!consulta->validarPedidosSemConsulta()) core::abort_silently();
        }
    }
    // 7: a load started twice keeps its first start.
    Q_RomaneioLog.reopen({{"SEQUENCIAL_ROMANEIO", carga}});
    if (Q_RomaneioLog.eof())
        ExecutaUnidade([&] { db::execute(BancoLista(), sqli::kInsereLogInicio, carga); });
    // The station opens.
    AbreEstacaoDaLista(*this);
}

}  // namespace korva::shipping
