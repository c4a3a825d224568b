/*
 * Derives a bank's check digit and display name from its stored code, and copies accounts, persons
 * and assignors. The copies nest: an assignor copies its person part, which in turn copies the
 * address and the account.
 */
#include "banking/model.h"

#include "banking/bank_rules.h"
#include "banking/check_digits.h"
#include "banking/fields.h"
#include "platform/core/errors.h"

namespace korva::banking {

void TgbBanco::SetCodigo(std::string_view codigo) {
    codigo_ = AjustarCampo(codigo, 3, false, '0');
    // One state stands for "no bank": a code such as "0" pads to "000" and is stored empty, which
    // is what Digito tests.
    if (codigo_ == "000") codigo_.clear();
}

std::string TgbBanco::Digito() const {
    if (codigo_.empty()) return {};
    return DigitoModulo11(codigo_, 9, false);
}

std::string TgbBanco::Nome() const {
    // Pads again because the stored code may be empty; the rule lookup then receives "000".
    std::string codigo = AjustarCampo(codigo_, 3, false, '0');
    auto regra = CriarRegraBanco(codigo);
    if (!regra) throw core::Error(formatar_mensagem("O banco %s não está disponível", codigo));
    // A rule class can exist without publishing a name, so this is asked first and gets its own
    // message.
    if (!regra->Publica(Operacao::GetNomeBanco)) {
        throw core::Error(formatar_mensagem("O nome do banco %s não está disponível", codigo));
    }
    return regra->GetNomeBanco();
}

void TgbContaBancaria::Assign(const TgbContaBancaria& other) {
    if (this == &other) return;
    *this = other;
}

void TgbPessoa::Assign(const TgbPessoa& other) {
    if (this == &other) return;
    // Copied member by member, so a field added to the struct must be added here too.
    TipoInscricao = other.TipoInscricao;
    NumeroCPFCGC = other.NumeroCPFCGC;
    Nome = other.Nome;
    EnderecoCedente = other.EnderecoCedente;
    RazaoSocial = other.RazaoSocial;
    Endereco.Assign(other.Endereco);
    ContaBancaria.Assign(other.ContaBancaria);
}

void TgbCedente::Assign(const TgbCedente& other) {
    if (this == &other) return;
    TgbPessoa::Assign(other);
    CodigoConvenio = other.CodigoConvenio;
    IdentificacaoEmpresa = other.IdentificacaoEmpresa;
    CodigoEmpresaBanco = other.CodigoEmpresaBanco;
    CodigoCedente = other.CodigoCedente;
    DigitoCodigoCedente = other.DigitoCodigoCedente;
    LinhaDigitavelRecibPagador = other.LinhaDigitavelRecibPagador;
    Cedente7posicoes = other.Cedente7posicoes;
}

}  // namespace korva::banking
