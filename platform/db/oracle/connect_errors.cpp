#include "platform/db/oracle/connect_errors.h"

#include <array>
#include <string_view>

#include "platform/core/text.h"

namespace korva::db::oracle {

namespace {

struct ConnectFailure {
    std::array<std::string_view, 5> marks;  // any of these in libpq's message
    const char* text;                       // Oracle's text for it
    const char* sqlstate;
    int code;
};

// In this order: a connection string libpq cannot read never reaches a server, and a server
// that turns a login away has been reached.
constexpr ConnectFailure kFailures[] = {
    {{"connection info string", "invalid connection option", "invalid URI", "for connection option",
      "invalid port number"},
     "ORA-12154: TNS:could not resolve the connect identifier specified",
     "08001",
     12154},
    {{"password authentication failed", "no password supplied", "role \""},
     "ORA-01017: invalid username/password; logon denied",
     "28P01",
     1017},
    {{"database \""},
     "ORA-12514: TNS:listener does not currently know of service requested",
     "3D000",
     12514},
    {{"could not translate host name"},
     "ORA-12545: Connect failed because target host or object does not exist",
     "08001",
     12545},
    {{"Is the server running", "Connection refused", "No such file or directory"},
     "ORA-12541: TNS:no listener",
     "08001",
     12541},
};

bool matches(const ConnectFailure& f, const std::string& message) {
    for (std::string_view mark : f.marks)
        if (!mark.empty() && message.find(mark) != std::string::npos) {
            // "role" and "database" name a missing one only when the server says so.
            if ((mark == "role \"" || mark == "database \"") &&
                message.find("does not exist") == std::string::npos)
                continue;
            return true;
        }
    return false;
}

}  // namespace

DatabaseError connection_error(const std::string& message) {
    const std::string m = core::trim(message);
    for (const ConnectFailure& f : kFailures)
        if (matches(f, m)) return DatabaseError(std::string(f.text) + "\n" + m, f.sqlstate, f.code);
    return error_from_text(m);
}

}  // namespace korva::db::oracle
