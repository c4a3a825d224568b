#pragma once
// The barcode edit and the manual entry: a keyboard-wedge reader types a code and Enter into
// the edit, whose exit reads it through the reading route; a user without the manual right
// sees typed text vanish; the manual button opens the manual-entry form, which hands each
// code to ExecutaLeituraManual. Every read holds the station's busy guard for its whole
// length, so a reader packet that arrives meanwhile waits for it.
#include <string>

namespace korva::ui {
class Component;
}

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

// Whether the sales parameters ask for a log row of every label read at an entry.
bool LogLeituraAtivo(TF_ExpedicaoNovoDetalhe& estacao);

class EntradaCodigoBarras {
public:
    explicit EntradaCodigoBarras(TF_ExpedicaoNovoDetalhe& estacao);

    void EditCodBarraExit();
    void EditCodBarraKeyPress();
    void TimerLeitorUSBTimer();
    // The code the manual-entry form composed or was given.
    void ExecutaLeituraManual(const std::string& codigo);
    void B_ManualClick();

private:
    void LeituraManual(const std::string& codigo);
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
