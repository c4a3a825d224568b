/*
 * Does the host's work on its PostgreSQL connection through libpq: splits the connection string,
 * runs statements, checks the database and the company, and writes the module's parameter rows. A
 * failed statement becomes a std::runtime_error whose text is copied before PQclear frees the
 * result that owns it. The connection stays the caller's and no transaction is opened here, so a
 * caller that wants several calls to stand or fall together must begin one itself. The capture
 * folder is tested separately, by making a file in it.
 */
#include "host/host_session.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

namespace korva::host {
namespace {

// Quotes a value for a libpq connection string, where a backslash escapes a quote or another
// backslash; the outer quotes keep spaces and empty values whole.
std::string quote_value(const std::string& v) {
    std::string out = "'";
    for (char c : v) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

}  // namespace

ConnectionSettings split_conninfo(const std::string& conninfo) {
    char* err = nullptr;
    PQconninfoOption* opts = PQconninfoParse(conninfo.c_str(), &err);
    if (!opts) {
        std::string msg = err ? err : "connection string not understood";
        PQfreemem(err);
        throw std::runtime_error(msg);
    }
    // Frees the option array on every way out, including an exception while the strings are built.
    std::unique_ptr<PQconninfoOption, void (*)(PQconninfoOption*)> guard(opts, PQconninfoFree);
    ConnectionSettings s;
    // The array ends at a null keyword, and an option without a value has a null val. From
    // "user=ana host=db port=5433" the server text becomes "host='db' port='5433'".
    for (PQconninfoOption* o = opts; o->keyword; ++o) {
        if (!o->val) continue;
        std::string key = o->keyword;
        if (key == "user") {
            s.user = o->val;
        } else if (key == "password") {
            s.password = o->val;
        } else {
            if (!s.server.empty()) s.server += ' ';
            s.server += key + "=" + quote_value(o->val);
        }
    }
    return s;
}

// The value pointers point into params, which must stay unchanged until PQexecParams returns. Rows
// are accepted but dropped, so a SELECT can be run just for its effect.
void exec(pg_conn* conn, const std::string& sql, const std::vector<std::string>& params) {
    std::vector<const char*> values;
    for (const auto& p : params)
        values.push_back(p.c_str());
    PGresult* r = PQexecParams(conn, sql.c_str(), static_cast<int>(values.size()), nullptr,
                               values.data(), nullptr, nullptr, 0);
    ExecStatusType st = PQresultStatus(r);
    std::string msg = PQresultErrorMessage(r);
    PQclear(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) throw std::runtime_error(msg);
}

// Gives the first column of the first row; no row and an SQL null both come back as empty text.
std::string scalar(pg_conn* conn, const std::string& sql) {
    PGresult* r = PQexec(conn, sql.c_str());
    std::string out;
    bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
    std::string msg = PQresultErrorMessage(r);
    if (ok && PQntuples(r) > 0) out = PQgetvalue(r, 0, 0);
    PQclear(r);
    if (!ok) throw std::runtime_error(msg);
    return out;
}

void check_erp_database(pg_conn* conn) {
    // to_regnamespace gives null for a missing schema instead of raising an error, and "t" is the
    // text form of true.
    if (scalar(conn, "SELECT to_regnamespace('korva') IS NOT NULL") == "t") return;
    throw std::runtime_error(std::string("o banco ") + PQdb(conn) +
                             " não é um banco do ERP (não tem o esquema KORVA): conecte ao banco "
                             "do ERP, ou crie um com scripts/erpdb create NOME --demo");
}

void check_company(pg_conn* conn, const std::string& empresa) {
    const char* value = empresa.c_str();
    PGresult* r =
        PQexecParams(conn, "SELECT count(*) FROM korva_fis.empresa WHERE codigo_empresa = $1", 1,
                     nullptr, &value, nullptr, nullptr, 0);
    bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
    // count(*) yields one row even when nothing matches, so row 0 exists whenever the query
    // succeeded.
    std::string msg = ok ? PQgetvalue(r, 0, 0) : PQresultErrorMessage(r);
    PQclear(r);
    if (!ok) throw std::runtime_error(msg);
    if (msg == "0")
        throw std::runtime_error("a empresa " + empresa + " não existe no banco " + PQdb(conn) +
                                 ": use --empresa com o código de uma empresa cadastrada");
}

// Numbering starts at 1. A failure part way leaves the earlier rows in place unless the caller
// rolls back.
void leave_parameters(pg_conn* conn, const std::vector<Parameter>& params) {
    int n = 0;
    for (const auto& p : params)
        exec(conn, "INSERT INTO korva.korva_session (name, c_value, n_value) VALUES ($1, $2, $3)",
             {"*BDE*" + p.key, p.value, std::to_string(++n)});
}

// Tried, as a permission bit says nothing to root or on a read-only disk.
bool writable_folder(const std::string& folder) {
    // mkstemp overwrites the six X in place, so probe afterwards holds the real name that unlink
    // needs.
    std::string probe = folder + "/.korva-host-XXXXXX";
    int fd = mkstemp(probe.data());
    if (fd < 0) return false;
    close(fd);
    unlink(probe.c_str());
    return true;
}

std::string capture_folder_refusal(const std::string& folder) {
    std::error_code erro;
    // Tested first, because making a file also fails in a missing folder and would give the wrong
    // reason.
    if (!std::filesystem::exists(folder, erro)) return "a pasta de --captura não existe: " + folder;
    if (!writable_folder(folder)) return "não é possível gravar na pasta de --captura: " + folder;
    return "";
}

}  // namespace korva::host
