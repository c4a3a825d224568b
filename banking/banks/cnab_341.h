#pragma once
// Itaú's collection files, CNAB400: the remittance and the return.
#include <functional>
#include <string>
#include <vector>

#include "banking/cobranca.h"

namespace korva::banking::banks {

// A title's account and number as the records carry them, checked by the bank's slip rules.
struct Conta341 {
    std::string agencia;       // 4 digits
    std::string conta;         // 5 digits
    std::string dac;           // the agency/account digit
    std::string carteira;      // 3 digits
    std::string nosso_numero;  // 8 digits
};
using DadosConta341 = std::function<Conta341(const TgbTitulo&)>;

bool remessa_341(const TgbCobranca& cobranca, const DadosConta341& dados,
                 std::vector<std::string>& linhas);
bool retorno_341(TgbCobranca& cobranca, const std::vector<std::string>& linhas);

// The return's texts: the occurrence, and the error, allegation or channel codes of
// columns 378-385 and 393-394 by the table the occurrence uses.
struct Ocorrencia341 {
    TTipoOcorrencia tipo;
    const char* texto;
    int tabela;  // the manual's error table (1-12), kCanal341 for the channel, 0 none
};
inline constexpr int kCanal341 = 100;
const Ocorrencia341* ocorrencia_341(std::string_view codigo);
// The code's text in the table, or null (tables 1 and 4 and the channels are restated).
const char* motivo_341(int tabela, std::string_view codigo);

}  // namespace korva::banking::banks
