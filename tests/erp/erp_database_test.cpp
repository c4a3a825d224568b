/*
 * Proves that each database object gives a test its own database, filled from a common template,
 * isolated from its siblings and dropped when the object goes out of scope. Login is probed with
 * plain libpq connections, so the server itself judges the password.
 */
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include "tests/support/erp_database.h"

using korva::test::ErpDatabase;

TEST(ErpDatabase, FreshDatabaseHasTheSchemasAndDualAndLeavesNothingBehind) {
    // Declared outside the block so the name outlives the object and can still be looked up once
    // the destructor has run.
    std::string name;
    {
        ErpDatabase db;
        name = db.name();
        EXPECT_EQ(db.scalar("SELECT count(*) FROM pg_namespace WHERE nspname IN ('korva', "
                            "'korva_ven', 'korva_pcp', 'korva_pec', 'korva_fis', 'korva_fin', "
                            "'korva_mat', 'korva_nfe', 'korva_rh', 'korva_fro')"),
                  "10");
        EXPECT_EQ(db.scalar("SELECT dummy FROM dual"), "X");
        EXPECT_EQ(db.scalar("SELECT extname FROM pg_extension WHERE extname = 'orafce'"), "orafce");
        db.exec("CREATE TABLE korva.scratch (x int)");
        // A second database from the same template does not see the first one's changes.
        ErpDatabase other;
        EXPECT_EQ(other.scalar("SELECT count(*) FROM pg_tables WHERE tablename = 'scratch'"), "0");
    }
    EXPECT_EQ(korva::test::cluster_scalar("SELECT count(*) FROM pg_database WHERE datname = '" +
                                          name + "'"),
              "0");
}

TEST(ErpDatabase, LoginRolesNeedTheirPassword) {
    ErpDatabase db;
    auto try_login = [&](const std::string& password) {
        PGconn* c = PQconnectdb(db.conninfo_as("korva", password).c_str());
        bool ok = PQstatus(c) == CONNECTION_OK;
        // PQconnectdb returns an object even when the login fails, so it is released on both
        // outcomes.
        PQfinish(c);
        return ok;
    };
    EXPECT_TRUE(try_login("korva"));
    EXPECT_FALSE(try_login("wrong"));
}
