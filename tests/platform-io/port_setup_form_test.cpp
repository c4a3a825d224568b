/*
 * Drives the serial port's settings dialog without a screen and checks what reaches the port. A
 * pseudo-terminal plays the device, known to the program as COM5. Each dialog test first registers
 * what to do when the form appears, then calls edit_port_settings, which shows the form and
 * reports whether the choices were accepted. The settings are then read from the port, and in one
 * test from the terminal itself.
 */
#include "platform/io/port_setup_form.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "tests/platform-io/pty_pair.h"

namespace korva::io {
namespace {

class PortSetupFormTest : public ::testing::Test {
protected:
    PortSetupFormTest() : drv(ui::test_driver(app)) {
        // Routes the driver's own complaints into GoogleTest, which would not notice them
        // otherwise.
        drv.on_failure = [](const std::string& text) { ADD_FAILURE() << text; };
        names.set("COM5", pty.path());
        port.set_port("COM5");
        owner = ui::make<ui::Form>(&app);
    }
    void TearDown() override { drv.verify(); }

    // Read on the master side: the open port holds the device exclusively.
    speed_t speed_seen() const {
        termios t{};
        tcgetattr(pty.master(), &t);
        return cfgetospeed(&t);
    }

    ui::Application app;
    ui::TestDriver& drv;
    testing::PtyPair pty;
    SerialNames names;
    // Built from app's loop and from names, so it must be declared after both: members are
    // constructed in order of declaration and destroyed in reverse.
    SerialPort port{app.loop(), names};
    ui::Form* owner;
};

TEST_F(PortSetupFormTest, OkAppliesTheChoicesToTheOpenPort) {
    port.open();
    drv.expect_modal("TPortSetupForm", [&](ui::Form& f) {
        auto& form = static_cast<PortSetupForm&>(f);
        EXPECT_EQ(form.port->text(), "COM5");
        EXPECT_EQ(form.baud_rate->text(), "9600");
        EXPECT_EQ(form.parity->text(), "Nenhuma");
        // Chosen by the text of the item, so reordering the list does not break the test.
        form.baud_rate->select(form.baud_rate->items.index_of("19200"));
        form.data_bits->select(form.data_bits->items.index_of("7"));
        form.stop_bits->select(form.stop_bits->items.index_of("2"));
        form.parity->select(form.parity->items.index_of("Par"));
        form.flow_control->select(form.flow_control->items.index_of("Software"));
        drv.click(*form.ok);
    });
    EXPECT_TRUE(edit_port_settings(port, owner, available_ports(port, names)));
    SerialSettings s = port.settings();
    EXPECT_EQ(s.baud_rate, BaudRate::br19200);
    EXPECT_EQ(s.data_bits, DataBits::Seven);
    EXPECT_EQ(s.stop_bits, StopBits::Two);
    EXPECT_EQ(s.parity, Parity::Even);
    EXPECT_EQ(s.flow_control, FlowControl::Software);
    EXPECT_EQ(speed_seen(), B19200) << "applied to the open port";
}

TEST_F(PortSetupFormTest, TypedSpeedIsCustomAndABadOneIsRefused) {
    drv.expect_modal("TPortSetupForm", [&](ui::Form& f) {
        auto& form = static_cast<PortSetupForm&>(f);
        form.baud_rate->set_text("12x");
        // The message is expected before the click, as the click is what raises it.
        drv.expect_dialog(ui::ModalResult::Ok, "Velocidade inválida");
        drv.click(*form.ok);
        EXPECT_TRUE(form.visible()) << "stays open to be mended";
        form.baud_rate->set_text("31250");
        drv.click(*form.ok);
    });
    EXPECT_TRUE(edit_port_settings(port, owner, {"COM5"}));
    // 31250 is typed and not a listed speed, so the port gets Custom plus the number itself.
    EXPECT_EQ(port.settings().baud_rate, BaudRate::Custom);
    EXPECT_EQ(port.settings().custom_baud_rate, 31250);
}

TEST_F(PortSetupFormTest, CancelKeepsTheSettings) {
    SerialSettings before = port.settings();
    drv.expect_modal("TPortSetupForm", [&](ui::Form& f) {
        auto& form = static_cast<PortSetupForm&>(f);
        form.parity->select(form.parity->items.index_of("Marca"));
        drv.click(*form.cancel);
    });
    EXPECT_FALSE(edit_port_settings(port, owner, {"COM5"}));
    EXPECT_EQ(port.settings(), before);
}

TEST_F(PortSetupFormTest, OffersPortsThatAnswerAndThePortsOwnName) {
    names.set("COM2", pty.path());
    names.set("COM3", "/dev/korva-no-such-device");
    // Points the other names from COM1 to COM20 at a missing device, so real serial ports of the
    // machine cannot enter the list.
    for (int n = 1; n <= 20; ++n)
        if (n != 2 && n != 5) names.set("COM" + std::to_string(n), "/dev/korva-no-such-device");
    EXPECT_EQ(available_ports(port, names), (std::vector<std::string>{"COM2", "COM5"}));
    // The port's present name is offered although it is not a COM name, and comes first.
    port.set_port("/dev/ttyACM0");
    EXPECT_EQ(available_ports(port, names),
              (std::vector<std::string>{"/dev/ttyACM0", "COM2", "COM5"}));
}

}  // namespace
}  // namespace korva::io
