#pragma once
// An edit that shows and writes a field; a masked one shows the value in its mask and writes
// it as the mask keeps it (see Edit::saved_text).
#include <string>

#include "platform/ui/data_aware.h"
#include "platform/ui/edit.h"

namespace korva::ui {

class DBEdit : public DataAware<Edit> {
public:
    explicit DBEdit(Component* owner);
    std::string class_name() const override { return "TDBEdit"; }

    // Leaving the control writes its text into the field first (an error keeps the focus and
    // propagates), then the exit handler runs.
    void do_exit() override;
    void key_down(int& key, ShiftState shift) override;  // Esc undoes the typing
    void update_record() { link_.update_record(); }

protected:
    bool insert_char(char32_t key) override;
    void changed() override;

private:
    void load() override;
    void write_field() override;
    bool loading_ = false;
};

}  // namespace korva::ui
