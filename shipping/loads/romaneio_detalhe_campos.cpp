// The load header's fields: what leaving each one checks and fills in (carrier, transport
// document order, driver, deliverers, seals, delivery sector, vehicle, weighing, pallets),
// and the searches that choose a value for them.
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "frame/search/pesquisa_global.h"
#include "frame/search/pesquisa_global5.h"
#include "frame/u_korva.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/one_line.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/dialogs.h"
#include "shipping/loads/romaneio_detalhe.h"
#include "shipping/loads/romaneio_detalhe_sql.h"

namespace korva::shipping {

namespace {

namespace sqld = sql_detalhe;

// An entity's state: inactive only when the entity is known and not active.
bool entidade_inativa(db::Session& s, const core::Value& id_entidade) {
    // A null id counts as active, so an employee or carrier row with no linked entity never stops
    // an exit.
    if (id_entidade.is_null()) return false;
    return frame::EntidadeAtiva(s, db::value_as<double>(id_entidade)) == 0;
}

// The argument carries its own demonstrative, as in "Essa Transportadora", because it lands in the
// middle of the sentence.
std::string inativo(const std::string& quem) {
    return "Atenção! " + quem +
           " encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ";
}

}  // namespace

// --- exits ---------------------------------------------------------------------------------

void TF_ExpedicaoNovoRomaneioDetalhe::DBEdit2Exit() {
    db::Query& r = romaneio();
    // The vector stays empty both when the carrier code is null and when the query finds no row,
    // so one test below covers the two cases. The name is optional because the column may be null
    // in a row that does exist.
    std::vector<std::tuple<std::optional<std::string>, double, core::Value>> t;
    if (!r["SEQUENCIAL_TRANSPORTADORA"].is_null())
        t = db::rows<std::optional<std::string>, double, core::Value>(
            session(), frame::kDataBase, sqld::kTransportadora,
            r["SEQUENCIAL_TRANSPORTADORA"].value());
    if (t.empty()) {
        // No carrier, or an unknown one: no name and no transport document.
        if (r.state() == db::DataSetState::Edit) {
            // The transport document order goes with the name, because ConferePedidoCte ties an
            // order to the carrier that issued it. Outside Edit the fields are left alone, but
            // mostra_cte still runs.
            r["RAZAO_SOCIAL_TRANSPORTADORA"].clear();
            r["ID_CTE_PEDIDO"].clear();
        }
        mostra_cte(false);
        return;
    }
    auto& [nome, gera_cte, entidade] = t.front();
    // The name is written before the entity check, so when an inactive carrier is refused the row
    // already shows whose code was typed.
    if (r.state() == db::DataSetState::Edit)
        r["RAZAO_SOCIAL_TRANSPORTADORA"].set_value(nome ? core::Value(*nome) : core::Value());
    // The abort leaves before the last line, so mostra_cte is not called for an inactive carrier.
    if (entidade_inativa(session(), entidade)) {
        ui::message_dlg(app(), inativo("Essa Transportadora"), ui::DialogType::Error, ui::mb_ok);
        core::abort_silently();
    }
    mostra_cte(gera_cte == 1);
}

// Checks run from existence to issuer, status and balance, and the first failure ends the call;
// returning normally means the order may be used. The caller supplies the focus move, so the
// function needs no access to the form's controls.
void ConferePedidoCte(db::Session& session, ui::Application& app, const core::Value& id_cte,
                      const core::Value& transportadora, const std::function<void()>& foca) {
    // The code after each refusal relies on this not returning: c.front() below is valid only
    // because an empty result has already aborted here. Focus moves before the abort, since
    // nothing after it runs.
    auto recusa = [&](const char* texto, ui::DialogType tipo) {
        ui::message_dlg(app, texto, tipo, ui::mb_ok);
        foca();
        core::abort_silently();
    };
    auto c = db::rows<std::string, core::Value, double>(session, frame::kDataBase, sqld::kCtePedido,
                                                        id_cte);
    if (c.empty()) recusa("Atenção! Pedido CT-e não cadastrado.", ui::DialogType::Information);
    auto& [situacao, emitente, saldo] = c.front();
    // The null test comes first so that an order without an issuer is refused before its value is
    // converted for the comparison.
    if (emitente.is_null() ||
        db::value_as<double>(emitente) != db::value_as<double>(transportadora))
        recusa("Atenção! O emitente do Pedido CT-e é diferente da transportadora informada.",
               ui::DialogType::Confirmation);
    if (situacao == "F")
        recusa("Atenção! O Pedido CT-e informado já está Fechado.", ui::DialogType::Confirmation);
    if (situacao == "C")
        recusa("Atenção! O Pedido CT-e informado foi Cancelado.", ui::DialogType::Confirmation);
    // Zero is refused along with negative balances: 0 stops here, 0.5 passes.
    if (saldo <= 0)
        recusa("Atenção! O Saldo do Pedido CT-e deve ser maior que zero.",
               ui::DialogType::Information);
}

void TF_ExpedicaoNovoRomaneioDetalhe::edtPedidoCTeExit() {
    db::Query& r = romaneio();
    // The order is optional: an empty field leaves without any check.
    if (r["ID_CTE_PEDIDO"].is_null()) return;
    ConferePedidoCte(session(), app(), r["ID_CTE_PEDIDO"].value(),
                     r["SEQUENCIAL_TRANSPORTADORA"].value(), [this] {
                         if (edtPedidoCTe->can_focus()) edtPedidoCTe->set_focus();
                     });
}

// Also run by the driver search and by edt_veiculoExit once it has filled in a vehicle's
// registered driver, so a code set by the program gets the same name lookup and inactive check as
// a typed one.
void TF_ExpedicaoNovoRomaneioDetalhe::DBEdit5Exit() {
    db::Query& r = romaneio();
    const core::Value nome =
        frame::ConsultaValorCampo(session(), "KORVA_RH.FUNCIONARIO", "NOME", "CODIGO_FUNCIONARIO",
                                  r["CODIGO_MOTORISTA"].value());
    // The lookup's result is stored even when blank, so a code that matches nobody wipes the
    // previous driver's name instead of leaving it beside the new code.
    if (r.state() == db::DataSetState::Edit) r["MOTORISTA_NOME"].set_value(nome);
    // An unknown or empty code ends here without a message; the blank name is the only sign of it.
    if (nome.as_text().empty()) return;
    if (entidade_inativa(session(), frame::ConsultaValorCampo(session(), "KORVA_RH.FUNCIONARIO",
                                                              "ID_ENTIDADE", "CODIGO_FUNCIONARIO",
                                                              r["CODIGO_MOTORISTA"].value()))) {
        ui::message_dlg(app(), inativo("Esse Motorista"), ui::DialogType::Error, ui::mb_ok);
        core::abort_silently();
    }
}

// One body serves both deliverers: 1 selects the first one's fields, and any other value selects
// the second's. The same choice has to be made for the code, the name and the message, or one
// deliverer's name would land in the other's field.
void TF_ExpedicaoNovoRomaneioDetalhe::EntregadorExit(int qual) {
    db::Query& r = romaneio();
    const char* codigo = qual == 1 ? "CODIGO_ENTREGADOR" : "CODIGO_ENTREGADOR2";
    const core::Value nome = frame::ConsultaValorCampo(session(), "KORVA_RH.FUNCIONARIO", "NOME",
                                                       "CODIGO_FUNCIONARIO", r[codigo].value());
    if (r.state() == db::DataSetState::Edit)
        r[qual == 1 ? "ENTREGADOR_NOME" : "ENTREGADOR_NOME2"].set_value(nome);
    // Without a name there is no employee to check, so the entity lookup is skipped.
    if (nome.as_text().empty()) return;
    if (entidade_inativa(session(),
                         frame::ConsultaValorCampo(session(), "KORVA_RH.FUNCIONARIO", "ID_ENTIDADE",
                                                   "CODIGO_FUNCIONARIO", r[codigo].value()))) {
        ui::message_dlg(app(), inativo(qual == 1 ? "Esse Entregador 1" : "Esse Entregador 2"),
                        ui::DialogType::Error, ui::mb_ok);
        core::abort_silently();
    }
}

void TF_ExpedicaoNovoRomaneioDetalhe::LacreExit() {
    db::Query& r = romaneio();
    if (r.state() != db::DataSetState::Edit) return;
    r["ENTREGADOR_NOME"].set_value(frame::ConsultaValorCampo(session(), "KORVA_RH.FUNCIONARIO",
                                                             "NOME", "CODIGO_FUNCIONARIO",
                                                             r["CODIGO_ENTREGADOR"].value()));
}

// Fills in the description for the sector code. The code itself is not validated and nothing is
// refused here, and outside Edit the row is not touched.
void TF_ExpedicaoNovoRomaneioDetalhe::DBEdit1Exit() {
    db::Query& r = romaneio();
    if (r.state() != db::DataSetState::Edit) return;
    r["DESCRICAO_SETOR_ENTREGA"].set_value(
        frame::ConsultaValorCampo(session(), "KORVA_VEN.SETOR_ENTREGA", "DESCRICAO", "CODIGO",
                                  r["CODIGO_SETOR_ENTREGA"].value()));
}

// Works in two stages. The first validates the vehicle and writes its description and plate; the
// second runs only when the load has a vehicle but no driver, and completes the driver and any
// plate still empty. Either refusal in the first stage aborts before a field is changed.
void TF_ExpedicaoNovoRomaneioDetalhe::edt_veiculoExit() {
    db::Query& r = romaneio();
    db::Session& s = session();
    // The vehicle's description and plate, or none.
    if (!core::trim(edt_veiculo->text()).empty()) {
        // The control's text decides whether there is a vehicle to look up, while the query is
        // given the row's field.
        auto v = db::rows<std::optional<std::string>, std::optional<std::string>, std::string>(
            s, frame::kDataBase, sqld::kVeiculo, r["CODIGO_VEICULO"].value());
        if (v.empty()) {
            ui::message_dlg(app(), "Atenção! Veículo não localizado. Verifique!",
                            ui::DialogType::Warning, ui::mb_ok);
            core::abort_silently();
        }
        auto& [descricao, placa, ativo] = v.front();
        // Anything other than "A" is refused as inactive, not just one particular inactive code.
        if (ativo != "A") {
            ui::message_dlg(app(), "Atenção! Veículo encontra-se Inativo no sistema. Verifique!",
                            ui::DialogType::Warning, ui::mb_ok);
            core::abort_silently();
        }
        r["VEICULO_DESCRICAO"].set_value(descricao ? core::Value(*descricao) : core::Value());
        r["PLACA_VEICULO"].set_value(placa ? core::Value(*placa) : core::Value());
    } else {
        r["VEICULO_DESCRICAO"].clear();
        r["PLACA_VEICULO"].clear();
    }
    // Without a driver, the vehicle's registered driver and plate.
    if (!r["CODIGO_MOTORISTA"].is_null() || r["CODIGO_VEICULO"].is_null()) return;
    // From here on the row has a vehicle and no driver; a driver already chosen is not replaced by
    // the vehicle's registered one.
    auto m = db::rows<double, std::string, std::string, std::string>(
        s, frame::kDataBase, sqld::kMotoristaVeiculo, r["CODIGO_VEICULO"].value());
    // A driver code of 0 means the same as no row and falls through to the plate-only lookup.
    if (!m.empty() && std::get<0>(m.front()) != 0) {
        auto& [codigo, nome, placa, uf] = m.front();
        r["CODIGO_MOTORISTA"].set_value(core::Value(codigo));
        // The code must be in the row first, because this exit reads it from there. An inactive
        // driver aborts inside the call, so the plate lines below are not reached.
        DBEdit5Exit();
        // The plate found in the first stage wins. Plate and state are written as a pair, so the
        // state from this lookup is not put beside a plate from another source.
        if (r["PLACA_VEICULO"].as_string().empty()) {
            r["PLACA_VEICULO"].set_as_string(placa);
            r["UF_PLACA"].set_as_string(uf);
        }
        return;
    }
    // No registered driver: the plate and state are still looked up, and used under the same
    // condition that the plate is empty.
    auto p = db::rows<std::string, std::string>(s, frame::kDataBase, sqld::kPlacaVeiculo,
                                                r["CODIGO_VEICULO"].value());
    if (!p.empty() && r["PLACA_VEICULO"].as_string().empty()) {
        r["PLACA_VEICULO"].set_as_string(std::get<0>(p.front()));
        r["UF_PLACA"].set_as_string(std::get<1>(p.front()));
    }
    // The driver code is already null on this path, so what this really removes is a name left
    // over from an earlier driver.
    r["CODIGO_MOTORISTA"].clear();
    r["MOTORISTA_NOME"].clear();
}

// A weighing decides who owns the plate and state: with none they are typed, with one they are
// copied from it and locked. The weighing search runs this same exit after storing its choice.
void TF_ExpedicaoNovoRomaneioDetalhe::DBEdit8Exit() {
    db::Query& r = romaneio();
    db::Session& s = session();
    // No weighing: the plate and state are typed.
    if (r["ID_PESAGEM"].is_null()) {
        dbEdtPlaca->set_enabled(true);
        cmbUF->set_enabled(true);
        return;
    }
    // A weighing the load may not take keeps the focus on it.
    const std::string mensagem = frame::ValidaPesagemRomaneio(s, r["ID_PESAGEM"].as_float(),
                                                              r["SEQUENCIAL_ROMANEIO"].as_float());
    // This refusal returns instead of aborting and keeps the typed id, so the user can correct it;
    // the plate and state are not changed.
    if (!mensagem.empty()) {
        ui::message_dlg(app(), mensagem, ui::DialogType::Warning, ui::mb_ok);
        if (DBEdit8->can_focus()) DBEdit8->set_focus();
        return;
    }
    // The weighing's plate; a weighing without one is cleared.
    const core::Value placa =
        frame::ConsultaValorCampo(s, "korva_pec.pesagem", "placa", "id_pesagem",
                                  " nvl(cancelado,0)  = 0 ", r["ID_PESAGEM"].value());
    // The lookup skips cancelled weighings, so a cancelled one gives a blank plate just like an id
    // that does not exist. The old plate is overwritten before the test and does not survive a
    // refused weighing.
    r["PLACA_VEICULO"].set_value(placa);
    if (placa.as_text().empty()) {
        ui::message_dlg(app(),
                        "Id da Pesagem não localizado! Verifique as Pesagens efetuadas no "
                        "Balanção!",
                        ui::DialogType::Warning, ui::mb_ok);
        // With the id cleared, the next exit takes the path without a weighing and opens the plate
        // and state for typing again.
        r["ID_PESAGEM"].clear();
        if (DBEdit8->can_focus()) DBEdit8->set_focus();
        core::abort_silently();
    }
    // Its state; what the weighing gave is not typed over.
    r["UF_PLACA"].set_value(frame::ConsultaValorCampo(s, "korva_pec.pesagem", "uf_placa",
                                                      "id_pesagem", " nvl(cancelado,0)  = 0 ",
                                                      r["ID_PESAGEM"].value()));
    // Each control is locked on its own value: a weighing with a plate but no state locks the
    // plate and leaves the state open.
    dbEdtPlaca->set_enabled(r["PLACA_VEICULO"].as_string().empty());
    cmbUF->set_enabled(r["UF_PLACA"].as_string().empty());
}

// While pallet control is on, zeroing the key discards what was typed, so the quantity can come
// only through the pallet control button named in the message.
void TF_ExpedicaoNovoRomaneioDetalhe::DBEdit7KeyPress(char32_t& key) {
    if (romaneio()["ATIVAR_CONTROLE_PALLET"].as_float() != 1) return;
    key = 0;
    ui::message_dlg(app(),
                    "Atenção! O controle de pallet está ativo, informe a quantidade de pallets "
                    "clicando no botão Controle Pallet! ",
                    ui::DialogType::Information, ui::mb_ok);
}

// --- searches ------------------------------------------------------------------------------

void TF_ExpedicaoNovoRomaneioDetalhe::escolhido(const core::Value& valor, const char* campo,
                                                void (TF_ExpedicaoNovoRomaneioDetalhe::*saida)()) {
    // A null result means nothing was chosen: the field keeps its value and its exit does not run.
    // Otherwise the value is stored first, because the exit reads it from the row.
    if (valor.is_null()) return;
    romaneio()[campo].set_value(valor);
    (this->*saida)();
}

namespace {

// The dialog is one shared object that keeps its settings between searches, so the statement,
// result column and word search are set again before it opens.
core::Value pesquisa_global(const char* sql, int coluna) {
    frame::TF_PesquisaGlobal& p = *frame::F_PesquisaGlobal;
    p.Query.sql().clear();
    p.Query.sql().add(sql);
    p.ResultField = coluna;
    p.WordSearch = true;
    return p.Open();
}

core::Value pesquisa_global5(const std::string& sql, int coluna, int campo) {
    return frame::F_PesquisaGlobal5->Open(sql, coluna, campo, 1, frame::pgWordSearch, "");
}

}  // namespace

void TF_ExpedicaoNovoRomaneioDetalhe::b_transportadoraClick() {
    escolhido(pesquisa_global(sqld::kPesquisaTransportadora, 2), "SEQUENCIAL_TRANSPORTADORA",
              &TF_ExpedicaoNovoRomaneioDetalhe::DBEdit2Exit);
}

void TF_ExpedicaoNovoRomaneioDetalhe::btnPesquisaPedidoCTeClick() {
    db::Query& r = romaneio();
    // Numbers of the row, not typed text, so they go into the statement as they are.
    std::string sql = sqld::kPesquisaCtePedido;
    // Writes the number in place of each occurrence of the name, or NULL for a null value.
    // Converting to int64_t matters: std::to_string on a double 12 would give "12.000000". The
    // loop ends because neither digits nor NULL can contain the name again.
    auto troca = [&sql](const std::string& nome, const core::Value& v) {
        const std::string numero = v.is_null() ? "NULL" : std::to_string(db::value_as<int64_t>(v));
        for (size_t p; (p = sql.find(nome)) != std::string::npos;)
            sql.replace(p, nome.size(), numero);
    };
    troca(":CODIGO_EMPRESA", r["CODIGO_EMPRESA"].value());
    troca(":SEQUENCIAL_TRANSPORTADORA", r["SEQUENCIAL_TRANSPORTADORA"].value());
    const core::Value v = frame::F_PesquisaGlobal5->Open(sql, 1, 2, 1, frame::pgWordSearch, "");
    // Unlike the searches that go through escolhido, closing this one without a choice empties the
    // field, which drops an order chosen earlier.
    if (v.is_null()) {
        r["ID_CTE_PEDIDO"].clear();
        return;
    }
    escolhido(v, "ID_CTE_PEDIDO", &TF_ExpedicaoNovoRomaneioDetalhe::edtPedidoCTeExit);
}

void TF_ExpedicaoNovoRomaneioDetalhe::b_motoristaClick() {
    escolhido(pesquisa_global(sqld::kPesquisaMotorista, 2), "CODIGO_MOTORISTA",
              &TF_ExpedicaoNovoRomaneioDetalhe::DBEdit5Exit);
}

void TF_ExpedicaoNovoRomaneioDetalhe::b_veiculoClick() {
    escolhido(pesquisa_global5(sqld::kPesquisaVeiculo, 2, 1), "CODIGO_VEICULO",
              &TF_ExpedicaoNovoRomaneioDetalhe::edt_veiculoExit);
}

void TF_ExpedicaoNovoRomaneioDetalhe::btn_pesagemClick() {
    const core::Value e = romaneio()["CODIGO_EMPRESA"].value();
    std::string sql = sqld::kPesquisaPesagem;
    const std::string nome = ":CODIGO_EMPRESA";
    // Replaces one occurrence and needs the name to be in the statement: if find returned npos,
    // std::string::replace would throw std::out_of_range.
    sql.replace(sql.find(nome), nome.size(),
                e.is_null() ? "NULL" : std::to_string(db::value_as<int64_t>(e)));
    escolhido(pesquisa_global5(sql, 3, 1), "ID_PESAGEM",
              &TF_ExpedicaoNovoRomaneioDetalhe::DBEdit8Exit);
}

void TF_ExpedicaoNovoRomaneioDetalhe::b_setor_entregaClick() {
    escolhido(pesquisa_global(sqld::kPesquisaSetorEntrega, 2), "CODIGO_SETOR_ENTREGA",
              &TF_ExpedicaoNovoRomaneioDetalhe::DBEdit1Exit);
}

// Does not use escolhido, whose exit pointer takes no argument, while EntregadorExit must be told
// which deliverer changed. The order is the same: ignore null, store the code, then run the exit.
void TF_ExpedicaoNovoRomaneioDetalhe::b_entregadorClick(int qual) {
    const core::Value v = pesquisa_global(sqld::kPesquisaEntregador, 2);
    if (v.is_null()) return;
    romaneio()[qual == 1 ? "CODIGO_ENTREGADOR" : "CODIGO_ENTREGADOR2"].set_value(v);
    EntregadorExit(qual);
}

}  // namespace korva::shipping
