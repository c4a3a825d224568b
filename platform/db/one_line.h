#pragma once
// One-line queries for routines that read a single value, a few typed rows, or run a statement
// with no rows:
//   auto nome = db::query_value<std::string>(session, "Data_Base",
//                                            "select nome from t where id = :1", id);
//   for (auto [codigo, peso] : db::rows<std::string, double>(banco, sql, pedido)) ...
// Binds go to the statement's parameters in order of first appearance. A null value, or no
// row at all, reads as an empty optional. Query stays for datasets bound to screens.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/core/value.h"
#include "platform/db/database.h"
#include "platform/db/value_as.h"

namespace korva::db {

namespace one_line {

// The first column of the first row, as the server wrote it.
struct Cell {
    bool null = true;
    std::string text;
    unsigned type_oid = 0;
};
Cell first_cell(Database& db, std::string_view sql, const std::vector<core::Value>& binds);
int64_t run(Database& db, std::string_view sql, const std::vector<core::Value>& binds);
// The binds as the statement's parameters, in order; raises when their number differs.
Params bound(const oracle::Rewritten& rw, const std::vector<core::Value>& binds);
// What the calls above read of a statement's result.
Cell first_cell_of(const Result& r);
std::vector<std::vector<Cell>> all_cells_of(const Result& r, size_t columns);
// The cell read as a value of the column's type; text columns and numbers keep every digit.
core::Value cell_value(const Cell& cell);
std::string cell_text(const Cell& cell);

// Every row, its first `columns` columns as cells; raises when the statement has fewer.
std::vector<std::vector<Cell>> all_cells(Database& db, std::string_view sql,
                                         const std::vector<core::Value>& binds, size_t columns);

template <class T>
T cell_as(const Cell& cell) {
    if constexpr (std::is_same_v<T, std::string>) {
        return cell.null ? std::string() : cell_text(cell);
    } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
        if (cell.null) return std::nullopt;
        return cell_text(cell);
    } else {
        return value_as<T>(cell_value(cell));
    }
}

template <class... T, size_t... I>
std::tuple<T...> row_as(const std::vector<Cell>& row, std::index_sequence<I...>) {
    return std::tuple<T...>(cell_as<T>(row[I])...);
}

// The value query_value gives for a cell.
template <class T>
std::optional<T> optional_as(const Cell& cell) {
    if (cell.null) return std::nullopt;
    if constexpr (std::is_same_v<T, std::string>)
        return cell_text(cell);
    else
        return value_as<T>(cell_value(cell));
}

// The rows `rows` gives for cells.
template <class... T>
std::vector<std::tuple<T...>> rows_as(const std::vector<std::vector<Cell>>& cells) {
    std::vector<std::tuple<T...>> rows;
    for (const auto& row : cells)
        rows.push_back(row_as<T...>(row, std::index_sequence_for<T...>{}));
    return rows;
}

}  // namespace one_line

template <class T = core::Value, class... Binds>
std::optional<T> query_value(Database& db, std::string_view sql, const Binds&... binds) {
    return one_line::optional_as<T>(one_line::first_cell(db, sql, {core::Value(binds)...}));
}

template <class T = core::Value, class... Binds>
std::optional<T> query_value(Session& session, std::string_view database, std::string_view sql,
                             const Binds&... binds) {
    return query_value<T>(session.database(database), sql, binds...);
}

// Every row of a query, its first columns in the callers' types, in the order the server sent
// them. A null reads as the type's empty value (0, "", false), or as nothing in a
// std::optional.
template <class... T, class... Binds>
std::vector<std::tuple<T...>> rows(Database& db, std::string_view sql, const Binds&... binds) {
    return one_line::rows_as<T...>(
        one_line::all_cells(db, sql, {core::Value(binds)...}, sizeof...(T)));
}

template <class... T, class... Binds>
std::vector<std::tuple<T...>> rows(Session& session, std::string_view database,
                                   std::string_view sql, const Binds&... binds) {
    return rows<T...>(session.database(database), sql, binds...);
}

// Runs a statement or block that returns no rows; returns the rows it changed.
template <class... Binds>
int64_t execute(Database& db, std::string_view sql, const Binds&... binds) {
    return one_line::run(db, sql, {core::Value(binds)...});
}

template <class... Binds>
int64_t execute(Session& session, std::string_view database, std::string_view sql,
                const Binds&... binds) {
    return one_line::run(session.database(database), sql, {core::Value(binds)...});
}

}  // namespace korva::db
