#pragma once
// PostgreSQL errors as the Oracle-style texts the module cuts and shows.
#include <string>

#include "platform/core/errors.h"

struct pg_result;

namespace korva::db {

class DatabaseError : public core::Error {
public:
    DatabaseError(std::string text, std::string sqlstate, int ora_code,
                  std::string postgres_message = {}, std::string postgres_detail = {})
        : core::Error(std::move(text)),
          sqlstate_(std::move(sqlstate)),
          ora_code_(ora_code),
          postgres_message_(std::move(postgres_message)),
          postgres_detail_(std::move(postgres_detail)) {}
    const std::string& sqlstate() const { return sqlstate_; }
    int ora_code() const { return ora_code_; }  // 1 for ORA-00001, 20001 for ORA-20001, 0 unknown
    // The server's own message, when the Oracle line words it otherwise, and its detail: kept
    // out of what(), which the operator reads.
    const std::string& postgres_message() const { return postgres_message_; }
    const std::string& postgres_detail() const { return postgres_detail_; }
    // what() followed by the server's message and detail, each on a line of its own.
    std::string full_text() const;

private:
    std::string sqlstate_;
    int ora_code_;
    std::string postgres_message_;
    std::string postgres_detail_;
};

namespace oracle {
// The exception for a failed result: "ORA-00001: ..." for a unique key, "ORA-01400: ..." for a
// missing value, "ORA-02291"/"ORA-02292" for foreign keys, "ORA-20nnn: ..." for a routine's own
// error, "ORA-00942" unknown table, "ORA-02289" unknown sequence; the server's message and
// detail in fields of their own.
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
