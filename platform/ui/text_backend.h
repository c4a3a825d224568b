#pragma once
// The text backend (KORVA_UI=texto): every form shown is printed (caption, its buttons with
// their state, each visible DB grid as drawn), every dialog's text too; dialogs take their
// default button, input boxes their default text, and a modal form closes once printed.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/backend.h"

namespace korva::ui {

class TextBackend : public Backend {
public:
    explicit TextBackend(std::FILE* out = stdout) : out_(out) {}

    DialogAnswer show_dialog(const DialogRequest& request) override;
    void run_modal(Form& form) override;
    void form_ready(Form& form) override;
    void beep() override {}
    void set_clipboard(std::optional<std::string> text) override { clipboard_ = std::move(text); }
    std::optional<std::string> clipboard() const override { return clipboard_; }
    int text_width(const Font& font, std::string_view text) const override;
    int text_height(const Font& font) const override;

private:
    std::FILE* out_;
    std::optional<std::string> clipboard_;
};

// The form as the text backend prints it.
std::string describe_form(Form& form);
// The default button of a dialog: the first of Yes, OK, No, Cancel, Abort, Retry, Ignore,
// All, NoToAll, YesToAll it offers.
ModalResult default_answer(DialogButtons buttons);

// What KORVA_UI asks for: windows ("janela"), text ("texto"), or, unset or empty, the headless
// backend the tests drive. Any other value is refused (core::Error).
enum class UiChoice { Headless, Text, Window };
UiChoice ui_choice_from_environment();

}  // namespace korva::ui
