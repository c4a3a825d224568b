/*
 * Prints forms and dialogs to a stdio stream and answers each dialog at once, so the program can
 * run with nobody at the screen. describe_form gathers a form's controls into one flat list, then
 * passes over it twice, for the buttons and for the grids. Dialogs are answered from the request
 * alone: Cancel for a file, the proposed text for an input, otherwise a button picked by
 * default_answer. run_modal prints nothing itself; it only gives the form a result and has the
 * application act on it.
 */
#include "platform/ui/text_backend.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form.h"
#include "platform/ui/headless.h"

namespace korva::ui {

namespace {

// Either test is enough: the names catch button classes whatever they derive from, the cast
// catches descendants of Button that report another class name.
bool is_button(const Control& c) {
    const std::string k = c.class_name();
    return k == "TButton" || k == "TBitBtn" || k == "TSpeedButton" || k == "TToolButton" ||
           dynamic_cast<const Button*>(&c) != nullptr;
}

// Depth first, each owner's components in their own order. A nested form may be listed itself, but
// its components are not entered, so its buttons and grids stay out of the outer form's text.
void collect(Component& owner, std::vector<Control*>& out) {
    for (Component* c : owner.components()) {
        if (auto* ctl = dynamic_cast<Control*>(c)) out.push_back(ctl);
        if (!dynamic_cast<Form*>(c)) collect(*c, out);
    }
}

std::string joined(const std::vector<std::string>& parts, const char* sep) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i)
        out += (i ? sep : "") + parts[i];
    return out;
}

// Relies on draw() giving the cells of a row next to each other: a change of row number is what
// ends a line. Cells (0, A), (0, B), (1, C) give the lines "A | B" and "C".
std::string grid_text(DBGrid& g) {
    std::vector<std::string> titles;
    std::vector<int> shown;
    for (int i = 0; i < g.column_count(); ++i) {
        Column& c = g.column(i);
        if (!c.visible) continue;
        shown.push_back(i);
        titles.push_back(c.title.caption.empty() ? c.field_name : c.title.caption);
    }
    std::string out = "  " + g.name() + ":\n    " + joined(titles, " | ") + "\n";
    std::vector<DrawnCell> cells = g.draw();
    // The rows of a multi-selection are marked with "*".
    int row = -1;
    bool marked = false;
    std::string line;
    for (const DrawnCell& cell : cells) {
        if (cell.row != row) {
            // A row is written when the next one begins; -1 means that none has begun yet.
            if (row != -1) out += (marked ? "  * " : "    ") + line + "\n";
            row = cell.row;
            marked = cell.marked;
            line.clear();
        } else {
            line += " | ";
        }
        line += cell.text;
    }
    // The last row has no successor to push it out, so it is written here.
    if (row != -1) out += (marked ? "  * " : "    ") + line + "\n";
    if (cells.empty()) out += "    (vazio)\n";
    return out;
}

}  // namespace

// The table's order decides, not the order of the bits: Yes and No together give Yes, No and
// Cancel give No. A request with no known button gets Ok.
ModalResult default_answer(DialogButtons b) {
    const std::pair<DialogButtons, ModalResult> order[] = {{mb_yes, ModalResult::Yes},
                                                           {mb_ok, ModalResult::Ok},
                                                           {mb_no, ModalResult::No},
                                                           {mb_cancel, ModalResult::Cancel},
                                                           {mb_abort, ModalResult::Abort},
                                                           {mb_retry, ModalResult::Retry},
                                                           {mb_ignore, ModalResult::Ignore},
                                                           {mb_all, ModalResult::All},
                                                           {mb_no_to_all, ModalResult::NoToAll},
                                                           {mb_yes_to_all, ModalResult::YesToAll}};
    for (const auto& [button, result] : order)
        if (b & button) return result;
    return ModalResult::Ok;
}

std::string describe_form(Form& form) {
    std::string out =
        "=== " + form.caption() + " (" + form.class_name() + " " + form.name() + ") ===\n";
    std::vector<Control*> controls;
    collect(form, controls);
    std::string buttons;
    for (Control* c : controls) {
        // Hidden buttons are left out, while disabled ones are kept and marked.
        if (!is_button(*c) || !c->showing()) continue;
        buttons += " [" + without_accelerator(c->caption()) +
                   (c->enabled_chain() ? "" : " (desabilitado)") + "]";
    }
    if (!buttons.empty()) out += "  Botões:" + buttons + "\n";
    for (Control* c : controls)
        if (auto* g = dynamic_cast<DBGrid*>(c); g && g->showing()) out += grid_text(*g);
    return out;
}

DialogAnswer TextBackend::show_dialog(const DialogRequest& r) {
    std::string text = describe(r);
    DialogAnswer a;
    if (r.kind == DialogKind::OpenFile) {
        // No file is chosen without someone to choose it.
        a.result = ModalResult::Cancel;
    } else if (r.kind == DialogKind::Input) {
        // Accepts the proposed text unchanged, as if OK were pressed at once.
        a.result = ModalResult::Ok;
        a.value = r.value;
    } else {
        a.result = default_answer(r.buttons);
    }
    std::fprintf(out_, "%s\n", text.c_str());
    std::fflush(out_);
    return a;
}

void TextBackend::form_ready(Form& form) {
    std::string text = describe_form(form);
    // Printed through "%s" because a caption or a cell may hold a percent sign, which must not be
    // read as a format.
    std::fprintf(out_, "%s", text.c_str());
    std::fflush(out_);
}

void TextBackend::run_modal(Form& form) {
    // The result has to be set before check_modal looks at the form.
    form.set_modal_result(ModalResult::Cancel);
    form.app().check_modal();
}

int TextBackend::text_width(const Font& font, std::string_view text) const {
    // Two thirds of the font size, rounded up, and at least 1: size 8 gives (16 + 2) / 3 = 6, so
    // five characters measure 30. Characters are counted, not bytes, so an accented letter is no
    // wider.
    int per_char = std::max(1, (font.size * 2 + 2) / 3);
    return per_char * static_cast<int>(core::utf8_length(text));
}

int TextBackend::text_height(const Font& font) const {
    // Integer division: size 8 gives 8 + 2 + 3 = 13.
    return font.size + font.size / 3 + 3;
}

UiChoice ui_choice_from_environment() {
    const char* ui = std::getenv("KORVA_UI");
    if (!ui || !*ui) return UiChoice::Headless;
    std::string_view v = ui;
    // The match is exact, so "Texto" with a capital is refused like any unknown value.
    if (v == "texto") return UiChoice::Text;
    if (v == "janela") return UiChoice::Window;
    throw core::Error("KORVA_UI=" + std::string(v) +
                      " não é conhecido: texto imprime as telas, janela as mostra");
}

}  // namespace korva::ui
