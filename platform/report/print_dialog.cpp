/*
 * Asks for a queue, copies and a page range, then prints with the answers. print_with_dialog sets
 * the page count, runs execute, and only after an Ok passes the dialog's sink and options to
 * print. execute builds a new form for each showing from the stored choice and copies the answers
 * back when the form closes with Ok. The form validates its own fields in printer_name and
 * options, which the OK button calls first and execute calls again.
 */
#include "platform/report/print_dialog.h"

#include <charconv>

#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/report/printer_sink.h"
#include "platform/ui/builder.h"
#include "platform/ui/label.h"

namespace korva::report {

namespace {

// The whole trimmed text must be one number: from_chars stops at the first character it can't use,
// so "2x" fails the end test, while an empty or overflowing text fails through ec.
int positive(const ui::Edit& edit, const std::string& what) {
    const std::string t = core::trim(edit.text());
    int n = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    if (ec != std::errc() || end != t.data() + t.size() || n <= 0)
        throw core::Error(what + " inválido: \"" + t + "\".");
    return n;
}

}  // namespace

PrintDialogForm::PrintDialogForm(ui::Component* owner, const std::vector<std::string>& queues,
                                 const std::string& chosen, int copies_, int pages,
                                 bool allow_pages)
    : Form(owner), pages_(pages) {
    set_name("PrintDialog");
    set_caption("Imprimir");
    set_border_style(ui::BorderStyle::Dialog);
    set_position(ui::FormPosition::ScreenCenter);
    set_bounds(0, 0, 360, 200);

    printer = ui::add<ui::ComboBox>(*this, "ComboImpressora", {90, 10, 250, 21});
    printer->style = ui::ComboStyle::DropDownList;
    for (const auto& q : queues)
        printer->items.add(q);
    for (size_t i = 0; i < queues.size(); ++i)
        if (queues[i] == chosen) printer->set_item_index(static_cast<int>(i));
    // Reached with no selection when the chosen name matches no queue, for example one since
    // removed; the first queue then stands in.
    if (printer->item_index() < 0 && !queues.empty()) printer->set_item_index(0);
    ui::add<ui::Label>(*this, "LabelImpressora", {10, 13, 75, 13}, "&Impressora")
        ->set_focus_control(printer);

    copies = ui::add<ui::Edit>(*this, "EditCopias", {90, 40, 50, 21});
    copies->set_text(std::to_string(copies_ > 0 ? copies_ : 1));
    ui::add<ui::Label>(*this, "LabelCopias", {10, 43, 75, 13}, "&Cópias")
        ->set_focus_control(copies);

    all_pages = ui::add<ui::RadioButton>(*this, "RadioTodas", {10, 75, 80, 17}, "&Todas");
    page_range = ui::add<ui::RadioButton>(*this, "RadioPaginas", {10, 100, 80, 17}, "&Páginas");
    from_page = ui::add<ui::Edit>(*this, "EditDe", {120, 98, 50, 21});
    to_page = ui::add<ui::Edit>(*this, "EditAte", {200, 98, 50, 21});
    ui::add<ui::Label>(*this, "LabelDe", {95, 101, 20, 13}, "de");
    ui::add<ui::Label>(*this, "LabelAte", {178, 101, 20, 13}, "a");
    from_page->set_text("1");
    to_page->set_text(std::to_string(pages > 0 ? pages : 1));
    all_pages->set_checked(true);
    for (ui::Control* c :
         {static_cast<ui::Control*>(page_range), static_cast<ui::Control*>(from_page),
          static_cast<ui::Control*>(to_page)})
        c->set_enabled(allow_pages);

    ok = ui::add<ui::Button>(*this, "ButtonOk", {170, 135, 80, 25}, "&OK");
    ok->set_default(true);
    // Checked before the dialog closes, so that a typing slip can be mended.
    ok->on_click = [this](ui::Component&) {
        // Both calls are made only for what they throw: an exception leaves the modal result
        // unset, so the form stays open with the typed values.
        printer_name();
        options();
        set_modal_result(ui::ModalResult::Ok);
    };
    cancel = ui::add<ui::Button>(*this, "ButtonCancel", {260, 135, 80, 25}, "Cancelar");
    cancel->set_cancel(true);
    cancel->set_modal_result(ui::ModalResult::Cancel);
}

std::string PrintDialogForm::printer_name() const {
    if (printer->item_index() < 0) throw core::Error("Nenhuma impressora escolhida.");
    return printer->text();
}

PrintOptions PrintDialogForm::options() const {
    PrintOptions o;
    o.copies = positive(*copies, "Número de cópias");
    if (page_range->checked()) {
        o.first_page = positive(*from_page, "Página inicial");
        o.last_page = positive(*to_page, "Página final");
        // With 5 pages, 4 to 9 is refused here, although print would clamp it. A page count of 0
        // means unknown and skips the upper bound. Without a range last_page stays 0, which print
        // takes as the last page.
        if (o.last_page < o.first_page || (pages_ > 0 && o.last_page > pages_))
            throw core::Error("Intervalo de páginas inválido: " + std::to_string(o.first_page) +
                              " a " + std::to_string(o.last_page) + ".");
    }
    return o;
}

bool PrintDialog::execute() {
    const std::vector<std::string> queues = printers.installed();
    const std::string chosen = printer.empty() ? printers.default_printer() : printer;
    return ui::show_modal(
        ui::make_owned<PrintDialogForm>(this, queues, chosen, options.copies, pages, allow_pages),
        [&](PrintDialogForm& form, ui::ModalResult result) {
            if (result != ui::ModalResult::Ok) return false;
            printer = form.printer_name();
            // Only the copies are shown again at the next execute; the form always opens on all
            // pages, and its answer replaces a range stored here.
            options = form.options();
            return true;
        });
}

PrintSink PrintDialog::sink() const {
    return printer_sink(printers, printer);
}

bool print_with_dialog(const Document& doc, PrintDialog& dialog) {
    // Must precede execute, which hands the count to the form as the upper bound and the initial
    // last page.
    dialog.pages = doc.page_count();
    if (!dialog.execute()) return false;
    print(doc, dialog.sink(), dialog.options);
    return true;
}

}  // namespace korva::report
