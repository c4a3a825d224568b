#pragma once
// How the filter builder writes its statement: the condition from the operator's criterion
// and the screen's extra condition, the order list, the statement and its check, and the
// literals of the values its buttons insert.
#include <optional>
#include <string>

#include "platform/db/field.h"
#include "platform/ui/string_list.h"

namespace korva::frame {

// "(criterion) AND (extra)", either alone in parentheses, or empty.
std::string CondicaoFiltro(const std::string& criterio, const std::string& extra);
// The comma text of the chosen order, a descending item written "NAME" desc; empty without
// items.
std::string ListaOrdemFiltro(const ui::StringList& ordem);
// "SELECT * FROM ( base) X" with the condition and the order list; the check adds "1 = 0", so
// the database parses and plans it without returning rows.
std::string ComandoFiltro(const std::string& base, const std::string& condicao,
                          const std::string& ordem);
std::string ComandoVerificacaoFiltro(const std::string& base, const std::string& condicao,
                                     const std::string& ordem);

enum class ClasseLiteral { Texto, Data, Numero };
ClasseLiteral ClasseDoCampo(db::DataType type);
// The value as an SQL literal of the class: text quoted (inner quotes doubled), a date in the
// short date format as TO_DATE, a number checked to be one (a decimal comma written as a
// point). Empty when the value is not a valid date or number.
std::optional<std::string> LiteralFiltro(ClasseLiteral classe, const std::string& valor);

}  // namespace korva::frame
