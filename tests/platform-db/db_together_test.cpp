// Datasets and one-line queries opened together: one round trip, and everything else as one by
// one: the same rows and Oracle texts, the first failure's own error with the members before
// it opened and those after it not, only the failing statement undone inside a transaction, a
// lost connection writing nothing, the handlers in their order.
#include <libpq-fe.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/one_line.h"
#include "platform/db/query.h"
#include "platform/db/together.h"
#include "tests/support/erp_database.h"
#include "tests/support/erro_de.h"

namespace korva::db {
namespace {

using test::erro_de;

class TogetherTest : public test::ErpDatabaseTest {
protected:
    void SetUp() override {
        // The primary key lets a test provoke a duplicate by writing id 1 again.
        db.exec("CREATE TABLE public.caixa (id integer PRIMARY KEY, peso numeric(12,3))");
        // Box 3 has no weight, so asking for it gives a NULL, while asking for an id that is not
        // here gives no row at all.
        db.exec("INSERT INTO public.caixa VALUES (1, 1.5), (2, 2.25), (3, NULL)");
        // The database under test opens a session of its own on the place db already uses, so db
        // stays a second session that sees only committed rows.
        database.set_params({"SERVER NAME=" + db.conninfo()});
        database.open();
    }

    // A running total for the session under test: a test takes it before and after and compares
    // the difference. Statements sent through db do not count.
    uint64_t trips() { return database.connection().round_trips(); }
    // As another session sees the table.
    std::string boxes() {
        return db.scalar(
            "SELECT coalesce(string_agg(id::text, ',' ORDER BY id), '') FROM public.caixa");
    }
    // A dataset's rows as text, one "ID=PESO" each.
    static std::string rows_of(Query& q) {
        std::string out;
        // Going back to the first row lets the same open dataset be read again. It is left past
        // its last row.
        for (q.first(); !q.eof(); q.next()) {
            if (!out.empty()) out += ',';
            // The equals sign goes before each column but the first. Weights come out with a
            // decimal comma, so "1=1,5,2=2,25" is box 1 at 1,5 and box 2 at 2,25.
            for (size_t c = 0; c < q.field_count(); ++c)
                out += (c ? "=" : "") + q.field(c).as_string();
        }
        return out;
    }
    void set_sql(Query& q, const std::string& sql) {
        q.sql().clear();
        q.sql().add(sql);
    }

    Database database{"Data_Base"};
};

// A NULL weight is never greater than the parameter, so box 3 is left out whatever :peso holds.
const char* kHeavier = "SELECT id, peso FROM public.caixa WHERE peso > :peso ORDER BY id";
// Box 3 exercises the Oracle functions: NVL turns its NULL weight into -1 and DECODE matches 3 to
// 'three', while boxes 1 and 2 would give 'other'.
const char* kOracle =
    "SELECT NVL(peso, -1) peso, DECODE(id, 3, 'three', 'other') nome, '' vazio FROM "
    "public.caixa WHERE id = :1";
const char* kWeight = "SELECT peso FROM public.caixa WHERE id = :1";
const char* kUntyped = "SELECT :1 || 'x' FROM dual";

TEST_F(TogetherTest, TheSameAnswersAsOneByOneInOneRoundTrip) {
    for (const bool transaction : {false, true}) {
        SCOPED_TRACE(transaction ? "in a transaction" : "autocommit");
        // The autocommit pass leaves boxes 10 and 11 behind and the transaction pass inserts the
        // same ids, so they have to go first.
        db.exec("DELETE FROM public.caixa WHERE id > 3");
        // One by one.
        Query heavier(database), oracle(database);
        set_sql(heavier, kHeavier);
        heavier.param_by_name("peso").set_as_float(1.0);
        set_sql(oracle, kOracle);
        oracle.param(0).set_as_integer(3);
        heavier.open();
        oracle.open();
        // These rows are the reference for both rounds below. The binds are not set again after
        // this, so they have to outlive the closing.
        const std::string heavier_rows = rows_of(heavier), oracle_rows = rows_of(oracle);
        EXPECT_EQ(heavier_rows, "1=1,5,2=2,25");
        EXPECT_EQ(oracle_rows, "-1=three=");
        // An open dataset is left as it is by open_together, so both are closed to make their
        // statements run again.
        heavier.close();
        oracle.close();

        if (transaction) database.start_transaction();
        for (int round = 0; round < 2; ++round) {
            // One statement with three outcomes: 2.25 for box 2, a NULL for box 3 and no row for
            // 99. The last two both read as nullopt.
            ValueQuery<double> weight(database, kWeight, 2);
            ValueQuery<double> null_weight(database, kWeight, 3);
            ValueQuery<std::string> none(database, kWeight, 99);
            ValueQuery<std::string> untyped(database, kUntyped, "a");
            RowsQuery<int, std::optional<double>> rows(
                database, "SELECT id, peso FROM public.caixa ORDER BY id");
            // It stands last, so the rows query ahead of it does not see this round's box. The id
            // moves from 10 to 11 because the first round's row is still there.
            CommandQuery insert(database, "INSERT INTO public.caixa VALUES (:1, :2)", 10 + round,
                                0.5);
            // Counted around the group alone: the query_value calls further down make trips of
            // their own, so the difference has to be checked before them.
            const uint64_t before = trips();
            open_together(
                {&heavier, &weight, &oracle, &null_weight, &none, &untyped, &rows, &insert});
            // The first time a parameter the server cannot type is learnt, as alone.
            if (round == 1) {
                EXPECT_EQ(trips() - before, 1u);
            }
            EXPECT_EQ(rows_of(heavier), heavier_rows);
            EXPECT_EQ(rows_of(oracle), oracle_rows);
            EXPECT_EQ(weight.value(), query_value<double>(database, kWeight, 2));
            EXPECT_EQ(weight.value(), 2.25);
            EXPECT_EQ(null_weight.value(), std::nullopt);
            EXPECT_EQ(none.value(), std::nullopt);
            EXPECT_EQ(untyped.value(), query_value<std::string>(database, kUntyped, "a"));
            EXPECT_EQ(untyped.value(), "ax");
            // Three boxes in round 0. Round 1 also sees box 10 from the round before, even
            // uncommitted, since the same session wrote it.
            EXPECT_EQ(rows.rows().size(), 3u + round);
            EXPECT_EQ(std::get<1>(rows.rows()[2]), std::nullopt);
            EXPECT_EQ(insert.rows_affected(), 1);
            heavier.close();
            oracle.close();
        }
        if (transaction) {
            EXPECT_EQ(boxes(), "1,2,3") << "not committed yet";
            database.commit();
        }
        EXPECT_EQ(boxes(), "1,2,3,10,11");
    }
}

TEST_F(TogetherTest, HandlersFireInTheOrderOneByOneFiresThem) {
    std::vector<std::string> fired;
    Query a(database), b(database), open_already(database);
    for (Query* q : {&a, &b, &open_already}) {
        set_sql(*q, "SELECT id FROM public.caixa ORDER BY id");
        // Captured by value, as it ends with this pass of the loop while the handlers are called
        // later.
        const std::string who = q == &a ? "a" : q == &b ? "b" : "open";
        q->before_open = [&fired, who](Query&) { fired.push_back(who + " before open"); };
        q->after_open = [&fired, who](Query& d) {
            fired.push_back(who + " after open " + d.field(0).as_string());
        };
        q->after_scroll = [&fired, who](Query& d) {
            fired.push_back(who + " after scroll " + d.field(0).as_string());
        };
    }
    open_already.open();
    // Standing on box 3 makes a reopening visible, as that would put the dataset back on box 1.
    open_already.last();
    // The opening and the move above have already run the handlers, so their entries are dropped
    // before the group is watched.
    fired.clear();
    ValueQuery<int> line(database, "SELECT count(*) FROM public.caixa");
    open_together({&a, &open_already, &line, &b, &a});
    // Both before-open handlers come first, then after-open and after-scroll for one dataset at a
    // time in list order. Listing a twice fires its handlers once, and neither the dataset already
    // open nor the one-line query adds an entry.
    const std::vector<std::string> expected = {
        "a before open",    "b before open",  "a after open 1",
        "a after scroll 1", "b after open 1", "b after scroll 1",
    };
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(open_already.field(0).as_string(), "3") << "an open dataset stays as it is";
    EXPECT_EQ(line.value(), 3);

    // A before-open handler that raises: those before it open, it and the rest do not.
    a.close();
    b.close();
    b.before_open = [](Query&) { throw core::Error("not now"); };
    ValueQuery<int> after(database, "SELECT 1 FROM dual");
    EXPECT_EQ(erro_de([&] { open_together({&a, &b, &after}); }), "not now");
    EXPECT_TRUE(a.active());
    EXPECT_FALSE(b.active());
    EXPECT_FALSE(after.answered());
    // Reading an answer that never came has to raise: a nullopt would look like a query that found
    // no row.
    EXPECT_NE(erro_de([&] { after.value(); }), "");

    // A member whose answer another's handler decides does not ride: it is refused.
    a.close();
    // The handler that raises has to go, or b would stop on it again before reaching the situation
    // wanted here.
    b.before_open = nullptr;
    // When b's turn comes, this handler has already opened it with a request of its own, so the
    // group raises an error instead of giving b a second answer.
    a.after_open = [&b](Query&) { b.open(); };
    // The error text identifies the dataset by this name.
    b.name = "Q_Itens";
    EXPECT_EQ(erro_de([&] {
                  open_together({&a, &b});
              }),
              "Q_Itens was opened by a handler while it was opened together");
}

// A failure among five members: the first three and the last two as one by one leaves them.
TEST_F(TogetherTest, TheFirstFailureRaisesItsOwnErrorAndUndoesOnlyItself) {
    struct Case {
        const char* what;
        std::string failing;  // the third member's statement
        // When this is empty the statement is given no value at all, even if its text has a
        // parameter, as in the last case.
        std::vector<core::Value> binds;
    };
    // The duplicate comes with three good rows, 101 to 103 when run alone, so the statement's
    // partial work has to vanish too. The division fails on box 1, where id - 1 is 0.
    const std::vector<Case> cases = {
        {"a unique key",
         "INSERT INTO public.caixa SELECT id + 100, peso FROM public.caixa "
         "UNION ALL SELECT 1, 0 FROM dual",
         {}},
        {"a division by zero", "UPDATE public.caixa SET peso = peso / (id - :1)", {1}},
        {"a missing table", "SELECT x FROM public.nada", {}},
        {"binds not given", "SELECT peso FROM public.caixa WHERE id = :1", {}},
    };
    for (const bool transaction : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (transaction ? ", in a transaction" : ""));
            db.exec("DELETE FROM public.caixa WHERE id > 3");
            // The statement runs alone first, outside a transaction. Its error text is the one the
            // group must raise, and it must leave the table as it was so the group starts from the
            // same three boxes.
            const std::string alone =
                c.binds.empty() ? erro_de([&] { execute(database, c.failing); })
                                : erro_de([&] { execute(database, c.failing, c.binds[0]); });
            ASSERT_NE(alone, "");
            EXPECT_EQ(boxes(), "1,2,3");

            if (transaction) database.start_transaction();
            Query first(database), last(database);
            set_sql(first, "SELECT id FROM public.caixa ORDER BY id");
            set_sql(last, "SELECT id FROM public.caixa ORDER BY id");
            CommandQuery written(database, "INSERT INTO public.caixa VALUES (4, 4)");
            // The constructor takes a different number of arguments with and without a bind, so
            // the query is built in place by one branch or the other.
            std::optional<CommandQuery> failing;
            if (c.binds.empty())
                failing.emplace(database, c.failing);
            else
                failing.emplace(database, c.failing, c.binds[0]);
            CommandQuery not_written(database, "INSERT INTO public.caixa VALUES (5, 5)");
            EXPECT_EQ(erro_de([&] {
                          open_together({&first, &written, &*failing, &not_written, &last});
                      }),
                      alone);
            EXPECT_TRUE(first.active());
            // It ran ahead of the insert of box 4, so that box is not among its rows.
            EXPECT_EQ(rows_of(first), "1,2,3");
            EXPECT_EQ(written.rows_affected(), 1);
            EXPECT_FALSE(failing->answered());
            EXPECT_FALSE(not_written.answered());
            EXPECT_FALSE(last.active());
            if (transaction) {
                EXPECT_EQ(boxes(), "1,2,3");
                // The transaction goes on: only the failing statement was undone.
                execute(database, "INSERT INTO public.caixa VALUES (6, 6)");
                database.commit();
                // Box 4 comes from the member before the failure and box 6 from the statement
                // after the group. Box 5 belongs to a member behind the failure.
                EXPECT_EQ(boxes(), "1,2,3,4,6");
            } else {
                EXPECT_EQ(boxes(), "1,2,3,4") << "kept as it would be alone";
            }
            // 1.5 + 2.25, with the NULL skipped by sum: the starting weights are untouched.
            EXPECT_EQ(db.scalar("SELECT sum(peso) FROM public.caixa WHERE id <= 3"), "3.750");
        }
}

TEST_F(TogetherTest, ALostConnectionRaisesOra03113AndWritesNothing) {
    for (const bool transaction : {false, true}) {
        SCOPED_TRACE(transaction ? "in a transaction" : "autocommit");
        // The first pass ends with its session gone, so the second needs a new one.
        if (!database.connected()) database.open();
        if (transaction) {
            database.start_transaction();
            // Box 7 is never committed, so it has to disappear together with the session.
            execute(database, "INSERT INTO public.caixa VALUES (7, 7)");
        }
        Query first(database), last(database);
        set_sql(first, "SELECT id FROM public.caixa ORDER BY id");
        set_sql(last, "SELECT id FROM public.caixa ORDER BY id");
        CommandQuery written(database, "INSERT INTO public.caixa VALUES (4, 4)");
        // The session's server process ends in the middle of the request.
        ValueQuery<bool> killed(database,
                                "SELECT pg_terminate_backend(pg_backend_pid()) FROM "
                                "pg_sleep(0) UNION ALL SELECT pg_sleep(5) IS NULL");
        CommandQuery after(database, "INSERT INTO public.caixa VALUES (5, 5)");
        // Keeps -1 when nothing is raised, so the check below fails instead of passing by
        // accident.
        int code = -1;
        try {
            open_together({&first, &written, &killed, &after, &last});
        } catch (const DatabaseError& e) {
            code = e.ora_code();
        }
        EXPECT_EQ(code, 3113);
        EXPECT_FALSE(database.connected());
        EXPECT_FALSE(first.active());
        // It stands ahead of the statement that ends the session, yet it gets no answer and leaves
        // no row, even in autocommit. A failing statement is different: there the members before
        // it are kept.
        EXPECT_FALSE(written.answered());
        EXPECT_FALSE(last.active());
        EXPECT_EQ(boxes(), "1,2,3");
    }
}

TEST_F(TogetherTest, AUnitOfWorkKeptWithTheRequestCommitsOnlyWhenAllOfItRan) {
    {
        UnitOfWork unit(database);
        CommandQuery a(database, "INSERT INTO public.caixa VALUES (4, 4)");
        CommandQuery b(database, "INSERT INTO public.caixa VALUES (5, 5)");
        // Applies to the next request, so it is called once the unit is open and right before the
        // group, with no other statement between them.
        database.connection().keep_unit_with_next();
        const uint64_t before = trips();
        open_together({&a, &b});
        // The count is compared after this call, so a commit sent on its own would make the
        // difference 2.
        unit.commit();
        EXPECT_EQ(trips() - before, 1u) << "the unit's opening and commit ride along";
    }
    EXPECT_EQ(boxes(), "1,2,3,4,5");
    {
        UnitOfWork unit(database);
        CommandQuery a(database, "INSERT INTO public.caixa VALUES (6, 6)");
        // Box 1 is there from the set-up, so this member fails after a has already inserted box 6.
        CommandQuery b(database, "INSERT INTO public.caixa VALUES (1, 1)");
        database.connection().keep_unit_with_next();
        EXPECT_NE(erro_de([&] { open_together({&a, &b}); }).find("ORA-00001"), std::string::npos);
        // The answer a received stays readable, although its row goes when the unit leaves this
        // block without a commit.
        EXPECT_EQ(a.rows_affected(), 1);
    }
    EXPECT_EQ(boxes(), "1,2,3,4,5") << "the unit undone whole";
}

}  // namespace
}  // namespace korva::db
