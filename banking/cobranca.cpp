/*
 * Drives the exchange of a collection file, leaving the record layouts to the bank's rule class.
 * Both directions take a three-position bank code, create "TgbBanco" plus that code from the
 * registry and ask whether the operation is published before calling it. A remittance takes the
 * code from its titles and saves the lines the rule fills in; a return takes it from the header
 * line and hands all lines to the rule, which works on this collection.
 */
#include "banking/cobranca.h"

#include <filesystem>
#include <system_error>

#include "banking/cobranca_arquivo.h"
#include "banking/fields.h"
#include "platform/core/errors.h"

namespace korva::banking {
namespace {

constexpr std::string_view kSemBanco =
    "Processamento de arquivos remessa / retorno para o banco %s não está disponível";

// The comparison between titles and the registry lookup both use this adjusted code, so they agree
// on which bank a title belongs to.
std::string codigo_banco(const TgbTitulo& titulo) {
    return AjustarCampo(titulo.Cedente.ContaBancaria.Banco.Codigo(), 3, false, '0');
}

}  // namespace

bool TgbCobranca::GerarRemessa() {
    if (Titulos.Count() == 0) {
        throw core::Error(
            "Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia");
    }
    // A new collection starts as tmRetorno, so the type is corrected here before the rule sees it;
    // a test remittance stays a test.
    if (TipoMovimento != tmRemessa && TipoMovimento != tmRemessaTeste) TipoMovimento = tmRemessa;

    // One file goes to one bank: a title of another bank would be sent where it does not
    // belong.
    std::string codigo = codigo_banco(Titulos.Items(0));
    for (int i = 1; i < Titulos.Count(); ++i) {
        std::string outro = codigo_banco(Titulos.Items(i));
        if (outro != codigo) {
            throw core::Error("O título " + std::to_string(i + 1) + " é do banco " + outro +
                              " e o primeiro título do banco " + codigo +
                              ": um arquivo remessa leva títulos de um só banco");
        }
    }

    auto regra = registro_->Criar("TgbBanco" + codigo);
    if (!regra) throw core::Error(formatar_mensagem(kSemBanco, codigo));
    if (!regra->Publica(Operacao::GerarRemessa)) {
        throw core::Error(formatar_mensagem(
            "A geração de arquivo remessa para o banco %s não está disponível", codigo));
    }
    std::vector<std::string> linhas;
    // When the rule answers false the lines are dropped and a file already at NomeArquivo stays
    // untouched.
    bool gravar = regra->GerarRemessa(*this, linhas);
    if (gravar) gravar_linhas(NomeArquivo, linhas);
    return gravar;
}

bool TgbCobranca::LerRetorno() {
    // The titles go before the file is even looked for, so a missing or refused file also leaves
    // the list empty.
    Titulos = TgbTituloList();
    std::error_code ec;
    if (NomeArquivo.empty() || !std::filesystem::is_regular_file(NomeArquivo, ec)) {
        throw core::Error(formatar_mensagem("O arquivo %s não foi localizado", NomeArquivo));
    }
    std::vector<std::string> linhas = ler_linhas(NomeArquivo);
    // This exit comes before the header is examined: LayoutArquivo and TipoMovimento keep their
    // earlier values.
    if (linhas.size() <= 2) return false;

    const std::string& cabecalho = linhas[0];
    std::string codigo;
    // The length is counted in characters because an accented letter takes two bytes in UTF-8 and
    // would make a 240-position header look longer.
    switch (contar_caracteres(cabecalho)) {
        case 240:
            LayoutArquivo = laCNAB240;
            if (caracteres(cabecalho, 143, 1) != "2") {
                throw core::Error(NomeArquivo +
                                  " não é um arquivo de retorno de cobrança com layout CNAB240");
            }
            codigo = caracteres(cabecalho, 1, 3);
            break;
        case 400:
            LayoutArquivo = laCNAB400;
            if (caracteres(cabecalho, 1, 19) != "02RETORNO01COBRANCA") {
                throw core::Error(NomeArquivo +
                                  " não é um arquivo de retorno de cobrança com layout CNAB400");
            }
            codigo = caracteres(cabecalho, 77, 3);
            break;
        default:
            LayoutArquivo = laOutro;
            throw core::Error(
                NomeArquivo +
                " não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400");
    }
    // Set before the rule runs, so its reader already finds the layout and the movement type in
    // the collection.
    TipoMovimento = tmRetorno;

    auto regra = registro_->Criar("TgbBanco" + codigo);
    if (!regra) throw core::Error(formatar_mensagem(kSemBanco, codigo));
    if (!regra->Publica(Operacao::LerRetorno)) {
        throw core::Error(formatar_mensagem(
            "O processamento de arquivo retorno do banco %s não está disponível", codigo));
    }
    try {
        return regra->LerRetorno(*this, linhas);
    } catch (...) {
        // A failed reading leaves no half-read titles behind.
        Titulos = TgbTituloList();
        throw;
    }
}

void ConferirCampoRemessa(int indice_titulo, const TgbTitulo& titulo, std::string_view campo,
                          std::string_view valor) {
    // The check stops at the first character that does not fit; the title index is zero-based here
    // and shown from 1.
    auto fora = fora_cp1252(valor);
    if (!fora) return;
    throw core::Error("O campo " + std::string(campo) + " do título " +
                      std::to_string(indice_titulo + 1) + " (documento " + titulo.NumeroDocumento +
                      ") tem o caractere \"" + fora->caractere_utf8 +
                      "\", que o arquivo remessa (Windows-1252) não representa");
}

}  // namespace korva::banking
