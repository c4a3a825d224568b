/*
 * Builds the serial port dialog in code and carries settings through it in both directions. The
 * constructor fills the controls from a SerialSettings, settings() reads them back over a copy of
 * that same value, and edit_port_settings() passes the result to the port only after OK. Choices
 * travel as list positions cast to enumerations, so the caption tables and the enumerations must
 * stay in step. available_ports() prepares the list of names by probing devices.
 */
#include "platform/io/port_setup_form.h"

#include <charconv>

#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/ui/builder.h"
#include "platform/ui/label.h"

namespace korva::io {

namespace {

// Suggestions only: the speed is read from the box's text, so a value outside this list is
// accepted too.
const std::vector<std::string> kRates = {"110",   "300",   "600",    "1200",   "2400",
                                         "4800",  "9600",  "14400",  "19200",  "38400",
                                         "56000", "57600", "115200", "128000", "256000"};
// settings() computes the value as 5 plus the position, so the list must start at 5 and have no
// gaps.
const std::vector<std::string> kDataBits = {"5", "6", "7", "8"};
// The position is cast straight to StopBits; reordering these texts would change the setting
// chosen.
const std::vector<std::string> kStopBits = {"1", "1.5", "2"};
// Captions in the order of the enumerations.
const std::vector<std::string> kParity = {"Nenhuma", "Ímpar", "Par", "Marca", "Espaço"};
const std::vector<std::string> kFlow = {"Hardware", "Software", "Nenhum", "Personalizado"};

}  // namespace

PortSetupForm::PortSetupForm(ui::Component* owner, const SerialSettings& s,
                             const std::vector<std::string>& ports)
    : Form(owner), base_(s) {
    using ui::ComboStyle;
    set_name("PortSetupForm");
    set_caption("Configuração da Porta Serial");
    set_border_style(ui::BorderStyle::Dialog);
    set_position(ui::FormPosition::ScreenCenter);
    set_bounds(0, 0, 300, 250);

    port = add_row("ComboPort", "&Porta", ComboStyle::DropDown, ports, s.port);
    baud_rate = add_row("ComboBaudRate", "&Velocidade", ComboStyle::DropDown, kRates,
                        std::to_string(s.bits_per_second()));
    data_bits = add_row("ComboDataBits", "Bits de &dados", ComboStyle::DropDownList, kDataBits,
                        data_bits_text(s.data_bits));
    stop_bits = add_row("ComboStopBits", "Bits de p&arada", ComboStyle::DropDownList, kStopBits,
                        stop_bits_text(s.stop_bits));
    // The enumeration value is used as an index without a range check, so a new Parity value needs
    // its caption in kParity as well.
    parity = add_row("ComboParity", "Pa&ridade", ComboStyle::DropDownList, kParity,
                     kParity[static_cast<size_t>(s.parity)]);
    flow_control = add_row("ComboFlowControl", "&Controle de fluxo", ComboStyle::DropDownList,
                           kFlow, kFlow[static_cast<size_t>(s.flow_control)]);

    ok = ui::add<ui::Button>(*this, "ButtonOk", {110, 190, 80, 25}, "&OK");
    ok->set_default(true);
    // The speed is checked before the dialog closes, so that a typing slip can be mended.
    ok->on_click = [this](ui::Component&) {
        // Called only for its exception: the value is dropped, and a bad speed leaves before the
        // modal result is set.
        settings();
        set_modal_result(ui::ModalResult::Ok);
    };
    cancel = ui::add<ui::Button>(*this, "ButtonCancel", {200, 190, 80, 25}, "Cancelar");
    cancel->set_cancel(true);
    cancel->set_modal_result(ui::ModalResult::Cancel);
}

ui::ComboBox* PortSetupForm::add_row(const std::string& name, const std::string& caption,
                                     ui::ComboStyle style, const std::vector<std::string>& items,
                                     const std::string& value) {
    // Rows are 28 apart and follow the order of the calls: the first is at 10, the sixth at 150,
    // ending at 171, above the buttons at 190. A seventh would overlap them.
    const int top = 10 + rows_++ * 28;
    auto* combo = ui::add<ui::ComboBox>(*this, name, {130, top, 150, 21});
    combo->style = style;
    for (const auto& item : items)
        combo->items.add(item);
    combo->set_text(value);
    // Cuts the five letters of "Combo", so "ComboPort" gets "LabelPort"; every name passed in must
    // start with a five-letter prefix.
    auto* label =
        ui::add<ui::Label>(*this, "Label" + name.substr(5), {10, top + 3, 115, 13}, caption);
    label->set_focus_control(combo);
    return combo;
}

SerialSettings PortSetupForm::settings() const {
    // Starting from the settings given to the constructor keeps the values that no control shows.
    SerialSettings s = base_;
    s.port = core::trim(port->text());
    std::string rate = core::trim(baud_rate->text());
    long bps = 0;
    auto [end, ec] = std::from_chars(rate.data(), rate.data() + rate.size(), bps);
    // The whole text must be one number in range: "9600x" stops early, an empty box or an overflow
    // sets ec, and "0" or "-5" fails the last test.
    if (ec != std::errc() || end != rate.data() + rate.size() || bps <= 0)
        throw core::Error("Velocidade inválida: \"" + rate + "\".");
    s.baud_rate = baud_rate_of(bps);
    // For a listed speed the custom rate keeps its earlier value.
    if (s.baud_rate == BaudRate::Custom) s.custom_baud_rate = bps;
    // A negative index means nothing is selected, and the earlier value stays. Otherwise "8", at
    // position 3, gives 5 + 3 = 8.
    if (int i = data_bits->item_index(); i >= 0) s.data_bits = static_cast<DataBits>(5 + i);
    if (int i = stop_bits->item_index(); i >= 0) s.stop_bits = static_cast<StopBits>(i);
    if (int i = parity->item_index(); i >= 0) s.parity = static_cast<Parity>(i);
    if (int i = flow_control->item_index(); i >= 0) s.flow_control = static_cast<FlowControl>(i);
    return s;
}

std::vector<std::string> available_ports(const SerialPort& port, const SerialNames& names) {
    std::vector<std::string> out;
    for (int n = 1; n <= 20; ++n) {
        std::string name = "COM" + std::to_string(n);
        // The port's own name is compared first because port_exists() opens the device
        // exclusively: a port already held by this program would look busy and drop out of the
        // list. Ports held by other programs are left out for that reason.
        if (core::iequals(name, port.port()) || port_exists(name, names)) out.push_back(name);
    }
    bool listed = false;
    for (const auto& n : out)
        listed |= core::iequals(n, port.port());
    // A name outside COM1 to COM20, such as a device path, goes to the front so that the current
    // choice is still offered.
    if (!listed && !port.port().empty()) out.insert(out.begin(), port.port());
    return out;
}

bool edit_port_settings(SerialPort& port, ui::Component* owner,
                        const std::vector<std::string>& ports) {
    return ui::show_modal(ui::make_owned<PortSetupForm>(owner, port.settings(), ports),
                          [&](PortSetupForm& form, ui::ModalResult result) {
                              if (result != ui::ModalResult::Ok) return false;
                              // The text is parsed again here, after the OK handler has checked
                              // it. An open port is reconfigured within this call, and a refusal
                              // by the device raises SerialError.
                              port.set_settings(form.settings());
                              return true;
                          });
}

}  // namespace korva::io
