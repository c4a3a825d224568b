/*
 * Sets up the data and the scripted operator that the closing tests share. The constructor fills
 * the database with one open load and the people, vehicles and customers around it, and lista_em
 * then opens the screen on a load. The scripts for the login and the load header are queued before
 * the click that opens those forms, since they run while the form is up. The remaining helpers
 * switch on the integration, complete the orders for it, and read back the seal, the calls, the
 * log and the requests as short texts to compare.
 */
#pragma once
// The list of loads ready for closing: a load of two shipped orders, a carrier, a driver, a
// vehicle, an approver who logs in over a second connection, and the integration endpoint as a
// fake peer when a test configures it.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>
#include "frame/forms/login_aprovacao.h"

#include "platform/net/json.h"
#include "platform/ui/check_box.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/speed_button.h"
#include "shipping/loads/romaneio_detalhe.h"
#include "tests/peers/fake_endpoint.h"
#include "tests/shipping/lista_romaneios_fixture.h"
#include "tests/support/erp_database.h"

namespace korva::shipping::teste {

// The same name in capitals is the username of employee 2 in the constructor, so the two must be
// changed together.
inline constexpr const char* kAprovador = "aprovador_fech";
inline constexpr const char* kSenhaAprovador = "Apr0v-Fech";

class FechamentoTest : public ListaRomaneiosTest {
protected:
    FechamentoTest() {
        test::ensure_login_role(kAprovador, kSenhaAprovador);
        // The approval opens a connection of its own, so Database1 must carry the address of this
        // test's database.
        data_module.Database1.set_param_value("SERVER NAME", db.conninfo());
        data_module.Database1.set_param_value("USER NAME", "korva");
        data_module.Database1.set_param_value("PASSWORD", "korva");
        data_module.SenhaRoleKorvaUser = "segredo";
        // Valid rows stand beside ones that fail a condition: function 5 is set as the driver's,
        // so José qualifies, Ana has function 7 and Pedro's entity is inactive; vehicle 31 is
        // inactive too. KORVA holds all the rights and the approver none, so a test takes a right
        // away on KORVA's row. Load 7101 has two orders for different customers and a log that is
        // started but not finished.
        db.exec(
            "UPDATE korva.config_korva SET codigo_funcao_motorista = 5;"
            "INSERT INTO korva_ven.entidade (id_entidade, nome, ativa) VALUES "
            "(1, 'Transportes Rápidos', 1), (2, 'José Motorista', 1), (3, 'Ana Entregadora', 1),"
            "(4, 'Inativo', 0);"
            "INSERT INTO korva_ven.transportadora (sequencial_transportadora, razao_social, cgc, "
            "id_entidade) VALUES (10, 'Transportes Rápidos', '11.111.111/0001-11', 1);"
            "INSERT INTO korva_rh.funcionario (codigo_funcionario, nome, username, id_entidade, "
            "codigo_funcao, permite_inf_qtde_ganchos_roman, permite_inf_qtde_pallet_roman, "
            "permite_estorno_fech_expedicao, alterar_nota_saida, permite_encerrar_romaneio_exp) "
            "VALUES (20, 'José Motorista', NULL, 2, 5, 0, 0, 0, 0, 0),"
            "(21, 'Ana Entregadora', NULL, 3, 7, 0, 0, 0, 0, 0),"
            "(22, 'Pedro Inativo', NULL, 4, 5, 0, 0, 0, 0, 0),"
            "(1, 'Usuário Korva', 'KORVA', NULL, 1, 1, 1, 1, 1, 1),"
            "(2, 'Aprovador', 'APROVADOR_FECH', NULL, 1, 0, 0, 0, 0, 0);"
            "INSERT INTO korva_fro.equipamento (codigo_equipamento, numero_placa, descricao, "
            "ativo_inativo, uf_placa) VALUES (30, 'ABC-1234', 'Caminhão Baú', 'A', 'SP'),"
            "(31, 'XYZ-9876', 'Caminhão Velho', 'I', 'PR'), (32, 'QWE-5555', 'Truck', 'A', 'MG');"
            "INSERT INTO korva_ven.parametro_equipamento (codigo_equipamento, codigo_motorista) "
            "VALUES (30, 20);"
            "INSERT INTO korva_mat.estado (uf) VALUES ('SP'), ('PR'), ('MG');"
            "INSERT INTO korva_fis.modalidade_frete_nfe VALUES (0, 'Emitente'), "
            "(1, 'Destinatário'), (2, 'Terceiros'), (9, 'Sem frete');"
            "INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao, "
            "tipo_classificacao) VALUES (1, '100', 'Picanha', 'CSO'), (2, '200', 'Traseiro', "
            "'CCO');"
            "INSERT INTO korva_fin.cliente (codigo_cliente, razao_social, cidade) VALUES "
            "(100, 'Mercado Central', 'São Paulo'), (101, 'Açougue Boa Carne', 'Campinas');" +
            romaneio({7101}) + pedido(71011, 7101, true) + pedido(71012, 7101, true) +
            "UPDATE korva_ven.pedido SET codigo_cliente = 100 WHERE sequencial_pedido = 71011;"
            "UPDATE korva_ven.pedido SET codigo_cliente = 101 WHERE sequencial_pedido = 71012;"
            "INSERT INTO korva_ven.romaneio_log (sequencial_romaneio, data_inicio, "
            "usuario_inicio) VALUES (7101, current_date, 'KORVA');");
    }

    // The list open on the load.
    TF_ExpedicaoNovo& lista_em(int carga = 7101) {
        // abre comes first because the settings below belong to the screen it makes. The list is
        // reloaded with the box ticked before moving to the load, so the row is looked for in the
        // fresh result.
        abre();
        tela->cbConcluido->set_checked(true);
        tela->AtualizaRomaneio();
        tela->ConfiguracaoHttp.ca_bundle_pem = endpoint.ca_pem();
        // Short timeouts keep a test from hanging when the endpoint does not answer.
        tela->ConfiguracaoHttp.connect_timeout = std::chrono::milliseconds(3000);
        tela->ConfiguracaoHttp.read_timeout = std::chrono::milliseconds(3000);
        vai_para(carga);
        return *tela;
    }
    // The approval login, typed right or wrong, or left with Esc.
    void aprova(bool certo = true, bool cancela = false) {
        // Only queues the script, so it must be called before the click that asks for approval.
        // The flags are captured by value because this method has returned by the time the form
        // opens.
        drv.expect_modal("TF_Login_Aprovacao", [this, certo, cancela](ui::Form& f) {
            auto& d = static_cast<frame::TF_Login_Aprovacao&>(f);
            // Cancelling is tested first, so certo has no effect when cancela is true.
            if (cancela) {
                drv.press(f, ui::keys::escape);
                return;
            }
            d.Usuario->set_text(kAprovador);
            drv.focus(*d.Usuario);
            drv.focus(*d.Senha);
            drv.type(f, certo ? kSenhaAprovador : "errada");
            if (!certo) {
                // The message appears during the click on OK, so it has to be expected beforehand.
                // The login stays open after a wrong password, and Esc is what leaves it.
                drv.expect_dialog(ui::ModalResult::Ok, frame::kSenhaNaoConfere);
                drv.click(*d.B_OK);
                drv.press(f, ui::keys::escape);
                return;
            }
            drv.click(*d.B_OK);
        });
    }
    // The load header, driven by the script.
    void cabecalho(std::function<void(TF_ExpedicaoNovoRomaneioDetalhe&)> script) {
        // The script is copied into the queued handler, since the argument is gone when the form
        // opens. Anything it captures by reference must live until then.
        drv.expect_modal("TF_ExpedicaoNovoRomaneioDetalhe", [script](ui::Form& f) {
            script(static_cast<TF_ExpedicaoNovoRomaneioDetalhe&>(f));
        });
    }
    // A header that passes every rule: carrier, plate with its state and make, seal.
    void preenche(TF_ExpedicaoNovoRomaneioDetalhe&) {
        // Writes straight to the list's dataset, which the header edits, and not through the
        // controls. It only fills in the fields, so the calling script still has to save. The form
        // parameter is unused but lets the method be called like any header script.
        db::Query& r = tela->Q_Romaneio;
        r["SEQUENCIAL_TRANSPORTADORA"].set_as_integer(10);
        r["RAZAO_SOCIAL_TRANSPORTADORA"].set_as_string("Transportes Rápidos");
        r["PLACA_VEICULO"].set_as_string("ABC1234");
        r["UF_PLACA"].set_as_string("SP");
        r["MARCA_VEICULO"].set_as_string("VOLVO");
        r["NUMERO_LACRE"].set_as_string("L-778");
        r["CODIGO_MODALIDADE_FRETE"].set_as_integer(0);
    }
    // The integration API and its announcement resource on the fake endpoint.
    void configura_webhook() {
        // Without these two rows there is no announcement resource, and closing or undoing sends
        // no request. Call it before the click under test.
        db.exec(
            "INSERT INTO korva_mat.integracao_api (id_integracao_api, nome, url, usuario, senha) "
            "VALUES (1, 'BrontaviWebhooks', '" +
            endpoint.url("/webhooks/") +
            "', 'webhook', 's3nha');"
            "INSERT INTO korva_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, "
            "nome_recurso, stored_procedure) VALUES (10, 1, 'Expedicao', 'expedicao')");
    }
    // The operation of each request the endpoint received, in order.
    std::vector<std::string> operacoes() {
        // Gives the HTTP method and the operacao field of the body, for example POST delete.
        std::vector<std::string> out;
        for (const auto& r : endpoint.requests())
            out.push_back(r.method + " " + net::parse_json(r.body)["operacao"].get<std::string>());
        return out;
    }
    // "&Fechamento": the button when it is offered, else its popup entry.
    void fecha() {
        if (tela->b_fechamento->enabled())
            drv.click(*tela->b_fechamento);
        else
            drv.click(*tela->Fechamento1);
    }
    // Orders and items as the announcement's document needs them.
    void anunciavel() {
        // Changes every order and item in the database. An order that already has a customer keeps
        // it, so 71011 and 71012 stay with 100 and 101, and the others get 100.
        db.exec(
            "UPDATE korva_ven.pedido SET numero_pedido = sequencial_pedido, "
            "codigo_cliente = coalesce(codigo_cliente, 100);"
            "UPDATE korva_ven.item_pedido SET sequencial_produto = 1, quantidade = 1, "
            "quantidade_expedido = 1, quantidade_peso = 10");
    }
    std::string valor(const std::string& sql) { return db.scalar(sql); }
    // A null seal comes back as <null>, which sets it apart from an empty one.
    std::string lacre(int carga = 7101) {
        return valor(
            "SELECT coalesce(numero_lacre, '<null>') FROM korva_ven.romaneio "
            "WHERE sequencial_romaneio = " +
            std::to_string(carga));
    }
    // Lists the calls in the order they were made, such as DESFAZ 71021,DESFAZ 71022. With no
    // calls string_agg gives null, and coalesce turns that into an empty text.
    std::string chamadas() {
        return valor(
            "SELECT coalesce(string_agg(rotina || ' ' || sequencial_pedido, ',' ORDER BY "
            "id_chamada), '') FROM korva_ven.pedido_similar_chamada");
    }
    // Four parts: finishing user, whether a finishing date is set, undoing user, whether an
    // undoing date is set. A log only started reads <null>|false|<null>|false. The users need
    // coalesce because concat_ws skips nulls, which would shift the parts.
    std::string log_termino(int carga = 7101) {
        return valor(
            "SELECT concat_ws('|', coalesce(usuario_termino, '<null>'), "
            "(data_termino IS NOT NULL)::text, coalesce(usuario_desfazer_termino, "
            "'<null>'), (data_desfazer_termino IS NOT NULL)::text) "
            "FROM korva_ven.romaneio_log WHERE sequencial_romaneio = " +
            std::to_string(carga));
    }

    peers::FakeEndpoint endpoint;
};

}  // namespace korva::shipping::teste
