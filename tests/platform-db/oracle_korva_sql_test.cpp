// tools/korva-sql end to end: a script through the database layer, rows on standard output,
// ORA- errors on standard error.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/support/erp_database.h"
#include "tests/support/files.h"
#include "tools/sql/script.h"

namespace korva::tools {
namespace {

// What one run of the tool leaves behind. status is the exit code, or -1 when the process did not
// exit normally, for example when a signal ended it.
struct ToolRun {
    int status;
    std::string out, err;
};

// Makes one shell word of a string. Nothing can be escaped inside single quotes, so each quote
// closes the word, adds an escaped quote and opens it again: it's becomes 'it'\''s'. Connection
// strings need this because they may hold blanks and quotes.
std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// args goes into the shell command as it stands, so the caller must quote values with quoted().
ToolRun korva_sql(const std::string& args, const std::string& script) {
    // mkdtemp writes the final name over the X characters, so this must be a writable array, and
    // the copy in d can only be taken after the call.
    char dir[] = "/tmp/korva-sql-test-XXXXXX";
    if (!mkdtemp(dir)) throw std::runtime_error("mkdtemp");
    const std::string d = dir;
    { std::ofstream(d + "/in.sql") << script; }
    // The stream above lives in its own block so that the script is flushed and closed before the
    // tool opens it.
    const std::string cmd = std::string(KORVA_SQL_BIN) + " " + args + " " + d + "/in.sql >" + d +
                            "/out 2>" + d + "/err";
    int raw = std::system(cmd.c_str());
    // system() returns a wait status, not the exit code, hence the macros. Both output files must
    // be read before the directory is removed below.
    ToolRun r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::read_file(d + "/out"),
              test::read_file(d + "/err")};
    std::system(("rm -rf " + d).c_str());
    return r;
}

TEST(KorvaSql, PrintsRowsAndReportsErrors) {
    korva::test::ErpDatabase db;
    db.exec("CREATE TABLE korva.t_korva_sql (n numeric, d timestamp(0), s varchar(10))");
    // Errors stand between good statements, so the last count shows that the tool goes on after a
    // failure.
    const std::string script =
        "insert into korva.t_korva_sql values (5, to_date('03/02/2021 04:05:06', "
        "'DD/MM/YYYY HH24:MI:SS'), '');\n"
        "insert into korva.t_korva_sql values (2.50, NULL, :texto);\n"
        "select n, d, s \"Texto\", -0.125 x\n  from korva.t_korva_sql\n order by n;\n"
        "select * from korva.nao_existe;\n"
        "BEGIN\n  insert into korva.t_korva_sql (n) values (:n);\n  COMMIT;\nEND;\n/\n"
        "DECLARE x NUMBER;\nBEGIN\n  NULL;\nEND;\n/\n"
        "insert into korva.t_korva_sql (n) values (:falta);\n"
        "select count(*) from korva.t_korva_sql;\n";
    // The script writes :n while the option says N, so parameter names must match without regard
    // to case.
    ToolRun r = korva_sql(
        "--db " + quoted(db.conninfo_as("korva", "korva")) + " -p texto=abc -p N=7", script);
    EXPECT_NE(r.status, 0);
    // Ordered by n, 2.50 comes first and prints as 2.5, with its null date as an empty field. The
    // count is 3: the two plain inserts and the block's row with n = 7. Had :falta been stored as
    // null, it would be 4.
    EXPECT_EQ(r.out,
              "N\tD\tTexto\tX\n"
              "2.5\t\tabc\t-0.125\n"
              "5\t2021-02-03 04:05:06\t\t-0.125\n"
              "COUNT(*)\n"
              "3\n");
    // Each error names the line its statement begins on.
    EXPECT_NE(r.err.find("linha 6: ORA-00942: table or view does not exist"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("linha 12: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("DECLARE"), std::string::npos) << r.err;
    // A parameter not given is refused, not stored as null.
    EXPECT_NE(r.err.find("linha 17: ORA-01008: not all variables bound"), std::string::npos)
        << r.err;
}

TEST(KorvaSql, ConnectionFromEnvironmentAndAllGood) {
    korva::test::ErpDatabase db;
    // The child process inherits this variable. The value never passes through a shell command
    // line, so it needs no quoting.
    setenv("KORVA_DB", db.conninfo_as("korva", "korva").c_str(), 1);
    ToolRun r = korva_sql("", "select user from dual;\nselect 1 um, null nada from dual;\n");
    // Cleared before the checks, so that later tests in this process do not inherit the
    // connection.
    unsetenv("KORVA_DB");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "USER\nKORVA\nUM\tNADA\n1\t\n");
    EXPECT_EQ(r.err, "");
}

// A plain statement loses its semicolon but keeps the blank before it, while a block keeps "end;"
// and runs on to the slash line. A slash after an already finished statement adds no second copy,
// and the last statement needs no terminator.
TEST(KorvaSql, SplitsScriptsAsSqlPlus) {
    std::istringstream in(
        "select 1 from dual;\n\nselect 'a;b'\n  from dual ;  \n"
        "begin\n  delete t;\n  commit;\nend;\n/\n"
        "update t set a = 1 where b = 2;\n/\nselect 2 from dual");
    EXPECT_EQ(split_script(in),
              (std::vector<std::string>{"select 1 from dual", "select 'a;b'\n  from dual ",
                                        "begin\n  delete t;\n  commit;\nend;",
                                        "update t set a = 1 where b = 2", "select 2 from dual"}));
}

// Semicolons inside literals, quoted names and comments do not split. The "-- c;d" comment ends at
// its newline, so the semicolon on the next line closes that statement and the newline stays in
// its text. In 'it''s;' the doubled quote keeps the literal open.
TEST(KorvaSql, RunsSeveralStatementsOfOneLineInTurn) {
    std::istringstream in(
        "select 1 from dual; select ';' x from dual;select \"a;b\" from t -- c;d\n;\n"
        "select 2 /* ; */ from dual;   \ninsert into t values ('it''s;'); begin null; end;\n/\n");
    EXPECT_EQ(split_script(in), (std::vector<std::string>{
                                    "select 1 from dual", "select ';' x from dual",
                                    "select \"a;b\" from t -- c;d\n", "select 2 /* ; */ from dual",
                                    "insert into t values ('it''s;')", "begin null; end;"}));
}

TEST(KorvaSql, UserTablesListsTheErpsTablesAndAllTablesTheRest) {
    korva::test::ErpDatabase db;
    // The underscore is escaped because LIKE would otherwise take it for any one character.
    ToolRun r = korva_sql("--db " + quoted(db.conninfo_as("korva", "korva")),
                          "select count(*) from user_tables where table_name = 'ROMANEIO';"
                          " select count(*) from user_tables where table_name like 'PG\\_%' "
                          "escape '\\';\n"
                          "select owner from all_tables where table_name = 'PG_CLASS';\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "COUNT(*)\n1\nCOUNT(*)\n0\nOWNER\nPG_CATALOG\n");
}

}  // namespace
}  // namespace korva::tools
