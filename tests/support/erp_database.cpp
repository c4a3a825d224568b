/*
 * Gives a test its own PostgreSQL database by creating it from a template on the test cluster and
 * dropping it afterwards. Every statement goes through run, which opens a connection, executes and
 * closes it, so session settings and temporary tables do not last from one call to the next. The
 * cluster calls use the cluster's connection string as it is, while an ErpDatabase swaps the
 * database name, and for another role the user, in that same string.
 */
#include "tests/support/erp_database.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace korva::test {
namespace {

struct PgDeleter {
    void operator()(PGconn* c) const { PQfinish(c); }
};
using Conn = std::unique_ptr<PGconn, PgDeleter>;

Conn connect(const std::string& conninfo) {
    Conn c(PQconnectdb(conninfo.c_str()));
    // PQconnectdb hands back an object on failure too, and the error text is read from it before
    // the owner closes it.
    if (PQstatus(c.get()) != CONNECTION_OK)
        throw std::runtime_error("cannot connect to the test cluster (" + conninfo + "): " +
                                 PQerrorMessage(c.get()) + " -- is it running? scripts/pg start");
    return c;
}

std::string run(const std::string& conninfo, const std::string& sql, bool want_value) {
    Conn c = connect(conninfo);
    // Notices would otherwise go to standard error, such as the one DROP DATABASE IF EXISTS gives
    // for a missing database.
    PQsetNoticeProcessor(
        c.get(), [](void*, const char*) {}, nullptr);
    std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(c.get(), sql.c_str()), &PQclear);
    auto st = PQresultStatus(r.get());
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        throw std::runtime_error("SQL failed: " + sql + ": " + PQresultErrorMessage(r.get()));
    if (!want_value || st != PGRES_TUPLES_OK || PQntuples(r.get()) == 0) return "";
    if (PQgetisnull(r.get(), 0, 0)) return "<null>";
    return PQgetvalue(r.get(), 0, 0);
}

// Works on the key=value form: "dbname=postgres port=5433" with t_7_1 becomes " port=5433
// dbname=t_7_1", and libpq skips the extra blank.
std::string with_db(const std::string& conninfo, const std::string& db) {
    std::string s = conninfo;
    auto pos = s.find("dbname=");
    if (pos != std::string::npos) {
        auto end = s.find(' ', pos);
        s.erase(pos, end == std::string::npos ? std::string::npos : end - pos);
    }
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s + " dbname=" + db;
}

}  // namespace

std::string cluster_conninfo() {
    // A variable that is set but empty counts as unset, and the build's conninfo file is read
    // instead.
    if (const char* env = std::getenv("KORVA_PG"); env && *env) return env;
    std::ifstream in(std::string(KORVA_PG_DIR) + "/conninfo");
    std::string line;
    if (in && std::getline(in, line) && !line.empty()) return line;
    throw std::runtime_error("no test cluster: run scripts/pg start " KORVA_PG_DIR);
}

void cluster_exec(const std::string& sql) {
    run(cluster_conninfo(), sql, false);
}
std::string cluster_scalar(const std::string& sql) {
    return run(cluster_conninfo(), sql, true);
}

void ensure_login_role(const std::string& name, const std::string& password,
                       const std::string& member_of) {
    std::string create = "CREATE ROLE " + name + " LOGIN PASSWORD '" + password + "'";
    if (!member_of.empty()) create += " IN ROLE " + member_of;
    // Two processes can both pass the existence check, so the handler absorbs the error of the one
    // that loses. A role that already exists keeps its password and memberships.
    cluster_exec("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '" + name +
                 "') THEN " + create +
                 "; END IF; EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; "
                 "END $$");
}

ErpDatabase::ErpDatabase(const std::string& template_name) {
    // A peer process of a test (a second station) works on the test's own database.
    if (const char* peer = std::getenv("KORVA_TEST_PEER_DB"); peer && *peer) {
        name_ = peer;
        attached_ = true;
        return;
    }
    static std::atomic<int> counter{0};
    // The process id separates parallel test programs and the counter separates databases within
    // one: the second of process 4711 is t_4711_2. Ids get reused, so a leftover of that name is
    // dropped first.
    name_ = "t_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
    cluster_exec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    cluster_exec("CREATE DATABASE " + name_ + " TEMPLATE " + template_name + " STRATEGY FILE_COPY");
    // Database-level settings are not copied from a template.
    cluster_exec("ALTER DATABASE " + name_ +
                 " SET search_path = compat, oracle, pg_catalog, public");
}

ErpDatabase::~ErpDatabase() {
    // An attached database was not created by this object, so it is not dropped here.
    if (attached_) return;
    try {
        cluster_exec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (const std::exception& e) {
        // An exception leaving a destructor would end the program, so a failed drop becomes a test
        // failure.
        ADD_FAILURE() << e.what();
    }
}

std::string ErpDatabase::conninfo() const {
    return with_db(cluster_conninfo(), name_);
}

std::string ErpDatabase::conninfo_as(const std::string& user, const std::string& password) const {
    std::string s = conninfo();
    auto pos = s.find("user=");
    if (pos != std::string::npos) {
        auto end = s.find(' ', pos);
        // The blank after the value goes too; conninfo puts dbname last, so one follows the user.
        s.erase(pos, end == std::string::npos ? std::string::npos : end - pos + 1);
    }
    return s + " user=" + user + " password=" + password;
}

void ErpDatabase::exec(const std::string& sql) const {
    run(conninfo(), sql, false);
}
std::string ErpDatabase::scalar(const std::string& sql) const {
    return run(conninfo(), sql, true);
}

}  // namespace korva::test
