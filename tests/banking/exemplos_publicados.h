#pragma once
// The examples the banks and the slip libraries published for the free fields of the banks
// added from them: each title's data and the bar code and digitable line printed with it, or
// the free field alone where only that was published.
#include <functional>
#include <span>

#include "banking/titulo.h"

namespace korva::banking::exemplos {

struct Publicado {
    const char* nome;  // begins with the bank's code
    std::function<void(TgbTitulo&)> preencher;
    const char* campo_livre;
    const char* codigo;  // empty where only the free field was published
    const char* linha;
};

std::span<const Publicado> publicados();

}  // namespace korva::banking::exemplos
