#pragma once
// Oracle SQL made PostgreSQL SQL. The module writes Oracle SQL; the database layer hands every
// statement to a Rewriter before it reaches PostgreSQL.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/errors.h"

namespace korva::db::oracle {

// A construct with no faithful translation (a block with IF/DECLARE/loops, an Oracle (+) join).
// The text names the construct.
class UnsupportedConstruct : public core::Error {
public:
    using core::Error::Error;
};

// One PostgreSQL statement with positional parameters $1..$n.
struct Statement {
    std::string sql;
    // Name of the module's parameter bound to $1, $2, ... (upper case; ":1" is named "1").
    // One name used twice is one positional parameter.
    std::vector<std::string> params;
    // FOR UPDATE WAIT n: the statement waits for a lock n seconds at most (in ms); -1 none.
    int lock_wait_ms = -1;
};

struct Step {
    enum class Kind { Execute, Commit };
    Kind kind = Kind::Execute;
    Statement statement;  // for Execute
};

struct Rewritten {
    // A plain statement is one Execute step; an anonymous block is its statements in order,
    // with a Commit step for each COMMIT; (the executor runs the steps up to each Commit
    // atomically, as Oracle runs a block).
    std::vector<Step> steps;
    bool is_block = false;
    // Every distinct parameter name, in order of first appearance: what a query exposes.
    std::vector<std::string> params;
};

// Rewrites and caches per statement text. One per connection; not thread-safe.
// What the ERP database (erp/sql) must offer for the rewritten text:
// - schema.package.routine(...) and schema.package.routine (no parentheses) call the function
//   schema.package_routine(...); a routine called as a statement of a block is run as
//   SELECT routine(...), so stand-in procedures are functions (returning void);
// - seq.NEXTVAL / seq.CURRVAL call compat.seq_nextval('seq') / compat.seq_currval('seq');
// - SYSDATE, USER, UID call compat.sysdate(), compat.oracle_user(), compat.oracle_uid();
//   ROWID is ctid;
// - a routine's own error is raised with the message "ORA-20nnn: text" (for instance with
//   compat.raise_application_error(-20001, 'text')), which reaches the module as it stands.
// NVL(a, b) becomes COALESCE(a, b) and DECODE a CASE, so that untyped parameters get their
// neighbours' types; a parameter beside a number in NVL is read as a number.
// A failure raises UnsupportedConstruct and is not cached.
class Rewriter {
public:
    Rewriter();
    ~Rewriter();
    const Rewritten& rewrite(std::string_view oracle_sql);
    size_t cached() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Raises for statement text holding a NUL byte: the server would run only the text before it.
void refuse_nul(std::string_view sql);

// Statements a fresh session runs before anything else (search path with the compatibility
// schema before pg_catalog, day-month-year dates, ...).
const std::vector<std::string>& session_setup_sql();

// The name Oracle would give a result column that PostgreSQL reports as pg_name
// (unquoted names come back upper case).
std::string oracle_column_name(std::string_view pg_name);

}  // namespace korva::db::oracle
