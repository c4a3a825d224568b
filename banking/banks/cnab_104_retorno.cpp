// Caixa's return: segments T and U, paired per title, into the collection's titles.
#include <memory>

#include "banking/banks/cnab_104.h"
#include "banking/banks/registro_cnab.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"

namespace korva::banking::banks {
namespace {

// Turns a 240-column Caixa return into collection titles. retorno_104 takes the cedente from the
// file header, then walks the records, opening a title at each segment T and finishing it at the U
// that follows. motivo builds the text stored for the occurrence and its reasons. Finished titles
// wait in a local list until conferir_trailers has checked the batch structure and the counts.
// Only then do the file number, the date and the titles reach the caller's TgbCobranca, so an
// exception before that point leaves it unchanged.
constexpr size_t kLargura = 240;

// "03 Entrada rejeitada: 08 Nosso número inválido; 09 Nosso número duplicado". For a
// liquidation or write-off the first pair is the channel and the rest is not a reason.
std::string motivo(const std::string& codigo, const Ocorrencia104* o, const std::string& motivos) {
    // A null o means the code has no entry in the table; the code still goes into the text, so the
    // title shows what the bank sent.
    if (!o) return "Ocorrência " + codigo + " desconhecida do leiaute CNAB240 da Caixa";
    std::string texto = codigo + " " + o->texto;
    std::string lista;
    // Each code takes two characters, so the ten columns 214-223 give up to five. Table 'C' reads
    // just the first pair.
    size_t pares = o->tabela == 'C' ? 1 : motivos.size() / 2;
    // The second test keeps substr inside the text: with table 'C' pares is 1 even when motivos is
    // empty.
    for (size_t k = 0; k < pares && 2 * k + 1 < motivos.size(); ++k) {
        std::string m = motivos.substr(2 * k, 2);
        // An empty or "00" pair is passed over and does not end the scan, so a code after a gap is
        // still listed.
        if (core::trim(m).empty() || m == "00") continue;
        const char* t = motivo_104(o->tabela, m);
        if (!lista.empty()) lista += "; ";
        lista += m + " " + (t ? t : "motivo não identificado");
    }
    return lista.empty() ? texto : texto + ": " + lista;
}

// The trailers prove the file whole: each batch trailer counts its batch's records (header,
// segments, trailer), the file trailer the batches and every record of the file.
void conferir_trailers(const std::vector<LeituraCnab>& r) {
    long long lotes = 0;
    // Index 0 can stand for none because r[0] is the file header and the walk starts at 1.
    size_t lote = 0;  // index of the open batch's header, 0 when none is open
    auto sem_trailer_do_lote = [&] {
        throw core::Error("O lote da linha " + std::to_string(r[lote].NumeroLinha()) +
                          " do arquivo retorno não tem o trailer do lote (registro 5)");
    };
    for (size_t n = 1; n < r.size(); ++n) {
        const LeituraCnab& l = r[n];
        std::string tipo = l.X(8, 8);
        if (tipo == "1") {
            if (lote) sem_trailer_do_lote();
            lote = n;
            ++lotes;
        } else if (tipo == "5") {
            if (!lote) {
                throw core::Error("A linha " + std::to_string(l.NumeroLinha()) +
                                  " do arquivo retorno é um trailer de lote sem o cabeçalho do "
                                  "seu lote");
            }
            // Both ends count: a batch header at index 1, T and U at 2 and 3 and the trailer at 4
            // give 4 - 1 + 1 = 4.
            l.ConferirContagem(18, 23, "Registros no lote", static_cast<long long>(n - lote + 1),
                               "o lote tem");
            lote = 0;
        } else if (tipo == "9") {
            if (lote) sem_trailer_do_lote();
            if (n + 1 < r.size()) recusar_depois_do_trailer(r[n + 1].NumeroLinha());
            l.ConferirContagem(18, 23, "Lotes no arquivo", lotes, "o arquivo tem");
            // This count takes in the file header and file trailer too, so a file with that one
            // batch of 4 has 6 records.
            l.ConferirContagem(24, 29, "Registros no arquivo", static_cast<long long>(r.size()),
                               "o arquivo tem");
            return;
        } else if (!lote) {
            throw core::Error("A linha " + std::to_string(l.NumeroLinha()) +
                              " do arquivo retorno tem um registro fora de um lote");
        }
    }
    // Reached when the walk ends without a type 9 record, even if the last batch was closed
    // properly.
    recusar_sem_trailer(r.back().NumeroLinha());
}

}  // namespace

bool retorno_104(TgbCobranca& cob, const std::vector<std::string>& linhas) {
    std::vector<LeituraCnab> r = ler_registros(linhas, kLargura);

    const LeituraCnab& h = r[0];
    TgbCedente cedente;
    cedente.ContaBancaria.Banco.SetCodigo("104");
    // Any value other than "1" is taken as a company.
    cedente.TipoInscricao = h.X(18, 18) == "1" ? tiPessoaFisica : tiPessoaJuridica;
    cedente.NumeroCPFCGC = h.X(19, 32);
    cedente.ContaBancaria.CodigoAgencia = h.X(53, 57);
    cedente.ContaBancaria.DigitoAgencia = h.X(58, 58);
    cedente.CodigoCedente = h.X(59, 64);
    cedente.Nome = h.X(73, 102);
    int numero_arquivo = static_cast<int>(h.Numero(158, 163, "Número do arquivo"));
    core::DateTime data_arquivo = h.D(144, 151, "Data do arquivo");

    std::vector<std::unique_ptr<TgbTitulo>> titulos;
    std::unique_ptr<TgbTitulo> aberto;  // a title whose T still waits for its U
    size_t linha_t = 0;
    for (size_t n = 1; n < r.size(); ++n) {
        const LeituraCnab& l = r[n];
        std::string tipo = l.X(8, 8);
        std::string segmento = l.X(14, 14);
        if (tipo != "3") {
            // If a title is open, a record that is not a detail came before its U; leaving the
            // loop lets the check below report the line of the T.
            if (aberto || tipo == "9") break;  // what follows the file trailer is no title
            continue;
        }
        if (segmento == "T") {
            // A second T before the U ends the same way. Going on would replace the open title and
            // lose it without an error.
            if (aberto) break;
            auto t = std::make_unique<TgbTitulo>();
            t->Cedente.Assign(cedente);
            std::string codigo = l.N(16, 17, "Código de movimento");
            const Ocorrencia104* o = ocorrencia_104(codigo);
            t->OcorrenciaOriginal = codigo;
            // An unknown code does not stop the import: the title is kept under the generic
            // occurrence, with the bank's code in OcorrenciaOriginal.
            t->TipoOcorrencia = o ? o->tipo : toRetornoOutrasOcorrencias;
            t->MotivoRejeicaoComando = motivo(codigo, o, l.X(214, 223));
            // A "9" in column 39 belongs to the number, which then takes 18 columns; otherwise the
            // read starts at 40 and takes 17.
            std::string nn =
                l.X(39, 39) == "9" ? l.N(39, 56, "Nosso número") : l.N(40, 56, "Nosso número");
            t->NossoNumero = nn;
            t->NumeroDocumento = l.X(59, 69);
            t->DataVencimento = l.D(74, 81, "Data de vencimento");
            t->ValorDocumento = l.V(82, 96, "Valor nominal");
            t->SeuNumero = l.X(106, 130);
            t->Sacado.Nome = l.X(149, 188);
            t->ValorDespesaCobranca = l.V(199, 213, "Tarifa");
            aberto = std::move(t);
            linha_t = l.NumeroLinha();
        } else if (segmento == "U") {
            if (!aberto) {
                throw core::Error("A linha " + std::to_string(l.NumeroLinha()) +
                                  " do arquivo retorno tem um segmento U sem o segmento T do "
                                  "seu título");
            }
            TgbTitulo& t = *aberto;
            t.ValorMoraJuros = l.V(18, 32, "Juros/multa/encargos");
            t.ValorDesconto = l.V(33, 47, "Desconto concedido");
            t.ValorAbatimento = l.V(48, 62, "Abatimento");
            t.ValorIOF = l.V(63, 77, "IOF");
            t.ValorCobrado = l.V(78, 92, "Valor pago");
            t.ValorOutrasDespesas = l.V(108, 122, "Outras despesas");
            t.ValorOutrosCreditos = l.V(123, 137, "Outros créditos");
            t.DataOcorrencia = l.D(138, 145, "Data da ocorrência");
            t.DataCredito = l.D(146, 153, "Data do crédito");
            // The move leaves aberto null, which lets the next T open a title and makes a second U
            // in a row an error.
            titulos.push_back(std::move(aberto));
        }
        // Other segments (Y) carry nothing the titles hold.
    }
    if (aberto) {
        throw core::Error("A linha " + std::to_string(linha_t) +
                          " do arquivo retorno tem um segmento T sem o segmento U do seu título");
    }
    // Nothing of a file that is not whole is kept.
    conferir_trailers(r);
    cob.NumeroArquivo = numero_arquivo;
    cob.DataArquivo = data_arquivo;
    // Inserting at Count appends, so the titles keep the file's order after those already in the
    // collection.
    for (auto& t : titulos)
        cob.Titulos.Insert(cob.Titulos.Count(), std::move(t));
    return true;
}

}  // namespace korva::banking::banks
