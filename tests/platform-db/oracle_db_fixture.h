#pragma once
// A fresh ERP database with the few tables and stand-in routines the module's statements
// below need, and a session of the database layer on it as the login user KORVA.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/value.h"
#include "platform/db/connection.h"
#include "tests/support/erp_database.h"

namespace korva::db::oracle::test {

using Binds = std::vector<std::pair<std::string, core::Value>>;

class OracleDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Runs Oracle SQL through the layer; the rows as korva-sql prints them: a header line of
    // column names, then one line per row, fields separated by a tab.
    std::vector<std::string> rows(const std::string& sql, const Binds& binds = {});
    void run(const std::string& sql, const Binds& binds = {});
    // The ORA- text a failing statement gives ("" when it does not fail).
    std::string error_of(const std::string& sql, const Binds& binds = {});

    korva::test::ErpDatabase db;
    std::unique_ptr<Connection> conn;
};

}  // namespace korva::db::oracle::test
