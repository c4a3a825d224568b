// Exact and honest on a real server: numbers through parameters, cached updates and reads
// keep every digit a number can hold; a commit the server turned into a rollback raises; a
// statement holding a NUL byte or missing a parameter is refused before anything runs.
#include <libpq-fe.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/one_line.h"
#include "platform/db/pg_values.h"
#include "platform/db/query.h"
#include "tests/support/erp_database.h"
#include "tests/support/erro_de.h"

namespace korva::db {
namespace {

using core::Value;
using test::erro_de;

// The fixture opens one database on the test server. Tests write and read through it and compare
// with what the separate db connection sees as text, so a digit lost on either way shows up.
// trips() gives the connection's round-trip counter, with which a test can prove that a refused
// statement was never sent.
class ExactTest : public test::ErpDatabaseTest {
protected:
    void SetUp() override {
        database.set_params({"SERVER NAME=" + db.conninfo()});
        database.open();
    }
    uint64_t trips() { return database.connection().round_trips(); }
    // A cached-updates dataset over sql, written through update, open.
    void open_cached(Query& q, UpdateSql& update, const char* sql) {
        // The query keeps a pointer to update, so the caller must keep that object alive for as
        // long as changes are applied; the tests declare it before the query.
        q.cached_updates = true;
        q.update_object = &update;
        q.sql().add(sql);
        q.open();
    }
    Database database{"Data_Base"};
};

// Gives the parameter a numeric type but a text value, the case of a number that arrives as digits
// and has never been a double.
void as_text(Param& p, const char* text) {
    p.set_data_type(DataType::Float);
    p.set_value(Value(std::string(text)));
}

TEST_F(ExactTest, NumbersKeepEveryDigitThroughParametersReadsAndCachedUpdates) {
    // From 2^53 on a double can no longer hold each whole number: 9007199254740993 would become
    // 9007199254740992. The case with two53 + 1 therefore fails as soon as any step goes through a
    // double.
    constexpr int64_t two53 = int64_t{1} << 53;
    struct Case {
        const char* what;
        const char* column;
        std::function<void(Param&)> set;
        const char* stored;
        Value read;
    };
    // stored is the server's own text and read the value expected back. A whole number that a
    // double holds exactly, such as 2^70, is expected as a double, while 2^53+1 and INT64_MAX are
    // expected as int64_t. The sum 0.1 + 0.2 is 0.30000000000000004 as a double but must be stored
    // as 0.3, so fractions are not sent with all 17 digits.
    const Case cases[] = {
        {"a whole double", "numeric", [](Param& p) { p.set_as_float(1234567890123456.0); },
         "1234567890123456", Value(1234567890123456.0)},
        {"whole text", "numeric", [](Param& p) { as_text(p, "1234567890123456"); },
         "1234567890123456", Value(1234567890123456.0)},
        {"2^53+1", "numeric", [](Param& p) { p.set_as_integer(two53 + 1); }, "9007199254740993",
         Value(two53 + 1)},
        {"INT64_MAX", "numeric",
         [](Param& p) { p.set_as_integer(std::numeric_limits<int64_t>::max()); },
         "9223372036854775807", Value(std::numeric_limits<int64_t>::max())},
        {"zero decimals", "numeric(20,2)", [](Param& p) { p.set_as_integer(123456789012345678); },
         "123456789012345678.00", Value(int64_t{123456789012345678})},
        {"2^70, a double exactly", "numeric", [](Param& p) { p.set_as_float(std::ldexp(1, 70)); },
         "1180591620717411303424", Value(std::ldexp(1, 70))},
        {"fractional text", "numeric", [](Param& p) { as_text(p, "1234567890123.4567"); },
         "1234567890123.4567", Value(1234567890123.4567)},
        {"0.1", "numeric", [](Param& p) { p.set_as_float(0.1); }, "0.1", Value(0.1)},
        {"0.1 + 0.2", "numeric", [](Param& p) { p.set_as_float(0.1 + 0.2); }, "0.3", Value(0.3)},
        {"-0", "numeric", [](Param& p) { p.set_as_float(-0.0); }, "0", Value(0.0)},
        {"1e-30", "numeric", [](Param& p) { p.set_as_float(1e-30); },
         "0.000000000000000000000000000001", Value(1e-30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The column type differs from case to case, so the table is built anew for each.
        db.exec("DROP TABLE IF EXISTS public.numero");
        db.exec(std::string("CREATE TABLE public.numero (k ") + c.column + ", s varchar(4))");
        Query ins(database);
        ins.sql().add("INSERT INTO public.numero (k, s) VALUES (:k, 'a')");
        c.set(ins.param_by_name("k"));
        ins.execute();
        EXPECT_EQ(db.scalar("SELECT k::text FROM public.numero"), c.stored);

        UpdateSql update;
        // Finding the row by its number is the real check. If OLD_k lost one digit on its way
        // through the cache, the update would match no row and the apply would raise.
        update.modify_sql.add("UPDATE public.numero SET s = :s WHERE k = :OLD_k");
        Query q(database);
        open_cached(q, update, "SELECT k, s FROM public.numero");
        EXPECT_EQ(q.field_by_name("k").value(), c.read);
        // The field shows its number in the local format, so the expected text goes through the
        // same conversion instead of being compared with the server's form.
        EXPECT_EQ(q.field_by_name("k").as_string(), localized_number(c.stored));
        // Twice: the second finds the row by the value the first left in the cache.
        for (const char* s : {"b", "c"}) {
            q.edit();
            q.field_by_name("s").set_as_string(s);
            q.post();
            EXPECT_EQ(erro_de([&] { q.apply_updates(); }), "");
            q.commit_updates();
            EXPECT_EQ(db.scalar("SELECT s FROM public.numero"), s);
        }
    }
}

// The number has 23 digits, beyond int64_t, and being odd at that size it falls between two
// doubles. The numeric getters raise instead of rounding, and the text getters still give each
// digit.
TEST_F(ExactTest, AWholeNumberBeyondEveryExactFormRaisesAsANumberAndReadsAsText) {
    db.exec("CREATE TABLE public.numero (k numeric(38,0))");
    db.exec("INSERT INTO public.numero VALUES (12345678901234567890123)");
    Query q(database);
    q.sql().add("SELECT k FROM public.numero");
    q.open();
    Field& k = q.field_by_name("k");
    EXPECT_EQ(k.as_string(), "12345678901234567890123");
    EXPECT_EQ(k.display_text(), "12345678901234567890123");
    EXPECT_THROW(k.value(), core::ConversionError);
    EXPECT_THROW(k.as_float(), core::ConversionError);
    EXPECT_THROW(k.as_integer(), core::ConversionError);
    // The requested type decides the outcome: the same query succeeds as a string and raises as a
    // double.
    EXPECT_EQ(query_value<std::string>(database, "SELECT k FROM public.numero"),
              "12345678901234567890123");
    EXPECT_THROW(query_value<double>(database, "SELECT k FROM public.numero"),
                 core::ConversionError);
}

TEST_F(ExactTest, ARowWithAWholeNumberBeyondEveryExactFormCanBeEditedAndDeleted) {
    db.exec("CREATE TABLE public.numero (k numeric(38,0) PRIMARY KEY, s varchar(4))");
    db.exec("INSERT INTO public.numero VALUES (12345678901234567890123, 'a'), (7, 'a')");
    UpdateSql update;
    update.modify_sql.add("UPDATE public.numero SET k = :k, s = :s WHERE k = :OLD_k");
    update.delete_sql.add("DELETE FROM public.numero WHERE k = :OLD_k");
    Query q(database);
    // Both rows start with s = 'a', so k DESC puts the long key first and the edit below lands on
    // it.
    open_cached(q, update, "SELECT k, s FROM public.numero ORDER BY s, k DESC");

    // Only the other column changes; the key goes back as the text the server sent.
    q.edit();
    Field& k = q.field_by_name("k");
    EXPECT_EQ(k.as_string(), "12345678901234567890123");
    EXPECT_THROW(k.value(), core::ConversionError) << "still no number holds it";
    q.field_by_name("s").set_as_string("b");
    q.post();
    EXPECT_EQ(k.as_string(), "12345678901234567890123");
    // Asking for the old value as a number raises, yet the apply on the next line finds its row by
    // OLD_k. The apply must therefore take the key's text and not go through this getter.
    EXPECT_THROW(k.old_value(), core::ConversionError);
    EXPECT_EQ(erro_de([&] { q.apply_updates(); }), "");
    q.commit_updates();
    EXPECT_EQ(db.scalar("SELECT string_agg(k || '=' || s, ',' ORDER BY k) FROM public.numero"),
              "7=a,12345678901234567890123=b");

    // Edited again from the cache, then deleted.
    q.edit();
    q.field_by_name("s").set_as_string("c");
    q.post();
    // The row carries an unapplied edit when it is deleted. The single apply below has to end with
    // the row gone, again found by its long key.
    q.delete_record();
    // k is a reference to the field and not to a row's value, so after the move it reads the
    // remaining row.
    q.first();
    EXPECT_EQ(k.as_string(), "7");
    EXPECT_EQ(erro_de([&] { q.apply_updates(); }), "");
    q.commit_updates();
    EXPECT_EQ(db.scalar("SELECT string_agg(k || '=' || s, ',' ORDER BY k) FROM public.numero"),
              "7=a");
}

TEST_F(ExactTest, ACommitTheServerTurnedIntoARollbackRaisesOwnAndAdoptedSessions) {
    db.exec("CREATE TABLE public.caixa (id integer PRIMARY KEY)");
    // The test owns this handle and the adopted database merely borrows it. That is why
    // drop_handle() comes before PQfinish() at the end.
    PGconn* host = PQconnectdb(db.conninfo().c_str());
    ASSERT_EQ(PQstatus(host), CONNECTION_OK);
    Database adopted{"Data_Base"};
    adopted.adopt_handle(host);

    // Our own statement failed inside the transaction.
    database.start_transaction();
    execute(database, "INSERT INTO public.caixa VALUES (1)");
    // PostgreSQL marks the transaction as failed here. It then answers COMMIT with a rollback and
    // no error, so unless commit() looks at what the server really did, the lost insert would pass
    // for saved.
    EXPECT_THROW(database.connection().exec_native("SELECT 1/0"), DatabaseError);
    EXPECT_NE(erro_de([&] { database.commit(); }).find("ORA-02091"), std::string::npos);
    EXPECT_FALSE(database.in_transaction());

    // The host's own statement failed in the transaction the module shares.
    PQclear(PQexec(host, "BEGIN"));
    execute(adopted, "INSERT INTO public.caixa VALUES (2)");
    PQclear(PQexec(host, "SELECT 1/0"));
    EXPECT_NE(erro_de([&] { adopted.commit(); }).find("ORA-02091"), std::string::npos);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM public.caixa"), "0");

    // A commit that works still reports nothing.
    database.start_transaction();
    execute(database, "INSERT INTO public.caixa VALUES (3)");
    database.commit();
    EXPECT_EQ(db.scalar("SELECT string_agg(id::text, ',') FROM public.caixa"), "3");
    adopted.drop_handle();
    PQfinish(host);
}

TEST_F(ExactTest, ANulInTheStatementOrAParameterNotGivenIsRefusedBeforeAnythingRuns) {
    db.exec("CREATE TABLE public.caixa (id integer, s varchar(4))");
    db.exec("INSERT INTO public.caixa VALUES (1, 'a'), (7000, 'a')");
    Connection& conn = database.connection();
    // The NUL is appended as a char because a plain literal would end there. libpq takes
    // statements as C strings, so sent as it is this one would stop after "id > 0" and change both
    // rows instead of row 7000.
    const std::string cut =
        std::string("UPDATE public.caixa SET s='all' WHERE id > 0") + '\0' + " AND id = 7000";
    const uint64_t before = trips();
    EXPECT_NE(erro_de([&] { conn.execute(cut); }).find("NUL"), std::string::npos);
    EXPECT_NE(erro_de([&] { conn.exec_native(cut); }).find("NUL"), std::string::npos);
    Query q(database);
    q.sql().add(cut);
    EXPECT_NE(erro_de([&] { q.execute(); }).find("NUL"), std::string::npos);

    // Only s is given. Were the missing id passed as null, ":id IS NULL" would be true and the
    // update would hit the whole table, which is why it must raise.
    Params given;
    given.add("s").set_as_string("x");
    const char* unbound = "UPDATE public.caixa SET s = :s WHERE id = :id OR :id IS NULL";
    EXPECT_EQ(erro_de([&] { conn.execute(unbound, given); }), "ORA-01008: not all variables bound");
    EXPECT_EQ(erro_de([&] { conn.execute("DELETE FROM public.caixa WHERE id = :id"); }),
              "ORA-01008: not all variables bound");
    // An equal counter shows that all five attempts were refused on the client side, without
    // asking the server.
    EXPECT_EQ(trips(), before);
    EXPECT_EQ(db.scalar("SELECT string_agg(s, ',' ORDER BY id) FROM public.caixa"), "a,a");

    // A dataset's parameters come from its SQL: one left unset reads as null.
    Query left(database);
    left.sql().add(unbound);
    left.param_by_name("s").set_as_string("z");
    // Here id was never set and counts as null, so ":id IS NULL" holds and both rows become z.
    left.execute();
    EXPECT_EQ(db.scalar("SELECT string_agg(s, ',' ORDER BY id) FROM public.caixa"), "z,z");
}

}  // namespace
}  // namespace korva::db
