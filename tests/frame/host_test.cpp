// The host program loads the built module with dlopen and drives DBSync and LibExit on a real
// database.
#include <string>

#include <gtest/gtest.h>

#include "tests/support/comando.h"
#include "tests/support/erp_database.h"

namespace {

using korva::test::Execucao;
using korva::test::quoted;

// Runs the host with the arguments, bounded by a timeout, its screens printed as text.
Execucao run_host(const std::string& args) {
    // The path is quoted here, but args goes into the command as it is, so callers quote their own
    // values.
    return korva::test::run_command("env KORVA_UI=texto " + quoted(KORVA_HOST_PATH) + " " + args);
}

// Shared by the role, the connection and the check that the host's output never contains it.
const char* kSenha = "Senha-Do-Host-9";

// Every test starts the host as a separate process and judges it by its exit status, its printed
// text and the rows left in korva_session.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The role has to exist before the host logs in with it. The row added next plays one the
        // ERP owns, which the module must leave alone.
        korva::test::ensure_login_role("frame_host", kSenha, "korva_user");
        db.exec(
            "INSERT INTO korva.korva_session (name, c_value, n_value) "
            "VALUES ('SESSAO DO ERP', 'fica', 1)");
    }
    korva::test::ErpDatabase db{"korva_tpl_demo"};
};

TEST_F(HostTest, LoadsTheModuleAndHandsItTheConnection) {
    Execucao r = run_host("--db " + quoted(db.conninfo_as("frame_host", kSenha)) + " --language 2");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("módulo conectado ao banco " + db.name() + " como frame_host"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("módulo encerrado"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find(kSenha), std::string::npos) << r.output;
    // The parameter rows are gone and were never committed; the ERP's own row stays.
    EXPECT_EQ(db.scalar("SELECT string_agg(name, ',') FROM korva.korva_session"), "SESSAO DO ERP");
}

TEST_F(HostTest, CallsAfterLibExitDoNothing) {
    // The host calls the module again after LibExit; the row check below shows that this leaves
    // nothing in the table.
    Execucao r = run_host("--db " + quoted(db.conninfo_as("frame_host", kSenha)) + " --late-calls");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("chamadas depois de LibExit ignoradas"), std::string::npos) << r.output;
    EXPECT_EQ(db.scalar("SELECT string_agg(name, ',') FROM korva.korva_session"), "SESSAO DO ERP");
}

TEST_F(HostTest, ReportsAModuleThatCannotBeLoaded) {
    Execucao r = run_host("--db " + quoted(db.conninfo_as("frame_host", kSenha)) +
                          " --module /nonexistent/libkorva.so");
    // A module that cannot be loaded and a refused login both end with 1; a missing connection
    // argument ends with 2.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("módulo não carregado"), std::string::npos) << r.output;
    // The one row is the one SetUp added: a failed load writes nothing.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM korva.korva_session"), "1");
}

TEST_F(HostTest, AWrongPasswordIsRefusedWithoutShowingIt) {
    Execucao r = run_host("--db " + quoted(db.conninfo_as("frame_host", "Errada-123")));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("não foi possível conectar"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Errada-123"), std::string::npos) << r.output;
}

TEST_F(HostTest, NeedsAConnection) {
    Execucao r = run_host("");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("korva-host: falta a conexão com o banco"), std::string::npos)
        << r.output;
}

}  // namespace
