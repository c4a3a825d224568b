// Modal show and close, close-query and close action, activation, release, handlers, ownership.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/errors.h"
#include "ui_test.h"

namespace korva::ui::testing {
namespace {

// A small OK/Cancel dialog, as the screens derive them.
class TDialog : public Form {
public:
    // The order of the three add calls matters: components() later lists edit, speed button,
    // button in just that order. Both buttons end the dialog with Ok, by different routes: the
    // speed button sets the result in its handler, B_OK carries the result as a property.
    explicit TDialog(Component* owner) : Form(owner) {
        set_name("F_Dialog");
        set_caption("Dialog");
        set_key_preview(true);
        valor = add<Edit>(*this, "Valor");
        ok = add<SpeedButton>(*this, "SpeedButton2");
        ok->on_click = [this](Component&) {
            set_active_control(nullptr);  // the focused edit finishes first
            set_modal_result(ModalResult::Ok);
        };
        button_ok = add<Button>(*this, "B_OK");
        button_ok->set_modal_result(ModalResult::Ok);
    }
    // The modal scripts find a form by this name or by its component name: the first test below
    // uses "TDialog" for one show and "F_Dialog" for the next.
    std::string class_name() const override { return "TDialog"; }

    Edit* valor;
    SpeedButton* ok;
    Button* button_ok;
};

// A class derived from the dialog names itself.
class TDerivedDialog : public TDialog {
public:
    using TDialog::TDialog;
    std::string class_name() const override { return "TDerivedDialog"; }
};

using ModalTest = UiTest;

TEST_F(ModalTest, ModalResultFromAButtonClosesAndIsReturned) {
    auto* d = make<TDialog>(&app);
    // The script has to be registered before show_modal, which returns only once the form has
    // closed; the lambda runs while that call is still waiting.
    drv.expect_modal("TDialog", [&](Form&) {
        drv.type_into(*d->valor, "12");
        drv.click(*d->button_ok);
    });
    EXPECT_EQ(d->show_modal(), ModalResult::Ok);
    EXPECT_FALSE(d->visible());
    // Closing has only hidden the dialog, so its edit can still be read and the same instance
    // shown again.
    EXPECT_EQ(d->valor->text(), "12");
    // The same instance shows again.
    drv.expect_modal("F_Dialog", [&](Form& f) { f.set_modal_result(ModalResult::Abort); });
    EXPECT_EQ(d->show_modal(), ModalResult::Abort);
}

TEST_F(ModalTest, ClearingTheActiveControlRunsTheExitBeforeTheResult) {
    auto* d = make<TDialog>(&app);
    std::vector<std::string> log;
    // The handler logs the text as it stands at the exit, so "exit 7" shows both that the key had
    // arrived and that the exit came before the close.
    d->valor->on_exit = [&](Component&) { log.push_back("exit " + d->valor->text()); };
    d->on_close = [&](Component&, CloseAction&) { log.push_back("close"); };
    drv.expect_modal("TDialog", [&](Form& f) {
        drv.type(f, "7");  // the edit has the focus from the show
        // The click clears the active control, which fires the edit's exit, and only then sets the
        // result that closes the form. With those two steps swapped, the log could not be relied
        // on to read exit, then close.
        drv.click(*d->ok);
    });
    EXPECT_EQ(d->show_modal(), ModalResult::Ok);
    EXPECT_EQ(log, (std::vector<std::string>{"exit 7", "close"}));
}

TEST_F(ModalTest, ClosingAModalFormOtherwiseGivesCancel) {
    auto* d = make<TDialog>(&app);
    // No button has set a result here, so the close itself must supply one, and show_modal gives
    // Cancel.
    drv.expect_modal("TDialog", [&](Form& f) { drv.close(f); });
    EXPECT_EQ(d->show_modal(), ModalResult::Cancel);
}

TEST_F(ModalTest, CloseQueryMayRefuseAndCloseActionNoneKeepsItOpen) {
    auto* d = make<TDialog>(&app);
    bool allow = false;
    int asked = 0;
    // The first click is asked with allow false and refused, the second with allow true and let
    // through, so asked ends at 2.
    d->on_close_query = [&](Component&, bool& can) {
        ++asked;
        can = allow;
    };
    drv.expect_modal("TDialog", [&](Form& f) {
        drv.click(*d->button_ok);
        EXPECT_TRUE(f.visible());
        // A refused close must also take back the Ok that B_OK had set; a result left standing
        // would look like an answer already given.
        EXPECT_EQ(f.modal_result(), ModalResult::None);
        allow = true;
        drv.click(*d->button_ok);
    });
    EXPECT_EQ(d->show_modal(), ModalResult::Ok);
    EXPECT_EQ(asked, 2);

    bool keep = true;
    // The close query from the first half is still attached, but allow is now true, so only the
    // close action decides. While keep is true the handler asks for None; afterwards it leaves the
    // action as it was passed in, and the form closes.
    d->on_close = [&](Component&, CloseAction& a) {
        if (keep) a = CloseAction::None;
    };
    drv.expect_modal("TDialog", [&](Form& f) {
        drv.close(f);
        EXPECT_TRUE(f.visible());
        keep = false;
        drv.close(f);
    });
    EXPECT_EQ(d->show_modal(), ModalResult::Cancel);
}

// A close handler that fails (a save refused by the database) keeps the modal form open; the
// error reaches the one handler, and the form may be closed again afterwards.
TEST_F(ModalTest, AnErrorInTheCloseHandlerKeepsTheModalFormOpen) {
    auto* d = make<TDialog>(&app);
    std::vector<std::string> handled;
    // The sender recorded is the form whose close handler threw, not the button that was clicked,
    // hence "F_Dialog: " in the expected text.
    app.on_exception = [&](Component& sender, const std::exception& e) {
        handled.push_back(sender.name() + ": " + e.what());
    };
    bool fail = true;
    d->on_close = [&](Component&, CloseAction&) {
        if (fail) throw core::Error("ORA-00001: unique constraint");
    };
    drv.expect_modal("TDialog", [&](Form& f) {
        drv.click(*d->button_ok);
        EXPECT_TRUE(f.visible());
        EXPECT_TRUE(f.modal());
        // The Ok from the failed attempt is gone, so the later plain close returns Cancel and not
        // the earlier button's result.
        EXPECT_EQ(f.modal_result(), ModalResult::None);
        fail = false;
        drv.close(f);
    });
    EXPECT_EQ(d->show_modal(), ModalResult::Cancel);
    EXPECT_EQ(handled, std::vector<std::string>{"F_Dialog: ORA-00001: unique constraint"});
    // The silent abort in a close handler only keeps the form open.
    fail = true;
    // A silent abort keeps the form open like an error, but must not reach on_exception: the list
    // of handled errors stays at the one entry from the first half.
    d->on_close = [&](Component&, CloseAction&) {
        if (fail) core::abort_silently();
    };
    drv.expect_modal("TDialog", [&](Form& f) {
        drv.click(*d->button_ok);
        EXPECT_TRUE(f.visible());
        fail = false;
        drv.click(*d->button_ok);
    });
    EXPECT_EQ(d->show_modal(), ModalResult::Ok);
    EXPECT_EQ(handled.size(), 1u);
}

TEST_F(ModalTest, NonModalCloseHidesOrFrees) {
    auto* f = make<Form>(&app);
    std::vector<std::string> log;
    f->on_close = [&](Component&, CloseAction& a) {
        log.push_back("close");
        // Free only releases the form. It is hidden at once but still counted as a component, and
        // its destroy handler runs when process_messages is called; after that call f must not be
        // used.
        a = CloseAction::Free;
    };
    f->on_destroy = [&](Component&) { log.push_back("destroy"); };
    f->show();
    f->close();
    EXPECT_FALSE(f->visible());
    EXPECT_EQ(app.component_count(), 1);  // released: freed once the message is done
    app.process_messages();
    EXPECT_EQ(app.component_count(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"close", "destroy"}));
}

TEST_F(ModalTest, EveryActivationFiresActivate) {
    auto* main = make<Form>(&app);
    int activations = 0;
    main->on_activate = [&](Component&) { ++activations; };
    main->show();
    // The dialog is owned by the main form here, not by the application.
    auto* d = make<TDialog>(main);
    drv.expect_modal("TDialog", [&](Form& f) {
        EXPECT_EQ(app.active_form(), &f);
        drv.click(*d->button_ok);
    });
    d->show_modal();
    EXPECT_EQ(app.active_form(), main);
    // One activation comes from main->show(), the second when the dialog closes and the main form
    // becomes active again.
    EXPECT_EQ(activations, 2);
}

TEST_F(ModalTest, HandlersAreReplacedWrappedClearedAndRestored) {
    auto* d = make<TDialog>(&app);
    std::vector<std::string> log;
    // This replaces the handler set in the dialog's constructor, so clicks here only write to the
    // log and set no modal result.
    d->ok->on_click = [&](Component&) { log.push_back("base"); };
    // A derived screen keeps the base handler and calls it first.
    NotifyEvent inherited = d->ok->on_click;
    // The earlier handler is copied into the lambda. The assignment overwrites on_click, so a
    // wrapper that called on_click itself would call itself without end.
    d->ok->on_click = [&, inherited](Component& s) {
        inherited(s);
        log.push_back("derived");
    };
    d->show();
    drv.click(*d->ok);
    // Detached while read-only, then put back.
    NotifyEvent saved = d->ok->on_click;
    // The click while detached logs nothing, so three clicks leave only two base/derived pairs.
    d->ok->on_click = nullptr;
    drv.click(*d->ok);
    d->ok->on_click = saved;
    drv.click(*d->ok);
    EXPECT_EQ(log, (std::vector<std::string>{"base", "derived", "base", "derived"}));
}

TEST_F(ModalTest, ShowHandlerRunsAndFocusesAControl) {
    auto* d = make<TDialog>(&app);
    // Ownership and placement are separate steps: make gives the edit its owner, set_parent puts
    // it on the form.
    auto* second = make<Edit>(d);
    second->set_parent(d);
    // Without this handler the first edit, valor, would have the focus after the show. It runs
    // before the script does, so the script already finds the second edit active.
    d->on_show = [&](Component&) {
        if (second->can_focus()) second->set_focus();
    };
    drv.expect_modal("TDialog", [&](Form& f) {
        EXPECT_EQ(f.active_control(), second);
        drv.close(f);
    });
    d->show_modal();
}

TEST_F(ModalTest, AModalFormLeftOpenFailsTheTest) {
    auto* d = make<TDialog>(&app);
    // The failures below are wanted. With no failure handler the driver still records them and
    // throws, but does not fail this test.
    drv.on_failure = nullptr;
    drv.expect_modal("TDialog", [](Form&) {});
    EXPECT_THROW(d->show_modal(), UnexpectedInteraction);
    // The exception must leave the form hidden and no longer modal, or the show_modal further down
    // would fail for being called on a visible form.
    EXPECT_FALSE(d->visible());
    EXPECT_FALSE(d->modal());
    ASSERT_EQ(drv.failures().size(), 1u);
    EXPECT_NE(drv.failures()[0].find("still open"), std::string::npos);
    // And the wrong form: the script was for another.
    drv.expect_modal("TOther", [](Form&) {});
    EXPECT_THROW(d->show_modal(), UnexpectedInteraction);
    EXPECT_NE(drv.failures().back().find("TOther"), std::string::npos);
    d->show();
    EXPECT_THROW(d->show_modal(), core::Error);  // a visible form cannot go modal
}

TEST_F(ModalTest, ComponentsOwnershipNamesAndClassNames) {
    auto* d = make<TDerivedDialog>(&app);
    std::vector<std::string> classes;
    for (Component* c : d->components())
        classes.push_back(c->class_name());
    EXPECT_EQ(classes, (std::vector<std::string>{"TEdit", "TSpeedButton", "TButton"}));
    EXPECT_EQ(d->class_name(), "TDerivedDialog");
    // Names are matched without regard to case: "valor" finds "Valor", and for the same reason
    // "VALOR" is refused as a duplicate below.
    EXPECT_EQ(d->find_component("valor"), d->valor);
    EXPECT_THROW(make<Edit>(d)->set_name("VALOR"), core::Error);
    d->set_tag(5);
    EXPECT_EQ(d->tag(), 5);
    // This form has no owner, so Owned must free it; it takes no part in the application's
    // component count.
    Owned<Form> loose(make<Form>(nullptr, &app));
    bool destroyed = false;
    loose->on_destroy = [&](Component&) { destroyed = true; };
    loose.reset();
    EXPECT_TRUE(destroyed);
    Component::free(d);
    EXPECT_EQ(app.component_count(), 0);
}

TEST_F(ModalTest, TheBuilderPlacesAControlOnItsParentOwnedByTheForm) {
    auto* f = make<Form>(&app);
    auto* panel = add<Panel>(*f, "P_Topo", {0, 0, 200, 40});
    // The panel is the parent, but the owner is the form the panel belongs to, which is why
    // find_component on the form finds the controls added to the panel.
    auto* label = add<Label>(*panel, "L_Nome", {8, 12, 60, 13}, "&Nome");
    auto* edit = add<Edit>(*panel, "E_Nome", {70, 8, 120, 21});
    EXPECT_EQ(label->owner(), f) << "owned by the form, not the panel";
    EXPECT_EQ(label->parent(), panel);
    EXPECT_EQ(f->find_component("e_nome"), edit);
    EXPECT_EQ(std::vector<int>({label->left(), label->top(), label->width(), label->height()}),
              std::vector<int>({8, 12, 60, 13}));
    EXPECT_EQ(label->caption(), "&Nome");
    EXPECT_EQ(edit->text(), "") << "no caption given: the edit keeps its empty text";
    EXPECT_THROW(add<Edit>(*panel, "E_NOME"), core::Error) << "names stay unique on the form";
    // A parent on no form owns what sits on it.
    Owned<Panel> loose(make<Panel>(nullptr));
    EXPECT_EQ(add<Button>(*loose, "B_OK")->owner(), loose.get());
    Component::free(f);
}

TEST_F(ModalTest, AModalFormIsShownReadAndFreedInOneCall) {
    bool destroyed = false;
    // The form exists only inside this call: it is made, moved into show_modal, read by the
    // callback and freed before the result comes back. The callback must therefore return a plain
    // value, not a pointer into the form.
    auto shown = [&](const std::function<int(TDialog&, ModalResult)>& closed) {
        auto form = make_owned<TDialog>(&app);
        form->on_destroy = [&](Component&) { destroyed = true; };
        return show_modal(std::move(form), closed);
    };
    drv.expect_modal("TDialog", [&](Form& f) {
        // The script has no pointer to the dialog, which is created inside the helper, so it goes
        // through the form it is handed.
        drv.type_into(*static_cast<TDialog&>(f).valor, "7");
        drv.click(*static_cast<TDialog&>(f).button_ok);
    });
    // Any result but Ok gives -1, so a wrong modal result cannot pass for the typed 7.
    int read = shown([](TDialog& d, ModalResult r) {
        return r == ModalResult::Ok ? std::stoi(d.valor->text()) : -1;
    });
    EXPECT_EQ(read, 7) << "the form is read before it goes";
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(app.component_count(), 0);
    // Freed also when reading it fails.
    destroyed = false;
    drv.expect_modal("TDialog", [&](Form& f) { f.set_modal_result(ModalResult::Cancel); });
    EXPECT_THROW(shown([](TDialog&, ModalResult) -> int { throw core::Error("falha"); }),
                 core::Error);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(app.component_count(), 0);
}

TEST_F(ModalTest, NestedModalForms) {
    auto* outer = make<TDialog>(&app);
    // The inner dialog inherits the constructor and with it the name F_Dialog; only the class name
    // tells the two apart in modal_forms.
    auto* inner = make<TDerivedDialog>(outer);
    // The inner dialog runs its whole modal show inside the outer one's click handler. Its Ok
    // becomes Yes on the outer form, so the final result shows that it came through both.
    outer->ok->on_click = [&](Component&) {
        if (inner->show_modal() == ModalResult::Ok) outer->set_modal_result(ModalResult::Yes);
    };
    // Both scripts are queued before the outer show, since the first one's click opens the second
    // dialog at once.
    drv.expect_modal("TDialog", [&](Form&) { drv.click(*outer->ok); });
    drv.expect_modal("TDerivedDialog", [&](Form&) { drv.click(*inner->button_ok); });
    EXPECT_EQ(outer->show_modal(), ModalResult::Yes);
    EXPECT_EQ(drv.modal_forms(),
              (std::vector<std::string>{"TDialog:F_Dialog", "TDerivedDialog:F_Dialog"}));
}

}  // namespace
}  // namespace korva::ui::testing

namespace korva::ui::testing {
namespace {

// A record screen's read-only mode: walk the components by class name, keep their state and
// the show handler, disable them, and put everything back afterwards.
TEST_F(ModalTest, ReadOnlyWalkByClassNameAndRestore) {
    auto* f = make<Form>(&app);
    auto* grava = add<SpeedButton>(*f, "B_Grava");
    auto* sair = add<SpeedButton>(*f, "B_Sair");
    auto* derived = make<ToolButton>(f);  // its own class name: not a "TSpeedButton"
    derived->set_parent(f);
    auto* item = make<MenuItem>(f);
    item->set_name("Grava1");
    int shows = 0;
    f->on_show = [&](Component&) { ++shows; };

    // The state is kept per component and not assumed to be true, so a control that was already
    // disabled would come back disabled.
    struct Saved {
        Component* c;
        bool enabled;
    };
    std::vector<Saved> saved;
    NotifyEvent kept_show = f->on_show;
    f->on_show = nullptr;
    for (Component* c : f->components()) {
        // The exact class name decides whether the cast below is valid. B_Sair is left out by name
        // and stays enabled.
        if (c->class_name() == "TSpeedButton" && c->name() != "B_Sair") {
            auto* b = static_cast<SpeedButton*>(c);
            saved.push_back({c, b->enabled()});
            b->set_enabled(false);
        } else if (c->class_name() == "TMenuItem") {
            auto* m = static_cast<MenuItem*>(c);
            saved.push_back({c, m->enabled()});
            m->set_enabled(false);
        }
    }
    f->show();
    EXPECT_EQ(shows, 0);
    EXPECT_FALSE(grava->enabled());
    EXPECT_TRUE(sair->enabled());
    EXPECT_TRUE(derived->enabled());
    EXPECT_FALSE(item->enabled());
    f->hide();
    for (auto& s : saved) {
        if (s.c->class_name() == "TSpeedButton")
            static_cast<SpeedButton*>(s.c)->set_enabled(s.enabled);
        if (s.c->class_name() == "TMenuItem") static_cast<MenuItem*>(s.c)->set_enabled(s.enabled);
    }
    // The show handler goes back before the second show, so only that show is counted.
    f->on_show = kept_show;
    f->show();
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(grava->enabled());
    EXPECT_TRUE(item->enabled());
}

}  // namespace
}  // namespace korva::ui::testing
