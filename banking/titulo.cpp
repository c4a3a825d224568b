/*
 * Works out a title's bank-dependent values, copies titles and keeps them in an owning list. The
 * check digit and the bar code follow the same path: the bank code is brought to three characters,
 * CriarRegraBanco supplies that bank's rule, and Publica is asked before the rule is called. The
 * list holds titles by pointer, and its index-based access goes through checked().
 */
#include "banking/titulo.h"

#include <cstdio>
#include <stdexcept>

#include "banking/bank_rules.h"
#include "banking/check_digits.h"
#include "banking/cod_bar.h"
#include "banking/fields.h"
#include "platform/core/errors.h"
#include "platform/core/format_settings.h"
#include "platform/core/text.h"
#include "platform/core/value.h"

namespace korva::banking {
namespace {

// The code named in messages: 229 accounts are named as 237.
std::string codigo_mensagem(const std::string& codigo3) {
    return codigo3 == "229" ? std::string("237") : codigo3;
}

constexpr int64_t kValorMaximoCentavos = 9'999'999'999;  // ten digits of cents

}  // namespace

TgbTitulo::~TgbTitulo() = default;

std::string TgbTitulo::CalcularDigitoNossoNumero() const {
    std::string codigo = AjustarCampo(Cedente.ContaBancaria.Banco.Codigo(), 3, false, '0');
    // A null rule means the bank is not handled at all, while a false Publica below means the bank
    // is known but lacks this calculation. Each case has its own message.
    auto regra = CriarRegraBanco(codigo);
    if (!regra) {
        throw core::Error(formatar_mensagem("Os boletos para o banco %s não estão disponíveis",
                                            codigo_mensagem(codigo)));
    }
    if (!regra->Publica(Operacao::CalcularDigitoNossoNumero)) {
        throw core::Error(formatar_mensagem(
            "O cálculo do dígito do nosso número para o banco %s não está disponível",
            codigo_mensagem(codigo)));
    }
    return regra->CalcularDigitoNossoNumero(*this);
}

// Besides returning the bar code, this updates ChaveASBACE on the title. The amount is checked
// before the bank, so an out-of-range value is reported first.
std::unique_ptr<TgbCobCodBar> TgbTitulo::CodigoBarra() {
    std::string codigo = AjustarCampo(Cedente.ContaBancaria.Banco.Codigo(), 3, false, '0');
    std::string fator = AjustarCampo(FatorVencimentoData(DataVencimento), 4, false, '0');
    int64_t centavos = ValorDocumento.rounded_cents();
    if (centavos < 0 || centavos > kValorMaximoCentavos) {
        throw core::Error(
            "O valor do documento deve estar entre 0 e 99.999.999,99 para o código de barras.");
    }
    char valor[16];
    // 1.234,56 is 123456 cents and becomes "0000123456". The range check above guarantees exactly
    // ten digits and no sign, so the buffer is large enough.
    std::snprintf(valor, sizeof valor, "%010lld", static_cast<long long>(centavos));

    auto regra = CriarRegraBanco(codigo);
    // The rule is chosen by codigo but the bar code carries banco: a 229 account uses the 229 rule
    // and prints 237.
    std::string banco = codigo_mensagem(codigo);
    if (!regra) {
        throw core::Error(
            formatar_mensagem("Os boletos para o banco %s não estão disponíveis", banco));
    }
    if (!regra->Publica(Operacao::GetCampoLivreCodigoBarra)) {
        throw core::Error(formatar_mensagem(
            "A geração de código de barras para títulos do banco %s não está disponível", banco));
    }
    std::string livre = regra->GetCampoLivreCodigoBarra(*this);
    auto barra = std::make_unique<TgbCobCodBar>();
    barra->Codigo = MontarCodigoBarras(banco, fator, valor, livre);
    if (codigo == "021") {
        ChaveASBACE = livre;
    } else {
        // Cleared for other banks so that a key from an earlier call does not outlive a change of
        // bank.
        ChaveASBACE.clear();
    }
    return barra;
}

// Adds three numbers given as text and returns the sum as text, with the regional decimal
// separator in both directions. Text that is not a whole valid number raises ConversionError.
std::string TgbTitulo::ModuloHsbc(std::string_view valor1, std::string_view valor2,
                                  std::string_view valor3) {
    // Read as the regional settings write numbers: thousands separators ignored.
    const auto& fs = core::format_settings();
    auto read = [&](std::string_view text) {
        std::string plain;
        for (char c : core::trim(text)) {
            // With '.' for thousands and ',' for decimals, "1.234,5" becomes "1234.5".
            if (c == fs.thousand_separator) continue;
            plain += c == fs.decimal_separator ? '.' : c;
        }
        // Plain decimal notation only: no "nan", "inf" or hexadecimal.
        if (plain.find_first_not_of("0123456789+-.eE") != std::string::npos) plain.clear();
        size_t used = 0;
        double v = 0;
        try {
            v = std::stod(plain, &used);
        } catch (const std::exception&) {
            // Reached for empty text and for numbers beyond the range of a double, such as
            // "1e999"; both then fail the check below.
            used = 0;
        }
        // stod stops quietly at the first character it cannot use: "12-3" passes the character
        // filter, but only 2 of its 4 characters are read, so it is refused.
        if (plain.empty() || used != plain.size()) {
            throw core::ConversionError("'" + std::string(text) + "' não é um número válido");
        }
        return v;
    };
    double soma = read(valor1) + read(valor2) + read(valor3);
    std::string out = core::plain_number(soma);
    for (char& c : out) {
        if (c == '.') c = fs.decimal_separator;
    }
    return out;
}

// Copies field by field, so a new member reaches copies, including those made by
// TgbTituloList::Add, only if it is added here. EmissaoQrCode, QRCodePix and ChaveASBACE are not
// copied; the target keeps its own.
void TgbTitulo::Assign(const TgbTitulo& o) {
    if (this == &o) return;
    OcorrenciaOriginal = o.OcorrenciaOriginal;
    TipoOcorrencia = o.TipoOcorrencia;
    MotivoRejeicaoComando = o.MotivoRejeicaoComando;
    Cedente.Assign(o.Cedente);
    Sacado.Assign(o.Sacado);
    SacadoAvalista.Assign(o.SacadoAvalista);
    LocalPagamento = o.LocalPagamento;
    SeuNumero = o.SeuNumero;
    NossoNumero = o.NossoNumero;
    NumeroDocumento = o.NumeroDocumento;
    Carteira = o.Carteira;
    AceiteDocumento = o.AceiteDocumento;
    ImprimeComprovanteEntrega = o.ImprimeComprovanteEntrega;
    ImprimeFichaRegistro = o.ImprimeFichaRegistro;
    EspecieDocumento = o.EspecieDocumento;
    DataProcessamento = o.DataProcessamento;
    DataDocumento = o.DataDocumento;
    DataVencimento = o.DataVencimento;
    DataOcorrencia = o.DataOcorrencia;
    DataCredito = o.DataCredito;
    DataAbatimento = o.DataAbatimento;
    DataDesconto = o.DataDesconto;
    DataMoraJuros = o.DataMoraJuros;
    DataProtesto = o.DataProtesto;
    DataBaixa = o.DataBaixa;
    ValorMulta = o.ValorMulta;
    DataMulta = o.DataMulta;
    ValorDocumento = o.ValorDocumento;
    ValorDespesaCobranca = o.ValorDespesaCobranca;
    ValorAbatimento = o.ValorAbatimento;
    ValorDesconto = o.ValorDesconto;
    ValorMoraJuros = o.ValorMoraJuros;
    ValorIOF = o.ValorIOF;
    ValorOutrasDespesas = o.ValorOutrasDespesas;
    ValorOutrosCreditos = o.ValorOutrosCreditos;
    Instrucoes = o.Instrucoes;
    EmissaoBoleto = o.EmissaoBoleto;
    DescontoAbatimento = o.DescontoAbatimento;
    ValorCobrado = o.ValorCobrado;
    Parcela = o.Parcela;
    TipoIdentificadorBoleto = o.TipoIdentificadorBoleto;
    CobrancaRegistrada = o.CobrancaRegistrada;
    GeraObsevacaoPadraoVariaveis = o.GeraObsevacaoPadraoVariaveis;
}

size_t TgbTituloList::checked(int index, bool allow_end) const {
    // With three items, index 3 is accepted only when allow_end is set, which lets Insert append.
    // Negative values are refused before the cast would turn them into huge ones.
    int limit = Count() + (allow_end ? 1 : 0);
    if (index < 0 || index >= limit) {
        throw core::Error("Índice da lista fora dos limites (" + std::to_string(index) + ")");
    }
    return static_cast<size_t>(index);
}

// Stores a copy, so later changes to the caller's title do not show in the list. Returns the new
// item's index.
int TgbTituloList::Add(const TgbTitulo& titulo) {
    auto copia = std::make_unique<TgbTitulo>();
    copia->Assign(titulo);
    items_.push_back(std::move(copia));
    return Count() - 1;
}

// The list takes ownership, and the items from index onward move up by one. Null is refused
// because Items dereferences without a check.
void TgbTituloList::Insert(int index, std::unique_ptr<TgbTitulo> titulo) {
    if (!titulo) throw core::Error("Título não informado.");
    size_t at = checked(index, true);
    items_.insert(items_.begin() + static_cast<ptrdiff_t>(at), std::move(titulo));
}

void TgbTituloList::SetItems(int index, std::unique_ptr<TgbTitulo> titulo) {
    if (!titulo) throw core::Error("Título não informado.");
    // The title previously at this index is destroyed, so references to it become invalid.
    items_[checked(index, false)] = std::move(titulo);
}

TgbTitulo& TgbTituloList::Items(int index) const {
    // The reference outlives insertions, since only the pointers move, but not the removal or
    // replacement of this title.
    return *items_[checked(index, false)];
}

int TgbTituloList::IndexOf(const TgbTitulo* titulo) const {
    for (int i = 0; i < Count(); ++i) {
        // Compares addresses, not contents: the original passed to Add is not found, because the
        // list holds its copy.
        if (items_[static_cast<size_t>(i)].get() == titulo) return i;
    }
    return -1;
}

int TgbTituloList::Remove(const TgbTitulo* titulo) {
    int i = IndexOf(titulo);
    // Destroys the title, so the caller's pointer must not be used afterwards; later items move
    // down by one. The result is the index it had, or -1 if it was not in the list.
    if (i >= 0) items_.erase(items_.begin() + i);
    return i;
}

}  // namespace korva::banking
