/*
 * Exercises the session-private value lists that stand in for long IN clauses, and two dataset
 * helpers. A list is a set of rows under a numeric key, with separate columns for numbers, dates
 * and text; queries read it through a subquery on that key. Sessions share one underlying table
 * but see only their own rows, and rows left by ended sessions are removed when another session
 * starts a list. The rest covers detecting unsaved edits and replacing text in a query's SQL.
 */
#include <unistd.h>

#include <memory>

#include <gtest/gtest.h>

#include "frame/clausula_in.h"
#include "frame/dataset_routines.h"
#include "platform/db/query.h"
#include "tests/support/sessao_teste.h"

namespace korva::frame {
namespace {

using teste::RotinasTest;

TEST_F(RotinasTest, InsereClausulaInPutsEachKindInItsColumn) {
    InsereClausulaIn(session, 8, core::Value(15));
    InsereClausulaIn(session, 8, core::Value(2.5));
    InsereClausulaIn(session, 8, core::Value(core::DateTime::from_parts(2026, 3, 4, 10, 0, 0)));
    InsereClausulaIn(session, 8, core::Value("ABC"));
    EXPECT_EQ(sessao.valor("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 8"), "4");
    // The integer and the fraction share the numeric column: 15 + 2.5, shown with the session's
    // decimal comma.
    EXPECT_EQ(sessao.valor("SELECT SUM(NUMERO) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 8"), "17,5");
    // Dates go in by the short date format: the day alone.
    EXPECT_EQ(sessao.valor("SELECT TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI') FROM KORVA.CLAUSULA_IN "
                           "WHERE CHAVE = 8 AND DATA IS NOT NULL"),
              "04/03/2026 00:00");
    EXPECT_EQ(sessao.valor("SELECT CARACTER FROM KORVA.CLAUSULA_IN WHERE CHAVE = 8 AND "
                           "CARACTER IS NOT NULL"),
              "ABC");
}

TEST_F(RotinasTest, InsereClausulaInRefusesOtherKindsBeforeWritingAnything) {
    // Expects a call to throw with this exact message. Reporting acceptance inside the try is
    // fine, as it records a failure without throwing.
    auto refused = [&](auto&& call) {
        try {
            call();
            ADD_FAILURE() << "accepted";
        } catch (const core::Error& e) {
            EXPECT_STREQ(e.what(), "Tipo de dado inválido!");
        }
    };
    refused([&] { InsereClausulaIn(session, 5, true); });
    refused([&] { InsereClausulaIn(session, 5, false); });
    refused([&] { InsereClausulaIn(session, 5, core::Value()); });
    refused([&] { InsereClausulaIn(session, 5, core::Value(core::Blob{"xy"})); });
    // Two to the 40th does not fit in 32 bits. It must be refused rather than cut down, even
    // though it is an integer.
    refused([&] { InsereClausulaIn(session, 5, core::Value(int64_t{1} << 40)); });
    // Counted in the shared table underneath, so a row written under any session or key would show
    // up.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM korva.clausula_in_sessao"), "0");
}

TEST_F(RotinasTest, LimpaClausulaInEmptiesOnlyItsKey) {
    // Three rows under one key and one under another, so clearing 99 must leave exactly the row of
    // 97.
    for (int v : {1, 2, 3})
        InsereClausulaIn(session, 99, core::Value(v));
    InsereClausulaIn(session, 97, core::Value(7));
    LimpaClausulaIn(session, 99);
    EXPECT_EQ(sessao.valor("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 99"), "0");
    EXPECT_EQ(sessao.valor("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 97"), "1");
}

TEST_F(RotinasTest, ListsArePrivateToTheSession) {
    teste::SessaoTeste outra(db.conninfo_as("operador", "operador"));
    InsereClausulaIn(session, 1, core::Value(10));
    // The same key in both sessions: if they shared lists, each sum would be 30 instead of 10 and
    // 20.
    InsereClausulaIn(outra.session, 1, core::Value(20));
    EXPECT_EQ(sessao.valor("SELECT SUM(NUMERO) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1"), "10");
    EXPECT_EQ(outra.valor("SELECT SUM(NUMERO) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1"), "20");
    LimpaClausulaIn(outra.session, 1);  // the other station wipes its own list only
    EXPECT_EQ(sessao.valor("SELECT SUM(NUMERO) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1"), "10");
    // A list feeds the next query of the session through a subquery on its key.
    db.exec("CREATE TABLE korva.teste_in (n numeric)");
    db.exec("INSERT INTO korva.teste_in VALUES (10), (20), (30)");
    // The list holds only 10, so one of the three rows matches; the other session's 20 must not
    // count.
    EXPECT_EQ(sessao.valor("SELECT COUNT(*) FROM KORVA.TESTE_IN WHERE N IN "
                           "(SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1)"),
              "1");
}

// The number of rows of each session that wrote lists, in the order the sessions started.
std::string linhas_por_sessao(const test::ErpDatabase& db) {
    // The second dash-separated part of the session id is used as the start and sorted as text. A
    // session with one row followed by one with three gives "1,3".
    return db.scalar(
        "SELECT string_agg(n::text, ',' ORDER BY inicio) FROM (SELECT split_part(sessao, '-', 2) "
        "inicio, count(*) n FROM korva.clausula_in_sessao GROUP BY sessao) x");
}

TEST_F(RotinasTest, ListsOfEndedSessionsGoWhenAnotherSessionStartsAList) {
    InsereClausulaIn(session, 1, core::Value(10));  // a live session
    // Held by pointer so that this session can be ended in the middle of the test.
    auto encerrada = std::make_unique<teste::SessaoTeste>(db.conninfo_as("operador", "operador"));
    for (int v : {1, 2, 3})
        InsereClausulaIn(encerrada->session, 1, core::Value(v));
    EXPECT_EQ(linhas_por_sessao(db), "1,3");
    // Taken before the reset, since the connection handle is gone after it.
    const std::string pid = std::to_string(PQbackendPID(encerrada->handle()));
    encerrada.reset();
    // The server process ends a moment after its connection closes.
    for (int i = 0; i < 500; ++i) {
        // Looks every 10 ms, for about five seconds at most, so the clean-up below does not find
        // the old process still alive.
        if (db.scalar("SELECT count(*) FROM pg_stat_activity WHERE pid = " + pid) == "0") break;
        usleep(10'000);
    }
    teste::SessaoTeste nova(db.conninfo_as("operador", "operador"));
    InsereClausulaIn(nova.session, 2, core::Value(4));
    // The ended session's three rows are gone. The live session's row and the new one remain, so
    // the sweep goes by whether a session is alive and not by its age.
    EXPECT_EQ(linhas_por_sessao(db), "1,1");
    EXPECT_EQ(sessao.valor("SELECT SUM(NUMERO) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1"), "10");
    EXPECT_EQ(nova.valor("SELECT SUM(NUMERO) FROM KORVA.CLAUSULA_IN"), "4");
}

// Opens a one-row table with a number, a text and a blob. The query is a member of this class, so
// it is built after the inherited session and destroyed before it.
class DataSetAlteradoTest : public RotinasTest {
protected:
    void SetUp() override {
        db.exec("CREATE TABLE korva.teste_ds (id numeric, nome varchar(20), foto bytea)");
        db.exec("INSERT INTO korva.teste_ds VALUES (1, 'A', NULL)");
        q.sql().add("SELECT ID, NOME, FOTO FROM KORVA.TESTE_DS");
        q.cached_updates = true;
        q.open();
    }
    db::Query q{session, "Data_Base"};
};

TEST_F(DataSetAlteradoTest, EditState) {
    EXPECT_FALSE(DataSetAlterado(&q));  // browse
    q.edit();
    EXPECT_FALSE(DataSetAlterado(&q));
    q.field_by_name("NOME").set_as_string("B");
    EXPECT_TRUE(DataSetAlterado(&q));
    // The answer comes from comparing values, so restoring the old text counts as unchanged; a
    // plain "was touched" flag would say otherwise.
    q.field_by_name("NOME").set_as_string("A");  // changed and changed back
    EXPECT_FALSE(DataSetAlterado(&q));
    q.field_by_name("FOTO").set_as_blob(core::Blob{"x"});
    q.field_by_name("FOTO").clear();  // back to null, but the blob counts by its flag
    EXPECT_TRUE(DataSetAlterado(&q));
    q.cancel();
}

TEST_F(DataSetAlteradoTest, InsertState) {
    q.insert();
    // An insert is compared with nulls, so a new row counts as changed only once a field has a
    // value.
    EXPECT_FALSE(DataSetAlterado(&q));  // every field null
    q.field_by_name("NOME").set_as_string("N");
    EXPECT_TRUE(DataSetAlterado(&q));
    q.cancel();
}

TEST_F(DataSetAlteradoTest, NoQueryClosedOrEmpty) {
    // Null, closed and empty all answer false, so callers need not check for them first.
    EXPECT_FALSE(DataSetAlterado(nullptr));
    q.close();
    EXPECT_FALSE(DataSetAlterado(&q));
    db::Query vazia(session, "Data_Base");
    vazia.sql().add("SELECT ID FROM KORVA.TESTE_DS WHERE ID = 0");
    vazia.open();
    EXPECT_FALSE(DataSetAlterado(&vazia));
}

TEST_F(RotinasTest, SubstituiTextoSQLWorksLineByLineAndClosesTheQuery) {
    db::Query q(session, "Data_Base");
    q.sql().add("SELECT 1 X FROM DUAL");
    q.sql().add("WHERE 1 = 1 /*FILTRO*/");
    q.sql().add("/*FIL");
    q.sql().add("TRO*/");
    q.open();
    // The query is open at this point and must end up closed, leaving the caller to reopen it with
    // the new text.
    SubstituiTextoSQL(q, "/*FILTRO*/", "AND 2 = 2");
    EXPECT_FALSE(q.active());
    // Still four lines: the replacement works within a line and never joins or drops any.
    ASSERT_EQ(q.sql().count(), 4u);
    EXPECT_EQ(q.sql()[1], "WHERE 1 = 1 AND 2 = 2");
    EXPECT_EQ(q.sql()[2], "/*FIL");  // split across lines: not found
    // Reopening works because the two untouched lines together still form one valid SQL comment.
    q.open();
    EXPECT_EQ(q.field_by_name("X").as_integer(), 1);
}

}  // namespace
}  // namespace korva::frame
