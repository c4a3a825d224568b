#pragma once
// Ordering a grid's list by a clicked column title.
#include <string>

#include "platform/ui/db_grid_column.h"

namespace korva::ui {
class Component;
}

namespace korva::frame {

// Orders the column's query by the column's field, ascending, and reopens it: the statement is
// cut at the ORDER BY marker line (or, without one, wrapped once as "SELECT * FROM (...) X")
// and the marker and the new ORDER BY appended. The first argument is not used. The hourglass
// shows while it works; an error reopening the query propagates.
void CliqueTituloGrid(ui::Component* Sender, ui::Column& Column);

// A field name as a quoted SQL name, any double quote inside doubled.
std::string NomeCampoEntreAspas(const std::string& campo);

}  // namespace korva::frame
