#pragma once
// A table view whose columns are grouped in bands.
#include <string>
#include <vector>

#include "platform/ui/table_view.h"

namespace korva::ui {

struct Band {
    std::string caption;
    bool visible = true;
    int width = 0;
};

class BandedTableView : public TableView {
public:
    using TableView::TableView;
    std::string class_name() const override { return "TcxGridDBBandedTableView"; }
    std::vector<Band> bands;
    std::vector<TableColumn*> visible_columns() const override;
};

}  // namespace korva::ui
