#pragma once
// Datasets and one-line queries opened together: their statements go to the server in one
// request and are answered together, one round trip for all of them, each with the rows,
// errors and events it would have had opened alone, in the order given:
//   db::ValueQuery<std::string> empresa(banco, "select nome from empresa where codigo = :1", cod);
//   db::RowsQuery<std::string, double> regras(banco, "select ... where produto = :1", produto);
//   db::open_together({&Q_Pedidos, &empresa, &regras});
//   if (const auto nome = empresa.value()) ...
//
// Only statements that do not decide one another ride together. One whose parameters come
// from another's answer (a detail dataset keyed by its master's current row, set in the
// master's after-open or after-scroll handler), or that is asked only on another's answer,
// waits for that answer and is opened after it.
//
// The before-open handlers run first, in order, before anything is sent; then each member
// takes its answer in order, as it would opened alone: a dataset its fields and rows, its
// data sources told, its after-open and after-scroll handlers. A dataset already open is
// left as it is, as open() leaves it; a handler that opens a later member raises.
//
// The first failure raises its own error, the Oracle text the member would have raised
// alone: the members before it are opened (their writes kept, as one by one), the failing
// one and those after it stay unopened. Inside a transaction each statement has a savepoint
// of its own, so a failing one undoes only itself. A lost connection raises ORA-03113:
// nothing of the request is written and no member of it opens. A failure costs one more
// round trip, its undo, as it does alone. A statement with a COMMIT inside cannot ride.
// Every member is on one connection.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/core/value.h"
#include "platform/db/one_line.h"

namespace korva::db {

class Query;

// A one-line query answered with others; its answer reads once open_together has run it.
class LineQuery {
public:
    // Binds go to the statement's parameters in order of first appearance, as in one_line.h.
    template <class... Binds>
    LineQuery(Database& db, std::string_view sql, const Binds&... binds)
        : db_(&db), sql_(sql), binds_{core::Value(binds)...} {}
    template <class... Binds>
    LineQuery(Session& session, std::string_view database, std::string_view sql,
              const Binds&... binds)
        : LineQuery(session.database(database), sql, binds...) {}
    virtual ~LineQuery() = default;
    LineQuery(const LineQuery&) = delete;
    LineQuery& operator=(const LineQuery&) = delete;

    Database& database() const { return *db_; }
    const std::string& sql() const { return sql_; }
    const std::vector<core::Value>& binds() const { return binds_; }
    bool answered() const { return answered_; }

protected:
    // Raises while the query has no answer (never run, or not reached after a failure).
    void require_answered() const;

private:
    friend struct OpenTogether;
    // Reads the statement's result; raises as the one-line call would.
    virtual void take(const Result& r) = 0;
    Database* db_;
    std::string sql_;
    std::vector<core::Value> binds_;
    bool answered_ = false;
};

// query_value's answer: the first column of the first row, empty for null or no row.
template <class T = core::Value>
class ValueQuery : public LineQuery {
public:
    using LineQuery::LineQuery;
    std::optional<T> value() const {
        require_answered();
        return one_line::optional_as<T>(cell_);
    }

private:
    void take(const Result& r) override { cell_ = one_line::first_cell_of(r); }
    one_line::Cell cell_;
};

// rows' answer: every row, its first columns in the callers' types.
template <class... T>
class RowsQuery : public LineQuery {
public:
    using LineQuery::LineQuery;
    std::vector<std::tuple<T...>> rows() const {
        require_answered();
        return one_line::rows_as<T...>(cells_);
    }

private:
    void take(const Result& r) override { cells_ = one_line::all_cells_of(r, sizeof...(T)); }
    std::vector<std::vector<one_line::Cell>> cells_;
};

// execute's answer: a statement or block without rows, and the rows it changed.
class CommandQuery : public LineQuery {
public:
    using LineQuery::LineQuery;
    int64_t rows_affected() const {
        require_answered();
        return rows_;
    }

private:
    void take(const Result& r) override { rows_ = r.affected_rows(); }
    int64_t rows_ = 0;
};

// A member of open_together: a dataset or a one-line query.
struct Openable {
    Openable(Query* q) : query(q) {}
    Openable(LineQuery* l) : line(l) {}
    Query* query = nullptr;
    LineQuery* line = nullptr;
};

// Opens the members in one round trip, as opening them one after another would.
void open_together(std::initializer_list<Openable> members);
void open_together(const std::vector<Openable>& members);

}  // namespace korva::db
