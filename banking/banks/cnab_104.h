#pragma once
// Caixa's collection files, CNAB240 SIGCB: the remittance and the return.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "banking/cobranca.h"

namespace korva::banking::banks {

// The title's number as columns 40-57 of segment P carry it (18 digits: a leading 0 and the
// 17-digit number, or the 18-digit SINCO number); refuses what the file cannot carry. On a
// change of the title's data (`alteracao`) the number is the one registered, as it stands.
using NossoNumero104 = std::function<std::string(const TgbTitulo&, bool alteracao)>;

// Whether Caixa issues the slip: the nosso número's modality on an entry, the free field and
// columns 61 and 62 of segment P all read it from here. On a change it says whether the slip is
// re-issued, not who issued it.
inline bool caixa_emite(TEmissaoBoleto e) {
    return e == ebBancoEmite || e == ebBancoReemite;
}

// The movements that change a registered title's data: column 61 takes re-issue (4) or not (5)
// on them, and the nosso número cannot change.
inline bool alteracao_104(std::string_view movimento) {
    return movimento == "31" || movimento == "47" || movimento == "48";
}

bool remessa_104(const TgbCobranca& cobranca, const NossoNumero104& nosso_numero,
                 std::vector<std::string>& linhas);
bool retorno_104(TgbCobranca& cobranca, const std::vector<std::string>& linhas);

// The return's texts: the occurrence, and its reasons by the table the occurrence uses.
struct Ocorrencia104 {
    TTipoOcorrencia tipo;
    const char* texto;
    char tabela;  // 'A' rejections, 'B' fees, 'C' liquidation or write-off channel, 0 none
};
const Ocorrencia104* ocorrencia_104(std::string_view codigo);
// The reason's text in the table, or null.
const char* motivo_104(char tabela, std::string_view codigo);

}  // namespace korva::banking::banks
