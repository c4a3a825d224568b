#pragma once
// The push button, with its default, cancel and modal-result roles.
#include <string>

#include "platform/ui/control.h"

namespace korva::ui {

class Button : public Control {
public:
    explicit Button(Component* owner) : Control(owner, true) { set_tab_stop(true); }
    std::string class_name() const override { return "TButton"; }
    // A click gives the form this button's modal result, then runs the click handler.
    void click() override;
    bool dialog_char(char32_t key) override;
    void key_press(char32_t& key) override;  // Space clicks
    bool is_default() const { return default_; }
    void set_default(bool v) { default_ = v; }
    bool cancel() const { return cancel_; }
    void set_cancel(bool v) { cancel_ = v; }
    ModalResult modal_result() const { return modal_result_; }
    void set_modal_result(ModalResult r) { modal_result_ = r; }

private:
    bool default_ = false, cancel_ = false;
    ModalResult modal_result_ = ModalResult::None;
};

}  // namespace korva::ui
