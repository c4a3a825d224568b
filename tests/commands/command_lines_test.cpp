// The programs and scripts a user runs: --help on standard output with exit 0; a bad command
// line, a bad value or a database that cannot serve refused in one line that names what is
// wrong, with exit 2 for the command line and 1 for what it met.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/comando.h"
#include "tests/support/erp_database.h"
#include "tests/support/temp_dir.h"

namespace {

using korva::test::quoted;

// These are already quoted for the shell, so rows can append options or put variable assignments
// in front as plain text. The paths come from macros the build has to define.
const std::string kHost = quoted(KORVA_HOST_PATH);
const std::string kSql = quoted(KORVA_SQL_PATH);
const std::string kSim = quoted(KORVA_SCALE_SIM_PATH);
const std::string kDemoEstacao = quoted(KORVA_DEMO_ESTACAO_PATH);
std::string script(const std::string& name) {
    return quoted(std::string(KORVA_SCRIPTS) + "/" + name);
}

// status and out come from one execution of the command, err from another; see run.
struct Outcome {
    int status;
    std::string out, err;
};

// The command line with the settings a user may have left cleared, its two streams apart.
Outcome run(const std::string& command_line) {
    // env takes NAME=VALUE words after its own options, so a row that starts with KORVA_UI=texto
    // sets the variable again after it was cleared here. A row may also start with its own env -u,
    // which then runs nested.
    const std::string cmd = "env -u KORVA_DB -u KORVA_UI -u KORVA_LANGUAGE " + command_line;
    // The command is executed twice, once for each stream, so it must act the same both times and
    // bear its side effects being repeated. Input comes from /dev/null, so a program that reads it
    // meets end of file instead of waiting.
    auto out = korva::test::run_command("sh -c " + quoted(cmd + " 2>/dev/null </dev/null"));
    // The order of the redirections matters: standard error is first pointed at the captured
    // output, and only then is standard output thrown away. The other way round both would be
    // lost.
    auto err = korva::test::run_command("sh -c " + quoted(cmd + " 2>&1 >/dev/null </dev/null"));
    return {out.status, out.output, err.output};
}

size_t lines(const std::string& s) {
    // Counts newline characters, so a message without its final newline counts as 0 and does not
    // pass for one line.
    size_t n = 0;
    for (char c : s)
        n += c == '\n';
    return n;
}

struct Refusal {
    std::string command_line;
    int status;
    std::string reason;  // found on standard error, one line for a bad command line (2)
};

// Uses EXPECT checks only, so a failing row does not hide the rows after it; each message carries
// the command line to tell them apart. The reason may stand anywhere in the error text, but
// standard output must stay empty.
void expect_refused(const std::vector<Refusal>& table) {
    for (const auto& row : table) {
        Outcome r = run(row.command_line);
        EXPECT_EQ(r.status, row.status) << row.command_line << "\n" << r.out << r.err;
        EXPECT_NE(r.err.find(row.reason), std::string::npos) << row.command_line << "\n" << r.err;
        EXPECT_EQ(r.out, "") << row.command_line;
        // Refusals with status 1 may take more than one line, so the count is checked for status 2
        // alone.
        if (row.status == 2) {
            EXPECT_EQ(lines(r.err), 1u) << row.command_line << "\n" << r.err;
        }
    }
}

TEST(CommandLines, EveryProgramExplainsItselfOnHelp) {
    // Each program is paired with the text its help must begin with, so a new program needs one
    // row here to be covered.
    const std::vector<std::pair<std::string, std::string>> programs = {
        {kHost, "uso: korva-host"},
        {kSql, "uso: korva-sql"},
        {kSim, "uso: korva-scale-sim"},
        {kDemoEstacao, "uso: korva-demo-estacao"},
        {script("demo"), "uso: scripts/demo"},
        {script("pg"), "uso: scripts/pg"},
        {script("erpdb"), "uso: scripts/erpdb"},
        {script("setup"), "uso: scripts/setup"},
        {script("test"), "uso: scripts/test"},
        {script("check-format"), "uso: scripts/check-format"},
        {script("check-layers"), "uso: scripts/check-layers"},
        {script("bench"), "uso: scripts/bench"},
    };
    for (const auto& [program, first] : programs) {
        for (const char* option : {" --help", " -h"}) {
            Outcome r = run(program + option);
            EXPECT_EQ(r.status, 0) << program << option << "\n" << r.err;
            // rfind with position 0 can match only at the very start, so this checks a prefix and
            // not just that the text occurs.
            EXPECT_EQ(r.out.rfind(first, 0), 0u) << program << option << "\n" << r.out;
            // At least four lines are required, so printing the synopsis alone is not enough.
            EXPECT_GT(lines(r.out), 3u) << program << option;
            EXPECT_EQ(r.err, "") << program << option;
        }
    }
    // The host tells how the station is named, and the demo's station.
    Outcome host = run(kHost + " --help");
    EXPECT_NE(host.out.find("ClientName"), std::string::npos) << host.out;
    EXPECT_NE(host.out.find("DOCA01"), std::string::npos) << host.out;
    // The simulator's synopsis names every option, the scale file's among them.
    Outcome sim = run(kSim + " --help");
    // Cuts the help at the paragraph that begins "Uma balança", so that a mention of --file
    // further down does not count. The marker must follow the wording of the help: if it is not
    // found, substr takes the whole text.
    EXPECT_NE(sim.out.substr(0, sim.out.find("\nUma balança")).find("[--file CAMINHO]"),
              std::string::npos)
        << sim.out;
}

TEST(CommandLines, WrongOptionsAreRefusedInOneLine) {
    // A connection string for rows whose fault lies elsewhere. Status 2 is expected of them, not
    // the 1 of a database that cannot serve.
    const std::string db = " --db 'dbname=x'";
    // Numeric rows fall outside the range their message names, such as --width 0 against 1 to 30
    // and --tcp 99999 against 65535. Rows asking for KORVA_UI=janela drop the display variables
    // first, so the refusal also comes on a desktop. The capture row for text mode uses /tmp, a
    // folder that exists, so that the missing-folder refusal is not the one met.
    expect_refused({
        {kHost + " --bogus", 2, "korva-host: opção desconhecida: --bogus"},
        {kHost, 2, "korva-host: falta a conexão com o banco"},
        {kHost + " --db", 2, "korva-host: --db pede um valor"},
        {kHost + db + " --empresa 1a", 2, "korva-host: empresa inválida: 1a"},
        {kHost + db + " --language 7", 2, "korva-host: idioma desconhecido: 7"},
        {"KORVA_UI=vitrine " + kHost + db, 2, "korva-host: KORVA_UI=vitrine não é conhecido"},
        {"env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM KORVA_UI=janela " + kHost + db, 2,
         "korva-host: KORVA_UI=janela pede uma tela"},
        {kSql + " --bogus", 2, "korva-sql: opção desconhecida: --bogus"},
        {kSql + " -p semigual", 2, "korva-sql: -p pede NOME=VALOR"},
        {kSql + " a.sql b.sql", 2, "korva-sql: um só arquivo de comandos"},
        {kSql, 2, "korva-sql: falta a conexão com o banco"},
        {kSim + " --bogus", 2, "korva-scale-sim: opção desconhecida: --bogus"},
        {kSim + " --weights x,y", 2, "--weights pede pesos em kg"},
        {kSim + " --weights 1,", 2, "--weights pede pelo menos um peso"},
        {kSim + " --tcp 99999", 2, "--tcp pede um número inteiro de 0 a 65535"},
        {kSim + " --noise -3", 2, "--noise pede um número inteiro de 0 a 1000000"},
        {kSim + " --width 0", 2, "--width pede um número inteiro de 1 a 30"},
        {kSim + " --gap", 2, "--gap pede um valor"},
        {kSim + " --pattern abc", 2, "--pattern precisa ter o campo {weight}"},
        {kDemoEstacao + " --bogus", 2, "korva-demo-estacao: opção desconhecida: --bogus"},
        {kDemoEstacao + " --db", 2, "korva-demo-estacao: --db pede um valor"},
        {kDemoEstacao, 2, "korva-demo-estacao: falta a conexão com o banco"},
        {kDemoEstacao + " --db x --captura /nonexistent/captura", 2,
         "korva-demo-estacao: a pasta de --captura não existe: /nonexistent/captura"},
        {"KORVA_UI=texto " + kDemoEstacao + " --db x --captura /tmp", 2,
         "korva-demo-estacao: --captura grava as janelas"},
        {"KORVA_UI=vitrine " + kDemoEstacao + " --db x", 2,
         "korva-demo-estacao: KORVA_UI=vitrine não é conhecido"},
        {"env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM KORVA_UI=janela " + kDemoEstacao +
             " --db x",
         2, "korva-demo-estacao: KORVA_UI=janela pede uma tela"},
        {script("demo") + " --estacao --nao-modal", 2, "demo: --estacao não leva outras opções"},
        {script("demo") + " --estacao --texto", 2, "demo: --estacao não leva outras opções"},
        {script("pg") + " bogus", 2, "pg: comando desconhecido: bogus"},
        {script("erpdb") + " bogus", 2, "erpdb: comando desconhecido: bogus"},
        {script("setup") + " --bogus", 2, "setup: opção desconhecida: --bogus"},
        {script("check-format") + " --bogus", 2, "check-format: opção desconhecida: --bogus"},
        {script("check-layers") + " --bogus", 2, "check-layers: opção desconhecida: --bogus"},
    });
}

TEST(CommandLines, ASimulatorPortInUseIsRefused) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and bind lets the system pick a free one; a fixed number could
    // collide with something already running.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // ASSERT stops the test here, since without a port really held the refusal below would prove
    // nothing.
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(s, 1), 0);
    // getsockname reads the size of the buffer from len and writes back the address with the port
    // that was picked, in network byte order, hence ntohs.
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    const std::string port = std::to_string(ntohs(a.sin_port));
    // The socket has to stay open until both executions of the command are over, so it is closed
    // only afterwards. A port in use counts as a bad option value, status 2.
    expect_refused({{kSim + " --tcp " + port, 2,
                     "korva-scale-sim: não foi possível escutar em 127.0.0.1:" + port}});
    close(s);
}

TEST(CommandLines, TheSimulatorWritesTheScaleFileUntilTheLastWeightSettles) {
    korva::test::TempDir dir;
    const std::string file = (dir.path() / "BALANCA.TXT").string();
    // Two weights, each with two moving and two stable readings; --once ends the program after the
    // last, without which run would not return.
    Outcome r = run(kSim + " --file " + quoted(file) +
                    " --weights 3,12.5 --moving 2 --stable 2 --gap 1 --once");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "file " + file + "\n");
    // The file must hold a single reading, the last weight: 12.5 appears as 000125, in tenths.
    // Nothing of the 3 before it may remain, nor of the first of the two executions.
    EXPECT_EQ(korva::test::run_command("cat " + quoted(file)).output, "PB 000125\r\n");
    // The folder "nada" is never created, so the file cannot be opened for writing.
    expect_refused(
        {{kSim + " --file " + quoted((dir.path() / "nada" / "B.TXT").string()) + " --once --gap 1",
          2, "korva-scale-sim: não foi possível gravar"}});
}

TEST(CommandLines, DatabasesThatCannotServeAreNamed) {
    // A database of this test's own; it must live through the whole table, since one row expects
    // erpdb create to find its name taken.
    korva::test::ErpDatabase db{"korva_tpl_demo"};
    const std::string login = db.conninfo_as("korva", "korva");
    const std::string cluster = korva::test::cluster_conninfo();
    // Logs in with a valid user but on the cluster's own database, which the message names as
    // postgres, so the connection works and only the missing schema is refused.
    const std::string other = quoted(cluster + " user=korva password=korva");
    // An empty folder serves twice: as the host, where libpq looks for a socket and finds no
    // server, and as KORVA_PG_DIR, where no cluster is running.
    korva::test::TempDir nowhere;
    // Ends in a blank because it is put in front of a script's command line as an assignment for
    // env.
    const std::string pg_dir = "KORVA_PG_DIR=" + quoted(KORVA_TEST_PG_DIR) + " ";
    // The korva-sql rows fail at successive stages of connecting: a string that cannot be parsed,
    // no server, no such database, a wrong password. Each must give its own ORA code. The create
    // row leaves out --replace, so the existing database is refused and not rebuilt.
    expect_refused({
        {kHost + " --db " + quoted(login) + " --empresa 99", 1,
         "korva-host: a empresa 99 não existe no banco " + db.name()},
        {kHost + " --db " + other, 1,
         "korva-host: o banco postgres não é um banco do ERP (não tem o esquema KORVA)"},
        {kSql + " --db " + quoted("host=" + nowhere.path().string() + " dbname=x"), 1,
         "ORA-12541: TNS:no listener"},
        {kSql + " --db " + quoted(cluster + " dbname=nao_existe user=korva password=korva"), 1,
         "ORA-12514: TNS:listener does not currently know of service requested"},
        {kSql + " --db " + quoted(db.conninfo_as("korva", "errada")), 1,
         "ORA-01017: invalid username/password; logon denied"},
        {kSql + " --db 'host = = x'", 1,
         "ORA-12154: TNS:could not resolve the connect identifier specified"},
        {pg_dir + script("erpdb") + " create " + db.name(), 1,
         "erpdb: o banco " + db.name() + " já existe; --replace o refaz"},
        {pg_dir + script("erpdb") + " drop nao_existe_nunca", 1,
         "erpdb: o banco nao_existe_nunca não existe"},
        {"KORVA_PG_DIR=" + quoted(nowhere.path().string()) + " " + script("erpdb") +
             " create korva_x",
         1, "erpdb: o cluster privado não está rodando: rode scripts/pg start"},
    });
}

}  // namespace
