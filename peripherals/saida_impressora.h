#pragma once
// Where the module's labels and printer graphics go: the allowed port names and the printers
// behind them. One set for the module; its port names and the printers' scheduler are
// settings of the installation (tests point them at their own).
#include <string>

#include "platform/io/printer_ports.h"
#include "platform/io/printers.h"
#include "platform/io/serial_names.h"

namespace korva::peripherals {

struct SaidaImpressora {
    // servidor: the scheduler's address, empty for the system's own.
    explicit SaidaImpressora(std::string servidor = "") : impressoras(std::move(servidor)) {}
    SaidaImpressora(const SaidaImpressora&) = delete;
    SaidaImpressora& operator=(const SaidaImpressora&) = delete;

    io::SerialNames nomes_seriais;
    io::Printers impressoras;  // the system's scheduler (CUPS_SERVER or the local one)
    io::PrinterPorts portas{nomes_seriais};
    io::PortWriter escritor{portas, impressoras};
};

// The module's printer output.
SaidaImpressora& SaidaImpressoraModulo();

}  // namespace korva::peripherals
