#pragma once
// What the collection-file tests share: a folder of their own, columns cut from a record, a
// return refused whole.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "banking/cobranca.h"
#include "banking/titulo.h"
#include "tests/support/erro_de.h"

namespace korva::banking::teste {

class Pasta {
public:
    Pasta() {
        std::string modelo = (std::filesystem::temp_directory_path() / "cnab-XXXXXX").string();
        if (!mkdtemp(modelo.data())) throw std::runtime_error("mkdtemp");
        caminho_ = modelo;
    }
    ~Pasta() {
        std::error_code ec;
        std::filesystem::remove_all(caminho_, ec);
    }
    std::string arquivo(const char* nome) const { return (caminho_ / nome).string(); }

private:
    std::filesystem::path caminho_;
};

// Columns de..ate (1-based, inclusive) of a record.
inline std::string col(const std::string& linha, size_t de, size_t ate) {
    return linha.substr(de - 1, ate - de + 1);
}

// The file's CR LF lines.
inline std::vector<std::string> linhas_crlf(const std::string& bytes) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < bytes.size()) {
        size_t f = bytes.find("\r\n", i);
        if (f == std::string::npos) throw std::runtime_error("line without CR LF");
        out.push_back(bytes.substr(i, f - i));
        i = f + 2;
    }
    return out;
}

inline void gravar(const std::string& caminho, const std::vector<std::string>& linhas) {
    std::ofstream out(caminho, std::ios::binary);
    for (const auto& l : linhas)
        out << l << "\r\n";
}

// The return of the lines is refused with the text, and nothing of it is kept: no title, nor
// the header's number and date.
inline void retorno_recusado(const std::string& arquivo, const std::vector<std::string>& linhas,
                             const std::string& erro) {
    gravar(arquivo, linhas);
    TgbCobranca r;
    r.NomeArquivo = arquivo;
    r.NumeroArquivo = 5;
    EXPECT_EQ(test::erro_de([&] { r.LerRetorno(); }), erro);
    EXPECT_EQ(r.Titulos.Count(), 0);
    EXPECT_EQ(r.NumeroArquivo, 5);
    EXPECT_EQ(r.DataArquivo, core::DateTime());
}

// A record of the width filled with blanks, with fields laid at their columns.
inline std::string registro(size_t largura,
                            std::initializer_list<std::pair<size_t, std::string>> campos) {
    std::string r(largura, ' ');
    for (const auto& [de, valor] : campos)
        r.replace(de - 1, valor.size(), valor);
    return r;
}

// The document, dates and value of a remittance's title, and its payer.
inline void titulo_remessa(TgbTitulo& t, const char* documento, const char* nosso,
                           const char* valor) {
    t.NumeroDocumento = documento;
    t.NossoNumero = nosso;
    t.EspecieDocumento = edDuplicataMercantil;
    t.DataDocumento = core::DateTime::from_date(2026, 3, 2);
    t.DataVencimento = core::DateTime::from_date(2026, 4, 10);
    t.ValorDocumento = Money::parse(valor);
    t.Sacado.TipoInscricao = tiPessoaFisica;
    t.Sacado.NumeroCPFCGC = "123.456.789-09";
    t.Sacado.Nome = "Açougue São João";
    t.Sacado.Endereco.Rua = "Rua das Flores";
    t.Sacado.Endereco.Numero = "12";
    t.Sacado.Endereco.Bairro = "Centro";
    t.Sacado.Endereco.CEP = "01310100";
    t.Sacado.Endereco.Cidade = "São Paulo";
    t.Sacado.Endereco.Estado = "SP";
}

// The remittance's lines with names and an address longer than any of the layouts' fields
// for them: the beneficiary's on every title, the payer's and guarantor's on the second.
inline std::vector<std::string> remessa_com_nomes_longos(TgbCobranca& c) {
    for (int i = 0; i < c.Titulos.Count(); ++i)
        c.Titulos.Items(i).Cedente.Nome = "Sociedade Brasileira de Zoologia Ltda";
    TgbTitulo& t = c.Titulos.Items(1);
    t.Sacado.Nome = "Supermercados Reunidos do Vale do Itajaí Ltda";
    t.Sacado.Endereco.Rua = "Avenida Presidente Juscelino Kubitschek de Oliveira";
    t.Sacado.Endereco.Numero = "1500";
    t.Sacado.Endereco.Complemento = "Bloco B";
    t.Sacado.Endereco.Bairro = "Jardim das Acácias do Norte";
    t.Sacado.Endereco.Cidade = "São José do Rio Preto";
    t.SacadoAvalista.Nome = "Distribuidora de Alimentos Serra Gaúcha Ltda";
    t.SacadoAvalista.Endereco = t.Sacado.Endereco;
    EXPECT_TRUE(c.GerarRemessa());
    std::ifstream in(c.NomeArquivo, std::ios::binary);
    return linhas_crlf(std::string(std::istreambuf_iterator<char>(in), {}));
}

// A field expected at its columns of one of the file's lines.
struct Campo {
    size_t linha, de, ate;
    const char* valor;
};
inline void conferir_campos(const std::vector<std::string>& linhas,
                            std::initializer_list<Campo> campos) {
    for (const auto& k : campos) {
        ASSERT_LT(k.linha, linhas.size());
        EXPECT_EQ(col(linhas[k.linha], k.de, k.ate), k.valor) << k.linha << " " << k.de;
    }
}

}  // namespace korva::banking::teste
