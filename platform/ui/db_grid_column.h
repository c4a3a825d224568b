#pragma once
// A column of the DB grid: bound to a field by name, with its title, width and colours.
#include <string>

#include "platform/ui/types.h"

namespace korva::db {
class Field;
}

namespace korva::ui {

class DBGrid;

struct ColumnTitle {
    std::string caption;
    Alignment alignment = Alignment::Left;
    Font font;
    Color color = colors::btn_face;
};

class Column {
public:
    explicit Column(DBGrid& grid) : grid_(&grid) {}
    DBGrid& grid() const { return *grid_; }
    int index() const;
    std::string field_name;
    ColumnTitle title;
    Alignment alignment = Alignment::Left;
    int width = 64;
    bool visible = true;
    bool read_only = false;
    Color color = colors::window;
    Font font;
    // The field of the grid's open dataset, or null.
    db::Field* field() const;

private:
    DBGrid* grid_;
};

}  // namespace korva::ui
