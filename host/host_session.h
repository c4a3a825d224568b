#pragma once
// The host's side of the handshake: its own connection and the parameters it leaves for the
// module in KORVA.KORVA_SESSION.
#include <string>
#include <utility>
#include <vector>

struct pg_conn;

namespace korva::host {

struct Parameter {
    std::string key;
    std::string value;
};

// The connection string without user and password (the module's SERVER NAME), and those two.
struct ConnectionSettings {
    std::string server;
    std::string user;
    std::string password;
};
// Raises std::runtime_error for a connection string libpq cannot read.
ConnectionSettings split_conninfo(const std::string& conninfo);

// Runs SQL with text parameters; raises std::runtime_error with the server's message.
void exec(pg_conn* conn, const std::string& sql, const std::vector<std::string>& params = {});
std::string scalar(pg_conn* conn, const std::string& sql);

// Raise std::runtime_error with what a supervisor can act on: a database without the ERP's
// schemas, a company the ERP does not have.
void check_erp_database(pg_conn* conn);
void check_company(pg_conn* conn, const std::string& empresa);

// Inserts one "*BDE*" row per parameter, numbered in order.
void leave_parameters(pg_conn* conn, const std::vector<Parameter>& params);

// Whether a file can be made in the folder (where --captura writes its pictures).
bool writable_folder(const std::string& folder);

// Why --captura cannot write its pictures in the folder, in the programs' words; empty when it
// can: a folder that is not there is named missing; one that takes no file (or no folder) is
// named unwritable.
std::string capture_folder_refusal(const std::string& folder);

}  // namespace korva::host
