// The printer choice against a private scheduler: the installed queues offered, the default
// chosen first; the queue and the copies chosen reach the jobs; cancel sends none.
#include "platform/report/print_dialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "tests/platform-report/one_page.h"
#include "tests/support/private_cups.h"

namespace korva::report {
namespace {

using test::one_page;

class PrintDialogTest : public ::testing::Test {
protected:
    // drv is bound to the driver of app, so app must stay declared before it: members are built in
    // the order of their declaration.
    PrintDialogTest() : drv(ui::test_driver(app)) {
        // Routes the driver's own complaints into the running test as failures.
        drv.on_failure = [](const std::string& text) { ADD_FAILURE() << text; };
        dialog = ui::make<PrintDialog>(&app);
        // Points the dialog at the private scheduler's socket, so the queues of the machine
        // running the test play no part.
        dialog->printers = io::Printers(cups.socket());
        dialog->allow_pages = true;
    }
    void TearDown() override { drv.verify(); }

    // The jobs the scheduler holds for the queue, done or not.
    int jobs(const std::string& queue) const {
        // Without -W all, lpstat lists only jobs not yet completed, and a job that had already
        // printed would be missed. It prints one line per job, so counting newlines counts jobs.
        const std::string command = "lpstat -h '" + cups.socket() + "' -W all -o " + queue;
        FILE* p = popen(command.c_str(), "r");
        int lines = 0;
        // c is an int because EOF must stay distinct from every byte value.
        for (int c; (c = std::fgetc(p)) != EOF;)
            lines += c == '\n';
        pclose(p);
        return lines;
    }

    test::PrivateCups cups{{"laser", "etiquetas"}, "laser"};
    ui::Application app;
    ui::TestDriver& drv;
    PrintDialog* dialog;
};

TEST_F(PrintDialogTest, TheQueueAndCopiesChosenReachTheJobs) {
    // The handler has to be registered before the print call below, which opens the dialog and
    // returns only once it has been answered.
    drv.expect_modal("TPrintDialog", [&](ui::Form& f) {
        auto& form = static_cast<PrintDialogForm&>(f);
        std::vector<std::string> offered;
        for (int i = 0; i < form.printer->items.count(); ++i)
            offered.push_back(form.printer->items[i]);
        EXPECT_EQ(offered.size(), 2u);
        EXPECT_EQ(form.printer->text(), "laser") << "the default queue first";
        EXPECT_EQ(form.copies->text(), "1");
        // Looks the queue up by name, so the test does not depend on the order in which queues are
        // listed.
        form.printer->select(form.printer->items.index_of("etiquetas"));
        form.copies->set_text("2");
        drv.click(*form.ok);
    });
    EXPECT_TRUE(print_with_dialog(one_page(), *dialog));
    EXPECT_EQ(cups.wait_output("etiquetas", 4).substr(0, 4), "%PDF");
    // Two copies show up as two jobs in the chosen queue, and the default queue gets none.
    EXPECT_EQ(jobs("etiquetas"), 2);
    EXPECT_EQ(jobs("laser"), 0);
    // The choice stays for the next print.
    EXPECT_EQ(dialog->printer, "etiquetas");
    EXPECT_EQ(dialog->options.copies, 2);
}

TEST_F(PrintDialogTest, CancelSendsNothing) {
    drv.expect_modal("TPrintDialog", [&](ui::Form& f) {
        auto& form = static_cast<PrintDialogForm&>(f);
        // Changing the copies before cancelling shows that the form's values reach the dialog only
        // on acceptance: options.copies is still 1 afterwards.
        form.copies->set_text("3");
        drv.click(*form.cancel);
    });
    EXPECT_FALSE(print_with_dialog(one_page(), *dialog));
    EXPECT_EQ(jobs("laser") + jobs("etiquetas"), 0);
    EXPECT_EQ(dialog->options.copies, 1);
}

}  // namespace
}  // namespace korva::report
