#pragma once
// PostgreSQL errors as the Oracle-style texts the module cuts and shows.
#include <string>

#include "platform/core/errors.h"

struct pg_result;

namespace korva::db {

class DatabaseError : public core::Error {
public:
    DatabaseError(std::string text, std::string sqlstate, int ora_code)
        : core::Error(std::move(text)), sqlstate_(std::move(sqlstate)), ora_code_(ora_code) {}
    const std::string& sqlstate() const { return sqlstate_; }
    int ora_code() const { return ora_code_; }  // 1 for ORA-00001, 20001 for ORA-20001, 0 unknown

private:
    std::string sqlstate_;
    int ora_code_;
};

namespace oracle {
// The exception for a failed result: "ORA-00001: ..." for a unique key, "ORA-01400: ..." for a
// missing value, "ORA-02291"/"ORA-02292" for foreign keys, "ORA-20nnn: ..." for a routine's own
// error, "ORA-00942" unknown table, "ORA-02289" unknown sequence; the original detail follows.
DatabaseError error_from_result(const pg_result* result);
// For a failure with no result (lost connection ...).
DatabaseError error_from_text(const std::string& message);
// A call on a connection already lost: "ORA-03114: not connected to ORACLE".
DatabaseError not_connected_error();
// Work kept that the server had already undone: "ORA-02091: transaction rolled back".
DatabaseError rolled_back_error();
// A parameter of the statement that the call did not give: "ORA-01008: not all variables
// bound".
DatabaseError not_all_bound_error();
}  // namespace oracle

}  // namespace korva::db
