// The rewriter on its own: what PostgreSQL receives for the module's Oracle SQL.
#include <gtest/gtest.h>

#include "platform/db/oracle/rewrite.h"

namespace korva::db::oracle {
namespace {

// One row of the table: a statement as the module writes it, the exact text PostgreSQL must
// receive, and the parameter names in the order of their $n. Names come back in capitals, but just
// the ASCII letters are raised: :Ação is expected as AçãO.
struct Case {
    const char* oracle;
    const char* postgres;
    std::vector<std::string> params;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case. A
// failing row then shows its Oracle statement, not the bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.oracle;
}

// Holds no state of its own; it exists so that each row of the table runs and fails as a separate
// test.
class RewriteTest : public ::testing::TestWithParam<Case> {};

TEST_P(RewriteTest, GivesPostgresText) {
    Rewriter rw;
    // The result is a reference handed out by the rewriter, so rw is a named local that lives as
    // long as r is read.
    const Rewritten& r = rw.rewrite(GetParam().oracle);
    // ASSERT, not EXPECT: the next lines index steps[0], which would be out of bounds if the
    // rewrite gave no step.
    ASSERT_EQ(r.steps.size(), 1u);
    EXPECT_EQ(r.steps[0].statement.sql, GetParam().postgres);
    EXPECT_EQ(r.steps[0].statement.params, GetParam().params);
    // With a single step, the list for the whole text and the list of the step must agree. They
    // are checked separately because a block has several steps, each with its own list.
    EXPECT_EQ(r.params, GetParam().params);
}

// The limit rows follow from ROWNUM counting 1, 2, 3. For ROWNUM < 2.5 rows 1 and 2 pass, so LIMIT
// 2; < 1e3 gives 999; <= 15E-1 is 1.5 and gives 1. Equality holds for the first row or for none,
// so = 1.5 gives LIMIT 0. 9223372036854775807 is the largest signed 64-bit value and is kept; one
// more becomes LIMIT ALL. A parameter's value is unknown here, so < :n becomes the expression ($2)
// - 1.
INSTANTIATE_TEST_SUITE_P(
    Statements, RewriteTest,
    ::testing::Values(
        // Parameters: named and numbered, one name used twice is one parameter.
        Case{"DELETE KORVA.CLAUSULA_IN WHERE CHAVE = :Chave",
             "DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = $1",
             {"CHAVE"}},
        Case{"select a from t where x = :1 and y = :id or z = :ID",
             "select a from t where x = $1 and y = $2 or z = $2",
             {"1", "ID"}},
        Case{"select a from t where x := 1", "select a from t where x := 1", {}},
        // Nothing inside literals, quoted names or comments changes; comments survive.
        Case{"SELECT /*PRG #4760*/ 'it''s :p SYSDATE' texto FROM DUAL -- :q ROWNUM\n",
             "SELECT /*PRG #4760*/ 'it''s :p SYSDATE' texto FROM DUAL -- :q ROWNUM\n",
             {}},
        Case{"select \"Data :x\" from t /* USER :y '' */",
             "select \"Data :x\" from t /* USER :y '' */",
             {}},
        // '' is null.
        Case{"update t set a = '', b = 'x' where c = ''",
             "update t set a = NULL, b = 'x' where c = NULL",
             {}},
        // Pseudo-columns, named as Oracle names them.
        Case{
            "select user \"USER\" from dual", "select compat.oracle_user() \"user\" from dual", {}},
        Case{"select uid \"CODIGO_USER\" from dual",
             "select compat.oracle_uid() \"codigo_user\" from dual",
             {}},
        Case{"SELECT SYSDATE \"Data\" FROM DUAL", "SELECT compat.sysdate() \"Data\" FROM DUAL", {}},
        Case{"SELECT SYSDATE FROM DUAL", "SELECT compat.sysdate() AS \"SYSDATE\" FROM DUAL", {}},
        Case{"select t.rowid, a from t where rowid = :r",
             "select t.ctid AS \"ROWID\", a from t where ctid = $1",
             {"R"}},
        // Sequences.
        Case{"SELECT KORVA_FIN.SQ_CIDADE.NEXTVAL SEQUENCIAL FROM DUAL",
             "SELECT compat.seq_nextval('KORVA_FIN.SQ_CIDADE') SEQUENCIAL FROM DUAL",
             {}},
        Case{"insert into t values (sq.nextval, sq.CURRVAL)",
             "insert into t values (compat.seq_nextval('sq'), compat.seq_currval('sq'))",
             {}},
        // Package routines, with and without parentheses.
        Case{"select korva.pkg_erro.mensagem_erro(:1) mensagem from dual",
             "select korva.pkg_erro_mensagem_erro($1) mensagem from dual",
             {"1"}},
        Case{"SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = "
             "KORVA.PKG_KORVA.GET_EMPRESA",
             "SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = "
             "KORVA.PKG_KORVA_GET_EMPRESA()",
             {}},
        // Quoted all-capital names meet the folded ones; mixed case stays.
        Case{"SELECT \"NUMERO_LOTE\", \"Nome\" FROM T ORDER BY V.\"NOME\"",
             "SELECT \"numero_lote\", \"Nome\" FROM T ORDER BY V.\"nome\"",
             {}},
        // FROM subqueries get a name.
        Case{"SELECT * FROM ( select a from t )\n WHERE a = :pChaveUnica",
             "SELECT * FROM ( select a from t ) sq_1\n WHERE a = $1",
             {"PCHAVEUNICA"}},
        Case{"SELECT * FROM ( select a from t ) X", "SELECT * FROM ( select a from t ) X", {}},
        // ROWNUM limits.
        Case{"select * from (select a from t order by a) where rownum = 1",
             "select * from (select a from t order by a) sq_1 LIMIT 1",
             {}},
        Case{"select a from t where a > 1 and rownum <= :n order by a",
             "select a from t where a > 1 order by a LIMIT $1",
             {"N"}},
        Case{"select a from t where rownum < 3 and a = 1 for update",
             "select a from t where a = 1 LIMIT 2 for update",
             {}},
        Case{"select a from t where 5 >= ROWNUM", "select a from t LIMIT 5", {}},
        // The limit never lands inside a comment.
        Case{"SELECT \"\"--\nWHERE ROWNUM<0", "SELECT \"\"--\n LIMIT 0", {}},
        Case{"select a from t -- x\nwhere rownum <= 2 -- y",
             "select a from t -- x\n LIMIT 2 -- y",
             {}},
        // Bounds count rows as Oracle counts them: ROWNUM is 1, 2, 3 ...
        Case{"select a from t where .5>ROWNUM", "select a from t LIMIT 0", {}},
        Case{"select a from t where ROWNUM=11111111111111111111", "select a from t LIMIT 0", {}},
        Case{"select a from t where ROWNUM < 1e3", "select a from t LIMIT 999", {}},
        Case{"select a from t where ROWNUM < 2.5", "select a from t LIMIT 2", {}},
        Case{"select a from t where ROWNUM <= 2.5", "select a from t LIMIT 2", {}},
        Case{"select a from t where ROWNUM <= 15E-1", "select a from t LIMIT 1", {}},
        Case{"select a from t where ROWNUM < 10e-1", "select a from t LIMIT 0", {}},
        Case{"select a from t where ROWNUM = 1.0", "select a from t LIMIT 1", {}},
        Case{"select a from t where ROWNUM = 1.5", "select a from t LIMIT 0", {}},
        Case{"select a from t where ROWNUM < 0.0", "select a from t LIMIT 0", {}},
        Case{"select a from t where ROWNUM <= 9223372036854775807",
             "select a from t LIMIT 9223372036854775807",
             {}},
        Case{
            "select a from t where ROWNUM <= 9223372036854775808", "select a from t LIMIT ALL", {}},
        Case{"select a from t where 1e99999999999999999999 > ROWNUM",
             "select a from t LIMIT ALL",
             {}},
        // A range placed before the condition keeps its parameters and ends.
        Case{"select a from t where for :o and rownum = 1",
             "select a from t where LIMIT 1 for $1",
             {"O"}},
        Case{"select a from t where b = :b and a for and rownum < :n",
             "select a from t where b = $1 and a LIMIT ($2) - 1 for",
             {"B", "N"}},
        // N'...' is the same text; bytes above 0x7f are letters of a word like any other.
        Case{"select N'x' n, n'' m, 'N''' o from dual where Ação = :Ação",
             "select 'x' n, NULL m, 'N''' o from dual where Ação = $1",
             {"AçãO"}},
        // Expressions get Oracle's column names.
        Case{"select count(*), nvl( a , 0 ), a.b total from t",
             "select count(*) AS \"COUNT(*)\", COALESCE( a , 0 ) AS \"NVL(A,0)\", a.b total from t",
             {}},
        // NVL and DECODE as PostgreSQL expressions that type their parameters.
        Case{"SELECT 1 X FROM T WHERE C = DECODE(NVL(:C, 0), 0, 5, :C)",
             "SELECT 1 X FROM T WHERE C = CASE WHEN (COALESCE($1::numeric, 0)) IS NOT DISTINCT "
             "FROM ( 0) THEN  5 ELSE  $1 END",
             {"C"}},
        Case{"select a from t minus select a from u", "select a from t EXCEPT select a from u", {}},
        // The role's password never reaches PostgreSQL's text.
        Case{"SET ROLE KORVA_USER IDENTIFIED BY \"s3gredo\"", "SET ROLE KORVA_USER", {}}));

// A WAIT n that ends the statement leaves the text and comes back as lock_wait_ms, in
// milliseconds: wait 3 gives 3000. Wait 0 gives 1, not 0, because PostgreSQL reads a lock_timeout
// of 0 as no timeout at all. NOWAIT is valid in PostgreSQL and stays in the text.
TEST(Rewrite, ForUpdateWaitBecomesALockTimeoutForThatStatement) {
    struct WaitCase {
        const char* oracle;
        const char* postgres;
        // Expected lock_wait_ms; -1 stands for a statement from which no wait was taken, which
        // keeps it distinct from a wait of zero.
        int wait_ms;
    };
    // The last two rows guard against taking too much: a column called wait is left alone even
    // when FOR UPDATE follows, and a WAIT inside a subquery stays in the text and sets no timeout
    // for the outer statement.
    const WaitCase cases[] = {
        {"select a from t where id = :id for update wait 3",
         "select a from t where id = $1 for update", 3000},
        {"SELECT A FROM T FOR UPDATE OF A WAIT 1", "SELECT A FROM T FOR UPDATE OF A", 1000},
        {"select a from t for update wait 0", "select a from t for update", 1},
        {"select a from t for update nowait", "select a from t for update nowait", -1},
        {"select wait from t where wait = 1 for update",
         "select wait from t where wait = 1 for "
         "update",
         -1},
        {"select a from t where b in (select b from u for update wait 2)",
         "select a from t where b in (select b from u for update wait 2)", -1},
    };
    for (const auto& c : cases) {
        Rewriter rw;
        const Rewritten& r = rw.rewrite(c.oracle);
        ASSERT_EQ(r.steps.size(), 1u);
        EXPECT_EQ(r.steps[0].statement.sql, c.postgres);
        // Streams the Oracle text on failure, since the number alone would not tell which row of
        // the loop went wrong.
        EXPECT_EQ(r.steps[0].statement.lock_wait_ms, c.wait_ms) << c.oracle;
    }
}

// A block is cut at its semicolons into steps that run in order. A bare routine name becomes a
// SELECT of a call with parentheses, COMMIT becomes a step of its own kind without needing SQL,
// and parameters are numbered afresh within each statement.
TEST(Rewrite, BlockIsItsStatementsWithCommitSteps) {
    Rewriter rw;
    const Rewritten& r = rw.rewrite(
        "BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
        "KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO; NULL; commit ; insert into t values (:a, :b, "
        ":A); korva.proc; END;");
    // is_block is checked apart from the number of steps, because a block may hold one statement,
    // or none, and so look like a plain statement by its count.
    ASSERT_TRUE(r.is_block);
    // Six statements give five steps: the NULL statement does nothing and leaves no step behind.
    ASSERT_EQ(r.steps.size(), 5u);
    EXPECT_EQ(r.steps[0].statement.sql,
              "SELECT KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL_zera_inconsistencia()");
    // The two blanks after the semicolon are kept, as the text of a plain statement is copied
    // through and only the missing FROM is added. The routine calls, in contrast, start directly
    // at SELECT.
    EXPECT_EQ(r.steps[1].statement.sql, "  DELETE FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO");
    EXPECT_EQ(r.steps[2].kind, Step::Kind::Commit);
    // :a and :A are the same name, so three placeholders make two parameters: $1, $2 and $1 again.
    EXPECT_EQ(r.steps[3].statement.sql, " insert into t values ($1, $2, $1)");
    EXPECT_EQ(r.steps[3].statement.params, (std::vector<std::string>{"A", "B"}));
    // A two-part name keeps its dot, being schema and routine. In the three-part name of the first
    // step the package and the routine are joined by an underscore instead.
    EXPECT_EQ(r.steps[4].statement.sql, "SELECT korva.proc()");
    // The list of the block gathers the names of its steps, so a caller can learn what to bind
    // without walking through them.
    EXPECT_EQ(r.params, (std::vector<std::string>{"A", "B"}));
}

// Blanks and line breaks around BEGIN, END and the arguments must not disturb how the block is
// recognised or how its parameters are numbered.
TEST(Rewrite, BlockCallWithParametersAcrossLines) {
    Rewriter rw;
    const Rewritten& r = rw.rewrite(
        " begin  \n   korva_pcp.pkg_parametro_balanca_item.setar_porta_serial_balanca("
        ":p_id_parametro_balanca_item, \n:p_porta); \n end; ");
    ASSERT_EQ(r.steps.size(), 1u);
    EXPECT_EQ(r.steps[0].statement.params,
              (std::vector<std::string>{"P_ID_PARAMETRO_BALANCA_ITEM", "P_PORTA"}));
    // Searches for the call instead of comparing the whole text, so blanks around it do not
    // matter. The line break between the two arguments is part of what must be found.
    EXPECT_NE(
        r.steps[0].statement.sql.find(
            "SELECT korva_pcp.pkg_parametro_balanca_item_setar_porta_serial_balanca($1, \n$2)"),
        std::string::npos)
        << r.steps[0].statement.sql;
    // A block with nothing but NULL is accepted and gives no steps, so code that takes a block's
    // result cannot count on steps[0].
    EXPECT_TRUE(rw.rewrite("BEGIN NULL; END;").steps.empty());
}

// The cache is keyed by the statement's text. Comparing addresses, not contents, proves that the
// second call returned the stored result and did not translate again.
TEST(Rewrite, CachesPerStatementText) {
    Rewriter rw;
    const Rewritten* first = &rw.rewrite("select 1 from dual");
    EXPECT_EQ(first, &rw.rewrite("select 1 from dual"));
    rw.rewrite("select 2 from dual");
    // Three calls but two different texts, hence two entries.
    EXPECT_EQ(rw.cached(), 2u);
}

// Constructs without a faithful translation fail, naming the construct.
TEST(Rewrite, RefusesWhatItCannotTranslate) {
    // Each pair is a statement and a fragment that the error must mention. ROWNUM translates only
    // where a LIMIT says the same: a single bound, joined by AND, in a SELECT. Under OR it would
    // cut rows that the other side lets through, PostgreSQL's DELETE has no LIMIT, and a bound
    // such as 5 * b changes from row to row. Lower bounds such as rownum > 0 are refused as well,
    // even where they would let each row pass.
    const std::pair<const char*, const char*> cases[] = {
        {"select a from t, u where t.x = u.x(+)", "(+)"},
        {"DECLARE n NUMBER; BEGIN NULL; END;", "DECLARE"},
        {"BEGIN IF :a = 1 THEN delete t; END IF; END;", "IF"},
        {"BEGIN LOOP NULL; END LOOP; END;", "LOOP"},
        {"BEGIN FOR r IN (select 1 from dual) LOOP NULL; END LOOP; END;", "FOR"},
        {"BEGIN x := 1; END;", ":="},
        {"BEGIN delete t; EXCEPTION WHEN OTHERS THEN NULL; END;", "exception handler"},
        {"BEGIN select a into :x from t; END;", "SELECT INTO"},
        {"select rownum, a from t", "ROWNUM"},
        {"delete t where rownum = 1", "ROWNUM"},
        {"select a from t where a = 1 or rownum = 1", "ROWNUM"},
        {"select a from t connect by prior a = b", "CONNECT BY"},
        {"select a from t where 3 < rownum", "ROWNUM"},
        {"select a from t where rownum > 0", "ROWNUM"},
        {"select a from t where rownum <= 5 * b", "ROWNUM"},
        {"select a from t where 5 >= rownum + 1", "ROWNUM"},
        {"select a from t where rownum < 3 and rownum < 5", "more than one ROWNUM"},
        {"select a from t where rownum < 3 and b = 'x", "unterminated"},
        {"BEGIN COMMIT WORK/(:P);END", "COMMIT"},
        {"BEGIN COMMIT WORK WRITE; END;", "COMMIT"},
    };
    for (const auto& [sql, construct] : cases) {
        Rewriter rw;
        try {
            rw.rewrite(sql);
            // Reached only when nothing was thrown. It records the failure without leaving the
            // loop, so the remaining statements are still tried.
            ADD_FAILURE() << "translated: " << sql;
        } catch (const UnsupportedConstruct& e) {
            // Only UnsupportedConstruct is caught; another exception type would escape the loop
            // and fail the test.
            EXPECT_NE(std::string(e.what()).find(construct), std::string::npos)
                << sql << " -> " << e.what();
        }
        // A refused statement must leave no entry, or a later call with the same text could find a
        // half-made result instead of the error.
        EXPECT_EQ(rw.cached(), 0u);
    }
}

// Undoes the folding of names on the way back. PostgreSQL reports unquoted names in lower case,
// and the rewriter lowers quoted all-capital ones too, so a name without capitals is raised again:
// mensagem becomes MENSAGEM. A name that holds a capital, such as Data or NVL(A,0), was quoted on
// purpose and passes unchanged.
TEST(Rewrite, ColumnNamesAsOracleGivesThem) {
    EXPECT_EQ(oracle_column_name("mensagem"), "MENSAGEM");
    EXPECT_EQ(oracle_column_name("Data"), "Data");
    EXPECT_EQ(oracle_column_name("NVL(A,0)"), "NVL(A,0)");
}

}  // namespace
}  // namespace korva::db::oracle
