// Dialogs through the headless backend, the driver's failures, the exception handler, timers.
#include <gtest/gtest-spi.h>

#include <string>
#include <vector>

#include "platform/core/errors.h"
#include "platform/ui/timer.h"
#include "ui_test.h"

namespace korva::ui::testing {
namespace {

using DialogTest = UiTest;

// Expectations form a queue, and each dialog shown takes the oldest one. The optional second
// argument is a fragment the text must contain: "excluir" is found in "Deseja excluir registro?".
// The third expectation gives no fragment, so it accepts whatever text comes.
TEST_F(DialogTest, DialogsAreAnsweredInOrder) {
    drv.expect_dialog(ModalResult::Yes, "excluir");
    drv.expect_dialog(ModalResult::Cancel, "gravar");
    drv.expect_dialog(ModalResult::Ok);
    EXPECT_EQ(message_dlg(app, "Deseja excluir registro?", DialogType::Confirmation, mb_yes_no),
              ModalResult::Yes);
    EXPECT_EQ(message_dlg(app, "Dados alterados. Deseja gravar o registro?",
                          DialogType::Confirmation, mb_yes_no_cancel),
              ModalResult::Cancel);
    show_message(app, "Pronto");
    // Answered dialogs stay recorded in the order shown, so index 0 is the first message_dlg and
    // index 2 the plain message.
    ASSERT_EQ(drv.dialogs().size(), 3u);
    EXPECT_EQ(drv.dialogs()[0].request.type, DialogType::Confirmation);
    EXPECT_EQ(drv.dialogs()[1].request.buttons, mb_yes_no_cancel);
    EXPECT_EQ(drv.dialogs()[2].request.text, "Pronto");
}

TEST_F(DialogTest, MessageBoxesInputBoxesAndQueries) {
    drv.expect_dialog(ModalResult::Retry);
    EXPECT_EQ(
        message_box(app, "Falha na leitura", "Balança", mbx::retry_cancel | mbx::icon_warning),
        ModalResult::Retry);
    EXPECT_EQ(drv.dialogs()[0].request.caption, "Balança");
    // The single flags word is split into separate request fields: icon_warning becomes the type
    // and retry_cancel the set of buttons.
    EXPECT_EQ(drv.dialogs()[0].request.type, DialogType::Warning);
    EXPECT_EQ(drv.dialogs()[0].request.buttons, mb_retry_cancel);

    drv.expect_input("42", "Valor igual a");
    // An input expectation without a value stands for a cancelled box. input_box then gives back
    // its default, "padrão" below, so its caller cannot tell a cancel from an accepted default;
    // input_query reports the outcome as a bool and writes the text into v.
    drv.expect_input(std::nullopt);
    EXPECT_EQ(input_box(app, "Valor igual a", "", ""), "42");
    EXPECT_EQ(input_box(app, "Contendo", "", "padrão"), "padrão");
    drv.expect_input("novo");
    std::string v = "velho";
    EXPECT_TRUE(input_query(app, "Lote", "Número", v));
    EXPECT_EQ(v, "novo");
}

TEST_F(DialogTest, AFileDialogGivesThePathChosenOrNothing) {
    drv.expect_file("/tmp/armazem.txt", "Importação");
    drv.expect_file(std::nullopt);
    EXPECT_EQ(open_file_dialog(app, "Importação de Arquivo Armazem", "C:\\ARMAZEM", "a.txt"),
              "/tmp/armazem.txt");
    EXPECT_EQ(drv.dialogs()[0].request.kind, DialogKind::OpenFile);
    // A file request reuses the common fields: text carries the starting folder and value the
    // proposed file name.
    EXPECT_EQ(drv.dialogs()[0].request.text, "C:\\ARMAZEM");
    EXPECT_EQ(drv.dialogs()[0].request.value, "a.txt");
    // This takes the second expectation, so the queue is empty when the mismatch below is set up.
    EXPECT_EQ(open_file_dialog(app, "Outro", ""), std::nullopt);
    // A file dialog is not answered as another kind of dialog.
    EXPECT_NONFATAL_FAILURE(
        {
            drv.expect_input("x");
            try {
                // The driver records the test failure and also throws. The exception has to be
                // caught inside the statement, or it would escape the macro before the recorded
                // failure is compared.
                open_file_dialog(app, "Arquivo", "");
            } catch (const UnexpectedInteraction&) {
            }
        },
        "file dialog");
}

TEST_F(DialogTest, AnUnexpectedDialogFailsTheTestShowingItsText) {
    // EXPECT_NONFATAL_FAILURE passes only when its statement records exactly one non-fatal failure
    // containing the given text, so each block here provokes a single mistake. In this first one
    // nothing is queued at all.
    EXPECT_NONFATAL_FAILURE(
        {
            try {
                message_dlg(app, "Senha e usuário não combinam !", DialogType::Error, mb_ok);
            } catch (const UnexpectedInteraction&) {
            }
        },
        "Senha e usuário não combinam !");
    EXPECT_NONFATAL_FAILURE(
        {
            drv.expect_dialog(ModalResult::Yes, "excluir");
            try {
                // An answer is queued, but its fragment "excluir" does not occur in this text. The
                // failure must quote the dialog that really appeared.
                message_dlg(app, "Erro no filtro!", DialogType::Error, mb_ok);
            } catch (const UnexpectedInteraction&) {
            }
        },
        "Erro no filtro!");
    EXPECT_NONFATAL_FAILURE(
        {
            drv.expect_dialog(ModalResult::Yes);
            try {
                // Yes is queued while the dialog offers only OK: an answer has to be one of the
                // buttons shown.
                message_dlg(app, "Só OK", DialogType::Information, mb_ok);
            } catch (const UnexpectedInteraction&) {
            }
        },
        "not a button");
    EXPECT_NONFATAL_FAILURE(
        {
            auto* f = make<Form>(&app);
            f->set_caption("Pesquisa ");
            try {
                // A modal form waits on the operator as a dialog does, so showing one unannounced
                // fails too, identified by its caption.
                f->show_modal();
            } catch (const UnexpectedInteraction&) {
            }
        },
        "Pesquisa ");
    EXPECT_NONFATAL_FAILURE(
        {
            drv.expect_dialog(ModalResult::Ok, "nunca");
            drv.verify();
        },
        "never showed");
}

TEST_F(DialogTest, UnhandledExceptionsReachTheOneHandlerButNotTheSilentAbort) {
    auto* f = make<Form>(&app);
    auto* b = make<SpeedButton>(f);
    b->set_parent(f);
    f->show();
    std::vector<std::string> handled;
    app.on_exception = [&](Component& sender, const std::exception& e) {
        handled.push_back(sender.class_name() + ": " + e.what());
    };
    b->on_click = [](Component&) { throw core::Error("ORA-00001: unique constraint"); };
    drv.click(*b);
    // The silent abort is also an exception, but it ends the click without reaching on_exception.
    // That is why two clicks leave one entry in handled.
    b->on_click = [](Component&) { core::abort_silently(); };
    drv.click(*b);
    EXPECT_EQ(handled, std::vector<std::string>{"TSpeedButton: ORA-00001: unique constraint"});
    // Without a handler the text shows in an error dialog.
    app.on_exception = nullptr;
    b->on_click = [](Component&) { throw core::Error("Falhou"); };
    drv.expect_dialog(ModalResult::Ok, "Falhou");
    drv.click(*b);
    EXPECT_EQ(drv.dialogs().back().request.type, DialogType::Error);
    // A direct call from code propagates as it is.
    EXPECT_THROW(b->click(), core::Error);
}

TEST_F(DialogTest, TimersFireOnTheLoopThroughTheDriversClock) {
    auto* f = make<Form>(&app);
    auto* t = make<Timer>(f);
    int ticks = 0;
    t->set_interval(500);
    t->set_on_timer([&](Component&) { ++ticks; });
    // With an interval of 500 ms, the ticks fall at 500 and 1000, and the remaining 200 ms are too
    // short for a third.
    drv.advance(std::chrono::milliseconds(1200));
    EXPECT_EQ(ticks, 2);
    t->set_enabled(false);
    // Two intervals pass while the timer is disabled, and the count must stay at 2.
    drv.advance(std::chrono::milliseconds(1000));
    EXPECT_EQ(ticks, 2);
    t->set_enabled(true);
    std::vector<std::string> handled;
    app.on_exception = [&](Component&, const std::exception& e) { handled.push_back(e.what()); };
    // Replacing the callback leaves ticks untouched from here on. An exception thrown in a timer
    // callback goes to the same on_exception as one from a click.
    t->set_on_timer([&](Component&) { throw core::Error("timer"); });
    drv.advance(std::chrono::milliseconds(500));
    EXPECT_EQ(handled, std::vector<std::string>{"timer"});
    Component::free(f);  // the timer stops with its owner
    // Had the timer survived its form, these 1000 ms would have added two more entries to handled.
    // The pointers f and t must not be used after the free.
    drv.advance(std::chrono::milliseconds(1000));
    EXPECT_EQ(handled.size(), 1u);
}

TEST_F(DialogTest, BeepHourGlassAndTextMeasures) {
    app.beep();
    app.beep();
    EXPECT_EQ(beep_count(app), 2);
    try {
        // The cursor is held for the life of this object, so the throw below restores it while the
        // stack unwinds, with no explicit reset.
        HourGlass busy(app);
        EXPECT_EQ(app.cursor(), Application::Cursor::HourGlass);
        throw core::Error("reopen failed");
    } catch (const core::Error&) {
    }
    EXPECT_EQ(app.cursor(), Application::Cursor::Default);
    Font f;
    // The headless measure gives each of these characters the same width, so the four of "<F2>"
    // measure four times one "x". A proportional font would not satisfy this.
    EXPECT_EQ(app.text_width(f, "<F2>"), 4 * app.text_width(f, "x"));
    EXPECT_GT(app.text_height(f), f.size);
}

}  // namespace
}  // namespace korva::ui::testing
