/*
 * Runs a statement with positional values and hands back its result as cells: text with a null
 * flag and a type id. first_cell, all_cells and run share executed, which rewrites the SQL,
 * matches the values to the rewritten parameters and executes it. The _of functions read a result
 * that already exists. Decoding comes later, when cell_value or cell_text turns a cell into a
 * value or text.
 */
#include "platform/db/one_line.h"

#include "platform/db/pg_values.h"

namespace korva::db::one_line {

namespace {

Result executed(Database& db, std::string_view sql, const std::vector<core::Value>& binds) {
    Connection& conn = db.connection();
    const oracle::Rewritten& rw = conn.rewriter().rewrite(sql);
    return conn.execute(rw, bound(rw, binds));
}

}  // namespace

// The count is checked before the loop indexes rw.params, and before executed can run the
// statement: two parameters with three values raise and nothing is executed.
Params bound(const oracle::Rewritten& rw, const std::vector<core::Value>& binds) {
    if (binds.size() != rw.params.size())
        throw core::Error("The statement has " + std::to_string(rw.params.size()) +
                          " parameters; " + std::to_string(binds.size()) + " values were given");
    Params ps;
    for (size_t i = 0; i < binds.size(); ++i)
        ps.add(rw.params[i]).set_value(binds[i]);
    return ps;
}

Cell first_cell(Database& db, std::string_view sql, const std::vector<core::Value>& binds) {
    return first_cell_of(executed(db, sql, binds));
}

Cell first_cell_of(const Result& r) {
    if (!r.has_rows()) throw core::Error("Error creating cursor handle");
    Cell cell;
    // A result without rows is an ordinary answer and reads like a null cell; a statement that
    // gives no result set raises above.
    if (r.rows() == 0 || r.columns() == 0 || r.is_null(0, 0)) return cell;
    cell.null = false;
    cell.text = r.text(0, 0);
    cell.type_oid = r.column_type(0);
    return cell;
}

std::vector<std::vector<Cell>> all_cells(Database& db, std::string_view sql,
                                         const std::vector<core::Value>& binds, size_t columns) {
    return all_cells_of(executed(db, sql, binds), columns);
}

std::vector<std::vector<Cell>> all_cells_of(const Result& r, size_t columns) {
    if (!r.has_rows()) throw core::Error("Error creating cursor handle");
    // Checked before the rows are read, so too few columns raise even when the query finds
    // nothing; surplus columns are ignored.
    if (static_cast<size_t>(r.columns()) < columns)
        throw core::Error("The query gives " + std::to_string(r.columns()) + " columns; " +
                          std::to_string(columns) + " were asked for");
    std::vector<std::vector<Cell>> rows(static_cast<size_t>(r.rows()));
    for (int i = 0; i < r.rows(); ++i) {
        auto& row = rows[static_cast<size_t>(i)];
        row.resize(columns);
        for (size_t c = 0; c < columns; ++c) {
            const int col = static_cast<int>(c);
            // A skipped cell keeps its defaults: null, empty text and type 0.
            if (r.is_null(i, col)) continue;
            row[c].null = false;
            row[c].text = r.text(i, col);
            row[c].type_oid = r.column_type(col);
        }
    }
    return rows;
}

int64_t run(Database& db, std::string_view sql, const std::vector<core::Value>& binds) {
    return executed(db, sql, binds).affected_rows();
}

core::Value cell_value(const Cell& cell) {
    if (cell.null) return {};
    return decode_pg_text(cell.text, data_type_of_pg(cell.type_oid));
}

// As Field::as_string reads a fetched column.
std::string cell_text(const Cell& cell) {
    const DataType type = data_type_of_pg(cell.type_oid);
    if (type == DataType::String || type == DataType::FixedChar || type == DataType::Memo)
        return cell.text;
    // Past 15 significant digits a double may change the number, so its text is localized instead
    // of decoded.
    if ((type == DataType::Float || type == DataType::BCD) && significant_digits(cell.text) > 15)
        return localized_number(cell.text);
    const core::Value v = cell_value(cell);
    if (type == DataType::Date) return v.as_date_time().to_date_string();
    return v.as_text();
}

}  // namespace korva::db::one_line
