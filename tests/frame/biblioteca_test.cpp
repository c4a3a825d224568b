/*
 * Plays a host program that lends its own libpq connection to the library. The host leaves
 * parameter rows in a session table, DBSync adopts the connection and turns those rows into the
 * database's parameter list, and LibExit lets go without closing the connection. The tests also
 * close the borrowed connection and open one from parameters, because only that path runs the
 * statements that set role, date style and company. Everything goes through the global data
 * module, so start-up must come before any use and LibExit before the host disconnects.
 */
#include <libpq-fe.h>

#include <gtest/gtest.h>

#include "frame/data_module.h"
#include "frame/library.h"
#include "frame/lookups.h"
#include "platform/core/format_settings.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "tests/support/erp_database.h"

namespace korva::frame {
namespace {

// The host's side: its own connection to a fresh database, the library loaded on top.
class BibliotecaTest : public ::testing::Test {
protected:
    // The connection is asserted first: a fatal failure leaves SetUp at once, so the library is
    // not started on a dead connection.
    void SetUp() override {
        host = PQconnectdb(db.conninfo_as("korva", "korva").c_str());
        ASSERT_EQ(PQstatus(host), CONNECTION_OK) << PQerrorMessage(host);
        IniciaBiblioteca();
    }
    // The library goes first because its module may still hold the host's connection; finishing
    // that earlier would leave it with a dangling handle. One test has already called LibExit by
    // this point, so a repeated call must be harmless.
    void TearDown() override {
        LibExit();
        TerminaBiblioteca();
        PQfinish(host);
    }
    // Leaves one row as the host would. A null value is stored as SQL NULL, and n sets the place
    // in the reading order.
    void sessao(const std::string& name, const char* value, int n) {
        const char* v[] = {name.c_str(), value, nullptr};
        std::string ns = std::to_string(n);
        // The array holds bare pointers, so the text of the number lives in a named string until
        // the call is over.
        v[2] = ns.c_str();
        // Null types let the server infer them from the columns; null lengths and formats mean
        // that every value is sent as text.
        PGresult* r = PQexecParams(host,
                                   "INSERT INTO korva.korva_session (name, c_value, n_value) "
                                   "VALUES ($1, $2, $3)",
                                   3, nullptr, v, nullptr, nullptr, 0);
        EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQresultErrorMessage(r);
        PQclear(r);
    }
    // Asks through the module's own session, so answers such as the current user describe the
    // library's connection and not the test's.
    std::string valor(const std::string& sql) {
        db::Query q(DataModule_Library->Session, "Data_Base");
        q.sql().add(sql);
        q.open();
        return q.field(0).as_string();
    }
    db::Database& database() { return DataModule_Library->Database1; }

    test::ErpDatabase db;
    PGconn* host = nullptr;
};

TEST_F(BibliotecaTest, StartUpCreatesTheDataModuleAndSetsTheShortDateFormat) {
    ASSERT_NE(Application, nullptr);
    ASSERT_NE(DataModule_Library, nullptr);
    EXPECT_EQ(DataModule_Library->owner(), Application);
    EXPECT_EQ(core::format_settings().short_date_format, "dd/mm/yyyy");
    EXPECT_EQ(database().database_name, "Data_Base");
    EXPECT_EQ(database().param_value("DEFAULT COMPANY"), "1");
    EXPECT_EQ(database().param_value("SQLPASSTHRU MODE"), "SHARED AUTOCOMMIT");
    // Start-up only prepares: there is no connection and no exception handler until DBSync, which
    // is expected to provide both.
    EXPECT_FALSE(database().connected());
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.active_language(), 1);
    EXPECT_FALSE(static_cast<bool>(Application->on_exception));
}

TEST_F(BibliotecaTest, HandshakeReadsTheRowsInOrderAndDeletesThemOnly) {
    // Inserted out of order on purpose. The list must follow the last argument, so the row with 1
    // comes out ahead of this one with 2.
    sessao("*BDE*USER NAME", "korva", 2);
    sessao("*BDE*SERVER NAME", "servidor", 1);
    // Lacks the marker, so it must be neither read nor deleted, even though its 0 sorts first.
    sessao("OUTRA SESSAO", "fica", 0);
    sessao("*BDE*LANGUAGE", "2", 3);
    sessao("*BDE*DEFAULT COMPANY", "5", 4);
    sessao("*BDE*LANGUAGE", "3", 5);         // the later one stands lower in the list
    sessao("*BDE*CHAVE*BDE*DUPLA", "v", 6);  // both occurrences go
    // A null value still yields an entry, "VAZIO=", with nothing after the equals sign.
    sessao("*BDE*VAZIO", nullptr, 7);
    DBSync(host);

    std::vector<std::string> expected = {
        "SERVER NAME=servidor", "USER NAME=korva", "LANGUAGE=2", "DEFAULT COMPANY=5",
        "LANGUAGE=3",           "CHAVEDUPLA=v",    "VAZIO=",
    };
    EXPECT_EQ(database().params(), expected);
    // With LANGUAGE present twice, as 2 and then 3, the lookup takes the first, and so does the
    // active language.
    EXPECT_EQ(database().param_value("LANGUAGE"), "2");
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.active_language(), 2);
    EXPECT_TRUE(database().connected());
    // The same pointer, not a second connection: the module borrows the host's.
    EXPECT_EQ(database().handle(), host);
    EXPECT_TRUE(static_cast<bool>(Application->on_exception));
    // Seen from another session: nothing was committed by the module, the delete is the
    // host's session's own (autocommit here).
    EXPECT_EQ(db.scalar("SELECT string_agg(name, ',') FROM korva.korva_session"), "OUTRA SESSAO");
}

TEST_F(BibliotecaTest, LanguageThatIsNotAnIntegerIsPortuguese) {
    sessao("*BDE*LANGUAGE", "Espanhol", 1);
    DBSync(host);
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.active_language(), 1);
}

TEST_F(BibliotecaTest, NoRowsLeaveAnEmptyListAndTheDefaults) {
    DBSync(host);
    // An empty handshake replaces the design-time list too, so the default company is no longer a
    // parameter.
    EXPECT_TRUE(database().params().empty());
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.active_language(), 1);
    // A later connection of its own selects company 1.
    database().close();
    // Closing dropped the borrowed handle, so the next open has to connect by itself from these
    // parameters.
    database().set_params({"SERVER NAME=" + db.conninfo(), "USER NAME=korva", "PASSWORD=korva"});
    DataModule_Library->SenhaRoleKorvaUser = "segredo";
    database().open();
    EXPECT_EQ(EmpresaAtual(DataModule_Library->Session).as_int(), 1);
}

TEST_F(BibliotecaTest, OnlyASelfOpenedConnectionRunsTheAfterConnectStatements) {
    sessao("*BDE*DEFAULT COMPANY", "2", 1);
    DBSync(host);
    // The parameter says 2, yet a borrowed connection keeps company 0 and the login user, since
    // the host is responsible for its state.
    EXPECT_EQ(EmpresaAtual(DataModule_Library->Session).as_int(), 0);
    EXPECT_EQ(valor("SELECT current_user FROM dual"), "korva");

    database().close();
    database().set_params(
        {"SERVER NAME=" + db.conninfo(), "USER NAME=korva", "PASSWORD=korva", "DEFAULT COMPANY=2"});
    DataModule_Library->SenhaRoleKorvaUser = "segredo";
    database().open();
    EXPECT_EQ(EmpresaAtual(DataModule_Library->Session).as_int(), 2);
    EXPECT_EQ(valor("SELECT current_user FROM dual"), "korva_user");
    EXPECT_EQ(valor("SELECT current_setting('datestyle') FROM dual"), "ISO, DMY");

    // Changes the company on the live session, without reconnecting.
    DataModule_Library->SetEmpresa(7);
    EXPECT_EQ(EmpresaAtual(DataModule_Library->Session).as_int(), 7);
}

TEST_F(BibliotecaTest, TheRolePasswordNeverShowsInAnError) {
    // This role can log in but has not been granted the application role, so the failure comes
    // after the connection, in the statement that carries the role password.
    test::ensure_login_role("frame_sem_papel", "frame_sem_papel");
    database().set_params(
        {"SERVER NAME=" + db.conninfo(), "USER NAME=frame_sem_papel", "PASSWORD=frame_sem_papel"});
    DataModule_Library->SenhaRoleKorvaUser = "S3gr3d0-Do-Papel";
    try {
        database().open();
        ADD_FAILURE() << "the role was granted";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()).find("S3gr3d0-Do-Papel"), std::string::npos) << e.what();
    }
    database().close();
    // Without a role password even the owner's valid login must be refused when the library
    // connects by itself.
    DataModule_Library->SenhaRoleKorvaUser.reset();
    database().set_params({"SERVER NAME=" + db.conninfo(), "USER NAME=korva", "PASSWORD=korva"});
    EXPECT_THROW(database().open(), core::Error);
}

TEST_F(BibliotecaTest, AFailingHandshakeReachesTheHostAndKeepsTheParameters) {
    // Makes the handshake query fail. The rename needs no undoing, as each test has its own
    // database.
    db.exec("ALTER TABLE korva.korva_session RENAME TO korva_session_fora");
    EXPECT_ANY_THROW(DBSync(host));
    // The handle is taken over before the rows are read, so it stays in place when the reading
    // fails.
    EXPECT_EQ(database().handle(), host);
    EXPECT_EQ(database().param_value("DEFAULT COMPANY"), "1");  // the design-time list
}

TEST_F(BibliotecaTest, DBSyncAgainReadsWhatTheHostLeftSince) {
    sessao("*BDE*LANGUAGE", "3", 1);
    DBSync(host);
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.active_language(), 3);
    // The first call deleted its row, so this one finds none and falls back to language 1 instead
    // of keeping 3.
    DBSync(host);
    EXPECT_TRUE(database().params().empty());
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.active_language(), 1);
}

TEST_F(BibliotecaTest, LibExitClearsEachReferenceBeforeFreeingItsObject) {
    DBSync(host);
    bool freed = false;
    // A non-null start value that is never dereferenced. Only the destroy handler can change it to
    // null, which proves that the global was cleared before the object was freed.
    TDataModule_Library* seen = reinterpret_cast<TDataModule_Library*>(1);
    DataModule_Library->OnDestroy = [&](TDataModule_Library&) {
        freed = true;
        seen = DataModule_Library;
    };
    LibExit();
    EXPECT_TRUE(freed);
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(DataModule_Library, nullptr);
    // The host's connection is still the host's.
    EXPECT_EQ(PQstatus(host), CONNECTION_OK);
    // A careless host's late calls do nothing: the parameter row stays where it was left.
    sessao("*BDE*LANGUAGE", "2", 1);
    DBSync(host);
    LibExit();
    EXPECT_EQ(DataModule_Library, nullptr);
    PGresult* r = PQexec(host, "SELECT count(*) FROM korva.korva_session");
    EXPECT_STREQ(PQgetvalue(r, 0, 0), "1");
    PQclear(r);
}

}  // namespace
}  // namespace korva::frame
