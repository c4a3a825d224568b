#pragma once
// The set-up dialog of a serial port: port name, speed (a listed one or any number typed),
// data bits, stop bits, parity and flow control. OK applies the settings to the port at once,
// open or not.
#include <string>
#include <vector>

#include "platform/io/serial_port.h"
#include "platform/ui/button.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/form.h"

namespace korva::io {

class PortSetupForm : public ui::Form {
public:
    PortSetupForm(ui::Component* owner, const SerialSettings& settings,
                  const std::vector<std::string>& ports);
    std::string class_name() const override { return "TPortSetupForm"; }

    // The settings as the controls show them; raises core::Error for a speed that is not a
    // positive number.
    SerialSettings settings() const;

    ui::ComboBox* port;
    ui::ComboBox* baud_rate;
    ui::ComboBox* data_bits;
    ui::ComboBox* stop_bits;
    ui::ComboBox* parity;
    ui::ComboBox* flow_control;
    ui::Button* ok;
    ui::Button* cancel;

private:
    // A captioned combo box on the next row.
    ui::ComboBox* add_row(const std::string& name, const std::string& caption, ui::ComboStyle style,
                          const std::vector<std::string>& items, const std::string& value);
    int rows_ = 0;
    SerialSettings base_;
};

// The names offered: COM1 to COM20 where a device answers, and the port's own name.
std::vector<std::string> available_ports(const SerialPort& port, const SerialNames& names);

// Shows the dialog modally for the port; true when OK applied new settings.
bool edit_port_settings(SerialPort& port, ui::Component* owner,
                        const std::vector<std::string>& ports);

}  // namespace korva::io
