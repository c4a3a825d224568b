#pragma once
// The kinds of label the station reads, told apart by their first character before any
// barcode layout is consulted, and the fields of the carcass-quarter and pallet labels.
#include <cstdint>
#include <string>
#include <string_view>

namespace korva::shipping {

enum class TipoEtiqueta {
    Pallet,     // "P" and the pallet id
    Quarto,     // "R": a carcass quarter of a slaughter record
    Gancheira,  // "G": a hook, handed whole to the hook-label routine
    Caixa,      // anything else: a box label, decoded through the layouts
};

// By the first character as given: callers that compare in upper case pass the code so.
TipoEtiqueta TipoEtiquetaCodigo(std::string_view codigo);

// A carcass-quarter label: the slaughter record (characters 2 to 14), the side (character
// 15: "A" 1, "B" 2, a digit itself) and the piece type (character 16, a digit).
struct EtiquetaQuarto {
    double id_registro_abate = 0;
    int32_t banda = 0;
    int32_t tipo_peca = 0;
};
// Raises core::ConversionError when a field is no number.
EtiquetaQuarto LeEtiquetaQuarto(std::string_view codigo);
// The slaughter record alone (characters 2 to 14); core::ConversionError when it is no number.
double IdRegistroAbateEtiqueta(std::string_view codigo);

// The pallet id of a pallet label: characters 2 to 15 for shipping the pallet's boxes.
// Raises core::ConversionError when they are no number.
double IdPalletEtiqueta(std::string_view codigo);
// The pallet id from character 2 to the end, for a carcass pallet to be weighed.
double IdPalletTendalEtiqueta(std::string_view codigo);

}  // namespace korva::shipping
