// The control kinds: lists and their comma text, choices, pages, spin and date edits.
#include <string>
#include <vector>

#include "platform/core/date_time.h"
#include "ui_test.h"

namespace korva::ui::testing {
namespace {

TEST(StringListTest, CommaTextQuotesAsTheOriginal) {
    struct Case {
        std::vector<std::string> items;
        std::string comma;
    };
    // An item with a comma, a blank or a quote is quoted and its inner quotes are doubled. An
    // empty item is written as "" so that it isn't lost, while an empty list gives an empty text.
    const Case cases[] = {
        {{"CODIGO", "NOME desc"}, "CODIGO,\"NOME desc\""},
        {{"a,b", "say \"hi\"", ""}, "\"a,b\",\"say \"\"hi\"\"\",\"\""},
        {{"ção"}, "ção"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        StringList l;
        for (auto& s : c.items)
            l.add(s);
        EXPECT_EQ(l.comma_text(), c.comma);
        // The text is read into a fresh list, so each case must also survive the way back
        // unchanged.
        StringList back;
        back.set_comma_text(c.comma);
        EXPECT_EQ(back.strings(), c.items) << c.comma;
    }
    StringList blanks;
    blanks.set_comma_text("um dois,\"tres quatro\"");  // an unquoted blank separates too
    EXPECT_EQ(blanks.strings(), (std::vector<std::string>{"um", "dois", "tres quatro"}));
}

TEST(StringListTest, SortedTextAndLines) {
    StringList l;
    // Order and search ignore case. By plain bytes "PESO" would come before "codigo", since
    // capitals sort lower.
    l.set_sorted(true);
    l.add("PESO");
    l.add("codigo");
    l.add("Lote");
    EXPECT_EQ(l.strings(), (std::vector<std::string>{"codigo", "Lote", "PESO"}));
    EXPECT_EQ(l.index_of("lote"), 1);
    // Each item is ended by CR LF, the last one too. Reading is looser: it takes CR LF and a lone
    // LF alike, and a last line without an ending still counts.
    EXPECT_EQ(l.text(), "codigo\r\nLote\r\nPESO\r\n");
    StringList m;
    m.set_text("a\r\nb\nc");
    EXPECT_EQ(m.strings(), (std::vector<std::string>{"a", "b", "c"}));
    // Index 3 is one past the last item; the list checks it and raises.
    EXPECT_THROW(m[3], core::Error);
}

// Every change of the texts tells the owner; a copy takes the texts and never the handler.
TEST(StringListTest, ChangesTellTheOwnerAndACopyKeepsItsOwn) {
    int changes = 0;
    StringList l;
    // Counts one call per operation, however many items it touches: set_text replaces the whole
    // list and adds 1. Eight operations change something, which gives 8.
    l.on_change = [&] { ++changes; };
    l.add("PESO");
    l.insert(0, "CODIGO");
    l.set(1, "LOTE");
    l.remove(0);
    l.set_text("a\r\nb");
    l.set_comma_text("x,y");
    l.set_sorted(true);
    l.clear();
    l.clear();  // nothing left to change
    EXPECT_EQ(changes, 8);

    StringList other{"um", "dois"};
    // Assignment counts as one change of l and runs l's own handler, taking the count from 8 to 9.
    // The handler stays with l, and the list assigned from gets none.
    l = other;
    EXPECT_EQ(changes, 9);
    EXPECT_EQ(l.strings(), other.strings());
    EXPECT_FALSE(other.on_change);
    StringList copy(l);
    EXPECT_FALSE(copy.on_change);
    // The copy has no handler, so a change to it must leave the count at 9.
    copy.add("tres");
    EXPECT_EQ(changes, 9);
}

class ControlsTest : public UiTest {
protected:
    // Each test starts with a form already shown, because the driver's focus and keys need visible
    // controls.
    ControlsTest() {
        form = make<Form>(&app);
        form->show();
    }
    Form* form;
};

TEST_F(ControlsTest, CheckBoxAndRadioButtonsRunClickOnEveryChange) {
    auto* box = add<CheckBox>(*form, "ckDesc");
    int clicks = 0;
    box->on_click = [&](Component&) { ++clicks; };
    // The first call changes the state and counts 1, the second changes nothing and stays silent,
    // and the mouse click unchecks the box and counts 2.
    box->set_checked(true);  // by code, as the original does
    box->set_checked(true);
    drv.click(*box);
    EXPECT_FALSE(box->checked());
    EXPECT_EQ(clicks, 2);

    // The two buttons exclude each other through their common parent, so both are added to the
    // group box and not to the form.
    auto* group = add<GroupBox>(*form, "Modo");
    auto* r1 = add<RadioButton>(*group, "RadioMaiuscula");
    auto* r2 = add<RadioButton>(*group, "RadioMinuscula");
    r1->set_checked(true);
    drv.click(*r2);
    EXPECT_FALSE(r1->checked());
    EXPECT_TRUE(r2->checked());
}

TEST_F(ControlsTest, ComboBoxListAndEditableStyles) {
    auto* combo = add<ComboBox>(*form, "ComboBox2");
    combo->style = ComboStyle::DropDownList;
    for (const char* s : {"Iniciado", "Finalizado", "Contendo"})
        combo->items.add(s);
    std::vector<std::string> log;
    combo->on_change = [&](Component&) { log.push_back("change " + combo->text()); };
    combo->on_select = [&](Component&) { log.push_back("select"); };
    // Choosing by code runs on_change but not on_select. The keys further down run both, the
    // change first, and the log proves that order.
    combo->set_item_index(2);
    EXPECT_EQ(combo->text(), "Contendo");
    // The selection falls back to -1 and the text to empty, which is itself a change: the log gets
    // "change " with nothing after it.
    combo->set_text("outro");  // not an item: a list-only combo shows nothing
    EXPECT_EQ(combo->item_index(), -1);
    drv.focus(*combo);
    // From no selection, Down goes to item 0, "Iniciado". The typed "f" then jumps to
    // "Finalizado", ignoring case.
    drv.press(*form, keys::down);
    drv.type(*form, "f");
    EXPECT_EQ(combo->item_index(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"change Contendo", "change ", "change Iniciado",
                                             "select", "change Finalizado", "select"}));

    auto* edit_combo = add<ComboBox>(*form, "ComboBox1");
    edit_combo->items.add("NOME");
    // Typing a text equal to an item selects that item, although nothing was picked from the list.
    drv.type_into(*edit_combo, "NOME");
    EXPECT_EQ(edit_combo->item_index(), 0);
}

// Letters outside ASCII are typed, erased and matched whole.
TEST_F(ControlsTest, ComboBoxTakesAccentedLettersWhole) {
    auto* edit_combo = add<ComboBox>(*form, "ComboBox1");
    drv.type_into(*edit_combo, "Ação");
    EXPECT_EQ(edit_combo->text(), "Ação");
    // Back removes the last letter, the o, and must leave the ã before it complete, which takes
    // two bytes in UTF-8.
    drv.press(*form, keys::back);
    EXPECT_EQ(edit_combo->text(), "Açã");

    auto* combo = add<ComboBox>(*form, "ComboBox2");
    combo->style = ComboStyle::DropDownList;
    for (const char* s : {"Entrada", "Ênfase", "Saída"})
        combo->items.add(s);
    drv.focus(*combo);
    // The small accented letter must match the capital one and pass over "Entrada", so neither
    // plain bytes nor the bare letter E will do for the comparison.
    drv.type(*form, "ê");
    EXPECT_EQ(combo->text(), "Ênfase");
}

// A field list chosen first and trimmed afterwards (a tick or row-id column taken out) keeps the
// field that was chosen.
TEST_F(ControlsTest, RemovingAComboItemKeepsTheChosenOne) {
    auto* fields = add<ComboBox>(*form, "ComboBox1");
    fields->style = ComboStyle::DropDownList;
    for (const char* s : {"SEL", "CODIGO", "NOME", "ROWID"})
        fields->items.add(s);
    fields->set_item_index(2);
    // Item 0 stands before the chosen item 2, so the chosen one slides to index 1. Keeping the old
    // number would silently choose ROWID.
    fields->remove_item(0);
    EXPECT_EQ(fields->item_index(), 1);
    EXPECT_EQ(fields->items[fields->item_index()], "NOME");
    fields->remove_item(2);  // after the chosen one
    EXPECT_EQ(fields->item_index(), 1);
    EXPECT_EQ(fields->text(), "NOME");
    // Removing the chosen item clears the selection; it does not pass to a neighbour.
    fields->remove_item(1);  // the chosen one
    EXPECT_EQ(fields->item_index(), -1);
    EXPECT_EQ(fields->text(), "");
    EXPECT_EQ(fields->items.strings(), std::vector<std::string>{"CODIGO"});
}

TEST_F(ControlsTest, ListBoxRadioGroupPagesAndProgress) {
    auto* list = add<ListBox>(*form, "ListFieldOrder");
    list->set_sorted(true);
    list->items.add("PESO");
    list->items.add("CODIGO");
    int clicks = 0;
    list->on_click = [&](Component&) { ++clicks; };
    // PESO was added first but sorts second, so index 1 follows the sorted order. select() runs
    // the click handler, as a user's choice would.
    list->select(1);
    EXPECT_EQ(list->items[list->item_index()], "PESO");
    EXPECT_EQ(clicks, 1);

    auto* rg = add<RadioGroup>(*form, "RG");
    rg->items.add("Ativos");
    rg->items.add("Inativos");
    rg->set_item_index(1);
    EXPECT_EQ(rg->item_index(), 1);
    // An index past the two items means no selection and raises nothing.
    rg->set_item_index(5);
    EXPECT_EQ(rg->item_index(), -1);

    auto* pages = add<PageControl>(*form, "PageControl1");
    auto* p1 = add<TabSheet>(*pages, "Criterio");
    auto* p2 = add<TabSheet>(*pages, "Classificacao");
    auto* inside = add<Edit>(*p2, "Inside");
    pages->set_active_page(p1);
    // An edit on a page that isn't the active one can't take the focus, though the edit itself is
    // visible and enabled.
    EXPECT_FALSE(inside->can_focus());
    bool allow = false;
    // The handler can refuse the change through its flag. It captures allow by reference, so
    // setting it to true below lets the same call through.
    pages->on_changing = [&](Component&, bool& a) { a = allow; };
    pages->select_page(p2);
    EXPECT_EQ(pages->active_page_index(), 0);
    allow = true;
    pages->select_page(p2);
    EXPECT_EQ(pages->active_page(), p2);
    EXPECT_TRUE(inside->can_focus());

    auto* bar = add<ProgressBar>(*form, "PB");
    bar->set_range(0, 20);
    bar->step_it();
    bar->step_it();
    bar->step_it();
    // Three steps of the default size end at the top of the range; the position never passes 20.
    EXPECT_EQ(bar->position(), 20);
}

TEST_F(ControlsTest, SpinDateAndSwitch) {
    auto* spin = add<SpinEdit>(*form, "Qtde");
    spin->min_value = 1;
    spin->max_value = 10;
    spin->set_value(9);
    drv.focus(*spin);
    // The first Up goes from 9 to 10 and the second is held at the maximum.
    drv.press(*form, keys::up);
    drv.press(*form, keys::up);
    EXPECT_EQ(spin->value(), 10);
    // A letter is refused with a beep, counted on the application.
    drv.type(*form, "x");
    EXPECT_EQ(beep_count(app), 1);

    auto* date = add<DateEdit>(*form, "Data");
    // An edit without a date is a state of its own, so has_date() is to be asked before date() is
    // used.
    EXPECT_FALSE(date->has_date());
    date->set_date(core::DateTime::from_date(2024, 12, 31));
    EXPECT_EQ(date->text(), "31/12/2024");
    EXPECT_EQ(date->date().day(), 31);

    auto* sw = add<ToggleSwitch>(*form, "Switch");
    int clicks = 0;
    sw->on_click = [&](Component&) { ++clicks; };
    drv.click(*sw);
    EXPECT_TRUE(sw->on());
    EXPECT_EQ(sw->display_text(), "On");
    // The switch is already on, so this changes nothing and the click count stays at 1.
    sw->set_on(true);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, HidingOrFreeingTheFocusedControlLeavesNoActiveControl) {
    auto* e1 = add<Edit>(*form, "E1");
    auto* e2 = add<Edit>(*form, "E2");
    int exits = 0;
    e1->on_exit = [&](Component&) { ++exits; };
    drv.focus(*e1);
    // Hiding the focused control runs its exit handler once, and the form forgets the control
    // instead of keeping keys flowing to something unseen.
    e1->hide();
    EXPECT_EQ(form->active_control(), nullptr);
    EXPECT_EQ(exits, 1);
    drv.focus(*e2);
    e2->set_enabled(false);
    EXPECT_EQ(form->active_control(), nullptr);
    e2->set_enabled(true);
    drv.focus(*e2);
    // e2 is destroyed here and must not be used again. The form has to drop its pointer to it, or
    // active_control() would return a dead object.
    Component::free(e2);
    EXPECT_EQ(form->active_control(), nullptr);
}

TEST_F(ControlsTest, EnterClicksTheFocusedButton) {
    auto* b1 = add<Button>(*form, "B1");
    auto* b2 = add<Button>(*form, "B2");
    // The default button would take Enter from a control that has no use for it; a focused button
    // keeps Enter for itself, so B2 is never clicked.
    b2->set_default(true);
    std::vector<std::string> clicks;
    b1->on_click = [&](Component& s) { clicks.push_back(s.name()); };
    b2->on_click = [&](Component& s) { clicks.push_back(s.name()); };
    drv.focus(*b1);
    drv.press(*form, keys::enter);
    drv.press(*form, keys::space);
    EXPECT_EQ(clicks, (std::vector<std::string>{"B1", "B1"}));
}

// What a control kind of the module's own builds on: an edit that filters its keys after the
// key handler, rewrites its text on entering, keeps the focus on a refused exit and draws
// another text without the focus; a graphic control told of caption and font changes.
class NumberBox : public Edit {
public:
    using Edit::Edit;
    std::string class_name() const override { return "TNumberBox"; }
    bool refuse_exit = false;
    std::vector<std::string> log;

    void key_press(char32_t& key) override {
        // The handler may change the key or set it to 0, meaning that it is used up. Filtering
        // first would hide the typed key from it.
        Control::key_press(key);  // the key handler first
        if (key == 0) return;
        // Both marks become a comma before the filter, so "2.5" is entered as "2,5".
        if (key == ',' || key == '.') key = ',';
        if (key != keys::back && key != ',' && (key < '0' || key > '9')) {
            application()->beep();
            key = 0;
            return;
        }
        if (!insert_char(key)) key = 0;
    }
    void do_enter() override {
        // Three steps in a fixed order: the text is rewritten, the base runs on_enter, which then
        // sees "12!", and the selection comes last so that it covers all three characters.
        set_text(text() + "!");  // rewritten before the enter handler
        Control::do_enter();
        select_all();
    }
    void do_exit() override {
        // Asking for the focus again while leaving keeps the control active. Returning before the
        // base call is what keeps on_exit from running.
        if (refuse_exit) {
            log.push_back("refused");
            select_all();
            set_focus();  // stays; the exit handler does not run
            return;
        }
        Control::do_exit();
    }
    // The brackets depend on focused() at the moment of asking, so the same text shows as "[12]"
    // before entry and without brackets after it.
    std::string display_text() const override { return focused() ? text() : "[" + text() + "]"; }
};

class SizedLabel : public Control {
public:
    explicit SizedLabel(Component* owner) : Control(owner, false) {}
    std::string class_name() const override { return "TSizedLabel"; }
    // Shared by both hooks below: a caption change and a font change each add 1.
    int resized = 0;

protected:
    void changed() override {
        ++resized;
        Control::changed();
    }
    void font_changed() override { ++resized; }
};

TEST_F(ControlsTest, HooksForTheModulesOwnControlKinds) {
    auto* box = add<NumberBox>(*form, "NumEdit1");
    auto* next = add<Edit>(*form, "Edit2");
    std::vector<std::string> events;
    box->on_key_press = [&](Component&, char32_t& k) {
        // Logs the key as typed: "key ." although a comma is entered, and "key a" although the
        // filter then refuses it.
        events.push_back("key " + std::string(1, char(k)));
    };
    box->on_enter = [&](Component& s) {
        events.push_back("enter " + static_cast<Edit&>(s).text());
    };
    box->on_exit = [&](Component&) { events.push_back("exit"); };
    box->set_text("12");
    EXPECT_EQ(box->display_text(), "[12]");
    drv.focus(*box);
    EXPECT_EQ(box->text(), "12!");
    EXPECT_EQ(box->sel_length(), 3);
    EXPECT_EQ(box->display_text(), "12!");
    // Entering left "12!" fully selected. The text is set back to "1" with the caret behind it, so
    // the typed 2 is appended: "1", "12", "12,", a beep for the a, then "12,5".
    box->set_text("1");
    box->set_sel_start(1);
    drv.type(*form, "2.a5");
    EXPECT_EQ(box->text(), "12,5");
    EXPECT_EQ(beep_count(app), 1);

    box->refuse_exit = true;
    drv.press(*form, keys::tab);
    EXPECT_EQ(form->active_control(), box);
    EXPECT_EQ(box->sel_length(), 4);
    // Clearing goes through the same do_exit(), which adds the second "refused" to the log.
    form->set_active_control(nullptr);  // clearing is refused the same way
    EXPECT_TRUE(box->focused());
    box->refuse_exit = false;
    drv.press(*form, keys::tab);
    EXPECT_EQ(form->active_control(), next);
    EXPECT_EQ(box->log, (std::vector<std::string>{"refused", "refused"}));
    EXPECT_EQ(events,
              (std::vector<std::string>{"enter 12!", "key 2", "key .", "key a", "key 5", "exit"}));

    auto* label = add<SizedLabel>(*form, "Label3D1");
    label->set_caption("<F2>");
    Font big = label->font();
    big.size = 14;
    label->set_font(big);
    label->set_font(big);  // unchanged: not told again
    EXPECT_EQ(label->resized, 2);
}

TEST_F(ControlsTest, AMousePressFocusesAWindowedControlAndTellsItsHandler) {
    auto* a = add<Edit>(*form, "Edit1");
    auto* b = add<Edit>(*form, "Edit2");
    auto* l = add<Label>(*form, "Label1");
    std::vector<std::string> pressed;
    for (Control* c : {static_cast<Control*>(b), static_cast<Control*>(l)})
        c->on_mouse_down = [&](Component& s, MouseButton button, ShiftState, int x, int y) {
            pressed.push_back(s.name() + (button == MouseButton::Left ? " left " : " right ") +
                              std::to_string(x) + "," + std::to_string(y));
        };
    drv.focus(*a);
    // The handler hears of the right button too, with the position inside the control, even though
    // the focus stays where it was.
    drv.mouse_down(*b, MouseButton::Right, 3, 4);
    EXPECT_EQ(form->active_control(), a) << "only the left button moves the focus";
    drv.mouse_down(*b, MouseButton::Left, 5, 6);
    EXPECT_EQ(form->active_control(), b);
    drv.mouse_down(*l);
    EXPECT_EQ(form->active_control(), b) << "a label takes no focus";
    EXPECT_EQ(pressed,
              (std::vector<std::string>{"Edit2 right 3,4", "Edit2 left 5,6", "Label1 left 0,0"}));
    EXPECT_EQ(a->border_style, EditBorderStyle::Single);
    EXPECT_TRUE(a->ctl3d);
}

// A tool bar stands its visible controls side by side in the order of their left positions: a
// hidden one leaves no gap and takes its place back when shown, and one put where another
// stands goes before it.
TEST_F(ControlsTest, AToolBarLinesUpItsVisibleButtons) {
    auto* bar = add<ToolBar>(*form, "ToolBar1", {0, 2, 0, 30});
    auto* sair = add<SpeedButton>(*bar, "B_Sair", {0, 0, 70, 26}, "&Sair");
    auto* detalhes = add<SpeedButton>(*bar, "b_detalhe", {70, 0, 80, 26}, "&Detalhes");
    // Placed 5 pixels down; the bar also lines up the tops, so it ends at 0.
    auto* imprimir = add<SpeedButton>(*bar, "b_imprimir", {150, 5, 60, 26}, "&Imprimir");
    auto lefts = [&] { return std::vector<int>{sair->left(), detalhes->left(), imprimir->left()}; };
    // Each button starts where the one before ends: 0, then 0 + 70, then 70 + 80 = 150.
    EXPECT_EQ(lefts(), (std::vector<int>{0, 70, 150}));
    EXPECT_EQ(imprimir->top(), 0);
    detalhes->hide();
    EXPECT_EQ(imprimir->left(), 70);
    detalhes->show();
    EXPECT_EQ(lefts(), (std::vector<int>{0, 70, 150}));
    // A new width moves the buttons after it as well: 70 + 100 = 170.
    detalhes->set_width(100);
    EXPECT_EQ(imprimir->left(), 170);
    // Moved to the front, as a screen that wants its own button first does.
    imprimir->set_left(0);
    // Two buttons now claim position 0 and the one just moved wins. The others follow it at its
    // width, 60, and at 60 + 70 = 130.
    EXPECT_EQ(lefts(), (std::vector<int>{60, 130, 0}));
    // A button that leaves the bar leaves no gap either.
    sair->set_parent(form);
    // Taking another parent removes the button from the row, so the next one closes up behind the
    // 60-pixel "Imprimir".
    EXPECT_EQ(detalhes->left(), 60);
}

}  // namespace
}  // namespace korva::ui::testing
