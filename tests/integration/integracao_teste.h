#pragma once
// The module's data module on a fresh demo database, with the integration API "BrontaviWebhooks"
// pointing at a fake endpoint whose authority the client trusts.
#include <libpq-fe.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "frame/data_module.h"
#include "platform/net/http_client.h"
#include "tests/peers/fake_endpoint.h"
#include "tests/support/erp_database.h"

namespace korva::integration::teste {

// What the client answers to a reply without "status" and "message".
inline const std::string kForaDoPadrao =
    "Atenção Json fora do padrão esperado pelo Brontavi ERP! Campos esperados: status e "
    "message, por favor verifique!";

class IntegracaoTest : public ::testing::Test {
protected:
    IntegracaoTest() : host_(PQconnectdb(db.conninfo_as("korva", "korva").c_str())) {
        if (PQstatus(host_) != CONNECTION_OK)
            throw std::runtime_error(std::string("connect: ") + PQerrorMessage(host_));
        dm.Database1.adopt_handle(host_);
        dm.Database1.set_params({"SERVER NAME=" + db.conninfo(), "USER NAME=korva",
                                 "PASSWORD=korva", "DEFAULT COMPANY=1"});
        dm.SenhaRoleKorvaUser = "segredo";
        http.ca_bundle_pem = endpoint.ca_pem();
        http.connect_timeout = std::chrono::milliseconds(3000);
        http.read_timeout = std::chrono::milliseconds(3000);
        db.exec(
            "INSERT INTO korva_mat.integracao_api (id_integracao_api, nome, url, usuario, senha) "
            "VALUES (1, 'BrontaviWebhooks', '" +
            endpoint.url("/webhooks/") + "', ' webhook ', ' s3nha ')");
        db.exec(
            "INSERT INTO korva_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, "
            "nome_recurso, stored_procedure) VALUES (10, 1, 'Expedicao', 'expedicao')");
    }
    ~IntegracaoTest() override {
        dm.Database1.drop_handle();
        PQfinish(host_);
    }

    // The log rows in key order, one line each: the named columns (expressions without commas)
    // joined by '|', nulls as "<null>".
    std::string log(const std::string& colunas =
                        "identificador, chave, situacao, "
                        "resolve_integracao") const {
        return db.scalar("SELECT string_agg(concat_ws('|', " + coalesced(colunas) +
                         "), E'\\n' ORDER BY id_integracao_log) FROM korva_mat.integracao_log");
    }
    std::string recurso(const std::string& coluna) const {
        return db.scalar("SELECT coalesce(" + coluna +
                         "::text, '<null>') FROM korva_mat.integracao_recurso "
                         "WHERE id_integracao_recurso = 10");
    }

    test::ErpDatabase db{"korva_tpl_demo"};
    peers::FakeEndpoint endpoint;
    frame::TDataModule_Library dm{nullptr};
    net::ClientSettings http;

private:
    static std::string coalesced(const std::string& colunas) {
        std::string out;
        size_t start = 0;
        while (start <= colunas.size()) {
            size_t end = colunas.find(',', start);
            if (end == std::string::npos) end = colunas.size();
            std::string c = colunas.substr(start, end - start);
            while (!c.empty() && c.front() == ' ')
                c.erase(0, 1);
            if (!out.empty()) out += ", ";
            out += "coalesce((" + c + ")::text, '<null>')";
            start = end + 1;
        }
        return out;
    }
    PGconn* host_;
};

}  // namespace korva::integration::teste
