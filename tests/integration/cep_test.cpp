// The postal-code lookup against the fake postal service: the call as sent, the city and postal
// code stored once (also when another station stores them at the same moment), the result
// codes, and the search by address on its screen.
#include "integration/cep.h"

#include <libpq-fe.h>

#include <chrono>
#include <thread>

#include "platform/ui/builder.h"
#include "tests/peers/fake_cep.h"
#include "tests/support/screen_test.h"

namespace korva::integration {
namespace {

// Both São Paulo addresses carry the municipality code 3550308, which lets the tests store two
// postal codes under one city; the Rio address belongs to another.
const peers::FakeCepAddress kSe = {"3550308", "01001000", "PRAÇA DA SÉ", "SP", "SÃO PAULO", "SÉ"};
const peers::FakeCepAddress kSe2 = {"3550308", "01002000", "RUA DIREITA", "SP", "SÃO PAULO", "SÉ"};
const peers::FakeCepAddress kRio = {"3304557", "20040002",       "AVENIDA RIO BRANCO",
                                    "RJ",      "RIO DE JANEIRO", "CENTRO"};

// Every test gets its own fake service, already holding the three addresses, and one form whose
// host points at it. The same form serves direct lookups and the search screen, so its Dados are
// overwritten from call to call.
class CepTest : public test::ScreenTest {
protected:
    CepTest() {
        for (const auto& a : {kSe, kSe2, kRio})
            servico.add(a);
        cep.reset(ui::make<TF_CEP>(&app));
        cep->Configuracao.host = servico.host();
        cep->Configuracao.chave = "9F86D081884C7D65";
        cep->Configuracao.http.connect_timeout = std::chrono::milliseconds(3000);
        cep->Configuracao.http.read_timeout = std::chrono::milliseconds(3000);
    }
    // Gives each city as one group of fields, groups separated by commas, or "" for an empty
    // table, where string_agg alone would return null. The first field tells whether the two keys
    // are equal, so the generated number need not be known. concat_ws skips nulls: a city without
    // a municipality code shows three fields instead of four.
    std::string cidades() const {
        return db.scalar(
            "SELECT coalesce(string_agg(concat_ws('|', (id_cidade = codigo)::text, descricao, "
            "uf, codigo_municipio_ibge), ',' ORDER BY id_cidade), '') FROM korva_fin.cidade");
    }
    // The left join keeps a postal code whose city is not set; its row then simply lacks the city
    // field.
    std::string ceps() const {
        return db.scalar(
            "SELECT coalesce(string_agg(concat_ws('|', c.cep, c.logradouro, d.descricao, "
            "c.bairro), ',' ORDER BY c.cep), '') FROM korva_fin.cep c LEFT JOIN "
            "korva_fin.cidade d ON d.id_cidade = c.codigo_cidade");
    }

    // Declared before the form, so the service is still there while the form is destroyed.
    peers::FakeCepService servico;
    ui::Owned<TF_CEP> cep;
};

// The code is given with its hyphen, sent as eight bare digits, and stored and returned with the
// hyphen again.
TEST_F(CepTest, AFoundCodeStoresItsCityAndCodeOnce) {
    ASSERT_EQ(cep->Consulta("01001-000"), 0);
    const TDadosCEP& d = cep->Dados;
    EXPECT_EQ(d.CEP, "01001-000");
    EXPECT_EQ(d.Endereco, "PRAÇA DA SÉ");
    EXPECT_EQ(d.Bairro, "SÉ");
    EXPECT_EQ(d.Municipio, "SÃO PAULO");
    EXPECT_EQ(d.UF, "SP");
    EXPECT_EQ(d.CodigoMunicipio, "3550308");
    EXPECT_GT(d.IDCidade, 0);
    EXPECT_EQ(cidades(), "true|SÃO PAULO|SP|3550308");
    EXPECT_EQ(ceps(), "01001-000|PRAÇA DA SÉ|SÃO PAULO|SÉ");

    const auto chamadas = servico.calls();
    // Stops the test before chamadas[0] is read from an empty list.
    ASSERT_EQ(chamadas.size(), 1u);
    EXPECT_EQ(chamadas[0].path, "/WS/ConsultaCepWS.dll/soap/ISDMCep");
    EXPECT_EQ(chamadas[0].operation, "ConsultaCep");
    EXPECT_EQ(chamadas[0].soap_action, "\"urn:U_SDM-ISDMCep#ConsultaCep\"");
    EXPECT_EQ(chamadas[0].args.at("pHashAut"), "9F86D081884C7D65");
    EXPECT_EQ(chamadas[0].args.at("cep"), "01001000");
    const std::string info = chamadas[0].args.at("pInfo");
    EXPECT_NE(info.find("BANCO: " + db.name()), std::string::npos) << info;
    EXPECT_NE(info.find("USUARIO BD: KORVA"), std::string::npos) << info;

    // Again, and a second code of the same city: one city, two codes.
    const double id = d.IDCidade;
    ASSERT_EQ(cep->Consulta("01001-000"), 0);
    ASSERT_EQ(cep->Consulta("01002-000"), 0);
    EXPECT_EQ(cep->Dados.IDCidade, id);
    EXPECT_EQ(cidades(), "true|SÃO PAULO|SP|3550308");
    EXPECT_EQ(ceps(), "01001-000|PRAÇA DA SÉ|SÃO PAULO|SÉ,01002-000|RUA DIREITA|SÃO PAULO|SÉ");
}

// The row already stored keeps its own street text and is not given the new city, so the join
// finds none, although the city itself has been inserted.
TEST_F(CepTest, AKnownCodeInsertsNothingButItsMissingCityIsCreated) {
    db.exec(
        "INSERT INTO korva_fin.cep (cep, logradouro, bairro) VALUES ('20040-002', "
        "'AV. RIO BRANCO (ERP)', 'CENTRO')");
    ASSERT_EQ(cep->Consulta("20040-002"), 0);
    EXPECT_EQ(cidades(), "true|RIO DE JANEIRO|RJ|3304557");
    EXPECT_EQ(ceps(), "20040-002|AV. RIO BRANCO (ERP)|CENTRO");  // no city kept
}

TEST_F(CepTest, WhatAnotherStationStoresAtTheSameMomentIsKeptOnce) {
    // The other station's rows are written before this one's insert and committed while it
    // waits on the unique key.
    struct Caso {
        const char* nome;
        std::string antes, da_outra;
        std::string cidades, ceps;
    };
    const std::vector<Caso> casos = {
        {"a cidade", "",
         "INSERT INTO korva_fin.cidade (id_cidade, codigo, descricao, uf) "
         "VALUES (777, 777, 'SÃO PAULO', 'SP')",
         "true|SÃO PAULO|SP", "01001-000|PRAÇA DA SÉ|SÃO PAULO|SÉ"},
        {"o CEP",
         "INSERT INTO korva_fin.cidade (id_cidade, codigo, descricao, uf) "
         "VALUES (777, 777, 'SÃO PAULO', 'SP')",
         "INSERT INTO korva_fin.cep (cep, logradouro, codigo_cidade, bairro) "
         "VALUES ('01001-000', 'DA OUTRA', 777, 'SÉ')",
         "true|SÃO PAULO|SP", "01001-000|DA OUTRA|SÃO PAULO|SÉ"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts from empty tables plus its own rows, with the postal codes deleted
        // before the cities they refer to.
        db.exec("DELETE FROM korva_fin.cep; DELETE FROM korva_fin.cidade;" + c.antes);
        // A connection of its own, so that its transaction is independent of the one the lookup
        // uses.
        PGconn* outra = PQconnectdb(db.conninfo().c_str());
        ASSERT_EQ(PQstatus(outra), CONNECTION_OK);
        // Left uncommitted, the row is invisible to the lookup's queries but already holds its
        // key, so the lookup tries its own insert and has to wait for this transaction.
        PQclear(PQexec(outra, ("BEGIN; " + c.da_outra).c_str()));
        // The commit needs a second thread because Consulta is blocked in this one. The 300 ms let
        // the lookup reach its insert first. Only this thread touches the connection until the
        // join.
        std::thread commit([outra] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            PQclear(PQexec(outra, "COMMIT"));
        });
        // The result is kept and checked after the join: a fatal assertion here would leave the
        // test with the thread still joinable, which ends the program.
        const int resultado = cep->Consulta("01001-000");
        commit.join();
        PQfinish(outra);
        EXPECT_EQ(resultado, 0);
        // The other station's key was adopted, not one generated here. Its row also stays as
        // written, hence no municipality code in the expected city.
        EXPECT_EQ(cep->Dados.IDCidade, 777);
        EXPECT_EQ(cidades(), c.cidades);
        EXPECT_EQ(ceps(), c.ceps);
    }
}

// Here -1 stands for a code that is malformed or not found, and 9 for a service that answers with
// a fault or cannot be reached. A malformed code is refused before a call is made, which the call
// count shows.
TEST_F(CepTest, ResultCodes) {
    struct Caso {
        std::string cep;
        std::string falha;
        int resultado;
        size_t chamadas;
    };
    const std::vector<Caso> casos = {
        {"01001000", "", -1, 0},    // without the hyphen
        {"0100-1000", "", -1, 0},   // hyphen elsewhere
        {"01001-0000", "", -1, 0},  // too long
        {"99999-999", "", -1, 1},   // not found
        {"01001-000", "Chave de autenticação inválida", 9, 1},
    };
    // The service's list of calls grows throughout the test, so each case counts only what it
    // added.
    size_t antes = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cep);
        servico.fail_with(c.falha);
        EXPECT_EQ(cep->Consulta(c.cep), c.resultado);
        EXPECT_EQ(servico.calls().size() - antes, c.chamadas);
        antes = servico.calls().size();
        EXPECT_EQ(cep->Dados.CEP, "");
    }
    EXPECT_EQ(cidades(), "");
    servico.fail_with("");
    // Nothing listens on this port, so the failure comes from the connection and not from a reply.
    cep->Configuracao.host = "127.0.0.1:" + std::to_string(peers::unused_port());
    EXPECT_EQ(cep->Consulta("01001-000"), 9);
}

TEST_F(CepTest, TheAddressSearchFillsTheGridAndLooksTheChosenCodeUp) {
    drv.expect_modal("F_CEP", [&](ui::Form&) {
        // Typed in lower case, sent in upper case: the recorded arguments further down are SP and
        // DIREITA.
        drv.type_into(*cep->edtUf, "sp");
        drv.type_into(*cep->edtEnd, "direita");
        drv.click(*cep->B_Localiza);
        ui::TableView& v = *cep->cxGrid1DBTableView1;
        ASSERT_EQ(v.row_count(), 1);
        EXPECT_EQ(v.display_text(0, v.column(0)), "01002-000");
        EXPECT_EQ(v.display_text(0, v.column(1)), "RUA DIREITA");
        EXPECT_EQ(v.display_text(0, v.column(3)), "SÃO PAULO");

        // Without a street the search rests on the state alone, and the limit of 2 goes out with
        // the second call.
        cep->edtEnd->set_text("");
        cep->spnLimite->set_value(2);
        drv.click(*cep->B_Localiza);
        ASSERT_EQ(v.row_count(), 2);
        EXPECT_EQ(v.display_text(1, v.column(0)), "01002-000");
        // OK takes the focused row, so the second row has to be focused first.
        v.set_focused_row_index(1);
        drv.click(*cep->B_OK);
    });
    // Runs the handler above while the form is open. OK does not copy the grid row; it looks the
    // chosen code up, which stores it and accounts for the third call.
    EXPECT_EQ(cep->Pesquisa(), 0);
    EXPECT_EQ(cep->Dados.CEP, "01002-000");
    EXPECT_EQ(ceps(), "01002-000|RUA DIREITA|SÃO PAULO|SÉ");

    const auto chamadas = servico.calls();
    ASSERT_EQ(chamadas.size(), 3u);
    EXPECT_EQ(chamadas[0].operation, "ConsultaEndereco");
    EXPECT_EQ(chamadas[0].soap_action, "\"urn:U_SDM-ISDMCep#ConsultaEndereco\"");
    EXPECT_EQ(chamadas[0].args.at("uf"), "SP");
    EXPECT_EQ(chamadas[0].args.at("endereco"), "DIREITA");
    // The limit the form starts with, as the first search did not change it.
    EXPECT_EQ(chamadas[0].args.at("limit"), "30");
    EXPECT_EQ(chamadas[1].args.at("limit"), "2");
    EXPECT_EQ(chamadas[2].operation, "ConsultaCep");

    drv.expect_modal("F_CEP", [&](ui::Form&) { drv.click(*cep->B_Cancela); });
    // Cancelling has its own result, apart from the -1 and 9 of a failed lookup.
    EXPECT_EQ(cep->Pesquisa(), -2);
}

}  // namespace
}  // namespace korva::integration
