#pragma once
// A module-style session for tests: "Data_Base" on a connection of its own to a test database.
#include <libpq-fe.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "tests/support/erp_database.h"

namespace korva::frame::teste {

class SessaoTeste {
public:
    explicit SessaoTeste(const std::string& conninfo) : conn_(PQconnectdb(conninfo.c_str())) {
        if (PQstatus(conn_) != CONNECTION_OK)
            throw std::runtime_error(std::string("connect: ") + PQerrorMessage(conn_));
        database.adopt_handle(conn_);
        session.add(database);
    }
    ~SessaoTeste() {
        session.remove(database);
        database.drop_handle();
        PQfinish(conn_);
    }
    SessaoTeste(const SessaoTeste&) = delete;
    SessaoTeste& operator=(const SessaoTeste&) = delete;

    PGconn* handle() const { return conn_; }
    // First column of the first row of an Oracle statement through the layer; "<null>" for null.
    std::string valor(const std::string& sql) {
        db::Query q(session, "Data_Base");
        q.sql().set_text(sql);
        q.open();
        if (q.eof()) return "";
        if (q.field(0).is_null()) return "<null>";
        return q.field(0).value().as_text();
    }
    void executa(const std::string& sql) {
        db::Query q(session, "Data_Base");
        q.sql().set_text(sql);
        q.execute();
    }

    db::Session session;
    db::Database database{"Data_Base"};

private:
    PGconn* conn_;
};

// A test database with the module's session on it as the login user korva.
class RotinasTest : public ::testing::Test {
protected:
    test::ErpDatabase db;
    SessaoTeste sessao{db.conninfo_as("korva", "korva")};
    db::Session& session = sessao.session;
};

class RotinasDemoTest : public ::testing::Test {
protected:
    test::ErpDatabase db{"korva_tpl_demo"};
    SessaoTeste sessao{db.conninfo_as("korva", "korva")};
    db::Session& session = sessao.session;
};

}  // namespace korva::frame::teste
