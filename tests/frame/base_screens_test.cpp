// The base screens: their frame, Enter moving on, Esc and the leave button, the dialogs' OK
// and Cancel, and derived screens calling the bases' handlers.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/forms/filter.h"
#include "frame/forms/filter5.h"
#include "frame/forms/single_form.h"
#include "frame/forms/single_form5.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/builder.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edit.h"
#include "platform/ui/headless.h"
#include "platform/ui/memo.h"
#include "platform/ui/test_driver.h"

namespace korva::frame {
namespace {

// Gives each test a one-row dataset, an application and its driver. The order of the members
// matters: source points at rows and drv refers into app, so each is declared after what it uses
// and destroyed before it.
class BaseScreensTest : public ::testing::Test {
protected:
    BaseScreensTest() : drv(ui::test_driver(app)) {
        app.loop().use_manual_clock();
        // Turns what the driver reports into ordinary non-fatal test failures, so a test goes on
        // to its remaining checks.
        drv.on_failure = [](const std::string& text) { ADD_FAILURE() << text; };
        rows.add_field_def("A", db::DataType::Integer);
        rows.add_field_def("B", db::DataType::Integer);
        rows.add_field_def("C", db::DataType::Integer);
        // The fields are defined first because the dataset is built from them. The appended row is
        // posted with no values set, just to give the grid a row to stand on.
        rows.create_dataset();
        rows.append();
        rows.post();
    }
    void TearDown() override {
        app.destroy_components();  // the screens go before the dataset
        drv.verify();
    }

    db::Query rows;
    db::DataSource source{&rows};
    ui::Application app;
    ui::TestDriver& drv;
};

// A descendant of any base with a grid, a memo and two edits, in that tab order.
template <class Base>
class Tela : public Base {
public:
    Tela(ui::Component* owner, db::DataSource& source) : Base(owner) {
        // The base is a template parameter, so inherited members are found only through this-> or
        // a qualified name.
        this->set_name("F_Tela");
        grid = ui::add<ui::DBGrid>(*this, "DBGrid1", {0, 50, 300, 100});
        grid->set_data_source(&source);
        // Three columns give indexes 0 to 2, which is why the Enter test uses index 2 as the last
        // column.
        for (const char* f : {"A", "B", "C"})
            grid->add_column(f);
        memo = ui::add<ui::Memo>(*this, "Memo1", {0, 160, 300, 50});
        e1 = ui::add<ui::Edit>(*this, "Edit1", {0, 220, 100, 21});
        e2 = ui::add<ui::Edit>(*this, "Edit2", {0, 250, 100, 21});
    }
    std::string class_name() const override { return "TF_Tela"; }
    ui::DBGrid* grid;
    ui::Memo* memo;
    ui::Edit* e1;
    ui::Edit* e2;
};

// Where the focus stands before Enter is pressed. Failure traces print the numeric value, so
// GridLast shows as 0 and Memo as 2; reordering the names changes those traces.
enum class Foco { GridLast, GridFirst, Memo, Edit, None };

// One row of the Enter table: a starting point and the three things checked afterwards. The base
// is held as text because a template argument cannot be picked from a run-time value.
struct EnterCase {
    const char* base;
    Foco foco;
    const char* focused_after;  // name of the focused control after Enter, "" for none
    int column_after;           // the grid's selected column after Enter
    bool memo_new_line;         // Enter reached the memo as a new line
};

// Plays one case on a screen of its own: show it, place the focus, press Enter once, then compare
// the focus, the grid column and the memo text. A fresh screen means no column or text is carried
// over from the case before.
template <class Base>
void roda_enter(ui::Application& app, ui::TestDriver& drv, db::DataSource& source,
                const EnterCase& c) {
    auto* f = ui::make<Tela<Base>>(&app, source);
    f->show();
    if (c.foco == Foco::GridLast) {
        drv.focus(*f->grid);
        // Starts on column C. The rows for this case expect Enter to wrap to column 0 and keep the
        // focus in the grid, rather than go on to the memo.
        f->grid->set_selected_index(2);
    }
    // No column is chosen here: the expected move to column 1 relies on a new grid starting at
    // column 0.
    if (c.foco == Foco::GridFirst) drv.focus(*f->grid);
    // The typed word has no line break, so any break found later must come from Enter. Typing also
    // has to leave the memo focused for the key to reach it.
    if (c.foco == Foco::Memo) drv.type_into(*f->memo, "linha");
    if (c.foco == Foco::Edit) drv.focus(*f->e1);
    if (c.foco == Foco::None) f->set_active_control(nullptr);
    drv.press(*f, ui::keys::enter);
    // With nothing focused this is null, which the comparison turns into the empty name used by
    // the table.
    ui::Control* now = f->active_control();
    EXPECT_EQ(now ? now->name() : std::string(), c.focused_after);
    EXPECT_EQ(f->grid->selected_index(), c.column_after);
    EXPECT_EQ(f->memo->text().find('\n') != std::string::npos, c.memo_new_line);
    ui::Component::free(f);
}

TEST_F(BaseScreensTest, EnterMovesOnAsEachBaseDoesIt) {
    // The bases differ only in the memo: Single and Filter5 move on to Edit1, while Single5 and
    // Filter let Enter break the line. In the grid and the edits they agree.
    const std::vector<EnterCase> cases = {
        {"Single", Foco::GridLast, "DBGrid1", 0, false},
        {"Single", Foco::GridFirst, "DBGrid1", 1, false},
        {"Single", Foco::Memo, "Edit1", 0, false},
        {"Single", Foco::Edit, "Edit2", 0, false},
        {"Single5", Foco::GridLast, "DBGrid1", 0, false},
        {"Single5", Foco::Memo, "Memo1", 0, true},
        {"Single5", Foco::Edit, "Edit2", 0, false},
        {"Filter", Foco::GridLast, "DBGrid1", 0, false},
        {"Filter", Foco::Memo, "Memo1", 0, true},
        {"Filter", Foco::Edit, "Edit2", 0, false},
        {"Filter5", Foco::GridLast, "DBGrid1", 0, false},
        {"Filter5", Foco::Memo, "Edit1", 0, false},
        {"Filter5", Foco::Edit, "Edit2", 0, false},
        {"Filter5", Foco::None, "", 0, false},
    };
    for (const auto& c : cases) {
        // All cases share one body, so the trace tells them apart; the memo case of Single5 reads
        // "Single5 focus 2".
        SCOPED_TRACE(std::string(c.base) + " focus " + std::to_string(static_cast<int>(c.foco)));
        std::string b = c.base;
        // Maps the text to the class to instantiate. A new base needs its own line here, since a
        // name that matches none runs no checks.
        if (b == "Single") roda_enter<TF_Single_Form>(app, drv, source, c);
        if (b == "Single5") roda_enter<TF_Single_Form5>(app, drv, source, c);
        if (b == "Filter") roda_enter<TFilter>(app, drv, source, c);
        if (b == "Filter5") roda_enter<TFilter5>(app, drv, source, c);
    }
}

TEST_F(BaseScreensTest, OtherKeysPassUntouched) {
    auto* f = ui::make<Tela<TF_Single_Form5>>(&app, source);
    f->show();
    // Digits must reach the edit once each and in order, and must not move the focus, although the
    // form previews the keys.
    drv.type_into(*f->e1, "12");
    EXPECT_EQ(f->e1->text(), "12");
    EXPECT_EQ(f->active_control(), f->e1);
}

TEST_F(BaseScreensTest, EscClicksTheLeaveButtonWhateverItsHandler) {
    // Not rebound: the screen closes.
    for (bool five : {false, true}) {
        // The two screens are unrelated classes, so one arm is cast to give the conditional a
        // common pointer type.
        ui::Form* f = five ? static_cast<ui::Form*>(ui::make<Tela<TF_Single_Form5>>(&app, source))
                           : ui::make<Tela<TF_Single_Form>>(&app, source);
        f->show();
        // Looked up by name because the pointer is a plain form here and does not expose the edit
        // as a member.
        drv.focus(*static_cast<ui::Control*>(f->find_component("Edit1")));
        drv.press(*f, ui::keys::escape);
        EXPECT_FALSE(f->visible()) << five;
        ui::Component::free(f);
    }
    // Rebound on the descendant: Esc runs the new handler and the screen stays.
    auto* f = ui::make<Tela<TF_Single_Form5>>(&app, source);
    int clicks = 0;
    // Assigning replaces the handler bound by the base, so its closing code no longer runs.
    f->B_Sair->on_click = [&](ui::Component&) { ++clicks; };
    f->show();
    drv.focus(*f->e1);
    drv.press(*f, ui::keys::escape);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(f->visible());
    // A real click raises the count from 1 to 2, showing that the button and Esc reach the same
    // handler.
    drv.click(*f->B_Sair);
    EXPECT_EQ(clicks, 2);
}

// A dialog whose edit posts what was typed when it loses the focus.
template <class Base>
class Dialogo : public Base {
public:
    explicit Dialogo(ui::Component* owner) : Base(owner) {
        this->set_name("F_Dialogo");
        edit = ui::add<ui::Edit>(*this, "Edit1", {10, 50, 100, 21});
        // The only place valor is written, so an empty valor means the exit handler has not yet
        // run.
        edit->on_exit = [this](ui::Component&) { valor = edit->text(); };
    }
    std::string class_name() const override { return "TF_Dialogo"; }
    ui::Edit* edit;
    std::string valor;
};

TEST_F(BaseScreensTest, Filter5ButtonsRunTheFocusedEditsExitBeforeTheyReturn) {
    for (bool ok : {true, false}) {
        // Registered before the dialog is shown, because show_modal returns only after the dialog
        // has closed; the clicks have to be scripted in advance.
        drv.expect_modal("TF_Dialogo", [&](ui::Form& f) {
            auto& d = static_cast<Dialogo<TFilter5>&>(f);
            drv.type_into(*d.edit, "42");
            // Typing alone does not leave the edit. The value must therefore come from the button
            // click that follows.
            EXPECT_EQ(d.valor, "");
            drv.click(ok ? *d.SpeedButton2 : *d.SpeedButton1);
        });
        // The second function reads the dialog while it still exists and copies the value out, so
        // nothing refers to the dialog afterwards. Cancel is expected to deliver "42" as well,
        // since leaving the edit does not depend on the button.
        auto [result, valor] = ui::show_modal(
            ui::make_owned<Dialogo<TFilter5>>(&app),
            [](Dialogo<TFilter5>& d, ui::ModalResult r) { return std::pair(r, d.valor); });
        EXPECT_EQ(result, ok ? ui::ModalResult::Ok : ui::ModalResult::Cancel);
        EXPECT_EQ(valor, "42");
    }
}

TEST_F(BaseScreensTest, FilterOkAndCancelOnlyClose) {
    for (bool ok : {true, false}) {
        drv.expect_modal("TF_Dialogo", [&](ui::Form& f) {
            auto& d = static_cast<Dialogo<TFilter>&>(f);
            drv.click(ok ? *d.B_OK : *d.B_Cancela);
        });
        auto result = ui::show_modal(ui::make_owned<Dialogo<TFilter>>(&app),
                                     [](Dialogo<TFilter>&, ui::ModalResult r) { return r; });
        // Both buttons must give Cancel, OK included, so a caller of this base cannot tell them
        // apart by the modal result.
        EXPECT_EQ(result, ui::ModalResult::Cancel);
    }
}

// A derived screen overriding the bases' handlers and calling them first.
class Derivada : public TF_Single_Form {
public:
    explicit Derivada(ui::Component* owner) : TF_Single_Form(owner) { set_name("F_Derivada"); }
    // Must be called once the object is complete: during the base's constructor a virtual call
    // would not reach this override, and eventos would not exist yet.
    void FormCreate(ui::Component& sender) override {
        TF_Single_Form::FormCreate(sender);
        eventos.push_back("create");
    }
    void FormShow(ui::Component& sender) override {
        TF_Single_Form::FormShow(sender);
        eventos.push_back("show");
    }
    // Logged before the base runs, unlike the other two handlers, so the entry is made before the
    // base closes the screen.
    void B_SairClick(ui::Component& sender) override {
        eventos.push_back("sair");
        TF_Single_Form::B_SairClick(sender);
    }
    std::vector<std::string> eventos;
};

TEST_F(BaseScreensTest, DerivedHandlersRunThroughTheBasesBindings) {
    bool pending_ran = false;
    // Posted before the screen is made, and the test never runs the loop itself, so only the
    // creation can have executed it.
    app.loop().post([&] { pending_ran = true; });
    auto* f = ui::make<Derivada>(&app);
    EXPECT_TRUE(pending_ran) << "FormCreate processes the pending messages";
    f->show();
    drv.click(*f->B_Sair);
    EXPECT_EQ(f->eventos, (std::vector<std::string>{"create", "show", "sair"}));
    EXPECT_FALSE(f->visible());
    // A cleared event no longer runs the handler.
    f->on_show = nullptr;
    f->show();
    // Still the three earlier entries: the second show added none.
    EXPECT_EQ(f->eventos.size(), 3u);
}

TEST_F(BaseScreensTest, TheFramesCaptionsAndHints) {
    auto* s = ui::make<TF_Single_Form>(&app);
    auto* s5 = ui::make<TF_Single_Form5>(&app);
    auto* fi = ui::make<TFilter>(&app);
    auto* f5 = ui::make<TFilter5>(&app);
    EXPECT_EQ(s->caption(), "<Inserir um Título>");
    EXPECT_EQ(s5->caption(), "<Inserir um Título>");
    EXPECT_EQ(fi->caption(), "Filter");
    EXPECT_EQ(f5->caption(), "Filter5");
    // Texts are compared literally and the bases differ in language, Spanish on one and Portuguese
    // on the other.
    EXPECT_EQ(s->B_Sair->hint(), "Cerra la pantalla");
    EXPECT_EQ(s5->B_Sair->hint(), "Fechar a tela");
    EXPECT_EQ(s->Sair1->caption(), "&Salir");
    EXPECT_EQ(s5->Sair1->caption(), "&Sair");
    EXPECT_EQ(s->form_popup(), s->PopupMenu3);
    EXPECT_EQ(s5->Panel_Separator_1->parent(), s5->Panel_ToolBar);
    EXPECT_EQ(s->ToolBar1->button_height, 26);
    EXPECT_EQ(fi->ToolBar1->button_width, 67);
    EXPECT_EQ(fi->B_OK->caption(), "&OK");
    EXPECT_EQ(f5->SpeedButton1->caption(), "&Cancela");
    // The casts give the list a single element type. Key preview matters on all four, as it lets
    // the form see Enter and Esc before the focused control does.
    for (ui::Form* f : {static_cast<ui::Form*>(s), static_cast<ui::Form*>(s5),
                        static_cast<ui::Form*>(fi), static_cast<ui::Form*>(f5)})
        EXPECT_TRUE(f->key_preview()) << f->class_name();
    EXPECT_EQ(s->border_style(), ui::BorderStyle::Sizeable);
    EXPECT_EQ(fi->border_style(), ui::BorderStyle::Single);
}

}  // namespace
}  // namespace korva::frame
