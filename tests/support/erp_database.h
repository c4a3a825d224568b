#pragma once
// Fresh ERP databases for tests: each one a file copy of the template that the erp-template
// fixture builds once per test run, dropped when the object goes.
#include <string>

#include <gtest/gtest.h>

namespace korva::test {

// The private cluster's superuser connection string (KORVA_PG, or the build's cluster).
std::string cluster_conninfo();

class ErpDatabase {
public:
    // template_name: "korva_tpl" (schema only) or "korva_tpl_demo" (with the demo data). In a
    // process started with KORVA_TEST_PEER_DB, the database of that name, left as it is.
    explicit ErpDatabase(const std::string& template_name = "korva_tpl");
    ~ErpDatabase();
    ErpDatabase(const ErpDatabase&) = delete;
    ErpDatabase& operator=(const ErpDatabase&) = delete;

    const std::string& name() const { return name_; }
    // Superuser connection string for this database.
    std::string conninfo() const;
    // Connection string for this database as another role.
    std::string conninfo_as(const std::string& user, const std::string& password) const;
    // Runs SQL (PostgreSQL's own dialect) as the superuser; fails the test on error.
    void exec(const std::string& sql) const;
    // First column of the first row, or "" when no row; "<null>" for null.
    std::string scalar(const std::string& sql) const;

private:
    std::string name_;
    bool attached_ = false;
};

// A test with its own fresh database.
class ErpDatabaseTest : public ::testing::Test {
protected:
    ErpDatabase db;
};

class ErpDemoDatabaseTest : public ::testing::Test {
protected:
    ErpDatabase db{"korva_tpl_demo"};
};

// Creates a login role once for the whole cluster; safe when test processes race to create it.
void ensure_login_role(const std::string& name, const std::string& password,
                       const std::string& member_of = "");

// Runs SQL on the cluster's maintenance database.
void cluster_exec(const std::string& sql);
std::string cluster_scalar(const std::string& sql);

}  // namespace korva::test
