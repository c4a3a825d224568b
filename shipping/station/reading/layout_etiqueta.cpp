/*
 * Tells a label's kind from its first character and cuts its numeric fields out of fixed 1-based
 * positions, which trecho turns into string offsets. Each cut passes through inteiro to become a
 * number, and record and pallet ids are then widened to double. The quarter reader takes its
 * record id from the record-only function, so both read the same thirteen characters.
 */
#include "shipping/station/reading/layout_etiqueta.h"

#include "platform/core/errors.h"
#include "platform/core/value.h"

namespace korva::shipping {

namespace {

// Characters from (1-based) inicio, count long, cut short at the end.
std::string_view trecho(std::string_view codigo, size_t inicio, size_t count) {
    // A start past the end gives an empty field, where substr could raise out_of_range; on a
    // 14-character label, position 15 comes back empty.
    if (inicio > codigo.size()) return {};
    return codigo.substr(inicio - 1, count);
}

int64_t inteiro(std::string_view texto) {
    return core::Value(texto).as_int();
}

}  // namespace

TipoEtiqueta TipoEtiquetaCodigo(std::string_view codigo) {
    if (codigo.empty()) return TipoEtiqueta::Caixa;
    switch (codigo.front()) {
        case 'P':
            return TipoEtiqueta::Pallet;
        case 'R':
            return TipoEtiqueta::Quarto;
        case 'G':
            return TipoEtiqueta::Gancheira;
        default:
            return TipoEtiqueta::Caixa;
    }
}

EtiquetaQuarto LeEtiquetaQuarto(std::string_view codigo) {
    EtiquetaQuarto e;
    e.id_registro_abate = IdRegistroAbateEtiqueta(codigo);
    std::string_view banda = trecho(codigo, 15, 1);
    if (banda == "A")
        e.banda = 1;
    else if (banda == "B")
        e.banda = 2;
    else
        e.banda = static_cast<int32_t>(inteiro(banda));
    e.tipo_peca = static_cast<int32_t>(inteiro(trecho(codigo, 16, 1)));
    return e;
}

double IdRegistroAbateEtiqueta(std::string_view codigo) {
    return static_cast<double>(inteiro(trecho(codigo, 2, 13)));
}

double IdPalletEtiqueta(std::string_view codigo) {
    return static_cast<double>(inteiro(trecho(codigo, 2, 14)));
}

double IdPalletTendalEtiqueta(std::string_view codigo) {
    return static_cast<double>(inteiro(trecho(codigo, 2, std::string_view::npos)));
}

}  // namespace korva::shipping
