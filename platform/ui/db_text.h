#pragma once
// A label that shows a field.
#include <string>

#include "platform/ui/data_aware.h"
#include "platform/ui/label.h"

namespace korva::ui {

// The field's display text as a label.
class DBText : public DataAware<Label> {
public:
    explicit DBText(Component* owner);
    std::string class_name() const override { return "TDBText"; }

private:
    void load() override;
};

}  // namespace korva::ui
