#pragma once
// The station's label printing: the label file (labels/arquivo_etiqueta.h) sent to the
// station's printer port.
#include <string>

#include "peripherals/saida_impressora.h"

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class ImpressaoEtiqueta {
public:
    explicit ImpressaoEtiqueta(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {}

    // Where the station's labels go: the module's printer output unless a test gives its own.
    peripherals::SaidaImpressora* SaidaEtiqueta = &peripherals::SaidaImpressoraModulo();
    // Sends the label file, its lines joined, to the printer port ("TSPRN" the default
    // printer). Problems are shown to the operator, never raised. The file is read now; with
    // `apos_confirmar` it is sent only once the station's open transaction is committed, none
    // when it is rolled back.
    void ImprimirArquivoEtiqueta(const std::string& arquivo, const std::string& porta,
                                 bool apos_confirmar = true);

private:
    void EnviaEtiqueta(const std::string& texto, const std::string& porta);

    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
