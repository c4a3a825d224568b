#pragma once
// Carcass traceability at weighing: the carcass-quarter label weighed is checked (well formed,
// weighed at slaughter, not boned, quartered, shipped or returned yet, the sexes, the family of
// the piece, hindquarter against P.A. of one side) and the carcass data and production
// parameters the weighing stores with its box are loaded.
#include <cstdint>
#include <string>

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class RastreabilidadeCarcaca {
public:
    explicit RastreabilidadeCarcaca(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {}

    // The label in CodBarra: fills the carcass and parameter fields of the state, and
    // numero_caixa_rastreabilidade when the piece has an unshipped box of its own. A refusal
    // clears etiqueta_lida after its message and the finisher; a label accepted with a box whose
    // weight must be confirmed writes that weight inside the weighing's held transaction.
    void lerEtiquetaRastreabilidade();
    // Hindquarter and P.A. production of one carcass side exclude each other; false after its
    // message.
    bool validaQuartoTraseiro(double idRegistroAbate, double sequencialProduto, int32_t tipoPeca,
                              int32_t banda);

private:
    // A refusal: etiqueta_lida cleared, the message, the scale-file switch off when asked, the
    // finisher with false.
    void Recusa(const std::string& texto, int tamanho, bool multilinha, bool desliga);
    // Empties the held code and the carcass edit, which takes the focus.
    void LimpaCarcaca(bool codigo);
    // The movement types and the line's warehouse; false after a refusal.
    bool Parametros();

    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
