// Connections on a real PostgreSQL: autocommit, explicit transactions, Oracle's statement
// atomicity, the host's adopted session, prepared statements and parameter binding.
#include <libpq-fe.h>

#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "tests/support/erp_database.h"

namespace korva::db {
namespace {

// The tables are made and checked through db, while the code under test runs in database. These
// are separate sessions, so db sees the work of the other once it is committed.
class SessionTest : public test::ErpDatabaseTest {
protected:
    void SetUp() override {
        db.exec(
            "CREATE TABLE public.item (id integer PRIMARY KEY, nome varchar(40), preco "
            "numeric(12,2))");
        db.exec("INSERT INTO public.item VALUES (1, 'Picanha', 59.90), (2, 'Alcatra', 39.50)");
        // This Database is built without a name, so the name and parameters are set before open().
        database.database_name = "Data_Base";
        database.set_params({"SERVER NAME=" + db.conninfo()});
        database.open();
    }

    // Counts through db, so rows that database has not yet committed are left out.
    std::string count_seen_by_other() { return db.scalar("SELECT count(*) FROM public.item"); }

    Database database;
};

TEST_F(SessionTest, AutocommitOutsideTransactionsAndExplicitOnesSeenFromAnotherSession) {
    Query q(database);
    q.sql().add("INSERT INTO public.item (id, nome) VALUES (3, 'Fraldinha')");
    q.execute();
    EXPECT_EQ(count_seen_by_other(), "3") << "a statement outside a transaction commits at once";

    database.start_transaction();
    EXPECT_TRUE(database.in_transaction());
    q.sql().clear();
    q.sql().add("INSERT INTO public.item (id, nome) VALUES (4, 'Maminha')");
    q.execute();
    EXPECT_EQ(count_seen_by_other(), "3") << "uncommitted work is not visible elsewhere";
    database.commit();
    EXPECT_FALSE(database.in_transaction());
    EXPECT_EQ(count_seen_by_other(), "4");

    database.start_transaction();
    q.sql().clear();
    q.sql().add("DELETE FROM public.item");
    q.execute();
    // The delete reports the 4 rows it removed inside the transaction, and the rollback then gives
    // them back to both sessions.
    EXPECT_EQ(q.rows_affected(), 4);
    database.rollback();
    EXPECT_EQ(count_seen_by_other(), "4");
    // The second start raises but leaves the first transaction open, which is why a rollback
    // follows.
    EXPECT_THROW(
        {
            database.start_transaction();
            database.start_transaction();
        },
        core::Error);
    database.rollback();
}

TEST_F(SessionTest, AFailingStatementInsideATransactionUndoesOnlyItself) {
    // The transaction begins when this object is built, and the inserts stay pending until
    // tx.commit().
    Transaction tx(database);
    Query q(database);
    q.sql().add("INSERT INTO public.item (id, nome) VALUES (:id, :nome)");
    q.param_by_name("id").set_as_integer(5);
    q.param_by_name("nome").set_as_string("Cupim");
    q.execute();
    q.param_by_name("id").set_as_integer(1);  // duplicate key
    // PostgreSQL by itself refuses further statements after an error in a transaction until it is
    // rolled back. Here the failed insert must be undone alone, so that rows 5 and 6 can still be
    // committed.
    EXPECT_THROW(q.execute(), DatabaseError);
    EXPECT_TRUE(database.in_transaction());
    q.param_by_name("id").set_as_integer(6);
    q.param_by_name("nome").set_as_string("Acem");
    q.execute();  // the transaction is still usable, as in Oracle
    tx.commit();
    EXPECT_EQ(db.scalar("SELECT string_agg(id::text, ',' ORDER BY id) FROM public.item"),
              "1,2,5,6");
}

TEST_F(SessionTest, StepsRunAtomicallyUpToEachCommitStep) {
    Connection& c = database.connection();
    // Builds a step that runs one statement; the kind keeps its default.
    auto step = [](std::string sql) {
        oracle::Step s;
        s.statement.sql = std::move(sql);
        return s;
    };
    oracle::Step commit;
    // This step carries no SQL: its kind alone makes it a commit.
    commit.kind = oracle::Step::Kind::Commit;
    oracle::Rewritten block;
    block.is_block = true;
    // Row 10 comes before the commit step, 11 and the duplicate 1 after it. The last two form one
    // unit, so the duplicate takes row 11 down with it and 1, 2 and 10 remain.
    block.steps = {step("INSERT INTO public.item (id, nome) VALUES (10, 'a')"), commit,
                   step("INSERT INTO public.item (id, nome) VALUES (11, 'b')"),
                   step("INSERT INTO public.item (id, nome) VALUES (1, 'duplicate')")};
    const Params none;

    // Autocommit: the part before COMMIT stays, the failing part is undone whole.
    EXPECT_THROW(c.execute(block, none), DatabaseError);
    EXPECT_EQ(db.scalar("SELECT string_agg(id::text, ',' ORDER BY id) FROM public.item"), "1,2,10");
    // The failed part leaves no transaction open behind it.
    EXPECT_FALSE(c.in_transaction());

    // Inside an explicit transaction the COMMIT commits the caller's work too, and the
    // transaction goes on: a later rollback undoes what came after it (11 and 21).
    db.exec("DELETE FROM public.item WHERE id >= 10");
    database.start_transaction();
    Query q(database);
    q.sql().add("INSERT INTO public.item (id, nome) VALUES (20, 'before')");
    q.execute();
    // Takes away the duplicate so that the block can run to its end: 10, commit, 11.
    block.steps.pop_back();
    c.execute(block, none);
    EXPECT_TRUE(database.in_transaction());
    q.sql().clear();
    q.sql().add("INSERT INTO public.item (id, nome) VALUES (21, 'after')");
    q.execute();
    database.rollback();
    // 20 was pending when the block began and was committed with 10 by the middle step. 11 and 21
    // came later and were rolled back.
    EXPECT_EQ(db.scalar("SELECT string_agg(id::text, ',' ORDER BY id) FROM public.item"),
              "1,2,10,20");
}

TEST_F(SessionTest, AdoptedHandleSharesTheHostSessionAndIsNeverClosed) {
    // Opened directly with libpq, so this test owns the connection and must call PQfinish itself.
    PGconn* host = PQconnectdb(db.conninfo().c_str());
    ASSERT_EQ(PQstatus(host), CONNECTION_OK);
    // Each result of PQexec has to be released with PQclear, even when nobody reads it.
    PQclear(PQexec(host, "BEGIN"));
    PQclear(PQexec(host, "INSERT INTO public.item (id, nome) VALUES (7, 'host row')"));

    Database shared("Data_Base");
    int after_connect_runs = 0;
    shared.after_connect = [&](Database&) { ++after_connect_runs; };
    shared.adopt_handle(host);
    EXPECT_EQ(after_connect_runs, 0) << "adopting a handle is not connecting";
    EXPECT_TRUE(shared.in_transaction()) << "the host's open transaction is the session's";

    Query q(shared);
    q.sql().add("SELECT nome FROM public.item WHERE id = 7");
    q.open();
    ASSERT_FALSE(q.is_empty()) << "the host's uncommitted row is visible: same session";
    EXPECT_EQ(q.field_by_name("nome").as_string(), "host row");
    q.close();

    q.sql().clear();
    q.sql().add("UPDATE public.item SET nome = 'module' WHERE id = 7");
    q.execute();
    // Closing lets go of an adopted connection without ending it or its transaction: the host can
    // still read its uncommitted row, now changed to "module".
    shared.close();  // lets the handle go
    EXPECT_FALSE(shared.connected());
    ASSERT_EQ(PQstatus(host), CONNECTION_OK);
    PGresult* r = PQexec(host, "SELECT nome FROM public.item WHERE id = 7");
    ASSERT_EQ(PQntuples(r), 1);
    EXPECT_STREQ(PQgetvalue(r, 0, 0), "module")
        << "the module's statement ran in the host's transaction";
    PQclear(r);
    PQclear(PQexec(host, "ROLLBACK"));
    // The rollback by the host also removes the row that the module had updated, leaving the two
    // rows from SetUp.
    EXPECT_EQ(count_seen_by_other(), "2");

    // Adopting the same handle again works (prepared statements of the first adoption remain
    // on the server).
    shared.adopt_handle(host);
    q.sql().clear();
    q.sql().add("SELECT nome FROM public.item WHERE id = 7");
    q.open();
    EXPECT_TRUE(q.is_empty());
    q.close();
    // Must run before PQfinish, because removing the prepared statements needs the live
    // connection. pg_prepared_statements lists those of the current session, so the count is asked
    // through the same handle.
    shared.drop_handle();
    PGresult* left = PQexec(host, "SELECT count(*) FROM pg_prepared_statements");
    EXPECT_STREQ(PQgetvalue(left, 0, 0), "0") << "the module's statements leave the host's session";
    PQclear(left);
    PQfinish(host);
}

TEST_F(SessionTest, EachStatementIsPreparedOncePerConnection) {
    Connection& c = database.connection();
    Query q(database);
    q.sql().add("SELECT nome FROM public.item WHERE id = :id");
    q.param_by_name("ID").set_as_integer(1);
    q.open();
    // Taken after the first open, so the statement is already counted and any later growth would
    // mean it was prepared again.
    const size_t prepared = c.prepared_count();
    for (int i = 0; i < 5; ++i) {
        q.close();
        // Alternates between the rows: i = 0 asks for id 1 (Picanha), i = 1 for id 2 (Alcatra).
        // The results show that reuse still sends fresh values.
        q.param_by_name("id").set_as_integer(i % 2 + 1);
        q.open();
        EXPECT_EQ(q.field(0).as_string(), i % 2 ? "Alcatra" : "Picanha");
    }
    // A second query object with the same text adds no statement, so they are shared through the
    // connection and not kept by each query.
    Query other(database);
    other.sql().add("SELECT nome FROM public.item WHERE id = :id");
    other.param_by_name("id").set_as_integer(2);
    other.open();
    EXPECT_EQ(c.prepared_count(), prepared) << "the same text reuses the statement";
}

TEST_F(SessionTest, ParametersBindUntypedAndEmptyTextAsNull) {
    Query q(database);
    q.sql().add("INSERT INTO public.item (id, nome, preco) VALUES (:id, :nome, :preco)");
    // Given as text for an integer column: no type is declared for it, and the server takes "8" as
    // the number 8.
    q.param_by_name("id").set_as_string("8");
    q.param_by_name("nome").set_as_string("");
    q.param_by_name("preco").set_as_float(12.25);
    q.execute();
    // The empty text was stored as null, which db.scalar shows as "<null>".
    EXPECT_EQ(db.scalar("SELECT nome FROM public.item WHERE id = 8"), "<null>");
    EXPECT_EQ(db.scalar("SELECT preco FROM public.item WHERE id = 8"), "12.25");

    // A data type set before the value converts it.
    q.param_by_name("id").set_data_type(DataType::Integer);
    q.param_by_name("id").set_value(core::Value(9.0));
    q.param_by_name("preco").set_data_type(DataType::Currency);
    q.param_by_name("preco").set_value(core::Value(std::string("1234,5")));
    q.param_by_name("nome").set_value(core::Value("Costela"));
    q.execute();
    // The numeric(12,2) column gives 1234.5 back with two decimals.
    EXPECT_EQ(db.scalar("SELECT nome || ' ' || preco FROM public.item WHERE id = 9"),
              "Costela 1234.50");
}

}  // namespace
}  // namespace korva::db
