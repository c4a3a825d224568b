#pragma once
// Titles for the slip tests, and the outside tools that read slips back.
#include <array>
#include <cstdio>
#include <string>

#include "banking/titulo.h"

namespace korva::banking::testing {

// A complete title of the bank, payable on 30/12/2026.
inline void preencher_titulo(TgbTitulo& t, const char* banco) {
    auto& conta = t.Cedente.ContaBancaria;
    conta.Banco.SetCodigo(banco);
    conta.CodigoAgencia = "0057";
    conta.NumeroConta = "12345";
    conta.DigitoConta = "6";
    t.Cedente.Nome = "Frigorífico Boa Carne Ltda";
    t.Cedente.RazaoSocial = "Frigorifico Boa Carne Ltda";
    t.Cedente.TipoInscricao = tiPessoaJuridica;
    t.Cedente.NumeroCPFCGC = "12345678000195";
    t.Cedente.CodigoCedente = "1234567";
    t.Cedente.Endereco.Rua = "Rodovia BR 101";
    t.Cedente.Endereco.Numero = "km 12";
    t.Cedente.Endereco.CEP = "29100000";
    t.Cedente.Endereco.Bairro = "Distrito Industrial";
    t.Cedente.Endereco.Cidade = "Serra";
    t.Cedente.Endereco.Estado = "ES";
    t.Sacado.Nome = "Mercado São João";
    t.Sacado.TipoInscricao = tiPessoaFisica;
    t.Sacado.NumeroCPFCGC = "12345678901";
    t.Sacado.Endereco.Rua = "Rua das Flores";
    t.Sacado.Endereco.Numero = "100";
    t.Sacado.Endereco.Complemento = "Sala 2";
    t.Sacado.Endereco.Bairro = "Centro";
    t.Sacado.Endereco.Cidade = "Vitória";
    t.Sacado.Endereco.Estado = "ES";
    t.Sacado.Endereco.CEP = "29010120";
    t.NossoNumero = "12345678";
    t.NumeroDocumento = "NF-4711/1";
    t.Carteira = "109";
    t.DataDocumento = core::DateTime::from_date(2026, 12, 15);
    t.DataVencimento = core::DateTime::from_date(2026, 12, 30);
    t.ValorDocumento = Money::parse("1234.56");
    t.Instrucoes = {"Não receber após 30 dias do vencimento", "Multa de 2% após o vencimento"};
    // What each bank's layout holds: Caixa's beneficiary code has 6 digits, Banestes's
    // portfolio is one of its key's collection kinds.
    if (std::string(banco) == "104") t.Cedente.CodigoCedente = "123456";
    if (std::string(banco) == "021") t.Carteira = "2";
}

// Runs the command (bounded by `timeout`) and gives what it printed, without the last newline.
inline std::string saida_de(const std::string& comando) {
    FILE* p = popen(("timeout 30 " + comando + " 2>/dev/null").c_str(), "r");
    if (!p) return {};
    std::string out;
    std::array<char, 4096> buf{};
    size_t n = 0;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        out.append(buf.data(), n);
    pclose(p);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// The symbols zbar finds in the picture, of one kind ("i25", "qrcode").
inline std::string decodificar(const std::string& png, const char* simbologia) {
    return saida_de(std::string("zbarimg -q --raw -Sdisable -S") + simbologia + ".enable '" + png +
                    "'");
}

// The PDF's text with every run of blanks made one blank.
inline std::string texto_pdf(const std::string& pdf) {
    std::string bruto = saida_de("pdftotext -enc UTF-8 '" + pdf + "' -");
    std::string out;
    for (char c : bruto) {
        const bool branco = c == ' ' || c == '\n' || c == '\t' || c == '\f' || c == '\r';
        if (branco) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace korva::banking::testing
