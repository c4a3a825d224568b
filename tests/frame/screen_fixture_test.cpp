// A screen built as the module's screens are, driven through the screen fixture.
#include <string>

#include "frame/u_korva.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/builder.h"
#include "platform/ui/button.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/dialogs.h"
#include "tests/support/screen_test.h"

namespace korva::frame {
namespace {

// The user's name from the database in a data edit; OK greets and closes.
class TF_Usuario : public ui::Form {
public:
    // DS_Usuario takes the address of Q_Usuario, so the query has to be declared, and thus built,
    // before it.
    TF_Usuario(ui::Component* owner, db::Session& session)
        : Form(owner), Q_Usuario(session, kDataBase), DS_Usuario(&Q_Usuario) {
        set_name("F_Usuario");
        set_caption("Usuário");
        Q_Usuario.sql().add("SELECT USER AS NOME FROM DUAL");
        E_Nome = ui::add<ui::DBEdit>(*this, "E_Nome", {10, 10, 150, 21});
        E_Nome->set_data_source(&DS_Usuario);
        E_Nome->set_data_field("NOME");
        B_OK = ui::add<ui::Button>(*this, "B_OK", {10, 40, 75, 25}, "&OK");
        // The handler keeps a reference to the session, which therefore has to outlive the form.
        // The greeting asks the database again instead of reading the edit, and the modal result
        // is set only once the message has been closed.
        B_OK->on_click = [this, &session](ui::Component&) {
            ui::show_message(app(), "Olá, " + UsuarioBanco(session));
            set_modal_result(ui::ModalResult::Ok);
        };
        // Building the form runs no query; the edit has its text only after the form is shown.
        on_show = [this](ui::Component&) { Q_Usuario.open(); };
    }
    std::string class_name() const override { return "TF_Usuario"; }

    db::Query Q_Usuario;
    db::DataSource DS_Usuario;
    ui::DBEdit* E_Nome;
    ui::Button* B_OK;
};

using ScreenFixtureTest = test::ScreenTest;

TEST_F(ScreenFixtureTest, AScreenReadsTheTestDatabaseThroughTheModulesSession) {
    const int loaded = app.component_count();  // what the module made at load
    // Expectations are registered before the call that opens the window, since show_modal returns
    // only after the form closes and the click on OK opens the greeting from inside its handler.
    drv.expect_modal("TF_Usuario", [&](ui::Form& f) {
        auto& form = static_cast<TF_Usuario&>(f);
        EXPECT_EQ(form.E_Nome->text(), "KORVA");
        drv.expect_dialog(ui::ModalResult::Ok, "Olá, KORVA");
        drv.click(*form.B_OK);
    });
    bool ok =
        ui::show_modal(ui::make_owned<TF_Usuario>(&app, session),
                       [](TF_Usuario&, ui::ModalResult r) { return r == ui::ModalResult::Ok; });
    EXPECT_TRUE(ok);
    EXPECT_EQ(data_module.Database1.database_name, "Data_Base");
    // The form was created with app as owner, so one left undestroyed would raise the count.
    EXPECT_EQ(app.component_count(), loaded) << "only what the module made at load is left";
}

}  // namespace
}  // namespace korva::frame
