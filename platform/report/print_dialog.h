#pragma once
// The printer choice before a report prints: a queue among the installed ones (the default
// queue chosen at first), copies and, where the caller allows it, a page range. Cancel prints
// nothing.
#include <string>
#include <vector>

#include "platform/io/printers.h"
#include "platform/report/document.h"
#include "platform/report/print.h"
#include "platform/ui/button.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/radio_button.h"

namespace korva::report {

class PrintDialogForm : public ui::Form {
public:
    // pages: the document's page count (0 unknown); allow_pages offers the page range.
    PrintDialogForm(ui::Component* owner, const std::vector<std::string>& queues,
                    const std::string& chosen, int copies, int pages, bool allow_pages);
    std::string class_name() const override { return "TPrintDialog"; }

    // The queue, copies and pages as the controls show them; raises core::Error for a count
    // or a page that is not a positive number, a range that runs backwards or past the last
    // page, or no queue chosen.
    std::string printer_name() const;
    PrintOptions options() const;

    ui::ComboBox* printer;
    ui::Edit* copies;
    ui::RadioButton* all_pages;
    ui::RadioButton* page_range;
    ui::Edit* from_page;
    ui::Edit* to_page;
    ui::Button* ok;
    ui::Button* cancel;

private:
    int pages_;
};

// The printer dialog a screen holds: executed, it shows the choice over the installed queues
// of `printers` and keeps what the operator chose for the next print.
class PrintDialog : public ui::Component {
public:
    explicit PrintDialog(ui::Component* owner) : Component(owner) {}
    std::string class_name() const override { return "TPrintDialog"; }

    // The scheduler whose queues are offered (the system's by default).
    io::Printers printers;
    bool allow_pages = false;
    int pages = 0;  // the document's page count, when known
    // What was chosen (an empty printer: the default queue).
    std::string printer;
    PrintOptions options;

    // True when the operator confirmed; false (nothing changed) on cancel.
    bool execute();
    // Sends to the chosen queue; valid while the dialog lives.
    PrintSink sink() const;
};

// Asks for the printer, copies and pages of the document, then prints it there; false, with
// nothing printed, when the operator cancels.
bool print_with_dialog(const Document& doc, PrintDialog& dialog);

}  // namespace korva::report
