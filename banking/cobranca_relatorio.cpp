// The plain-text report of a collection file and its titles.
#include <cstdlib>
#include <string>
#include <vector>

#include "banking/cobranca.h"
#include "banking/fields.h"
#include "platform/core/text.h"

namespace korva::banking {
namespace {

std::string data(core::DateTime d) {
    return d.to_date_string();
}

// A field of blanks counts as empty, which matters for values cut from fixed-width records.
bool tem(const std::string& campo) {
    return !core::trim(campo).empty();
}

std::string texto_ocorrencia(TTipoOcorrencia t) {
    // The cases are the numeric values of TTipoOcorrencia, so reordering or inserting enumerators
    // would silently change the texts. Numbers without a case, such as 12, 18 to 23 or 69, reach
    // the default text.
    switch (static_cast<int>(t)) {
        case 0:
            return "Registrar o título no banco";
        case 1:
            return "Baixar o título no banco";
        case 2:
            return "Debitar em conta";
        case 3:
            return "Conceder abatimento";
        case 4:
            return "Cancelar abatimento";
        case 5:
            return "Conceder desconto";
        case 6:
            return "Cancelar desconto";
        case 7:
            return "Alterar vencimento";
        case 8:
            return "Protestar o título";
        case 9:
            return "Cancelar instrução de protesto";
        case 10:
            return "Dispensar juros";
        case 11:
            return "Alterar nome e endereço do sacado";
        case 13:
            return "Outras ocorrências de remessa";
        case 14:
            return "Registro do título foi confirmado";
        case 15:
            return "Registro do título foi recusado";
        case 16:
            return "Comando recusado";
        case 17:
            return "O título foi liquidado";
        case 24:
            return "O título foi baixado";
        case 28:
            return "Recebimento de instrução para baixar título";
        case 29:
            return "Baixa / liquidação estornada";
        case 30:
            return "Título em ser";
        case 31:
            return "Recebimento de instrução para conceder abatimento";
        case 32:
            return "Abatimento concedido";
        case 33:
            return "Recebimento de instrução para cancelar abatimento";
        case 34:
            return "Abatimento cancelado";
        case 35:
            return "Recebimento de instrução para conceder desconto";
        case 36:
            return "Desconto concedido";
        case 37:
            return "Recebimento de instrução para cancelar desconto";
        case 38:
            return "Desconto cancelado";
        case 39:
            return "Recebimento de instrução para alterar dados";
        case 40:
            return "Dados alterados";
        case 41:
            return "Recebimento de instrução para alterar vencimento";
        case 42:
            return "Vencimento alterado";
        case 45:
            return "Recebimento de instrução para protestar título";
        case 46:
            return "Título protestado";
        case 47:
            return "Recebimento de instrução para sustar protesto";
        case 48:
            return "Protesto sustado";
        case 50:
            return "Debitado em conta";
        case 51:
            return "Recebimento de instrução para alterar nome do sacado";
        case 52:
            return "Nome do sacado alterado";
        case 53:
            return "Recebimento instrução para alterar endereço do sacado";
        case 54:
            return "Endereço do sacado alterado";
        case 55:
            return "Título encaminhado para cartório";
        case 56:
            return "Título retirado do cartório";
        case 57:
            return "Recebimento de instrucão para dispensar juros";
        case 58:
            return "Juros dispensados";
        case 59:
            return "Manutenção de título vencido";
        case 60:
            return "Recebimento de instrução para alterar tipo de cobrança";
        case 61:
            return "Tipo de cobrança alterado";
        case 62:
            return "Despesas com protesto";
        case 63:
            return "Despesas com sustação de protesto";
        case 67:
            return "Protesto ou sustação estornado";
        case 68:
            return "Débito de tarifas";
        case 70:
            return "Outra ocorrência de retorno";
        default:
            return "Outra ocorrência não identificada";
    }
}

// Five digits, a hyphen and three: a shorter mask would drop the last digit of the CEP.
constexpr std::string_view kMascaraCep = "#####\\-###;0; ";

// Used for both the cedente and the sacado. It appends one line with name and registration number
// in every case, then an address line and a bank line when there is something to show.
void linhas_pessoa(std::vector<std::string>& r, const TgbPessoa& p) {
    switch (p.TipoInscricao) {
        case tiPessoaFisica:
            r.push_back(" Nome / CPF      : " + p.Nome + " / " +
                        AplicarMascara("!###\\.###\\.###\\.###\\-##;0; ", p.NumeroCPFCGC));
            break;
        case tiPessoaJuridica:
            r.push_back(" Nome / CNPJ     : " + p.Nome + " / " +
                        AplicarMascara("!##\\.###\\.###\\/####\\-##;0; ", p.NumeroCPFCGC));
            break;
        // Other registration types print the number as stored, since no mask is known to fit it.
        default:
            r.push_back(" Nome / Inscrição: " + p.Nome + " / " + p.NumeroCPFCGC);
            break;
    }
    const TgbEndereco& e = p.Endereco;
    // The parts are joined for the test, so one filled part is enough to print the line. The
    // separators are then written around the empty parts too, which keeps the order of the parts
    // fixed.
    if (tem(e.Rua + e.Numero + e.Complemento + e.Bairro + e.Cidade + e.Estado.str() +
            e.CEP.str())) {
        r.push_back(" Endereço        : " + e.Rua + " " + e.Numero + " " + e.Complemento + " - " +
                    e.Bairro + " - " + e.Cidade + " - " + e.Estado.str() + " - " +
                    AplicarMascara(kMascaraCep, e.CEP.str()));
    }
    const TgbContaBancaria& c = p.ContaBancaria;
    // The bank code alone decides: an agency or account number without it is not printed.
    if (tem(c.Banco.Codigo())) {
        r.push_back(" Banco/Ag./Conta : " + c.Banco.Codigo() + "-" + c.Banco.Digito() + " - " +
                    c.Banco.Nome() + " / " + core::trim(c.CodigoAgencia) + " / " +
                    core::trim(c.NumeroConta) + "-" + core::trim(c.DigitoConta));
    }
}

// Appends one title as a block that starts with an empty line and closes with an empty line and a
// rule of hyphens. Occurrence and document value are printed for every title; most other lines
// depend on their field being filled.
void linhas_titulo(std::vector<std::string>& r, const TgbTitulo& t) {
    r.emplace_back();
    r.push_back("Tipo ocorrência  : " + texto_ocorrencia(t.TipoOcorrencia));
    if (tem(t.MotivoRejeicaoComando)) r.push_back("Motivo rejeição  : " + t.MotivoRejeicaoComando);
    if (tem(t.SeuNumero)) r.push_back("Seu número       : " + t.SeuNumero);
    if (tem(t.NossoNumero)) {
        std::string linha = "Nosso número     : " + t.NossoNumero;
        // The check digit is computed and appended when the account's ImprimirDigitoBoleto is 1;
        // otherwise the number stands alone.
        if (t.Cedente.ContaBancaria.ImprimirDigitoBoleto == 1) linha += "-" + t.DigitoNossoNumero();
        r.push_back(linha);
    }
    if (tem(t.Carteira)) r.push_back("Carteira         : " + t.Carteira);
    if (tem(t.NumeroDocumento)) r.push_back("Número documento : " + t.NumeroDocumento);

    // A default-constructed date means "not filled in", and each date line is left out when its
    // field equals it.
    const core::DateTime zero;
    if (t.DataDocumento != zero) r.push_back("Data documento   : " + data(t.DataDocumento));
    if (t.DataVencimento != zero) r.push_back("Data vencimento  : " + data(t.DataVencimento));
    if (t.DataOcorrencia != zero) r.push_back("Data ocorrência  : " + data(t.DataOcorrencia));
    if (t.DataCredito != zero) r.push_back("Data crédito     : " + data(t.DataCredito));

    // Printed even when zero, unlike the amounts below, which must be greater than zero to appear;
    // a negative amount is therefore left out as well.
    r.push_back("Valor documento  : " + FormatarValor(t.ValorDocumento));
    const Money nada;
    if (t.ValorDespesaCobranca > nada)
        r.push_back("Despesa cobrança : " + FormatarValor(t.ValorDespesaCobranca));
    // Date and amount of the abatement are tested separately, so either can appear without the
    // other.
    if (t.DataAbatimento != zero) r.push_back("Abatimento até   : " + data(t.DataAbatimento));
    if (t.ValorAbatimento > nada)
        r.push_back("Valor abatimento : " + FormatarValor(t.ValorAbatimento));
    // Here the amount rules: a discount date without an amount prints nothing. With both, the date
    // line comes first and the amount is labelled as a daily value; with no date, the same amount
    // is labelled as a plain discount.
    if (t.ValorDesconto > nada) {
        if (t.DataDesconto != zero) {
            r.push_back("Desconto até     : " + data(t.DataDesconto));
            r.push_back("Vr. desconto/dia : " + FormatarValor(t.ValorDesconto));
        } else {
            r.push_back("Valor desconto   : " + FormatarValor(t.ValorDesconto));
        }
    }
    // Follows the pattern of the discount: the start date appears only beside a positive amount,
    // and its presence switches the label from a plain amount to a daily one.
    if (t.ValorMoraJuros > nada) {
        if (t.DataMoraJuros != zero) {
            r.push_back("Juros a partir de: " + data(t.DataMoraJuros));
            r.push_back("Valor juros/dia  : " + FormatarValor(t.ValorMoraJuros));
        } else {
            r.push_back("Valor mora/juros : " + FormatarValor(t.ValorMoraJuros));
        }
    }
    if (t.ValorOutrosCreditos > nada)
        r.push_back("Outros acréscimos: " + FormatarValor(t.ValorOutrosCreditos));
    if (t.ValorIOF > nada) r.push_back("Valor IOF        : " + FormatarValor(t.ValorIOF));
    // The credit date decides whether the credited value is worked out, so a title without one
    // shows no such line, even if its amounts are filled in.
    if (t.DataCredito != zero) {
        // IOF is withheld by the bank before the title is paid: it is not taken off again.
        int64_t credito = t.ValorDocumento.raw() - t.ValorDespesaCobranca.raw() -
                          t.ValorAbatimento.raw() - t.ValorDesconto.raw() + t.ValorMoraJuros.raw() +
                          t.ValorOutrosCreditos.raw() - t.ValorOutrasDespesas.raw();
        // Worked on raw integers, so nothing is rounded. A document of 100,00 with charges 2,50,
        // abatement 5,00, discount 3,00, interest 1,20 and other expenses 0,70 gives 90,00. Other
        // expenses enter here without a line of their own, so the amounts printed above need not
        // add up to this one.
        r.push_back("Valor do crédito : " + FormatarValor(Money::from_raw(credito)));
    }
    if (t.DataProtesto != zero) r.push_back("Protestar em     : " + data(t.DataProtesto));
    if (t.DataBaixa != zero) r.push_back("Baixar em        : " + data(t.DataBaixa));

    r.push_back("CEDENTE");
    linhas_pessoa(r, t.Cedente);
    // Either half is enough to print the line; the hyphen is written even if the check digit is
    // empty.
    if (tem(t.Cedente.CodigoCedente + t.Cedente.DigitoCodigoCedente)) {
        r.push_back(" Código cedente  : " + core::trim(t.Cedente.CodigoCedente) + "-" +
                    core::trim(t.Cedente.DigitoCodigoCedente));
    }
    r.push_back("SACADO");
    linhas_pessoa(r, t.Sacado);

    // The instructions are joined into one text and added as a single element, so an element of
    // the report may hold several lines. Code that counts or numbers lines must split on the line
    // feed.
    std::string instrucoes;
    for (size_t i = 0; i < t.Instrucoes.size(); ++i) {
        // The break goes between instructions, so the text has none at the end.
        if (i > 0) instrucoes += "\n";
        instrucoes += t.Instrucoes[i];
    }
    // The heading depends on the joined text, so a title without instructions gets neither heading
    // nor blank element.
    if (tem(instrucoes)) {
        r.push_back("<INSTRUÇÕES>     :");
        r.push_back(instrucoes);
    }
    r.emplace_back();
    // Hyphens part the titles, while equal signs frame the file's header; both rules are 80
    // characters wide.
    r.push_back(std::string(80, '-'));
}

}  // namespace

// Builds the header block from the collection's own fields, then one block per title in list
// order. It changes nothing in the collection, and a second call reflects whatever the fields hold
// by then.
std::vector<std::string> TgbCobranca::GerarRelatorio() const {
    std::vector<std::string> r;
    r.push_back(std::string(80, '='));
    r.emplace_back();
    r.push_back("Nome do arquivo  : " + NomeArquivo);
    r.push_back("Número do arquivo: " + std::to_string(NumeroArquivo));
    r.push_back("Data do arquivo  : " + DataArquivo.to_date_time_string());
    switch (LayoutArquivo) {
        case laCNAB240:
            r.push_back("Layout do arquivo: CNAB240");
            break;
        case laCNAB400:
            r.push_back("Layout do arquivo: CNAB400");
            break;
        // Also reached after LerRetorno has refused a header of unknown length, because that sets
        // laOutro before raising its error.
        default:
            r.push_back("Layout do arquivo: Outro");
            break;
    }
    switch (TipoMovimento) {
        case tmRemessa:
            r.push_back("Tipo de movimento: Remessa");
            break;
        case tmRetorno:
            r.push_back("Tipo de movimento: Retorno");
            break;
        case tmRemessaTeste:
            r.push_back("Tipo de movimento: Remessa - Teste");
            break;
        case tmRetornoTeste:
            r.push_back("Tipo de movimento: Retorno - Teste");
            break;
        default:
            r.push_back("Tipo de movimento: Outro");
            break;
    }
    r.emplace_back();
    r.push_back(std::string(80, '='));
    // With no titles the report ends at the header: nine elements, from the first rule of equal
    // signs to the second.
    for (int i = 0; i < Titulos.Count(); ++i)
        linhas_titulo(r, Titulos.Items(i));
    return r;
}

}  // namespace korva::banking
