// Units of work on a real session: a transaction of their own or a savepoint of the one open,
// all or nothing, opened at no cost of a round trip, seen from a second connection.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "platform/db/database.h"
#include "platform/db/one_line.h"
#include "tests/support/erp_database.h"

namespace korva::db {
namespace {

class UnitOfWorkTest : public test::ErpDatabaseTest {
protected:
    void SetUp() override {
        db.exec("CREATE TABLE public.caixa (id integer PRIMARY KEY, peso numeric(12,3))");
        database.set_params({"SERVER NAME=" + db.conninfo()});
        database.open();
    }
    // The weight is 1 for each box, so a later sum of peso can be worked out from the number of
    // boxes.
    void grava(int id) { execute(database, "insert into public.caixa values (:1, 1)", id); }
    // What another connection sees.
    std::string vistas() {
        return db.scalar(
            "SELECT coalesce(string_agg(id::text, ',' ORDER BY id), '') FROM public.caixa");
    }
    uint64_t idas() { return database.connection().round_trips(); }
    Database database{"Data_Base"};
};

TEST_F(UnitOfWorkTest, WithoutATransactionAUnitIsOneOfItsOwnAllOrNothing) {
    const uint64_t antes = idas();
    // run_unit commits when the function returns. When it throws, the work is undone and the
    // exception goes on to the caller.
    run_unit(database, [&] {
        grava(1);
        EXPECT_TRUE(database.in_transaction());
        EXPECT_EQ(vistas(), "") << "not seen before the unit ends";
        grava(2);
    });
    EXPECT_EQ(vistas(), "1,2");
    EXPECT_FALSE(database.in_transaction());
    // The opening with box 1, then box 2, then the commit make three. The looks through db use
    // another connection and add none.
    EXPECT_EQ(idas() - antes, 3u) << "the opening goes with the first statement; then the commit";

    EXPECT_THROW(run_unit(database,
                          [&] {
                              grava(3);
                              throw std::runtime_error("falhou");
                          }),
                 std::runtime_error);
    EXPECT_EQ(vistas(), "1,2");
    EXPECT_FALSE(database.in_transaction());

    const uint64_t vazia = idas();
    // The function's result is handed back by run_unit. The opening waits for a first statement,
    // and as none comes there is nothing to commit either.
    EXPECT_EQ(run_unit(database, [] { return 7; }), 7);
    EXPECT_EQ(idas(), vazia) << "a unit that ran nothing sends nothing";
}

TEST_F(UnitOfWorkTest, InsideATransactionAUnitIsASavepointAndCommitsNothing) {
    database.start_transaction();
    grava(1);
    run_unit(database, [&] {
        // This is a savepoint inside the one run_unit opened, so its commit only hands box 2 over
        // to the unit around it.
        UnitOfWork interna(database);
        EXPECT_TRUE(interna.nested());
        grava(2);
        interna.commit();
    });
    EXPECT_EQ(vistas(), "") << "the holder ends the transaction";
    EXPECT_THROW(run_unit(database,
                          [&] {
                              grava(3);
                              // The inner unit ends well, but box 4 still depends on the unit
                              // around it, which then fails and takes it along with box 3.
                              run_unit(database, [&] { grava(4); });
                              throw std::runtime_error("falhou");
                          }),
                 std::runtime_error);
    EXPECT_TRUE(database.in_transaction());
    // Going back to a savepoint leaves the transaction usable, with box 1 and box 2 still in it.
    grava(5);
    database.commit();
    EXPECT_EQ(vistas(), "1,2,5") << "the failed unit and the unit inside it are undone alone";
}

TEST_F(UnitOfWorkTest, AUnitTheServerAbortedIsNotReportedKept) {
    EXPECT_THROW(run_unit(database,
                          [&] {
                              grava(1);
                              try {
                                  // The error is swallowed, so the function returns normally while
                                  // the server holds the transaction aborted. PostgreSQL answers a
                                  // COMMIT there with a rollback and no error, so run_unit has to
                                  // notice this and raise.
                                  database.connection().exec_native("SELECT 1/0");
                              } catch (const std::exception&) {
                              }
                          }),
                 DatabaseError);
    EXPECT_EQ(vistas(), "");
    EXPECT_FALSE(database.in_transaction());
}

TEST_F(UnitOfWorkTest, StatementsRunAsOneGiveEachItsResultInOneRoundTrip) {
    grava(1);
    grava(2);
    Params ps;
    // One set of values serves the whole list: the first two statements read this ID and the third
    // uses no parameter.
    ps.add("ID").set_as_integer(2);
    const uint64_t antes = idas();
    std::vector<Result> r = database.connection().execute_each(
        {"SELECT id FROM public.caixa WHERE id = :ID FOR UPDATE",
         "UPDATE public.caixa SET peso = peso + 1 WHERE id <= :ID", "SELECT COUNT(*) FROM DUAL"},
        ps);
    EXPECT_EQ(idas() - antes, 1u);
    ASSERT_EQ(r.size(), 3u);
    // Results come in the order of the statements: the row of box 2, the two boxes updated, then
    // the count over DUAL.
    EXPECT_EQ(r[0].rows(), 1);
    EXPECT_EQ(r[1].affected_rows(), 2);
    EXPECT_EQ(r[2].text(0, 0), "1");
    // One fails: none of them stays.
    EXPECT_THROW(
        database.connection().execute_each(
            {"UPDATE public.caixa SET peso = 0", "INSERT INTO public.caixa VALUES (1, 1)"}, ps),
        DatabaseError);
    // The first list raised both weights from 1 to 2, which makes 4. The update to 0 was undone
    // when the duplicate box 1 failed behind it.
    EXPECT_EQ(db.scalar("SELECT sum(peso) FROM public.caixa"), "4.000");
}

TEST_F(UnitOfWorkTest, AStatementRefusedBeforeItIsSentLeavesTheUnitToTheNextOne) {
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "a savepoint" : "a transaction of its own");
        if (nested) database.start_transaction();
        {
            UnitOfWork unit(database);
            // The unit's opening is still waiting for a statement to travel with, and this one is
            // refused for its NaN before anything is sent. It must not use the opening up.
            EXPECT_THROW(execute(database, "insert into public.caixa values (:1, 1)",
                                 std::numeric_limits<double>::quiet_NaN()),
                         core::Error);
            // This statement carries the opening. The unit then ends without a commit and box 1
            // goes. Had the opening been lost with the refused statement, box 1 would have stayed.
            grava(1);
        }
        if (nested) {
            // Written in the outer transaction once the savepoint is undone, so box 2 is the only
            // row left to commit.
            grava(2);
            database.commit();
        }
        EXPECT_EQ(vistas(), nested ? "2" : "") << "the unit undone with the statement after";
        db.exec("DELETE FROM public.caixa");
    }
}

}  // namespace
}  // namespace korva::db
