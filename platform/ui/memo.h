#pragma once
// A text edit of several lines.
#include <string>

#include "platform/ui/edit.h"
#include "platform/ui/string_list.h"

namespace korva::ui {

class Memo : public Edit {
public:
    explicit Memo(Component* owner) : Edit(owner) { auto_select = false; }
    std::string class_name() const override { return "TMemo"; }
    // The lines, kept in step with the text.
    StringList lines() const;
    void set_lines(const StringList& l) { set_text(l.text()); }
    void add_line(const std::string& s);
    bool want_return = true;
    bool want_tabs = false;
    bool word_wrap = true;
    bool wants_key(int key, ShiftState shift) const override;

protected:
    bool insert_char(char32_t key) override;
};

}  // namespace korva::ui
