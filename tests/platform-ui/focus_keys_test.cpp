// Focus by tab order with exit and enter handlers, key preview, menu shortcuts, typing.
#include <string>
#include <vector>

#include "ui_test.h"

namespace korva::ui::testing {
namespace {

// The form holds B, a panel with A inside it, and C, and all three edits write their enter and
// exit events into one log. The form is left hidden so that a test can replace handlers or add
// controls before show(), which itself logs "enter B".
class FocusTest : public UiTest {
protected:
    FocusTest() {
        form = make<Form>(&app);
        form->set_name("F_Test");
        panel = add<Panel>(*form, "Panel1");
        // Created in one order, tabbed in another: B, then A inside the panel, then C.
        a = add<Edit>(*panel, "A");
        b = add<Edit>(*form, "B");
        c = add<Edit>(*form, "C");
        b->set_tab_order(0);
        // Tab order is kept per parent: the panel takes position 1 on the form, and A is reached
        // through it. C is left after both, although nothing sets its order explicitly.
        panel->set_tab_order(1);
        for (Edit* e : {a, b, c}) {
            e->on_enter = [this](Component& s) { log.push_back("enter " + s.name()); };
            e->on_exit = [this](Component& s) { log.push_back("exit " + s.name()); };
        }
    }

    Form* form;
    Panel* panel;
    Edit *a, *b, *c;
    std::vector<std::string> log;
};

TEST_F(FocusTest, TabMovesByTabOrderFiringExitThenEnter) {
    form->show();
    EXPECT_EQ(form->active_control(), b);  // the first in tab order takes the focus on show
    drv.press(*form, keys::tab);
    drv.press(*form, keys::tab);
    drv.press(*form, keys::tab);  // wraps
    drv.press(*form, keys::tab, ss_shift);
    // Showing the form gives the first entry and each of the four key presses adds an exit and an
    // enter, nine in all. Shift+Tab at the end goes back from B to C, wrapping in the other
    // direction.
    EXPECT_EQ(log, (std::vector<std::string>{"enter B", "exit B", "enter A", "exit A", "enter C",
                                             "exit C", "enter B", "exit B", "enter C"}));
}

TEST_F(FocusTest, HiddenDisabledAndNonStopControlsAreSkipped) {
    form->show();
    a->set_enabled(false);
    drv.press(*form, keys::tab);
    EXPECT_EQ(form->active_control(), c);
    a->set_enabled(true);
    panel->hide();
    drv.press(*form, keys::tab);
    EXPECT_EQ(form->active_control(), b);
    panel->show();
    // A is enabled and visible again, yet Tab still passes over it from B to C. The tab stop is a
    // condition of its own.
    a->set_tab_stop(false);
    drv.press(*form, keys::tab);
    EXPECT_EQ(form->active_control(), c);
    EXPECT_THROW(make<Edit>(form)->set_focus(), core::Error);  // no parent: not showing
}

TEST_F(FocusTest, ExitHandlerThatKeepsTheFocusStopsTheMove) {
    form->show();
    // This replaces the logging handler of the fixture. Focusing B while it is being left cancels
    // the pending move to A.
    b->on_exit = [this](Component&) {
        log.push_back("exit B, refocus");
        b->set_focus();
    };
    log.clear();
    drv.press(*form, keys::tab);
    EXPECT_EQ(form->active_control(), b);
    // A single entry shows that the refocus neither runs the exit handler again nor logs an enter
    // for A or B.
    EXPECT_EQ(log, std::vector<std::string>{"exit B, refocus"});
    EXPECT_TRUE(b->focused());
}

TEST_F(FocusTest, ExitHandlerMayMoveTheFocusElsewhere) {
    form->show();
    // The handler redirects the move while it is still in progress, so the focus asked for by the
    // driver is dropped: A is never entered and C is the only control that logs an enter.
    b->on_exit = [this](Component&) { c->set_focus(); };
    log.clear();
    drv.focus(*a);
    EXPECT_EQ(form->active_control(), c);
    EXPECT_EQ(log, std::vector<std::string>{"enter C"});
}

TEST_F(FocusTest, ClearingTheActiveControlRunsItsExit) {
    form->show();
    log.clear();
    // With no control to receive the focus, the exit runs and no enter follows.
    form->set_active_control(nullptr);
    EXPECT_EQ(form->active_control(), nullptr);
    EXPECT_EQ(log, std::vector<std::string>{"exit B"});
}

TEST_F(FocusTest, KeyPreviewConsumesEnterAndMovesOn) {
    std::vector<char32_t> seen_by_edit;
    b->on_key_press = [&](Component&, char32_t& k) { seen_by_edit.push_back(k); };
    form->set_key_preview(true);
    form->on_key_press = [this](Component&, char32_t& k) {
        if (k == keys::enter) {
            // The key is passed by reference, and zero marks it as consumed. Without this B would
            // also get the Enter, and seen_by_edit would not stay empty.
            k = 0;
            form->select_next();
        }
    };
    form->show();
    drv.press(*form, keys::enter);
    EXPECT_EQ(form->active_control(), a);
    EXPECT_TRUE(seen_by_edit.empty());
    // Without preview the control sees the key itself.
    form->set_key_preview(false);
    // The focus had moved on to A, so it must return to B before B can be shown receiving the key.
    drv.focus(*b);
    drv.press(*form, keys::enter);
    EXPECT_EQ(seen_by_edit, std::vector<char32_t>{keys::enter});
    EXPECT_EQ(form->active_control(), b);
}

TEST_F(FocusTest, KeyPreviewSeesKeyDownBeforeTheControl) {
    std::vector<std::string> order;
    form->set_key_preview(true);
    form->on_key_down = [&](Component&, int& k, ShiftState) {
        order.push_back("form");
        // F3 passes through and gives "form", "edit"; F2 is zeroed here and gives only "form",
        // which makes the three entries expected below.
        if (k == keys::f2) k = 0;
    };
    b->on_key_down = [&](Component&, int&, ShiftState) { order.push_back("edit"); };
    form->show();
    drv.press(*form, keys::f3);
    drv.press(*form, keys::f2);
    EXPECT_EQ(order, (std::vector<std::string>{"form", "edit", "form"}));
}

TEST_F(FocusTest, MenuShortcutsWinOverTheControl) {
    auto* form_menu = make<PopupMenu>(form);
    MenuItem* sair = add_item(*form_menu, "Sair1", "Sair", "Esc");
    form->set_popup_menu(form_menu);
    auto* grid_menu = make<PopupMenu>(form);
    MenuItem* exclui = add_item(*grid_menu, "Exclui", "Exclui", "Ctrl+Del");
    // Esc is deliberately the same shortcut as that of Sair1 in the form's popup, so the order of
    // the lookup decides which item is clicked.
    MenuItem* outro = add_item(*grid_menu, "Outro", "Outro", "Esc");
    c->set_popup_menu(grid_menu);
    auto* main = make<MainMenu>(form);
    MenuItem* arquivo = add_item(*main, "Arquivo1", "&Arquivo");
    MenuItem* grava = add_item(*arquivo, "Grava1", "&Gravar", "Ctrl+S");
    EXPECT_EQ(grava->owner(), form) << "the form's component walk finds the item";
    EXPECT_EQ(grava->parent_item(), arquivo);
    form->set_menu(main);

    std::vector<std::string> clicks, keys_seen;
    sair->on_click = [&](Component&) { clicks.push_back("Sair1"); };
    exclui->on_click = [&](Component&) { clicks.push_back("Exclui"); };
    outro->on_click = [&](Component&) { clicks.push_back("Outro"); };
    grava->on_click = [&](Component&) { clicks.push_back("Grava"); };
    form->set_key_preview(true);
    form->on_key_down = [&](Component&, int& k, ShiftState) {
        keys_seen.push_back("form " + std::to_string(k));
    };
    b->on_key_down = [&](Component&, int& k, ShiftState) {
        keys_seen.push_back("B " + std::to_string(k));
    };
    form->show();

    drv.press(*form, keys::escape);  // the form's popup
    drv.press(*form, 'S', ss_ctrl);  // the main menu
    drv.focus(*c);
    // With B focused Esc clicked Sair1; with C focused it clicks Outro, because the menu of the
    // active control is searched before that of the form.
    drv.press(*form, keys::escape);  // the control's own popup comes first
    drv.press(*form, keys::del, ss_ctrl);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Sair1", "Grava", "Outro", "Exclui"}));
    // A key taken by a menu shortcut never reaches on_key_down, not even in the form with key
    // preview on.
    EXPECT_TRUE(keys_seen.empty());

    // A disabled item lets the key through to the form and the control.
    sair->set_enabled(false);
    // C's own menu still has an enabled item on Esc, so the focus must leave C or Outro would take
    // the key again.
    drv.focus(*b);
    drv.press(*form, keys::escape);
    EXPECT_EQ(keys_seen, (std::vector<std::string>{"form 27", "B 27"}));
    // A shortcut is the key code combined with modifier flags in one number; a plain key such as
    // F3 is just its code.
    EXPECT_EQ(text_to_shortcut("Alt+Enter"), keys::enter | sc_alt);
    EXPECT_EQ(shortcut_to_text(text_to_shortcut("Ctrl+Del")), "Ctrl+Del");
    EXPECT_EQ(text_to_shortcut("F3"), keys::f3);
    EXPECT_EQ(text_to_shortcut("Ins"), keys::insert);
}

TEST_F(FocusTest, TypingHonoursCaseLengthReadOnlyAndSelection) {
    form->show();
    b->set_char_case(CharCase::Upper);
    b->set_max_length(5);
    // The six characters become "AÇÃO-X" in upper case and the limit of 5 drops the last. Length
    // counts characters, not bytes: Ç and Ã take two bytes each in UTF-8.
    drv.type_into(*b, "ação-x");
    EXPECT_EQ(b->text(), "AÇÃO-");
    drv.press(*form, keys::back);
    EXPECT_EQ(b->text(), "AÇÃO");
    // Selection positions count characters from zero, so start 1 and length 2 cover "ÇÃ" in
    // "AÇÃO". The typed "z" replaces both and is put in upper case too, giving "AZO".
    b->set_sel_start(1);
    b->set_sel_length(2);
    EXPECT_EQ(b->sel_text(), "ÇÃ");
    drv.type(*form, "z");
    EXPECT_EQ(b->text(), "AZO");

    c->set_read_only(true);
    drv.type_into(*c, "abc");
    EXPECT_EQ(c->text(), "");

    a->set_password_char('*');
    a->set_text("segredo");
    // Only the display is masked, one asterisk for each of the seven characters.
    EXPECT_EQ(a->display_text(), "*******");

    // Entering by Tab selects the whole text, so typing replaces it.
    drv.focus(*c);
    // C is last in tab order, so Tab wraps to B and selects all three characters of "AZO".
    drv.press(*form, keys::tab);
    EXPECT_EQ(b->sel_length(), 3);
    drv.type(*form, "novo");
    EXPECT_EQ(b->text(), "NOVO");
}

TEST_F(FocusTest, ClipboardThroughTheApplication) {
    form->show();
    b->set_text("copia");
    drv.focus(*b);
    // Copy works on the selection, so the text has to be selected before the control character is
    // sent.
    b->select_all();
    drv.type(*form, std::string(1, '\x03'));  // Ctrl+C on the selected text
    EXPECT_EQ(app.clipboard_text(), "copia");
    drv.focus(*c);
    drv.type(*form, std::string(1, '\x16'));  // Ctrl+V
    EXPECT_EQ(c->text(), "copia");
    app.clear_clipboard();
    EXPECT_FALSE(app.clipboard_has_text());
}

TEST_F(FocusTest, AcceleratorsDefaultAndCancelButtons) {
    auto* ok = add<Button>(*form, "B_OK");
    ok->set_caption("&OK");
    ok->set_default(true);
    // This button sits inside the panel, so Alt+S must find accelerators in nested controls, not
    // only in direct children of the form.
    auto* sair = add<SpeedButton>(*panel, "B_Sair");
    sair->set_caption("&Sair");
    auto* cancel = add<Button>(*form, "B_Cancela");
    cancel->set_caption("&Cancela");
    cancel->set_cancel(true);
    auto* label = add<Label>(*form, "L_Peso");
    label->set_caption("&Peso");
    // A label takes no focus itself; its accelerator passes the focus to this control.
    label->set_focus_control(c);
    std::vector<std::string> clicks;
    for (Control* btn : std::vector<Control*>{ok, sair, cancel})
        btn->on_click = [&](Component& s) { clicks.push_back(s.name()); };
    form->show();

    drv.press(*form, 'S', ss_alt);
    drv.press(*form, keys::enter);
    drv.press(*form, keys::escape);
    drv.press(*form, 'P', ss_alt);
    // Alt+S, Enter for the default button and Esc for the cancel button each click once. Alt+P
    // adds no entry because it only moves the focus to C.
    EXPECT_EQ(clicks, (std::vector<std::string>{"B_Sair", "B_OK", "B_Cancela"}));
    EXPECT_EQ(form->active_control(), c);
    // A doubled ampersand is a literal one and marks no accelerator, which is reported as zero. A
    // real one comes back in upper case, accented letters included.
    EXPECT_EQ(accelerator_of("A&&B"), U'\0');
    EXPECT_EQ(accelerator_of("Mi&núsculas"), U'N');
    EXPECT_EQ(accelerator_of("&ção"), U'Ç');
}

TEST_F(FocusTest, MemoTakesEnterAndOnlyTakesTabWhenAsked) {
    auto* memo = add<Memo>(*form, "Memo1");
    form->show();
    drv.type_into(*memo, "um");
    // In a memo Enter starts a new line, so "dois" lands in a second entry of lines() instead of
    // being joined to "um".
    drv.press(*form, keys::enter);
    drv.type(*form, "dois");
    EXPECT_EQ(memo->lines().strings(), (std::vector<std::string>{"um", "dois"}));
    // Nothing here asked the memo to accept Tab, so the key keeps its usual meaning and moves the
    // focus out.
    drv.press(*form, keys::tab);
    EXPECT_NE(form->active_control(), memo);
}

}  // namespace
}  // namespace korva::ui::testing
