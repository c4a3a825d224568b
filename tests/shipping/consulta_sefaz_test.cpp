// The customers' tax-registration check before a dispatch, against the fake document manager:
// the table line by line, what each result writes, the blocked and the unchecked customers,
// and what the start of the dispatch makes of them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/builder.h"
#include "platform/ui/check_box.h"
#include "shipping/loads/consulta_cliente_sefaz.h"
#include "tests/peers/loopback_server.h"
#include "tests/shipping/inicio_fixture.h"

namespace korva::shipping {
namespace {

using peers::ScriptedReply;
using peers::cadastro::Registro;
using teste::kCarga;

// Runs the customers' check dialog against scripted register replies and looks at the table it
// paints, the fields it leaves and the rows it writes. Two tests build the dialog and call
// gerenciaConsultaClienteSefaz directly, so they can read bloqueado, sMsg and qtdeNaoConsultado
// afterwards; the others go through detalhes() and see what the start does with the result.
// Dialogs are modal, so their expectations are registered first, in the order they will appear,
// and the handlers run inside the later call. Database and reply server are shared by all steps of
// a test, so a change made by one step still holds in the next.
ScriptedReply Xml(const std::string& corpo, int status = 200) {
    return ScriptedReply::with(status, corpo, "text/xml");
}
// A found customer: "1" in cSit ends as HABILITADO in the table, "0" as BLOQUEADO.
ScriptedReply Um(const std::string& c_sit = "1") {
    Registro r;
    r.cSit = c_sit;
    return Xml(peers::cadastro::retorno("111", "Consulta cadastro com uma ocorrência", {r}));
}

const char* const kBorda =
    "+--------+-------------------------------+-----------------+------------+";
const char* const kCabecalho =
    "| PEDIDO | CLIENTE                       | SITUAÇÃO SEFAZ  |  BLOQUEADO |";
const char* const kPergunta =
    "Existem pedidos que não puderam ser consultados na Sefaz. Deseja Liberar o Romaneio para "
    "Expedição?";

class ConsultaSefazTest : public teste::InicioTest {
protected:
    ConsultaSefazTest() {
        db.exec("UPDATE korva_ven.parametros SET consultar_sefaz_expedicao = 1");
    }
    // Another customer, of a kind ('J' or 'F'), with an order of the load.
    void cliente(int codigo, const std::string& cgc, const std::string& nome,
                 const std::string& tipo, int pedido) {
        // The customer goes in before the order is pointed at it. teste::pedido builds the order
        // without this customer, hence the UPDATE after it.
        db.exec(
            "INSERT INTO korva_fin.cliente (codigo_cliente, cgc, uf, nome_fantasia, tipo_pessoa, "
            "id_entidade) VALUES (" +
            std::to_string(codigo) + ", '" + cgc + "', 'SP', '" + nome + "', '" + tipo + "', 1);" +
            teste::pedido(pedido, kCarga, false) + "UPDATE korva_ven.pedido SET codigo_cliente = " +
            std::to_string(codigo) + " WHERE sequencial_pedido = " + std::to_string(pedido));
    }
    // The check shown by the start, read by the script and left.
    void consulta(std::function<void(TF_ExpedicaoNovoConsultaClienteSefaz&)> script) {
        // The script is captured by value because it runs only when the dialog opens, after this
        // function has returned. The click on B_Sair ends the modal loop; without it the start
        // could not go on to its next dialog.
        drv.expect_modal("TF_ExpedicaoNovoConsultaClienteSefaz", [this, script](ui::Form& f) {
            auto& d = static_cast<TF_ExpedicaoNovoConsultaClienteSefaz&>(f);
            script(d);
            drv.click(*d.B_Sair);
        });
    }
    std::vector<std::string> linhas(const TF_ExpedicaoNovoConsultaClienteSefaz& d) {
        std::vector<std::string> out;
        const auto l = d.redtResultado->lines();
        for (int i = 0; i < l.count(); ++i)
            out.push_back(l[i]);
        return out;
    }
};

TEST_F(ConsultaSefazTest, EachResultHasItsLineItsWritesAndItsColour) {
    cliente(101, "10100000000117", "Pedro da Silva", "F", 72012);
    cliente(102, "10200000000199", "Açougue São João Ltda Filial", "J", 72013);
    cliente(103, "10300000000160", "Empório Novo", "J", 72014);
    cliente(104, "10400000000132", "Armazém Geral", "J", 72015);
    // Customer 104 must appear only as the remittance customer of 72011, so the order that
    // cliente() made for it is removed, items first. Order 72011 then gives two table lines, one
    // for customer 100 and one for 104.
    db.exec(
        "INSERT INTO korva_ven.categoria_pedido (sequencial_categoria_pedido, descricao, "
        "gerar_nota_remessa) VALUES (5, 'Venda com remessa', 1);"
        "UPDATE korva_ven.pedido SET sequencial_categoria_pedido = 5, codigo_cliente_remessa = 104 "
        "WHERE sequencial_pedido = 72011;"
        "DELETE FROM korva_ven.item_pedido WHERE sequencial_pedido = 72015;"
        "DELETE FROM korva_ven.pedido WHERE sequencial_pedido = 72015;");
    // Replies are consumed in request order: 100, 102, 103, 104. Customer 101 is of kind 'F' and
    // sends no request, so four replies serve five lines; a reply for it here would shift all
    // those after it.
    manager.script(
        {Um(), Um("0"),
         Xml(peers::cadastro::retorno(
             "259", "Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF", {})),
         Um()});
    auto d = ui::make_owned<TF_ExpedicaoNovoConsultaClienteSefaz>(&app, session);
    drv.expect_modal("TF_ExpedicaoNovoConsultaClienteSefaz", [this](ui::Form& f) {
        auto& c = static_cast<TF_ExpedicaoNovoConsultaClienteSefaz&>(f);
        // Order and customer code are right-aligned in eight characters and the name is cut to its
        // column: "Açougue São João Ltda Filial" loses its last word. The 259 rejection, which
        // carries no record, shows as ISENTO and does not block.
        EXPECT_EQ(linhas(c),
                  (std::vector<std::string>{
                      kBorda, kCabecalho, kBorda,
                      "|   72011|     100-Mercado Central       | HABILITADO      |     NÃO    |",
                      "|   72012|     101-Pedro da Silva        | HABILITADO      |     NÃO    |",
                      "|   72013|     102-Açougue São João Ltda | BLOQUEADO       |     SIM    |",
                      "|   72014|     103-Empório Novo          | ISENTO          |     NÃO    |",
                      "|   72011|     104-Armazém Geral         | HABILITADO      |     NÃO    |",
                      kBorda}));
        using namespace ui::colors;
        // One colour per line, frame included: the three head lines and the closing border are
        // black, and only index 5, the blocked customer 102, is red.
        EXPECT_EQ(
            c.redtResultado->line_colors(),
            (std::vector<ui::Color>{black, black, black, green, green, red, green, green, black}));
        EXPECT_EQ(c.lblConsultandoRomaneio->caption(), "Consultando o Romaneio... 7201");
        EXPECT_EQ(c.redtResultado->font().name, "Lucida Console");
        c.on_activate(c);  // coming back to the dialog asks nothing again
        // Nine lines are three of heading, five of customers and the closing border. A second run
        // would have added to them, or to the four requests counted below.
        EXPECT_EQ(linhas(c).size(), 9u);
        drv.click(*c.B_Sair);
    });
    d->gerenciaConsultaClienteSefaz(core::Value(int64_t{kCarga}));
    EXPECT_TRUE(d->bloqueado);
    EXPECT_EQ(d->sMsg, "102");
    EXPECT_EQ(d->qtdeNaoConsultado, 0);
    EXPECT_EQ(manager.requests().size(), 4u) << "a person is not looked up";
    // The first letter is the dispatch customer's result, the second the remittance customer's,
    // and '-' stands for NULL. Only 72011 has both. The person's order (72012) and the exempt
    // customer's (72014) get H just like an enabled one.
    EXPECT_EQ(
        valor("SELECT string_agg(sequencial_pedido || ':' || coalesce(situacao_sefaz_expedicao, "
              "'-') || coalesce(situacao_sefaz_remessa, '-'), ',' ORDER BY sequencial_pedido) FROM "
              "korva_ven.pedido"),
        "72011:HH,72012:H-,72013:B-,72014:H-");
    // One occurrence per request, so none for 101. Each keeps the reply's XML and is named by the
    // customer's cgc, the day as DDMMYYYY and ".xml".
    EXPECT_EQ(
        valor("SELECT string_agg(codigo_cliente || ' ' || tipo_consulta || tipo_ocorrencia "
              "|| ' ' || historico || ' ' || (arquivo LIKE '%<cStat>%')::text || ' ' || "
              "(nome_arquivo = cgc_arquivo)::text, ',' ORDER BY sequencial_ocorrencia_cliente) "
              "FROM (SELECT o.*, c.cgc || to_char(current_date, 'DDMMYYYY') || '.xml' "
              "cgc_arquivo FROM korva_fin.ocorrencia_cliente o JOIN korva_fin.cliente c "
              "USING (codigo_cliente)) x"),
        "100 Z0 Consulta Automática Sefaz true true,102 Z0 Consulta Automática Sefaz true "
        "true,103 Z0 Consulta Automática Sefaz true true,104 Z0 Consulta Automática Sefaz "
        "true true");
    // Only cSit "0" writes a block; the 259 rejection of customer 103 leaves no row here.
    EXPECT_EQ(
        valor("SELECT string_agg(codigo_cliente || ' ' || motivo || ' ' || tipo || ' ' || "
              "tipo_motivo || ' ' || usuario, ',') FROM korva_fin.historico_bloqueio_cliente"),
        "102 NEGATIVADO - INATIVO NA SEFAZ B 7 SUPERVISOR");
}

TEST_F(ConsultaSefazTest, ACustomerWhoseWritesFailShowsTheErrorAndWritesNothingOfIt) {
    cliente(102, "10200000000199", "Empório", "J", 72013);
    // Neither the occurrence nor the block can be numbered.
    db.exec(
        "DROP SEQUENCE korva_fin.sq_ocorrencia_cliente;"
        "DROP SEQUENCE korva_fin.sq_historico_bloqueio_cliente");
    manager.script({Um(), Um("0")});
    auto d = ui::make_owned<TF_ExpedicaoNovoConsultaClienteSefaz>(&app, session);
    drv.expect_modal("TF_ExpedicaoNovoConsultaClienteSefaz", [this](ui::Form& f) {
        auto& c = static_cast<TF_ExpedicaoNovoConsultaClienteSefaz&>(f);
        // Each failed customer puts one error line in place of its own table line, and the loop
        // goes on to the next customer.
        EXPECT_EQ(linhas(c), (std::vector<std::string>{kBorda, kCabecalho, kBorda,
                                                       "***ERRO NA CONSULTA A SEFAZ***",
                                                       "***ERRO NA CONSULTA A SEFAZ***", kBorda}));
        EXPECT_EQ(c.redtResultado->line_colors()[3], ui::colors::red);
        EXPECT_EQ(c.redtResultado->line_colors()[4], ui::colors::red);
        drv.click(*c.B_Sair);
    });
    d->gerenciaConsultaClienteSefaz(core::Value(int64_t{kCarga}));
    // The enabled customer was not checked after all; the one the register reports as not
    // enabled blocks the load all the same.
    EXPECT_EQ(d->qtdeNaoConsultado, 1);
    EXPECT_TRUE(d->bloqueado);
    EXPECT_EQ(d->sMsg, "102");
    // Customer 100's order is still marked N, while 102's stays NULL: its block counts for this
    // load through bloqueado and sMsg, not through anything stored on the order.
    EXPECT_EQ(valor("SELECT string_agg(sequencial_pedido || ':' || "
                    "coalesce(situacao_sefaz_expedicao, '-'), ',' ORDER BY sequencial_pedido) "
                    "FROM korva_ven.pedido"),
              "72011:N,72013:-");
    EXPECT_EQ(valor("SELECT count(*) FROM korva_fin.ocorrencia_cliente"), "0");
}

TEST_F(ConsultaSefazTest, ABlockedHistoryRefusesWithoutARequestAndNamesTheCustomers) {
    cliente(102, "10200000000199", "Empório", "J", 72012);
    // The latest row decides. Customer 100 was released yesterday and blocked today; 102 has both
    // rows on the same day, so there the higher id, 4, has to win.
    db.exec(
        "INSERT INTO korva_fin.historico_bloqueio_cliente (id_historico_bloqueio, codigo_cliente, "
        "data, tipo) VALUES (1, 100, current_date - 1, 'L'), (2, 100, current_date, 'B'), "
        "(3, 102, current_date, 'L'), (4, 102, current_date, 'B')");
    lista_em();
    consulta([this](TF_ExpedicaoNovoConsultaClienteSefaz& d) {
        // Index 3 is the first customer line, after border, heading and border. A customer blocked
        // by history is red and SIM although the register was not consulted.
        EXPECT_EQ(linhas(d)[3],
                  "|   72011|     100-Mercado Central       | NAO CONSULTADO  |     SIM    |");
        EXPECT_EQ(d.redtResultado->line_colors()[3], ui::colors::red);
    });
    drv.expect_dialog(ui::ModalResult::Ok,
                      "OPERAÇÃO NÃO PERMITIDA! O Romaneio (7201) possui Cliente(s) Bloqueado(s). "
                      "\r100\r102");
    detalhes();
    EXPECT_TRUE(manager.requests().empty());
    EXPECT_EQ(log_inicio(), "");
    EXPECT_EQ(valor("SELECT count(*) FROM korva_fin.ocorrencia_cliente"), "0");
}

TEST_F(ConsultaSefazTest, AnUnreachedRegisterAsksAndYesNeedsTheRightAndThePassword) {
    struct Caso {
        const char* nome;
        ScriptedReply resposta;
        bool fora_do_ar = false;
    };
    // Three ways of failing that must end alike. The second arrives with status 200, so the body
    // has to be examined too. In the third the scripted reply would say enabled, so the N expected
    // below shows it was not used.
    const std::vector<Caso> casos = {
        {"HTTP 500", Xml("Internal error", 500)},
        {"exceção do gerenciador", Xml("EspdManNFeException|Falha na comunicação|EXCEPTION")},
        {"gerenciador fora do ar", Um(), true},
    };
    lista_em();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        manager.script({c.resposta});
        // The port is not put back, so this case must stay last. The steps after the loop rely on
        // it: they script no reply and still find the register unreachable.
        if (c.fora_do_ar)
            db.exec("UPDATE korva_nfe.parametros SET edoc_porta = '" +
                    std::to_string(peers::unused_port()) + "'");
        consulta([this](TF_ExpedicaoNovoConsultaClienteSefaz& d) {
            EXPECT_EQ(linhas(d)[3],
                      "|   72011|     100-Mercado Central       | NAO CONSULTADO  |     NÃO    |");
            EXPECT_EQ(d.redtResultado->line_colors()[3], ui::colors::black);
        });
        // Answering No stops the start, but the N on the order and the occurrence are written all
        // the same.
        drv.expect_dialog(ui::ModalResult::No, kPergunta);
        detalhes();
        EXPECT_EQ(valor("SELECT situacao_sefaz_expedicao FROM korva_ven.pedido"), "N");
        EXPECT_EQ(valor("SELECT historico FROM korva_fin.ocorrencia_cliente ORDER BY 1 DESC "
                        "LIMIT 1"),
                  "Não foi possível efetuar a consulta na Sefaz no momento da Expedição por "
                  "problemas com conexão na Internet.");
        EXPECT_EQ(log_inicio(), "");
    }
    // Yes without the right.
    consulta([](TF_ExpedicaoNovoConsultaClienteSefaz&) {});
    drv.expect_dialog(ui::ModalResult::Yes, kPergunta);
    drv.expect_dialog(ui::ModalResult::Ok, "Usuário sem permissão para Liberar Romaneio");
    detalhes();
    EXPECT_EQ(log_inicio(), "");
    // With the right, a cancelled password, then the right one.
    db.exec(
        "INSERT INTO korva_rh.funcionario (codigo_funcionario, nome, username, "
        "libera_pedido_sem_sintegra) VALUES (9, 'Supervisor', 'SUPERVISOR', 1)");
    // The right belongs to the employee row whose username is SUPERVISOR, the same user the block
    // history records in the first test.
    consulta([](TF_ExpedicaoNovoConsultaClienteSefaz&) {});
    drv.expect_dialog(ui::ModalResult::Yes, kPergunta);
    senha_expedicao(true, true);
    detalhes();
    EXPECT_EQ(log_inicio(), "");
    consulta([](TF_ExpedicaoNovoConsultaClienteSefaz&) {});
    drv.expect_dialog(ui::ModalResult::Yes, kPergunta);
    senha_expedicao();
    // The flag must outlive detalhes(), which is when the station opens and sets it.
    bool mostrada = false;
    estacao(&mostrada);
    detalhes();
    EXPECT_TRUE(mostrada);
    EXPECT_NE(log_inicio(), "");
}

TEST_F(ConsultaSefazTest, NoCategoryAskingShowsNothingAndOnlyIgnoredEntitiesShowNoOrders) {
    db.exec(
        "INSERT INTO korva_ven.categoria_pedido (sequencial_categoria_pedido, descricao, "
        "consulta_sit_cliente_sefaz) VALUES (6, 'Sem consulta', 0);"
        "UPDATE korva_ven.pedido SET sequencial_categoria_pedido = 6");
    lista_em();
    // No check dialog is announced here, only the station: with the category's
    // consulta_sit_cliente_sefaz at 0 the start goes straight on.
    estacao();
    detalhes();
    EXPECT_TRUE(manager.requests().empty());

    // Clearing the category brings the check back; otherwise the dialog would not open and the
    // ignored entity would go untested.
    db.exec(
        "UPDATE korva_ven.pedido SET sequencial_categoria_pedido = NULL;"
        "UPDATE korva_ven.entidade SET ignorar_consulta_sefaz = 1;");
    consulta([this](TF_ExpedicaoNovoConsultaClienteSefaz& d) {
        EXPECT_EQ(d.redtResultado->text(), "NÃO EXISTEM PEDIDOS PARA CONSULTAR");
    });
    // An empty check neither blocks nor asks, so the station follows directly.
    estacao();
    detalhes();
    EXPECT_TRUE(manager.requests().empty());
}

}  // namespace
}  // namespace korva::shipping
