// Caixa's remittance: file header, batch header, segments P and Q for every title (R when a
// fine or printed messages apply), batch and file trailers.
#include "banking/banks/cnab_104.h"
#include "banking/banks/common.h"
#include "banking/banks/registro_cnab.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"

namespace korva::banking::banks {
namespace {

// Turns a list of titles into Caixa's 240-column remittance, one record per string. The small
// functions translate the program's enums into file codes and check the beneficiary code; segmento
// opens each detail record. remessa_104 writes the two headers, then the segments title by title,
// then trailers whose counts depend on what was written before. The beneficiary's data is read
// once from the first title and reused, and the nosso número comes from the caller's function.
// Records are appended as they are finished, so an exception part-way leaves the earlier ones in
// linhas.
constexpr size_t kLargura = 240;

// The beneficiary's data that recurs in the file header, the batch header and segment P, gathered
// once so the records agree.
struct Campos104 {
    std::string inscricao_tipo, inscricao, agencia, digito_agencia, beneficiario, nome;
};

// Any type other than company or individual becomes 0.
std::string tipo_inscricao(TTipoInscricao t) {
    return t == tiPessoaJuridica ? "2" : t == tiPessoaFisica ? "1" : "0";
}

// An empty result means the occurrence has no remittance movement here, and remessa_104 refuses
// the title. Of the codes alteracao_104 recognises, 31 is the one this table can return.
std::string movimento(TTipoOcorrencia o) {
    switch (o) {
        case toRemessaRegistrar:
            return "01";
        case toRemessaBaixar:
            return "02";
        case toRemessaConcederAbatimento:
            return "04";
        case toRemessaCancelarAbatimento:
            return "05";
        case toRemessaAlterarVencimento:
            return "06";
        case toRemessaConcederDesconto:
            return "07";
        case toRemessaCancelarDesconto:
            return "08";
        case toRemessaProtestar:
            return "09";
        case toRemessaCancelarInstrucaoProtesto:
            return "11";  // the title stays in portfolio
        case toRemessaDispensarJuros:
            return "13";
        case toRemessaAlterarNomeEnderecoSacado:
            return "31";
        default:
            return "";
    }
}

// Unlike movimento, a kind outside the table is not refused: it goes out as 99.
std::string especie(TEspecieDocumento e) {
    switch (e) {
        case edCheque:
            return "01";
        case edDuplicataMercantil:
            return "02";
        case edDuplicataMercantialIndicacao:
            return "03";
        case edDuplicataServico:
            return "04";
        case edDuplicataServicoIndicacao:
            return "05";
        case edDuplicataRural:
            return "06";
        case edLetraCambio:
            return "07";
        case edNotaCreditoComercial:
            return "08";
        case edNotaCreditoExportacao:
            return "09";
        case edNotaCreditoIndustrial:
            return "10";
        case edNotaCreditoRural:
            return "11";
        case edNotaPromissoria:
            return "12";
        case edNotaPromissoriaRural:
            return "13";
        case edTriplicataMercantil:
            return "14";
        case edTriplicataServico:
            return "15";
        case edNotaSeguro:
            return "16";
        case edRecibo:
            return "17";
        case edFatura:
            return "18";
        case edNotaDebito:
            return "19";
        case edApoliceSeguro:
            return "20";
        case edMensalidadeEscolar:
            return "21";
        case edParcelaConsorcio:
            return "22";
        default:
            return "99";
    }
}

// Changes of other data, value or limits take "re-issue" (4) or "do not re-issue" (5), and no
// other movement may: there the slip is issued by Caixa (1) or by the beneficiary (2).
std::string emissao(TEmissaoBoleto e, const std::string& mov) {
    // For a slip Caixa issues, an entry (01) gives 1 and a change of name or address (31) gives 4;
    // for one the beneficiary issues they give 2 and 5.
    bool caixa = caixa_emite(e);
    if (alteracao_104(mov)) return caixa ? "4" : "5";
    return caixa ? "1" : "2";
}

// The beneficiary code has 6 digits in every field of this layout; the 7-digit codes Caixa
// issues from 1100000 shift the fields and are not written until a second source confirms how.
std::string beneficiario(const TgbCedente& c, const std::string& dono) {
    // Spaces around the code are dropped, but a short code is refused and not padded: 12345 fails,
    // as does an empty one. The text in dono tells the user which title to correct.
    std::string b = core::trim(c.CodigoCedente);
    if (b.size() != 6 || b.find_first_not_of("0123456789") != std::string::npos) {
        throw core::Error("O campo Código do cedente (CodigoCedente) " + dono +
                          " deve ter 6 dígitos no leiaute CNAB240 da Caixa (códigos de 7 dígitos "
                          "ainda não são aceitos): \"" +
                          b + "\"");
    }
    return b;
}

// Only the beneficiary code is checked here; the other values are judged when a record writes
// them, under the field name given there.
Campos104 campos(const TgbCedente& c, const std::string& dono) {
    Campos104 k;
    k.inscricao_tipo = tipo_inscricao(c.TipoInscricao);
    k.inscricao = digitos(c.NumeroCPFCGC);
    k.agencia = c.ContaBancaria.CodigoAgencia;
    k.digito_agencia = c.ContaBancaria.DigitoAgencia;
    k.beneficiario = beneficiario(c, dono);
    k.nome = c.Nome;
    return k;
}

// The control columns 1-17 every segment starts with.
RegistroCnab segmento(const std::string& dono, int sequencia, char letra, const std::string& mov) {
    // The caller passes a sequence number already advanced, and dono goes into the record to
    // identify the title. Batch 1 matches the batch header and trailer, since the file holds a
    // single batch.
    RegistroCnab r(kLargura, dono);
    r.N(1, 3, "Banco", "104").N(4, 7, "Lote", "1").N(8, 8, "Registro", "3");
    r.N(9, 13, "Sequência", sequencia).X(14, 14, "Segmento", std::string(1, letra));
    r.N(16, 17, "Movimento", mov);
    return r;
}

}  // namespace

// Refusals are thrown as core::Error, and the one return gives true. The list must hold at least
// one title, because the first is read before the loop, and linhas must arrive empty, because the
// file trailer counts its size.
bool remessa_104(const TgbCobranca& cob, const NossoNumero104& nosso_numero,
                 std::vector<std::string>& linhas) {
    const std::string cab = "do cabeçalho do arquivo";
    if (cob.NumeroArquivo <= 0) {
        throw core::Error(
            "O número do arquivo (NumeroArquivo) deve ser informado e maior que zero: a Caixa "
            "recusa um arquivo remessa sem sequência crescente");
    }
    const TgbCedente& ced = cob.Titulos.Items(0).Cedente;
    Campos104 k = campos(ced, dono_titulo(0, cob.Titulos.Items(0).NumeroDocumento));
    // One moment serves both headers and stands in for a missing document date, so a file written
    // around midnight does not carry two dates. A value of 0 means the date was not set.
    core::DateTime agora = cob.DataArquivo.value() != 0 ? cob.DataArquivo : core::DateTime::now();
    // The caller's layout versions win; these defaults apply when the fields are empty.
    std::string versao_arquivo = cob.VersaoLayoutArquivo.empty() ? "101" : cob.VersaoLayoutArquivo;
    std::string versao_lote = cob.VersaoLayoutLote.empty() ? "060" : cob.VersaoLayoutLote;
    // Test mode changes the situation text in the file header and nothing else in the records.
    bool teste = cob.TipoMovimento == tmRemessaTeste;

    RegistroCnab h(kLargura, cab);
    h.N(1, 3, "Banco", "104").Z(4, 7).N(8, 8, "Registro", "0");
    h.N(18, 18, "Tipo de inscrição do cedente", k.inscricao_tipo);
    h.N(19, 32, "CPF/CNPJ do cedente (NumeroCPFCGC)", k.inscricao).Z(33, 52);
    h.N(53, 57, "Agência (CodigoAgencia)", k.agencia);
    h.X(58, 58, "Dígito da agência (DigitoAgencia)", k.digito_agencia);
    h.N(59, 64, "Código do cedente (CodigoCedente)", k.beneficiario).Z(65, 72);
    h.XCortado(73, 102, k.nome).X(103, 132, "Banco", "CAIXA ECONOMICA FEDERAL");
    h.N(143, 143, "Código remessa", "1").D(144, 151, "Data do arquivo (DataArquivo)", agora);
    h.N(152, 157, "Hora do arquivo", agora.format("hhnnss"));
    h.N(158, 163, "Número do arquivo (NumeroArquivo)", cob.NumeroArquivo);
    h.N(164, 166, "Versão do leiaute do arquivo (VersaoLayoutArquivo)", versao_arquivo);
    h.Z(167, 171).X(192, 211, "Situação", teste ? "REMESSA-TESTE" : "REMESSA-PRODUCAO");
    linhas.push_back(h.Linha());

    RegistroCnab l(kLargura, "do cabeçalho do lote");
    l.N(1, 3, "Banco", "104").N(4, 7, "Lote", "1").N(8, 8, "Registro", "1");
    l.X(9, 9, "Operação", "R").N(10, 11, "Serviço", "1").Z(12, 13);
    l.N(14, 16, "Versão do leiaute do lote (VersaoLayoutLote)", versao_lote);
    l.N(18, 18, "Tipo de inscrição do cedente", k.inscricao_tipo);
    l.N(19, 33, "CPF/CNPJ do cedente (NumeroCPFCGC)", k.inscricao);
    l.N(34, 39, "Código do cedente (CodigoCedente)", k.beneficiario).Z(40, 53);
    l.N(54, 58, "Agência (CodigoAgencia)", k.agencia);
    l.X(59, 59, "Dígito da agência (DigitoAgencia)", k.digito_agencia);
    l.N(60, 65, "Código do cedente (CodigoCedente)", k.beneficiario).Z(66, 73);
    l.XCortado(74, 103, k.nome);
    l.N(184, 191, "Número do arquivo (NumeroArquivo)", cob.NumeroArquivo);
    l.D(192, 199, "Data do arquivo (DataArquivo)", agora).Z(200, 207);
    linhas.push_back(l.Linha());

    // Runs on through the whole batch without restarting at each title, and later gives the batch
    // trailer its record count.
    int sequencia = 0;
    Money total;
    for (int i = 0; i < cob.Titulos.Count(); ++i) {
        const TgbTitulo& t = cob.Titulos.Items(i);
        std::string dono = dono_titulo(i, t.NumeroDocumento);
        // Calling beneficiario for each title also checks the format of its code, not just that it
        // equals the first one.
        if (beneficiario(t.Cedente, dono) != k.beneficiario) {
            throw core::Error("O campo Código do cedente (CodigoCedente) " + dono +
                              " difere do primeiro título: um arquivo remessa leva um só cedente");
        }
        std::string mov = movimento(t.TipoOcorrencia);
        if (mov.empty()) {
            throw core::Error("O campo Tipo de ocorrência (TipoOcorrencia) " + dono +
                              " não tem movimento de remessa no leiaute CNAB240 da Caixa");
        }
        // What P writes, to the cent: the trailer must add up to the records it totals.
        total = Money::from_cents(total.rounded_cents() + t.ValorDocumento.rounded_cents());
        // The fallback is the file's date with the time of day removed.
        core::DateTime emissao_doc = t.DataDocumento.value() != 0 ? t.DataDocumento : agora.date();
        bool juros = t.ValorMoraJuros > Money();
        bool desconto = t.ValorDesconto > Money();
        bool protesto = t.DataProtesto.value() != 0;

        // The sequence number is advanced as each segment is opened, so P, Q and R must be created
        // in the order they are written.
        RegistroCnab p = segmento(dono, ++sequencia, 'P', mov);
        p.N(18, 22, "Agência (CodigoAgencia)", k.agencia);
        p.X(23, 23, "Dígito da agência (DigitoAgencia)", k.digito_agencia);
        p.N(24, 29, "Código do cedente (CodigoCedente)", k.beneficiario).Z(30, 39);
        // On a data change the flag is true and the function must return the number as registered;
        // on other movements it is false.
        p.N(40, 57, "Nosso número (NossoNumero)",
            na_remessa(i, t.NumeroDocumento, [&] { return nosso_numero(t, alteracao_104(mov)); }));
        p.N(58, 58, "Carteira", "1").N(59, 59, "Forma de cadastramento", "1");
        p.X(60, 60, "Tipo de documento", "2").N(61, 61, "Emissão", emissao(t.EmissaoBoleto, mov));
        // Uses the same test as column 61, so issue and delivery cannot disagree about who handles
        // the slip.
        p.X(62, 62, "Entrega", caixa_emite(t.EmissaoBoleto) ? "1" : "0");
        p.X(63, 73, "Número do documento (NumeroDocumento)", t.NumeroDocumento);
        p.D(78, 85, "Data de vencimento (DataVencimento)", t.DataVencimento);
        p.V(86, 100, "Valor do documento (ValorDocumento)", t.ValorDocumento);
        p.Z(101, 105).X(106, 106, "Dígito da agência cobradora", "0");
        p.N(107, 108, "Espécie", especie(t.EspecieDocumento));
        // Anything other than an explicit yes is written as not accepted.
        p.X(109, 109, "Aceite", t.AceiteDocumento == adSim ? "A" : "N");
        p.D(110, 117, "Data do documento (DataDocumento)", emissao_doc);
        p.N(118, 118, "Código de juros", juros ? "1" : "3");
        p.D(119, 126, "Juros a partir de (DataMoraJuros)",
            juros ? t.DataMoraJuros : core::DateTime());
        p.V(127, 141, "Juros por dia (ValorMoraJuros)", t.ValorMoraJuros);
        p.N(142, 142, "Código de desconto", desconto ? "1" : "0");
        // A discount without a date runs until the due date; with no discount the date is left
        // unset, even if the title has one.
        p.D(143, 150, "Desconto até (DataDesconto)",
            !desconto                     ? core::DateTime()
            : t.DataDesconto.value() != 0 ? t.DataDesconto
                                          : t.DataVencimento);
        p.V(151, 165, "Valor do desconto (ValorDesconto)", t.ValorDesconto);
        p.V(166, 180, "Valor do IOF (ValorIOF)", t.ValorIOF);
        p.V(181, 195, "Valor do abatimento (ValorAbatimento)", t.ValorAbatimento);
        // The document number stands in when the title has no number of its own or holds just
        // spaces.
        p.X(196, 220, "Seu número (SeuNumero)",
            core::trim(t.SeuNumero).empty() ? t.NumeroDocumento : t.SeuNumero);
        if (protesto) {
            // Caixa takes 2 to 90 days; outside them it would move the date itself.
            long long dias =
                static_cast<long long>(t.DataProtesto.date() - t.DataVencimento.date());
            // Both dates lose their time before the subtraction, so the difference is in whole
            // days: due on the 10th and protested on the 15th gives 5, which passes, while 1 and
            // 91 are refused.
            if (dias < 2 || dias > 90) {
                throw core::Error("O campo Data de protesto (DataProtesto) " + dono +
                                  " deve ficar de 2 a 90 dias após o vencimento: " +
                                  std::to_string(dias) + " dias");
            }
            p.N(221, 221, "Código de protesto", "1").N(222, 223, "Prazo de protesto", dias);
        } else {
            p.N(221, 221, "Código de protesto", "3").Z(222, 223);
        }
        // A write-off date takes precedence over the protest: a title with both sends code 1 and
        // its days. Code 2 with zero days is used when there is a protest and no write-off date.
        if (t.DataBaixa.value() != 0) {
            long long dias = static_cast<long long>(t.DataBaixa.date() - t.DataVencimento.date());
            p.N(224, 224, "Código de baixa", "1").N(225, 227, "Prazo de baixa (DataBaixa)", dias);
        } else if (protesto) {
            p.N(224, 224, "Código de baixa", "2").Z(225, 227);
        } else {
            p.N(224, 224, "Código de baixa", "1");  // blank days: Caixa's D+5
        }
        p.N(228, 229, "Moeda", "9").Z(230, 239);
        linhas.push_back(p.Linha());

        const TgbPessoa& s = t.Sacado;
        RegistroCnab q = segmento(dono, ++sequencia, 'Q', mov);
        q.N(18, 18, "Tipo de inscrição do sacado", tipo_inscricao(s.TipoInscricao));
        q.N(19, 33, "CPF/CNPJ do sacado (NumeroCPFCGC)", digitos(s.NumeroCPFCGC));
        q.XCortado(34, 73, s.Nome);
        q.XEndereco(74, 113, s.Endereco);
        q.XCortado(114, 128, s.Endereco.Bairro);
        std::string cep = cep_cnab(s.Endereco, "CEP do sacado (CEP)", dono);
        // The postal code spans two adjacent fields, five digits and then three: 12345678 is
        // written as 12345 and 678.
        q.N(129, 133, "CEP do sacado (CEP)", cep.substr(0, 5));
        q.N(134, 136, "CEP do sacado (CEP)", cep.substr(5));
        q.XCortado(137, 151, s.Endereco.Cidade);
        q.X(152, 153, "UF do sacado (Estado)", s.Endereco.Estado.str());
        const TgbPessoa& a = t.SacadoAvalista;
        // The name decides whether there is a guarantor. Without one, type and document go out as
        // 0 even if the title has them filled in.
        bool avalista = !core::trim(a.Nome).empty();
        q.N(154, 154, "Tipo de inscrição do avalista",
            avalista ? tipo_inscricao(a.TipoInscricao) : "0");
        q.N(155, 169, "CPF/CNPJ do avalista (NumeroCPFCGC)",
            avalista ? digitos(a.NumeroCPFCGC) : "0");
        q.XCortado(170, 209, avalista ? a.Nome : "");
        q.Z(210, 212);
        linhas.push_back(q.Linha());

        // Messages 3 and 4 print only on slips Caixa issues; a line that would be lost is
        // refused.
        bool mensagens = caixa_emite(t.EmissaoBoleto) && !t.Instrucoes.empty();
        // The limit applies when Caixa issues the slip; otherwise the instructions do not go into
        // the file, whatever their number.
        if (mensagens && t.Instrucoes.size() > 2) {
            throw core::Error("O campo Instruções (Instrucoes) " + dono + " tem " +
                              std::to_string(t.Instrucoes.size()) +
                              " linhas; o segmento R da Caixa leva 2 mensagens");
        }
        bool multa = t.ValorMulta > Money();
        // The sequence advances inside this block, so a title without segment R leaves no gap in
        // the numbering.
        if (multa || mensagens) {
            RegistroCnab r = segmento(dono, ++sequencia, 'R', mov);
            r.N(18, 18, "Código do desconto 2", "0").Z(19, 41);
            r.N(42, 42, "Código do desconto 3", "0").Z(43, 65);
            r.X(66, 66, "Código da multa", multa ? "1" : "0");
            // As with the discount, a fine without a date takes the due date, and no fine leaves
            // the date unset.
            r.D(67, 74, "Data da multa (DataMulta)",
                !multa                     ? core::DateTime()
                : t.DataMulta.value() != 0 ? t.DataMulta
                                           : t.DataVencimento);
            r.V(75, 89, "Valor da multa (ValorMulta)", t.ValorMulta);
            if (mensagens) {
                // The first line exists because mensagens requires a non-empty list; the second
                // has to be tested for.
                r.X(100, 139, "Instruções (Instrucoes), linha 1", t.Instrucoes[0]);
                if (t.Instrucoes.size() > 1)
                    r.X(140, 179, "Instruções (Instrucoes), linha 2", t.Instrucoes[1]);
            }
            linhas.push_back(r.Linha());
        }
    }

    RegistroCnab tl(kLargura, "do trailer do lote");
    tl.N(1, 3, "Banco", "104").N(4, 7, "Lote", "1").N(8, 8, "Registro", "5");
    // The 2 stands for the batch header and this trailer. Two titles, one of them with segment R,
    // make 5 segments and so 7 records.
    tl.N(18, 23, "Registros no lote", sequencia + 2);
    // Counts titles, not segments: 2 in the same example.
    tl.N(24, 29, "Títulos no lote", cob.Titulos.Count());
    tl.V(30, 46, "Valor dos títulos", total).Z(47, 92);
    linhas.push_back(tl.Linha());

    RegistroCnab ta(kLargura, "do trailer do arquivo");
    ta.N(1, 3, "Banco", "104").N(4, 7, "Lote", "9999").N(8, 8, "Registro", "9");
    // One batch, matching the fixed batch number 1 in the records above.
    ta.N(18, 23, "Lotes no arquivo", "1");
    // linhas already holds both headers, the segments and the batch trailer; the 1 is this record,
    // not yet appended. The same example gives 8 + 1 = 9.
    ta.N(24, 29, "Registros no arquivo", static_cast<long long>(linhas.size()) + 1);
    linhas.push_back(ta.Linha());
    return true;
}

}  // namespace korva::banking::banks
