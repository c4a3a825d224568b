// Questions asked ahead: they ride after the next request and are taken, with no round trip,
// by the statement that asks the same text with the same binds; nothing else changes: the
// same rows and events where the chain opens, a failure raised only where the chain reaches
// it and with its own text, nothing undone in a held transaction but itself, no answer kept
// across a write, a rollback or a wait.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/core/wait_epoch.h"
#include "platform/db/ahead.h"
#include "platform/db/database.h"
#include "platform/db/one_line.h"
#include "platform/db/query.h"
#include "platform/db/together.h"
#include "tests/support/erp_database.h"
#include "tests/support/erro_de.h"

namespace korva::db {
namespace {

using test::erro_de;

const char* kWeight = "SELECT peso FROM public.caixa WHERE id = :1";
const char* kById = "SELECT id, NVL(peso, -1) peso FROM public.caixa WHERE id = :ID";
const char* kFails = "SELECT 1 / (id - :1) FROM public.caixa WHERE id = :1";
const char* kCount = "SELECT count(*) FROM public.caixa";

class AheadTest : public test::ErpDatabaseTest {
protected:
    void SetUp() override {
        db.exec("CREATE TABLE public.caixa (id integer PRIMARY KEY, peso numeric(12,3))");
        db.exec("INSERT INTO public.caixa VALUES (1, 1.5), (2, 2.25), (3, NULL)");
        database.set_params({"SERVER NAME=" + db.conninfo()});
        database.open();
        by_id.sql().add(kById);
        by_id.after_open = [this](Query&) { ++opened; };
    }

    uint64_t trips() { return database.connection().round_trips(); }
    double weight(int id) { return query_value<double>(database, kWeight, id).value_or(-9); }
    int64_t count() { return query_value<int64_t>(database, kCount).value_or(-1); }
    std::string boxes() {
        return db.scalar(
            "SELECT coalesce(string_agg(id::text, ',' ORDER BY id), '') FROM public.caixa");
    }

    Database database{"Data_Base"};
    Query by_id{database};
    int opened = 0;
};

TEST_F(AheadTest, AnswersRideOnTheNextRequestAndAreTakenWhereTheChainAsks) {
    for (const bool transaction : {false, true}) {
        SCOPED_TRACE(transaction ? "in a transaction" : "autocommit");
        by_id.close();
        by_id.param_by_name("ID").clear();
        opened = 0;
        if (transaction) database.start_transaction();
        ask_ahead_with(database, kWeight, 2);
        ask_ahead(by_id, {{"ID", 3}});
        ask_ahead_with(database, kWeight, 1);
        uint64_t before = trips();
        EXPECT_EQ(count(), 3);  // the request they ride on
        EXPECT_EQ(trips(), before + 1);
        EXPECT_EQ(kept_ahead(database), 3u);
        // Nothing asked ahead opened the dataset nor changed its parameters.
        EXPECT_FALSE(by_id.active());
        EXPECT_TRUE(by_id.param_by_name("ID").is_null());
        EXPECT_EQ(opened, 0);

        before = trips();
        EXPECT_EQ(weight(1), 1.5);
        EXPECT_EQ(weight(2), 2.25);
        by_id.param_by_name("ID").set_as_integer(3);
        by_id.open();
        EXPECT_EQ(trips(), before);
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(by_id.field_by_name("PESO").as_float(), -1);
        EXPECT_EQ(kept_ahead(database), 0u);
        // Taken once: asked again, it goes to the server.
        EXPECT_EQ(weight(2), 2.25);
        EXPECT_EQ(trips(), before + 1);
        if (transaction) database.commit();
    }
}

TEST_F(AheadTest, OtherBindsAskTheServer) {
    ask_ahead(by_id, {{"ID", 1}});
    count();
    const uint64_t before = trips();
    by_id.param_by_name("ID").set_as_integer(2);  // the chain moved on to another box
    by_id.open();
    EXPECT_EQ(trips(), before + 1);
    EXPECT_EQ(by_id.field_by_name("ID").as_integer(), 2);
}

TEST_F(AheadTest, AFailureRaisesOnlyWhereTheChainReachesItWithItsOwnText) {
    std::string alone;
    try {
        query_value<double>(database, kFails, 2);
    } catch (const std::exception& e) {
        alone = e.what();
    }
    ASSERT_NE(alone, "");
    for (const bool transaction : {false, true}) {
        SCOPED_TRACE(transaction ? "in a transaction" : "autocommit");
        db.exec("DELETE FROM public.caixa WHERE id > 3");
        if (transaction) database.start_transaction();
        // Not reached: nothing raised, and the request it rode on costs no undo.
        ask_ahead_with(database, kFails, 2);
        ask_ahead_with(database, kWeight, 1);
        uint64_t before = trips();
        EXPECT_EQ(count(), 3);
        EXPECT_EQ(trips(), before + 1);
        EXPECT_EQ(weight(1), 1.5);  // the one after it kept its answer
        EXPECT_EQ(trips(), before + 1);
        // Reached: its own error, there.
        ask_ahead_with(database, kFails, 2);
        count();
        before = trips();
        EXPECT_EQ(erro_de([&] { query_value<double>(database, kFails, 2); }), alone);
        EXPECT_EQ(trips(), before);
        // A held transaction goes on and commits the rest.
        ask_ahead_with(database, kFails, 2);
        one_line::run(database, "INSERT INTO public.caixa VALUES (:1, 4)", {core::Value(4)});
        one_line::run(database, "INSERT INTO public.caixa VALUES (:1, 5)", {core::Value(5)});
        if (transaction) database.commit();
        EXPECT_EQ(boxes(), "1,2,3,4,5");
    }
}

TEST_F(AheadTest, AFailingRequestKeepsNothingAskedWithIt) {
    ask_ahead_with(database, kWeight, 1);
    EXPECT_NE(erro_de([&] { query_value<double>(database, kFails, 2); }), "");
    EXPECT_EQ(kept_ahead(database), 0u);
    EXPECT_EQ(weight(1), 1.5);
}

TEST_F(AheadTest, NoAnswerIsKeptAcrossAWriteARollbackOrAWait) {
    struct Case {
        const char* name;
        std::function<void()> between;
        double expected;
    };
    const Case cases[] = {
        {"a write of this session",
         [this] {
             one_line::run(database, "UPDATE public.caixa SET peso = 7 WHERE id = :1",
                           {core::Value(1)});
         },
         7},
        {"a SELECT that calls a routine of the application",
         [this] {
             db.exec(
                 "CREATE OR REPLACE FUNCTION public.pesa(p integer) RETURNS integer "
                 "LANGUAGE sql AS $$ UPDATE public.caixa SET peso = 11 WHERE id = p "
                 "RETURNING 1 $$");
             query_value<int64_t>(database, "SELECT public.pesa(:1) FROM dual", 1);
         },
         11},
        {"a wait on the operator or the event loop",
         [this] {
             db.exec("UPDATE public.caixa SET peso = 8 WHERE id = 1");
             core::advance_wait_epoch();
         },
         8},
        {"forgotten",
         [this] {
             db.exec("UPDATE public.caixa SET peso = 9 WHERE id = 1");
             forget_ahead(database);
         },
         9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ask_ahead_with(database, kWeight, 1);
        count();
        c.between();
        EXPECT_EQ(weight(1), c.expected);
    }
    // Answers asked after a write of a transaction rolled back saw what is undone.
    database.start_transaction();
    one_line::run(database, "UPDATE public.caixa SET peso = 10 WHERE id = :1", {core::Value(1)});
    ask_ahead_with(database, kWeight, 1);
    count();
    database.rollback();
    EXPECT_EQ(weight(1), 9);
}

TEST_F(AheadTest, AMemberOpenedTogetherTakesItsAnswerAndTheOthersAreSent) {
    ask_ahead(by_id, {{"ID", 2}});
    count();
    ValueQuery<double> first(database, kWeight, 1);
    by_id.param_by_name("ID").set_as_integer(2);
    const uint64_t before = trips();
    open_together({&first, &by_id});
    EXPECT_EQ(trips(), before + 1);
    EXPECT_EQ(first.value(), 1.5);
    EXPECT_EQ(by_id.field_by_name("PESO").as_float(), 2.25);
    EXPECT_EQ(opened, 1);
}

TEST_F(AheadTest, OnlyAPlainSelectCanBeAskedAhead) {
    for (const char* sql : {"SELECT peso FROM public.caixa WHERE id = :1 FOR UPDATE",
                            "UPDATE public.caixa SET peso = 1 WHERE id = :1",
                            "BEGIN UPDATE public.caixa SET peso = 1 WHERE id = :1; END;"}) {
        SCOPED_TRACE(sql);
        EXPECT_NE(erro_de([&] { ask_ahead_with(database, sql, 1); }), "");
    }
}

}  // namespace
}  // namespace korva::db
