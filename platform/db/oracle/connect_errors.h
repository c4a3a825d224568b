#pragma once
// A connection that could not be opened, as the Oracle-style text the module shows: what went
// wrong by its Oracle code, then the server's own reason.
#include <string>

#include "platform/db/oracle/errors.h"

namespace korva::db::oracle {

// From libpq's message for a failed connect: "ORA-12541" no server at the socket or port,
// "ORA-12514" no such database, "ORA-01017" a wrong user or password, "ORA-12154" a connection
// string that cannot be read, "ORA-12545" an unknown host; anything else as error_from_text.
DatabaseError connection_error(const std::string& message);

}  // namespace korva::db::oracle
