// The approval login in its window, typed on as a supervisor types: keys given to the window
// that has the keyboard (QTest on the QWindow), a wrong password, its message answered by its own
// button, then the right one typed over the wrong.
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>

#include "frame/forms/login_aprovacao.h"
#include "platform/ui/builder.h"
#include "tests/platform-ui/qt_screens/widget_tree.h"
#include "tests/platform-ui/qt_screens/windowed.h"
#include "tests/support/screen_test.h"

namespace korva::frame {
namespace {

class LoginJanelaTest : private ui::qt::testing::Windowed, public test::ScreenTest {
protected:
    LoginJanelaTest() : ScreenTest("korva_tpl") {
        // The checks connect to the host's server.
        data_module.Database1.set_param_value("SERVER NAME", db.conninfo());
    }
    // The form's window has the keyboard, on the control's widget, once the window system said
    // so; then the text and Enter typed on the window that has the keyboard.
    void digita(const ui::Form& f, const ui::Control& em, const std::string& texto) {
        QWidget& janela = ui::qt::testing::widget(app, f);
        (void)QTest::qWaitFor([&] { return QApplication::activeWindow() == &janela; }, 2000);
        ASSERT_EQ(QApplication::activeWindow(), &janela);
        ASSERT_EQ(QApplication::focusWidget(), &ui::qt::testing::widget(app, em));
        QWindow* foco = QGuiApplication::focusWindow();
        ASSERT_NE(foco, nullptr);
        for (char c : texto)
            QTest::keyClick(foco, c);
        QTest::keyClick(foco, Qt::Key_Return);
    }
};

TEST_F(LoginJanelaTest, TheRightPasswordTypedOverTheWrongOneConnects) {
    drv.expect_modal("TF_Login_Aprovacao", [&](ui::Form& f) {
        auto& d = static_cast<TF_Login_Aprovacao&>(f);
        drv.expect_dialog(ui::ModalResult::Ok, kSenhaNaoConfere);
        digita(f, *d.Senha, "errada");
        EXPECT_TRUE(drv.verify());
        EXPECT_FALSE(d.Conectou);
        ASSERT_TRUE(f.visible()) << "open for another try";
        digita(f, *d.Senha, "korva");
    });
    ui::show_modal(ui::make_owned<TF_Login_Aprovacao>(&app, session),
                   [&](TF_Login_Aprovacao& d, ui::ModalResult) {
                       EXPECT_TRUE(d.Conectou);
                       EXPECT_EQ(d.Current_User, "KORVA");
                   });
}

}  // namespace
}  // namespace korva::frame
