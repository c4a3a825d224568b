// The database layer under faults: the server connection killed inside a transaction and in
// the middle of applying cached updates, rows locked by another session, statements that run
// too long, and values the server would store wrongly.
#include <libpq-fe.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "tests/support/erp_database.h"

namespace korva::db {
namespace {

using Clock = std::chrono::steady_clock;

// The ORA code an action raises (0 when it raises something else, -1 when nothing).
template <class F>
int ora_code_of(F&& action) {
    // The handler for DatabaseError must come first; the general one after it would also catch
    // that error and its code would be lost as 0.
    try {
        action();
    } catch (const DatabaseError& e) {
        return e.ora_code();
    } catch (const std::exception&) {
        return 0;
    }
    return -1;
}

long elapsed_ms(Clock::time_point since) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// The fixture gives each test an empty table and one open database to damage. Work goes through
// that database, by run() or a query, while db stays outside on its own connection: it kills the
// session, sets up rows and reads back what was really committed.
class FaultsTest : public test::ErpDatabaseTest {
protected:
    void SetUp() override {
        db.exec("CREATE TABLE public.caixa (id integer PRIMARY KEY, peso numeric(12,3))");
        open_database();
    }

    // The parameter list is replaced as a whole, so extra holds the settings of this one opening.
    // They take effect on connecting, which is why tests close the database before calling this
    // again.
    void open_database(std::vector<std::string> extra = {}) {
        std::vector<std::string> params = {"SERVER NAME=" + db.conninfo()};
        params.insert(params.end(), extra.begin(), extra.end());
        database.set_params(params);
        database.open();
    }

    void run(const std::string& sql) {
        Query q(database);
        q.sql().add(sql);
        q.execute();
    }

    // Ends the session's server process from another connection, as an administrator would.
    void kill_session() {
        // The process id comes from the tested handle but the kill goes through db. The client
        // side hears nothing of it, so the next statement is the one that discovers the loss.
        const int pid = PQbackendPID(database.handle());
        db.exec("SELECT pg_terminate_backend(" + std::to_string(pid) + ")");
    }

    std::string boxes() {
        // Over an empty table string_agg gives null; the coalesce turns that into the empty text
        // the tests compare with.
        return db.scalar(
            "SELECT coalesce(string_agg(id::text, ',' ORDER BY id), '') FROM "
            "public.caixa");
    }

    Database database{"Data_Base"};
};

TEST_F(FaultsTest, ALostConnectionRaisesAndNeverLooksLikeSuccessUntilOpenedAgain) {
    int connects = 0;
    database.after_connect = [&](Database&) { ++connects; };
    database.start_transaction();
    run("INSERT INTO public.caixa (id) VALUES (1)");
    run("INSERT INTO public.caixa (id) VALUES (2)");
    kill_session();

    // The statement that runs into the dead connection raises 3113. From then on the loss is
    // known, and whatever needs the connection raises 3114 until open() is called.
    EXPECT_EQ(ora_code_of([&] { run("INSERT INTO public.caixa (id) VALUES (3)"); }), 3113);
    EXPECT_FALSE(database.connected());
    // No transaction is left once the connection is gone, but commit() must still raise: the
    // caller believes that rows 1 and 2 are about to be saved.
    EXPECT_FALSE(database.in_transaction());
    EXPECT_EQ(ora_code_of([&] { run("SELECT 1 FROM dual"); }), 3114);
    EXPECT_EQ(ora_code_of([&] { database.commit(); }), 3114) << "a lost commit must not pass";
    EXPECT_EQ(ora_code_of([&] { database.rollback(); }), 3114);
    EXPECT_EQ(ora_code_of([&] { database.start_transaction(); }), 3114);
    try {
        run("SELECT 1 FROM dual");
    } catch (const DatabaseError& e) {
        EXPECT_EQ(std::string(e.what()), "ORA-03114: not connected to ORACLE");
    }
    EXPECT_EQ(boxes(), "");

    database.open();
    EXPECT_TRUE(database.connected());
    // The handler was set after the fixture had opened the database, so the count of 1 comes from
    // this second opening alone.
    EXPECT_EQ(connects, 1) << "opened again, the after-connect statements run again";
    database.start_transaction();
    run("INSERT INTO public.caixa (id) VALUES (1)");
    database.commit();
    EXPECT_EQ(boxes(), "1");
}

TEST_F(FaultsTest, ALostAutocommitStatementRaisesTheLossAndAHostSessionIsTheHostsToReplace) {
    PGconn* host = PQconnectdb(db.conninfo().c_str());
    ASSERT_EQ(PQstatus(host), CONNECTION_OK);
    Database adopted{"Data_Base"};
    adopted.adopt_handle(host);
    const int pid = PQbackendPID(host);
    db.exec("SELECT pg_terminate_backend(" + std::to_string(pid) + ")");
    Query q(adopted);
    q.sql().add("SELECT 1 FROM dual");
    EXPECT_EQ(ora_code_of([&] { q.open(); }), 3113);
    EXPECT_FALSE(adopted.connected());
    // The component does not reconnect a handle that it was given. Opening keeps failing with 3114
    // until the host supplies another one.
    EXPECT_EQ(ora_code_of([&] { adopted.open(); }), 3114);
    adopted.drop_handle();
    PQfinish(host);
}

// Cached updates of three rows whose second insert ends the session's server process.
class KilledApplyTest : public FaultsTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        // The base goes first because it creates the table the trigger is attached to and opens
        // the database that q uses.
        FaultsTest::SetUp();
        // An unset korva.mata reads as null, which IS DISTINCT FROM treats as different from
        // 'nao', so a fresh session is killed by default. The sleep gives the termination time to
        // strike, so the insert with id 2 does not return normally.
        db.exec(
            "CREATE FUNCTION public.mata_na_segunda() RETURNS trigger LANGUAGE plpgsql AS $$ "
            "BEGIN IF NEW.id = 2 AND current_setting('korva.mata', true) IS DISTINCT FROM "
            "'nao' THEN PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5); "
            "END IF; RETURN NEW; END $$");
        db.exec(
            "CREATE TRIGGER mata BEFORE INSERT ON public.caixa FOR EACH ROW EXECUTE FUNCTION "
            "public.mata_na_segunda()");
        update.insert_sql.add("INSERT INTO public.caixa (id, peso) VALUES (:id, :peso)");
        q.cached_updates = true;
        q.update_object = &update;
        q.sql().add("SELECT id, peso FROM public.caixa");
        q.open();
        // The loop only fills the cache; the trigger fires later, when the rows are applied. The
        // weights are 1.5, 3 and 4.5, which is where the sum of 9.000 at the end comes from.
        for (int id = 1; id <= 3; ++id) {
            q.append();
            q.field_by_name("id").set_as_integer(id);
            q.field_by_name("peso").set_as_float(id * 1.5);
            q.post();
        }
    }

    UpdateSql update;
    Query q{database};
};

TEST_P(KilledApplyTest, NothingIsWrittenTheCacheIsKeptAndAppliedAgainAfterReopening) {
    const bool caller_transaction = GetParam();
    // Without a caller's transaction apply_updates() has to make the batch all or nothing by
    // itself, or row 1 would stay behind when row 2 kills the session.
    if (caller_transaction) database.start_transaction();
    EXPECT_EQ(ora_code_of([&] { q.apply_updates(); }), 3113);
    if (caller_transaction) {
        EXPECT_EQ(ora_code_of([&] { database.commit(); }), 3114);
    }
    EXPECT_EQ(boxes(), "") << "no row of the failed apply stays";
    EXPECT_TRUE(q.updates_pending());
    EXPECT_EQ(q.record_count(), 3);

    database.open();
    // The setting belongs to one server session, so it has to follow the reopening. Set before, it
    // would have died with the old session and the trigger would strike again.
    run("SET korva.mata = 'nao'");
    q.apply_updates();
    q.commit_updates();
    EXPECT_EQ(boxes(), "1,2,3");
    EXPECT_EQ(db.scalar("SELECT sum(peso) FROM public.caixa"), "9.000");
}

INSTANTIATE_TEST_SUITE_P(CallerTransaction, KilledApplyTest, ::testing::Bool());

TEST_F(FaultsTest, AFailedApplyWithoutTheCallersTransactionLeavesNoRowAndRetryWorks) {
    // This row makes the second of the three inserts collide on the primary key, which is raised
    // as code 1, after the first insert has already succeeded.
    db.exec("INSERT INTO public.caixa VALUES (2, 0)");
    UpdateSql update;
    update.insert_sql.add("INSERT INTO public.caixa (id) VALUES (:id)");
    Query q(database);
    q.cached_updates = true;
    q.update_object = &update;
    // The condition leaves out the existing row 2, so the dataset opens empty and the cache holds
    // nothing but the three appended rows.
    q.sql().add("SELECT id FROM public.caixa WHERE id > 2");
    q.open();
    for (int id : {1, 2, 3}) {
        q.append();
        q.field_by_name("id").set_as_integer(id);
        q.post();
    }
    EXPECT_EQ(ora_code_of([&] { q.apply_updates(); }), 1);
    EXPECT_EQ(boxes(), "2") << "the first row did not stay behind";
    EXPECT_FALSE(database.in_transaction());
    db.exec("DELETE FROM public.caixa");
    // The rows are not entered again: the failed apply left all three pending, and with the
    // collision gone the same call writes them.
    q.apply_updates();
    EXPECT_EQ(boxes(), "1,2,3");
}

// A second station holding the row.
class LockTest : public FaultsTest {
protected:
    void SetUp() override {
        FaultsTest::SetUp();
        db.exec("INSERT INTO public.caixa VALUES (1, 10), (2, 20)");
        other = PQconnectdb(db.conninfo().c_str());
        ASSERT_EQ(PQstatus(other), CONNECTION_OK);
        // The transaction is left open on purpose, so row 1 stays locked for the whole test while
        // row 2 is free. Closing this connection in TearDown() ends the lock.
        PQclear(PQexec(other, "BEGIN"));
        PQclear(PQexec(other, "SELECT * FROM public.caixa WHERE id = 1 FOR UPDATE"));
    }
    void TearDown() override { PQfinish(other); }

    // Settings belong to a session, so this has to ask through the tested database; db would
    // report its own value.
    std::string show(const std::string& setting) {
        Query q(database);
        q.sql().add("SELECT current_setting('" + setting + "') v FROM dual");
        q.open();
        return q.field(0).as_string();
    }

    // It starts as null so that TearDown() also works when SetUp() fails before connecting:
    // PQfinish() accepts a null handle.
    PGconn* other = nullptr;
};

TEST_F(LockTest, ALockTimeoutRaisesOra00054AndTheTransactionGoesOn) {
    database.close();
    open_database({"LOCK TIMEOUT=100"});
    database.start_transaction();
    run("UPDATE public.caixa SET peso = 21 WHERE id = 2");
    const auto t0 = Clock::now();
    EXPECT_EQ(ora_code_of([&] { run("UPDATE public.caixa SET peso = 11 WHERE id = 1"); }), 54);
    const long ms = elapsed_ms(t0);
    // The lower bound sits a little under the 100 ms timeout to allow for clock differences. The
    // upper one shows that the wait really ended by the timeout.
    EXPECT_GE(ms, 90);
    EXPECT_LT(ms, 2000);
    // PostgreSQL refuses further work in a transaction after an error. This insert and the earlier
    // update of row 2 survive only because the failed statement was undone on its own.
    run("INSERT INTO public.caixa VALUES (3, 30)");
    database.commit();
    EXPECT_EQ(db.scalar("SELECT string_agg(id || ':' || peso::int, ',' ORDER BY id) FROM "
                        "public.caixa"),
              "1:10,2:21,3:30");
}

TEST_F(LockTest, ForUpdateWaitSecondsAndNowait) {
    database.start_transaction();
    const auto t0 = Clock::now();
    // PostgreSQL knows NOWAIT and SKIP LOCKED but no WAIT with seconds, so the database layer has
    // to translate it. The measured time shows that the one second was honoured.
    EXPECT_EQ(
        ora_code_of([&] { run("SELECT id FROM public.caixa WHERE id = 1 FOR UPDATE WAIT 1"); }),
        54);
    const long ms = elapsed_ms(t0);
    EXPECT_GE(ms, 900);
    EXPECT_LT(ms, 5000);
    EXPECT_EQ(show("lock_timeout"), "0") << "the wait was for that statement only";
    EXPECT_EQ(
        ora_code_of([&] { run("SELECT id FROM public.caixa WHERE id = 1 FOR UPDATE NOWAIT"); }),
        54);
    // Row 2 is free, so the same clause succeeds at once.
    run("SELECT id FROM public.caixa WHERE id = 2 FOR UPDATE WAIT 1");
    database.commit();

    // Outside a transaction and with a session timeout of its own to go back to.
    database.close();
    open_database({"LOCK TIMEOUT=5000"});
    // To PostgreSQL a lock_timeout of 0 means waiting without limit, the opposite of WAIT 0. The
    // clause therefore cannot be passed on as that number and has to fail at once like NOWAIT.
    EXPECT_EQ(
        ora_code_of([&] { run("SELECT id FROM public.caixa WHERE id = 1 FOR UPDATE WAIT 0"); }),
        54);
    // After the statement the session must return to its own 5 seconds and not to the server's
    // default. The check is repeated further down inside a transaction, where the failed statement
    // is undone differently.
    EXPECT_EQ(show("lock_timeout"), "5s");
    database.start_transaction();
    // Row 1 is locked, but SKIP LOCKED passes over it, so neither a wait nor an error follows.
    run("SELECT id FROM public.caixa FOR UPDATE OF caixa SKIP LOCKED");
    EXPECT_EQ(
        ora_code_of([&] { run("SELECT id FROM public.caixa WHERE id = 1 FOR UPDATE WAIT 0"); }),
        54);
    EXPECT_EQ(show("lock_timeout"), "5s");
    database.rollback();
}

TEST_F(FaultsTest, AStatementTimeoutRaisesOra01013AndBadTimeoutsAreRefused) {
    database.close();
    open_database({"STATEMENT TIMEOUT=100"});
    database.start_transaction();
    EXPECT_EQ(ora_code_of([&] { run("SELECT pg_sleep(3) FROM dual"); }), 1013);
    // The cancelled statement leaves the transaction usable, as with a lock timeout.
    run("INSERT INTO public.caixa (id) VALUES (1)");
    database.commit();
    EXPECT_EQ(boxes(), "1");

    database.close();
    // "soon" is no number, so open() raises, and the database must not be left connected without
    // the timeout that was asked for.
    database.set_param_value("LOCK TIMEOUT", "soon");
    EXPECT_THROW(database.open(), core::Error);
    EXPECT_FALSE(database.connected());
}

TEST_F(FaultsTest, LongIntegersRoundTripExactlyThroughQueriesAndCachedUpdates) {
    db.exec(
        "CREATE TABLE public.codigo (id integer PRIMARY KEY, valor numeric(18), livre numeric)");
    // Both values lie far beyond 2^53, where a double starts to round whole numbers. low is the
    // smallest value numeric(18) can hold, eighteen nines.
    const int64_t big = 123456789012345678, low = -999999999999999999;
    Query ins(database);
    // The one parameter v feeds two columns of different numeric types, and both must receive the
    // same digits.
    ins.sql().add("INSERT INTO public.codigo VALUES (1, :v, :v)");
    ins.param_by_name("v").set_as_integer(big);
    ins.execute();
    EXPECT_EQ(db.scalar("SELECT valor || ' ' || livre FROM public.codigo"),
              "123456789012345678 123456789012345678");

    UpdateSql update;
    update.insert_sql.add("INSERT INTO public.codigo VALUES (:id, :valor, :livre)");
    update.modify_sql.add("UPDATE public.codigo SET valor = :valor WHERE id = :OLD_id");
    Query q(database);
    q.cached_updates = true;
    q.update_object = &update;
    q.sql().add("SELECT id, valor, livre FROM public.codigo ORDER BY id");
    q.open();
    EXPECT_EQ(q.field_by_name("valor").as_integer(), big);
    EXPECT_EQ(q.field_by_name("livre").as_integer(), big);
    EXPECT_EQ(q.field_by_name("valor").as_string(), "123456789012345678");
    q.edit();
    q.field_by_name("valor").set_as_integer(big - 1);
    q.post();
    q.append();
    q.field_by_name("id").set_as_integer(2);
    q.field_by_name("valor").set_as_integer(low);
    // This number is given as text, so the insert shows that digits entered as a string also
    // arrive without rounding.
    q.field_by_name("livre").set_as_string("123456789012345677");
    q.post();
    q.apply_updates();
    q.commit_updates();
    // Row 1 keeps its old livre because the modify statement sets valor alone, so its two numbers
    // now differ in the last digit.
    EXPECT_EQ(db.scalar("SELECT string_agg(valor || '/' || livre, ' ' ORDER BY id) FROM "
                        "public.codigo"),
              "123456789012345677/123456789012345678 -999999999999999999/123456789012345677");

    // Closing and opening fetches the rows again, so the checks below read the server's values and
    // not those left in the cache.
    q.close();
    q.open();
    EXPECT_EQ(q.field_by_name("valor").as_integer(), big - 1);
    EXPECT_TRUE(q.locate("valor", core::Value(low)));
    EXPECT_EQ(q.field_by_name("id").as_integer(), 2);
    // Row 1 now holds big - 1. As doubles both numbers would round to 123456789012345680 and this
    // search would wrongly succeed, so locate() has to compare them exactly.
    EXPECT_FALSE(q.locate("valor", core::Value(big)));
}

TEST_F(FaultsTest, NumbersBeyondWhatTheCallerHoldsRaiseAndTheTextKeepsEveryDigit) {
    Query q(database);
    q.sql().add(
        "SELECT 12345678901234567890123 grande, 1.2345678901234567890123 fino, "
        "power(10::numeric, 400) enorme FROM dual");
    q.open();
    EXPECT_EQ(q.field_by_name("grande").as_string(), "12345678901234567890123");
    EXPECT_THROW(q.field_by_name("grande").as_integer(), core::ConversionError);
    // The first two characters are skipped because the second is the decimal separator, which
    // depends on the local format. The 22 decimals after it must all be there.
    EXPECT_EQ(q.field_by_name("fino").as_string().substr(2), "2345678901234567890123");
    // 10^400 lies beyond the largest double, about 1.8 times 10^308. The getter has to raise
    // instead of handing back infinity.
    EXPECT_THROW(q.field_by_name("enorme").as_float(), core::ConversionError);
    EXPECT_THROW(q.field_by_name("enorme").value(), core::ConversionError);
}

TEST_F(FaultsTest, InfinityNanAndTextWithANulByteAreRefusedBlobsKeepTheirBytes) {
    db.exec("CREATE TABLE public.valor (n double precision, t varchar(10), b bytea)");
    struct Case {
        const char* what;
        std::function<void(Param&)> set;
    };
    // The two texts are built with an explicit length, 5 and 3, because a string made from the
    // bare literal would end at the NUL and the case would test nothing.
    const Case cases[] = {
        {"infinity", [](Param& p) { p.set_as_float(std::numeric_limits<double>::infinity()); }},
        {"-infinity", [](Param& p) { p.set_as_float(-std::numeric_limits<double>::infinity()); }},
        {"NaN", [](Param& p) { p.set_as_float(std::nan("")); }},
        {"AB\\0CD", [](Param& p) { p.set_as_string(std::string("AB\0CD", 5)); }},
        {"\\0AB", [](Param& p) { p.set_as_string(std::string("\0AB", 3)); }},
    };
    for (const auto& c : cases) {
        Query q(database);
        q.sql().add("INSERT INTO public.valor (n, t) VALUES (:v, :v)");
        c.set(q.param_by_name("v"));
        EXPECT_THROW(q.execute(), core::Error) << c.what;
    }
    // No row at all was stored, so no text went in cut off at its NUL.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM public.valor"), "0");

    Query blob(database);
    blob.sql().add("INSERT INTO public.valor (b) VALUES (:b)");
    blob.param_by_name("b").set_as_blob(core::Blob{std::string("AB\0CD", 5)});
    blob.execute();
    // The bytes are 41 42 00 43 44; the zero in the middle is kept because a blob travels as
    // binary data.
    EXPECT_EQ(db.scalar("SELECT encode(b, 'hex') FROM public.valor"), "4142004344");
}

TEST_F(FaultsTest, ParametersTheServerCannotTypeAreSentAsTextAndTheStatementIsReused) {
    db.exec("INSERT INTO public.caixa VALUES (1, 10), (2, 20)");
    Connection& c = database.connection();
    const char* sql = "select count(*) n from public.caixa where :x is null or id = :y";
    Query q(database);
    q.sql().add(sql);
    // The empty string counts as null, as in Oracle. The condition ":x is null" is then true for
    // both rows, so the count is 2 although y names just one of them.
    q.param_by_name("x").set_as_string("");
    q.param_by_name("y").set_as_integer(1);
    q.open();
    EXPECT_EQ(q.field(0).as_integer(), 2);
    const size_t prepared = c.prepared_count();
    q.close();
    // With a real text the first condition fails and id = 1 alone decides, which gives 1. The
    // unchanged number of prepared statements shows that the statement prepared before was used
    // again.
    q.param_by_name("x").set_as_string("algo");
    q.open();
    EXPECT_EQ(q.field(0).as_integer(), 1);
    EXPECT_EQ(c.prepared_count(), prepared);

    // Inside a transaction the learning costs nothing of the caller's work.
    database.start_transaction();
    // This row is the caller's work at risk. If the server's refusal to type the parameters below
    // reached the transaction, it would be lost, and the final list would lack the 3.
    run("INSERT INTO public.caixa (id) VALUES (3)");
    Query both(database);
    both.sql().add("select :a || :b t, :c n from dual");
    both.param_by_name("a").set_as_string("x");
    both.param_by_name("b").set_as_integer(1);
    both.param_by_name("c").set_as_string("z");
    both.open();
    EXPECT_EQ(both.field(0).as_string(), "x1");
    EXPECT_EQ(both.field(1).as_string(), "z");
    database.commit();
    EXPECT_EQ(boxes(), "1,2,3");
}

TEST_F(FaultsTest, AStatementInATransactionCostsOneRoundTripSavepointIncluded) {
    db.exec("INSERT INTO public.caixa VALUES (1, 10)");
    Connection& c = database.connection();
    Query ins(database), sel(database);
    ins.sql().add("INSERT INTO public.caixa (id, peso) VALUES (:id, 1)");
    sel.sql().add("SELECT peso FROM public.caixa WHERE id = :id");
    auto box = [&](int id) {
        database.start_transaction();
        ins.param_by_name("id").set_as_integer(id);
        ins.execute();
        sel.param_by_name("id").set_as_integer(id);
        sel.open();
        sel.close();
        database.commit();
    };
    // The first run also pays for preparing both statements. Counting starts after it, so the
    // figure below is the steady cost.
    box(2);  // prepares on the way
    const uint64_t before = c.round_trips();
    box(3);
    // The savepoint has to travel together with its statement to keep within four trips; sent on
    // its own it would add one for each. Closing the dataset costs nothing either.
    EXPECT_EQ(c.round_trips() - before, 4u) << "begin, insert, select, commit";

    // A failing statement still undoes only itself.
    database.start_transaction();
    // Row 1 exists already, so the insert raises code 1. Row 4 then goes in within the same
    // transaction, which needs the savepoint counted above to have done its work.
    ins.param_by_name("id").set_as_integer(1);
    EXPECT_EQ(ora_code_of([&] { ins.execute(); }), 1);
    ins.param_by_name("id").set_as_integer(4);
    ins.execute();
    database.commit();
    EXPECT_EQ(boxes(), "1,2,3,4");
}

}  // namespace
}  // namespace korva::db
