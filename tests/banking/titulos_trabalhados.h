#pragma once
// Titles whose free field, bar code and digitable line were worked out by hand from each bank's
// layout and the collection standard (due 2025-03-10, factor 1016, value 1234,56).
#include <functional>
#include <span>
#include <string_view>

#include "banking/titulo.h"

namespace korva::banking::exemplos {

struct Caso {
    const char* nome;  // begins with the bank's code
    std::function<void(TgbTitulo&)> preencher;
    const char* digito_nosso_numero;
    const char* codigo;
    const char* linha;
};

// The bank code, the due date and the value every case shares.
void base(TgbTitulo& t, const char* banco);

std::span<const Caso> casos();

// The case of that name; std::logic_error when there is none.
const Caso& caso(std::string_view nome);

}  // namespace korva::banking::exemplos
