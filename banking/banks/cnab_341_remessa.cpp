// Itaú's remittance: header, a type 1 for every title (a type 2 for its fine, a type 5 for
// its guarantor's inscription and address), trailer.
#include <algorithm>
#include <string_view>

#include "banking/banks/cnab_341.h"
#include "banking/banks/common.h"
#include "banking/banks/registro_cnab.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"

namespace korva::banking::banks {
namespace {

// Writes a collection's titles as 400-column remittance records appended to linhas. remessa_341
// takes the account and name for the header from the first title, then checks and writes each
// title in turn, its optional fine and guarantor records straight after it, and closes with the
// trailer. registro starts a record with its type and the owner text used in error messages;
// fechar numbers it and stores it, so it must come after the record's last field. Records are
// added as they are built, so an exception part-way leaves the earlier ones in linhas.
constexpr size_t kLargura = 400;

// Any type other than company or person gives "00".
std::string inscricao(TTipoInscricao t) {
    return t == tiPessoaJuridica ? "02" : t == tiPessoaFisica ? "01" : "00";
}

// Maps the title's occurrence to the bank's two-digit code. The empty string marks one with no
// code here, and remessa_341 turns it into an error naming the title, so a new remittance
// occurrence needs its own case.
std::string ocorrencia(TTipoOcorrencia o) {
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
        case toRemessaAlterarNumeroControle:
            return "07";  // the company-use field
        case toRemessaProtestar:
            return "09";
        case toRemessaCancelarInstrucaoProtesto:
            return "10";  // "não protestar": the title has not reached the notary
        case toRemessaAlterarNomeEnderecoSacado:
            return "31";
        case toRemessaDispensarJuros:
            return "47";
        default:
            return "";
    }
}

// Unlike ocorrencia, an unlisted kind is not refused: it goes out as "99".
std::string especie(TEspecieDocumento e) {
    switch (e) {
        case edDuplicataMercantil:
            return "01";
        case edNotaPromissoria:
            return "02";
        case edNotaSeguro:
            return "03";
        case edMensalidadeEscolar:
            return "04";
        case edRecibo:
            return "05";
        case edContrato:
            return "06";
        case edCosseguros:
            return "07";
        case edDuplicataServico:
            return "08";
        case edLetraCambio:
            return "09";
        case edNotaDebito:
            return "13";
        default:
            return "99";
    }
}

// Portfolios this file cannot carry: those without registration take another record (6),
// and the dollar ones a currency quantity the titles do not hold.
void conferir_carteira(const TgbTitulo& t, const std::string& carteira, const std::string& dono) {
    constexpr std::string_view kSemRegistro[] = {"102", "103", "107", "122", "129", "139",
                                                 "142", "143", "169", "172", "173", "174",
                                                 "175", "177", "196", "198"};
    auto recusa = [&](const char* motivo) {
        throw core::Error("O campo Carteira (Carteira) " + dono + " " + motivo + ": \"" + carteira +
                          "\"");
    };
    // Either condition is enough: portfolio "175" is refused even when the title is flagged as
    // registered, and a title whose flag is not 1 is refused whatever its portfolio.
    if (t.CobrancaRegistrada != 1 || std::find(std::begin(kSemRegistro), std::end(kSemRegistro),
                                               carteira) != std::end(kSemRegistro)) {
        recusa("é de cobrança sem registro, que não vai no arquivo remessa CNAB400 do Itaú");
    }
    // Tested after registration, so a "147" title that is not registered gets the first message,
    // not this one.
    if (carteira == "147" || carteira == "150") {
        recusa("é de cobrança em dólar, que o arquivo remessa não escreve");
    }
}

RegistroCnab registro(const std::string& dono, char tipo) {
    RegistroCnab r(kLargura, dono);
    r.N(1, 1, "Tipo de registro", std::string(1, tipo));
    return r;
}

// The sequence number is the record's own place in linhas, so numbering starts at 1 only if the
// caller passes the vector empty. A title with a fine and a guarantor, right after the header,
// takes 2, 3 and 4, and the trailer then gets 5.
void fechar(std::vector<std::string>& linhas, RegistroCnab& r) {
    r.N(395, 400, "Sequência do registro", static_cast<long long>(linhas.size()) + 1);
    linhas.push_back(r.Linha());
}

}  // namespace

bool remessa_341(const TgbCobranca& cob, const DadosConta341& dados,
                 std::vector<std::string>& linhas) {
    // Asks the callback for a title's account through na_remessa, which also gets the index and
    // document number. The first title is asked for twice, once for the header and once in the
    // loop, so dados must give the same answer both times.
    auto conta_de = [&](int i) {
        const TgbTitulo& t = cob.Titulos.Items(i);
        return na_remessa(i, t.NumeroDocumento, [&] { return dados(t); });
    };
    // The header is built from title 0, so the collection must hold at least one title.
    const TgbCedente& ced = cob.Titulos.Items(0).Cedente;
    Conta341 k = conta_de(0);
    // A zero DataArquivo counts as not set and the current time is used. The same value later
    // supplies the issue date of titles without a DataDocumento.
    core::DateTime agora = cob.DataArquivo.value() != 0 ? cob.DataArquivo : core::DateTime::now();

    RegistroCnab h = registro("do cabeçalho do arquivo", '0');
    h.N(2, 2, "Operação", "1").X(3, 9, "Literal", "REMESSA").N(10, 11, "Serviço", "1");
    h.X(12, 26, "Literal do serviço", "COBRANCA").N(27, 30, "Agência (CodigoAgencia)", k.agencia);
    h.Z(31, 32).N(33, 37, "Conta (NumeroConta)", k.conta).N(38, 38, "DAC", k.dac);
    h.XCortado(47, 76, ced.Nome).N(77, 79, "Banco", "341");
    h.X(80, 94, "Nome do banco", "BANCO ITAU SA")
        .D(95, 100, "Data do arquivo (DataArquivo)", agora);
    fechar(linhas, h);

    for (int i = 0; i < cob.Titulos.Count(); ++i) {
        const TgbTitulo& t = cob.Titulos.Items(i);
        std::string dono = dono_titulo(i, t.NumeroDocumento);
        Conta341 c = conta_de(i);
        // The header names a single agency and account, so a title from another one cannot share
        // the file.
        if (c.agencia != k.agencia || c.conta != k.conta) {
            throw core::Error("O campo Conta (NumeroConta) " + dono +
                              " difere do primeiro título: um arquivo remessa leva uma só conta");
        }
        conferir_carteira(t, c.carteira, dono);
        std::string oc = ocorrencia(t.TipoOcorrencia);
        // Stops here, before the title's record is started, so an occurrence without a code never
        // reaches columns 109-110.
        if (oc.empty()) {
            throw core::Error("O campo Tipo de ocorrência (TipoOcorrencia) " + dono +
                              " não tem ocorrência de remessa no leiaute CNAB400 do Itaú");
        }
        const TgbPessoa& s = t.Sacado;
        const TgbPessoa& a = t.SacadoAvalista;
        core::DateTime emissao = t.DataDocumento.value() != 0 ? t.DataDocumento : agora.date();
        bool desconto = t.ValorDesconto > Money();
        bool protesto = t.DataProtesto.value() != 0;

        RegistroCnab r = registro(dono, '1');
        r.N(2, 3, "Tipo de inscrição do cedente", inscricao(t.Cedente.TipoInscricao));
        r.N(4, 17, "CPF/CNPJ do cedente (NumeroCPFCGC)", digitos(t.Cedente.NumeroCPFCGC));
        r.N(18, 21, "Agência (CodigoAgencia)", c.agencia).Z(22, 23);
        r.N(24, 28, "Conta (NumeroConta)", c.conta).N(29, 29, "DAC", c.dac).Z(34, 37);
        // A blank SeuNumero falls back to the document number, so the field still identifies the
        // title.
        r.X(38, 62, "Seu número (SeuNumero)",
            core::trim(t.SeuNumero).empty() ? t.NumeroDocumento : t.SeuNumero);
        r.N(63, 70, "Nosso número (NossoNumero)", c.nosso_numero).Z(71, 83);
        r.N(84, 86, "Carteira (Carteira)", c.carteira);
        r.X(108, 108, "Código da carteira", "I").N(109, 110, "Ocorrência", oc);
        r.X(111, 120, "Número do documento (NumeroDocumento)", t.NumeroDocumento);
        r.D(121, 126, "Data de vencimento (DataVencimento)", t.DataVencimento);
        r.V(127, 139, "Valor do documento (ValorDocumento)", t.ValorDocumento);
        r.N(140, 142, "Banco", "341").Z(143, 147);
        r.N(148, 149, "Espécie", especie(t.EspecieDocumento));
        r.X(150, 150, "Aceite", t.AceiteDocumento == adSim ? "A" : "N");
        r.D(151, 156, "Data do documento (DataDocumento)", emissao);
        if (protesto) {
            // Instruction 09 takes the days in 392-393.
            long long dias =
                static_cast<long long>(t.DataProtesto.date() - t.DataVencimento.date());
            // The field has two columns, hence the limit of 99. A protest date on or before the
            // due date gives 0 or less and is refused too.
            if (dias < 1 || dias > 99) {
                throw core::Error("O campo Data de protesto (DataProtesto) " + dono +
                                  " deve ficar de 1 a 99 dias após o vencimento: " +
                                  std::to_string(dias) + " dias");
            }
            r.X(157, 158, "Instrução 1", "09").N(392, 393, "Dias para protesto", dias);
        } else {
            // Without a protest date, both the instruction and its day count are filled with
            // zeros, so the two fields agree.
            r.X(157, 158, "Instrução 1", "00").Z(392, 393);
        }
        r.X(159, 160, "Instrução 2", "00");
        r.V(161, 173, "Juros por dia (ValorMoraJuros)", t.ValorMoraJuros);
        // The date depends on there being a discount: with none, an empty date is passed even if
        // DataDesconto is set; with one but no date, the discount runs to the due date.
        r.D(174, 179, "Desconto até (DataDesconto)",
            !desconto                     ? core::DateTime()
            : t.DataDesconto.value() != 0 ? t.DataDesconto
                                          : t.DataVencimento);
        r.V(180, 192, "Valor do desconto (ValorDesconto)", t.ValorDesconto);
        r.V(193, 205, "Valor do IOF (ValorIOF)", t.ValorIOF);
        r.V(206, 218, "Valor do abatimento (ValorAbatimento)", t.ValorAbatimento);
        r.N(219, 220, "Tipo de inscrição do sacado", inscricao(s.TipoInscricao));
        r.N(221, 234, "CPF/CNPJ do sacado (NumeroCPFCGC)", digitos(s.NumeroCPFCGC));
        // 235-274 hold a 40-character name; the bank shortens it to 30 on the slip.
        r.XCortado(235, 274, s.Nome);
        r.XEndereco(275, 314, s.Endereco);
        r.XCortado(315, 326, s.Endereco.Bairro);
        r.N(327, 334, "CEP do sacado (CEP)", cep_cnab(s.Endereco, "CEP do sacado (CEP)", dono));
        r.XCortado(335, 349, s.Endereco.Cidade);
        r.X(350, 351, "UF do sacado (Estado)", s.Endereco.Estado.str());
        r.XCortado(352, 381, a.Nome).Z(386, 391);
        fechar(linhas, r);

        // The fine goes with an entry alone; the bank keeps it for the title's later changes.
        if (t.ValorMulta > Money() && oc == "01") {
            // Without its own date the fine takes the due date, which passes the next test because
            // only an earlier day is refused.
            core::DateTime data = t.DataMulta.value() != 0 ? t.DataMulta : t.DataVencimento;
            if (data.date() < t.DataVencimento.date()) {
                throw core::Error("O campo Data da multa (DataMulta) " + dono +
                                  " não pode ser anterior ao vencimento: " + data.to_date_string());
            }
            // Equality is refused as well: on a title of 100.00 a fine of 99.99 passes and one of
            // 100.00 does not.
            if (t.ValorMulta >= t.ValorDocumento) {
                throw core::Error("O campo Valor da multa (ValorMulta) " + dono +
                                  " deve ser menor que o valor do documento");
            }
            // The fine record carries no title number of its own, so it must directly follow the
            // type 1 record it belongs to.
            RegistroCnab m = registro(dono, '2');
            m.N(2, 2, "Código da multa", "1").D(3, 10, "Data da multa (DataMulta)", data);
            m.V(11, 23, "Valor da multa (ValorMulta)", t.ValorMulta);
            fechar(linhas, m);
        }

        // Record 5 carries the guarantor's inscription and address, which record 1 has no
        // room for.
        std::string inscricao_avalista = digitos(a.NumeroCPFCGC);
        // An inscription or a street is enough to write the record. A guarantor with just a name
        // gets none, since the name already went into columns 352-381 of record 1.
        if (!inscricao_avalista.empty() || !core::trim(a.Endereco.Rua).empty()) {
            RegistroCnab g = registro(dono, '5');
            // With no inscription the type is forced to "00", whatever TipoInscricao says, so the
            // record never declares a type for an empty number.
            g.N(122, 123, "Tipo de inscrição do avalista",
                inscricao_avalista.empty() ? "00" : inscricao(a.TipoInscricao));
            g.N(124, 137, "CPF/CNPJ do avalista (NumeroCPFCGC)", inscricao_avalista);
            g.XEndereco(138, 177, a.Endereco);
            g.XCortado(178, 189, a.Endereco.Bairro);
            g.N(190, 197, "CEP do avalista (CEP)",
                cep_cnab(a.Endereco, "CEP do avalista (CEP)", dono));
            g.XCortado(198, 212, a.Endereco.Cidade);
            g.X(213, 214, "UF do avalista (Estado)", a.Endereco.Estado.str());
            fechar(linhas, g);
        }
    }

    // The trailer carries just its type and its sequence number, which equals the number of
    // records when linhas started empty.
    RegistroCnab f = registro("do trailer do arquivo", '9');
    fechar(linhas, f);
    return true;
}

}  // namespace korva::banking::banks
