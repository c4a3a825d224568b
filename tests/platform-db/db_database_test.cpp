// The database component: its name, its parameter list, connecting by itself with the
// after-connect handler, further connections as other users, closing its datasets.
#include <gtest/gtest.h>

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "tests/support/erp_database.h"

namespace korva::db {
namespace {

// No connection is opened here; the lists are handled in memory. A key with an empty value counts
// as present, so has_param() is needed to tell it from a missing key, since the value alone is
// empty.
TEST(DatabaseParams, ListIsReplacedWholeAndLookupTakesTheFirstMatchWithoutCase) {
    Database d("Data_Base");
    d.set_params({"NET PROTOCOL=TNS", "DEFAULT COMPANY=1", "SCHEMA CACHE DIR="});
    EXPECT_EQ(d.param_value("default company"), "1");
    EXPECT_TRUE(d.has_param("SCHEMA CACHE DIR"));
    EXPECT_EQ(d.param_value("SCHEMA CACHE DIR"), "");
    EXPECT_FALSE(d.has_param("LANGUAGE"));

    // Each line becomes one entry and the final line break adds none, which gives three.
    // Duplicates keep their place, so the text comes back unchanged.
    d.set_params_text("LANGUAGE=2\nUSER NAME=korva\nLANGUAGE=3\n");
    ASSERT_EQ(d.params().size(), 3u);
    EXPECT_EQ(d.param_value("LANGUAGE"), "2") << "the first of two lines with one key";
    EXPECT_FALSE(d.has_param("NET PROTOCOL")) << "the list was replaced as a whole";
    EXPECT_EQ(d.params_text(), "LANGUAGE=2\nUSER NAME=korva\nLANGUAGE=3\n");
    d.set_params_text("");
    EXPECT_TRUE(d.params().empty());
}

// The session refers to the database objects themselves, as the compared addresses show. For an
// unknown name find_database() gives null while database() raises.
TEST(DatabaseSession, NamesAreFoundWithoutRegardToCase) {
    Session s;
    Database d("Data_Base");
    s.add(d);
    EXPECT_EQ(s.find_database("data_base"), &d);
    EXPECT_EQ(&s.database("DATA_BASE"), &d);
    EXPECT_EQ(s.find_database("other"), nullptr);
    EXPECT_THROW(s.database("other"), core::Error);

    // A query built from a name finds its database through the session, but opening it does not
    // connect a database that is still closed.
    Query q(s, "Data_base");
    EXPECT_THROW(q.open(), core::Error) << "not connected yet";
    EXPECT_EQ(&q.database(), &d);

    {
        // The inner scope ends this object's life while the session lives on, so the last lookup
        // shows whether its entry went with it.
        Database gone("Other");
        s.add(gone);
        EXPECT_EQ(s.find_database("OTHER"), &gone);
    }
    EXPECT_EQ(s.find_database("other"), nullptr) << "a destroyed database leaves the session";
}

class DatabaseTest : public test::ErpDatabaseTest {};

TEST_F(DatabaseTest, OwnConnectionRunsAfterConnectAndItsFailurePropagates) {
    Database d("Data_Base");
    d.set_params(
        {"SERVER NAME=" + db.conninfo(), "USER NAME=korva", "PASSWORD=korva", "DEFAULT COMPANY=1"});
    std::vector<std::string> seen;
    // The handler runs a query on the database that is just being opened, so the connection and
    // its user must be ready before it is called. The single entry in seen shows one call per
    // open.
    d.after_connect = [&](Database& self) {
        Query q(self);
        q.sql().add("SELECT user \"USER\" FROM dual");
        q.open();
        seen.push_back(q.field_by_name("USER").as_string());
    };
    d.open();
    EXPECT_TRUE(d.connected());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "KORVA") << "connected as the USER NAME of the list";
    d.close();
    EXPECT_FALSE(d.connected());

    d.after_connect = [](Database& self) {
        Query q(self);
        q.sql().add("SELECT * FROM no_such_table");
        q.open();
    };
    EXPECT_THROW(d.open(), DatabaseError);
}

TEST_F(DatabaseTest, FurtherConnectionsCheckTheirPasswordForReal) {
    Database d("Data_Base");
    d.set_params({"SERVER NAME=" + db.conninfo()});
    // d itself is never opened at this point: open_connection_as() needs just the parameter list
    // and hands back a connection of its own. An empty password is refused like a wrong one.
    EXPECT_THROW(d.open_connection_as("operador", "wrong"), DatabaseError);
    EXPECT_THROW(d.open_connection_as("operador", ""), DatabaseError);
    auto ok = d.open_connection_as("operador", "operador");
    ASSERT_TRUE(ok);
    Result r = ok->execute("SELECT user \"U\" FROM dual");
    ASSERT_EQ(r.rows(), 1);
    EXPECT_EQ(r.text(0, 0), "OPERADOR");

    // The component itself refuses a wrong password too.
    d.set_params({"SERVER NAME=" + db.conninfo(), "USER NAME=korva", "PASSWORD=nope"});
    bool ran = false;
    // The flag stays false because the login is refused before the handler gets its turn.
    d.after_connect = [&](Database&) { ran = true; };
    EXPECT_THROW(d.open(), DatabaseError);
    EXPECT_FALSE(d.connected());
    EXPECT_FALSE(ran);
}

TEST_F(DatabaseTest, CloseDatasetsClosesEveryAttachedQuery) {
    Database d("Data_Base");
    d.set_params({"SERVER NAME=" + db.conninfo()});
    d.open();
    Query a(d), b(d);
    a.sql().add("SELECT 1 A FROM dual");
    b.sql().add("SELECT 2 B FROM dual");
    int closes = 0;
    b.after_close = [&](Query&) { ++closes; };
    a.open();
    b.open();
    d.close_datasets();
    EXPECT_FALSE(a.active());
    EXPECT_FALSE(b.active());
    // The handler sits on b alone, so one call means that close_datasets() closed b once and
    // reported it.
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(d.connected());
    // The connection outlived close_datasets(), so a opens again without d.open(). Closing the
    // database then closes the dataset too.
    a.open();
    d.close();
    EXPECT_FALSE(a.active());
}

}  // namespace
}  // namespace korva::db
