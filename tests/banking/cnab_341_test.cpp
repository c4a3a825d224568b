// Itaú's CNAB400 files: a remittance decoded back by the bank's tables, a return read into the
// titles and the report.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "banking/cobranca.h"
#include "platform/core/text.h"
#include "tests/banking/cnab_support.h"
#include "tests/support/erro_de.h"
#include "tests/support/files.h"

namespace korva::banking {
namespace {

namespace fs = std::filesystem;
using core::DateTime;
using test::erro_de;
using teste::col;
using teste::registro;

// Lays Itaú's beneficiary and account under teste::titulo_remessa and returns the list's item
// rather than the local t, so what the caller sets afterwards reaches the remittance. SetUp
// finishes with each reference before it adds the next title.
TgbTitulo& titulo(TgbCobranca& c, const char* documento, const char* nosso, const char* valor) {
    TgbTitulo t;
    t.Cedente.ContaBancaria.Banco.SetCodigo("341");
    t.Cedente.TipoInscricao = tiPessoaJuridica;
    t.Cedente.NumeroCPFCGC = "09.018.380/0001-99";
    t.Cedente.Nome = "Frigorífico Serra Azul";
    t.Cedente.ContaBancaria.CodigoAgencia = "0057";
    t.Cedente.ContaBancaria.NumeroConta = "12345";
    // The digit has to belong to agency and account or the remittance is refused. By modulo 10
    // over 005712345, weights 2 and 1 alternating from the right and two-digit products summed,
    // the total is 1+4+6+2+2+7+1 = 23, and 30 - 23 gives 7.
    t.Cedente.ContaBancaria.DigitoConta = "7";
    t.Carteira = "109";
    teste::titulo_remessa(t, documento, nosso, valor);
    return c.Titulos.Items(c.Titulos.Add(t));
}

// Each test starts with a fresh folder and three unwritten titles, chosen so that the remittance
// takes three shapes: the first has a fine and yields a type 1 and a type 2 record, the second has
// a guarantor and yields types 1 and 5, the third is a write-off and yields a type 1 alone. The
// line indexes used in the tests depend on this order.
class Itau : public ::testing::Test {
protected:
    teste::Pasta pasta;
    TgbCobranca c;
    void SetUp() override {
        c.NomeArquivo = pasta.arquivo("itau.rem");
        // The number shows nowhere in Itaú's remittance header, whose columns 101 to 394 are
        // expected blank; of the date below, the day is written and the time is not.
        c.NumeroArquivo = 17;
        c.DataArquivo = DateTime::from_parts(2026, 3, 5, 14, 30, 15);
        TgbTitulo& a = titulo(c, "NF1001", "123", "1530.44");
        a.ValorMulta = Money::parse("30.61");
        a.ValorDesconto = Money::parse("15.00");
        a.DataDesconto = DateTime::from_date(2026, 4, 5);
        a.ValorMoraJuros = Money::parse("0.51");
        // Five days after the due date of 10/04/2026 that titulo_remessa sets; the file carries
        // that distance, not this date.
        a.DataProtesto = DateTime::from_date(2026, 4, 15);
        TgbTitulo& b = titulo(c, "NF1002", "124", "80.00");
        // Filling the guarantor is what adds the type 5 record: the name travels in the type 1
        // record, the registration and address in the type 5.
        b.SacadoAvalista.TipoInscricao = tiPessoaJuridica;
        b.SacadoAvalista.NumeroCPFCGC = "11.222.333/0001-81";
        b.SacadoAvalista.Nome = "Distribuidora Sul";
        b.SacadoAvalista.Endereco.Rua = "Av. Brasil";
        b.SacadoAvalista.Endereco.Numero = "900";
        b.SacadoAvalista.Endereco.Bairro = "Vila Nova";
        b.SacadoAvalista.Endereco.CEP = "80010000";
        b.SacadoAvalista.Endereco.Cidade = "Curitiba";
        b.SacadoAvalista.Endereco.Estado = "PR";
        TgbTitulo& x = titulo(c, "NF0999", "125", "200.00");
        x.TipoOcorrencia = toRemessaBaixar;
        x.ValorMulta = Money::parse("4.00");  // not sent again with a write-off
    }
};

TEST_F(Itau, RemittanceDecodesBackByTheBanksTables) {
    ASSERT_TRUE(c.GerarRemessa());
    // linhas_crlf throws on a line without CR LF, so getting the lines at all proves that the last
    // record is terminated too.
    auto l = teste::linhas_crlf(test::read_file(c.NomeArquivo));
    // Header, 1 2, 1 5, 1, trailer.
    ASSERT_EQ(l.size(), 7u);
    const char* tipos = "0121519";
    for (size_t i = 0; i < l.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(l[i].size(), 400u);
        EXPECT_EQ(col(l[i], 1, 1), std::string(1, tipos[i]));
        char seq[24];
        // The sequence counts records, not titles: the header is 000001 and the trailer, after
        // three titles, 000007.
        std::snprintf(seq, sizeof seq, "%06zu", i + 1);
        EXPECT_EQ(col(l[i], 395, 400), seq);
    }

    const std::string& h = l[0];
    // Agency 0057, two zeros, account 12345 and digit 7 run together as 005700123457.
    EXPECT_EQ(col(h, 1, 46), "01REMESSA01COBRANCA       005700123457        ");
    // Text goes out in capitals without accents, padded with blanks to its field.
    EXPECT_EQ(col(h, 47, 76), "FRIGORIFICO SERRA AZUL        ");
    EXPECT_EQ(col(h, 77, 100), "341BANCO ITAU SA  050326");
    EXPECT_EQ(core::trim(col(h, 101, 394)), "");

    const std::string& a = l[1];
    // Type 02 is a company, followed by the CNPJ without its punctuation.
    EXPECT_EQ(col(a, 2, 17), "0209018380000199");
    EXPECT_EQ(col(a, 18, 37),
              "00570012345"
              "7    0000");
    EXPECT_EQ(col(a, 38, 62), "NF1001                   ");
    EXPECT_EQ(col(a, 63, 86),
              "00000123"
              "0000000000000"
              "109");
    EXPECT_EQ(core::trim(col(a, 87, 107)), "");
    EXPECT_EQ(col(a, 108, 120), "I01NF1001    ");
    // Dates are DDMMYY and amounts are thirteen digits of cents with no separator: 1530.44 becomes
    // 0000000153044.
    EXPECT_EQ(col(a, 121, 139),
              "100426"
              "0000000153044");
    // The closing 0900 holds the instructions, there because the title has a protest date; the
    // second title, without one, has 0000 in the same columns.
    EXPECT_EQ(col(a, 140, 160),
              "341"
              "00000"
              "01N020326"
              "0900");
    // Interest of 0.51, the discount's last day, then the discount of 15.00.
    EXPECT_EQ(col(a, 161, 192),
              "0000000000051"
              "050426"
              "0000000001500");
    // Amounts the title doesn't set are written as zeros, not left blank.
    EXPECT_EQ(col(a, 193, 218),
              "0000000000000"
              "0000000000000");
    // Type 01 is a person; the CPF's eleven digits are filled with zeros on the left to the
    // fourteen a CNPJ takes.
    EXPECT_EQ(col(a, 219, 234), "0100012345678909");
    EXPECT_EQ(core::trim(col(a, 235, 274)), "ACOUGUE SAO JOAO");
    EXPECT_EQ(core::trim(col(a, 275, 314)), "RUA DAS FLORES, 12");
    // District in 12 columns, CEP in 8, city in 15 and state in 2, with no separators, so one
    // field too long would shift the rest.
    EXPECT_EQ(col(a, 315, 351), "CENTRO      01310100SAO PAULO      SP");
    EXPECT_EQ(core::trim(col(a, 352, 385)), "");
    EXPECT_EQ(col(a, 386, 394),
              "000000"
              "05 ");  // protest 5 days after due

    const std::string& m = l[2];
    // Here the year has four digits, unlike the dates of the type 1 record.
    EXPECT_EQ(col(m, 1, 23),
              "21"
              "10042026"
              "0000000003061");  // fixed fine from the due date
    EXPECT_EQ(core::trim(col(m, 24, 394)), "");

    const std::string& b = l[3];
    EXPECT_EQ(col(b, 63, 70), "00000124");
    EXPECT_EQ(col(b, 108, 110), "I01");
    EXPECT_EQ(col(b, 157, 179),
              "0000"
              "0000000000000"
              "000000");  // no protest, no discount
    EXPECT_EQ(core::trim(col(b, 352, 381)), "DISTRIBUIDORA SUL");
    EXPECT_EQ(col(b, 392, 393), "00");
    // The guarantor's own record follows its title's type 1 and takes the next sequence number.
    const std::string& g = l[4];
    EXPECT_EQ(core::trim(col(g, 2, 121)), "");
    EXPECT_EQ(col(g, 122, 137), "0211222333000181");
    EXPECT_EQ(core::trim(col(g, 138, 177)), "AV. BRASIL, 900");
    EXPECT_EQ(col(g, 178, 214), "VILA NOVA   80010000CURITIBA       PR");

    const std::string& x = l[5];
    EXPECT_EQ(col(x, 63, 70), "00000125");
    // Occurrence 02 asks for the write-off and still repeats the document, due date and value. The
    // next line is already the trailer, which shows that the 4.00 fine produced no type 2 record.
    EXPECT_EQ(col(x, 108, 139),
              "I02NF0999    100426"
              "0000000020000");
    EXPECT_EQ(core::trim(col(l[6], 2, 394)), "");
}

// A name, an address, a district or a city is cut to its field, as the layout fills an X(n).
TEST_F(Itau, LongNamesAndAddressesAreCutToTheirFields) {
    teste::conferir_campos(teste::remessa_com_nomes_longos(c),
                           {
                               {0, 47, 76, "SOCIEDADE BRASILEIRA DE ZOOLOG"},
                               {3, 235, 274, "SUPERMERCADOS REUNIDOS DO VALE DO ITAJAI"},
                               {3, 275, 314, "AVENIDA PRESIDENTE JUSCELI, 1500 BLOCO B"},
                               {3, 315, 326, "JARDIM DAS A"},
                               {3, 335, 351, "SAO JOSE DO RIOSP"},
                               {3, 352, 381, "DISTRIBUIDORA DE ALIMENTOS SER"},
                               {4, 138, 177, "AVENIDA PRESIDENTE JUSCELI, 1500 BLOCO B"},
                               {4, 178, 189, "JARDIM DAS A"},
                               {4, 198, 214, "SAO JOSE DO RIOSP"},
                           });
}

// Titles are numbered from 1 in the messages and from 0 in Items, so a change to Items(1) is
// reported as "título 2".
TEST_F(Itau, RemittanceRefusalsNameTheTitleAndTheField) {
    struct Caso {
        const char* nome;
        // The lambdas' parameter c hides the fixture's member: it is the copy made for the case
        // that gets spoiled.
        std::function<void(TgbCobranca&)> mudar;
        const char* erro;
    };
    // The limits are tried just past their edge: 9(11)V99 holds eleven integer digits and
    // 100000000000 has twelve, the nosso número has nine digits for eight, the document number
    // eleven characters for X(10), and the fine equals the value although it must be below it.
    const Caso casos[] = {
        {"value over its picture",
         [](TgbCobranca& c) { c.Titulos.Items(1).ValorDocumento = Money::parse("100000000000"); },
         "O campo Valor do documento (ValorDocumento) do título 2 (documento NF1002) não cabe em "
         "9(11)V99: \"100.000.000.000,00\""},
        {"nosso número too long",
         [](TgbCobranca& c) { c.Titulos.Items(2).NossoNumero = "123456789"; },
         "O título 3 (documento NF0999) não vai no arquivo remessa: Campo Nosso número "
         "(NossoNumero) do banco 341 tem no máximo 8 dígitos e recebeu 9: \"123456789\"."},
        {"account digit not the account's",
         [](TgbCobranca& c) {
             // The digit is wrong on all three titles, and the message names the first.
             for (int i = 0; i < 3; ++i)
                 c.Titulos.Items(i).Cedente.ContaBancaria.DigitoConta = "3";
         },
         "O título 1 (documento NF1001) não vai no arquivo remessa: Campo Dígito da conta "
         "(DigitoConta) do banco 341 não é o dígito de agência e conta 005712345, que é 7: "
         "\"3\"."},
        {"portfolio without registration",
         [](TgbCobranca& c) { c.Titulos.Items(1).Carteira = "175"; },
         "O campo Carteira (Carteira) do título 2 (documento NF1002) é de cobrança sem registro, "
         "que não vai no arquivo remessa CNAB400 do Itaú: \"175\""},
        {"document number over its picture",
         [](TgbCobranca& c) { c.Titulos.Items(0).NumeroDocumento = "NF-00001234"; },
         "O campo Número do documento (NumeroDocumento) do título 1 (documento NF-00001234) não "
         "cabe em X(10): \"NF-00001234\""},
        {"fine not below the value",
         [](TgbCobranca& c) { c.Titulos.Items(0).ValorMulta = Money::parse("1530.44"); },
         "O campo Valor da multa (ValorMulta) do título 1 (documento NF1001) deve ser menor que "
         "o valor do documento"},
        {"instruction without an occurrence",
         [](TgbCobranca& c) { c.Titulos.Items(1).TipoOcorrencia = toRemessaConcederDesconto; },
         "O campo Tipo de ocorrência (TipoOcorrencia) do título 2 (documento NF1002) não tem "
         "ocorrência de remessa no leiaute CNAB400 do Itaú"},
        {"guarantor CEP",
         [](TgbCobranca& c) { c.Titulos.Items(1).SacadoAvalista.Endereco.CEP = "8001"; },
         "O campo CEP do avalista (CEP) do título 2 (documento NF1002) deve ter 8 dígitos: "
         "\"8001\""},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        // A new remittance is filled from the fixture's good titles for each case; otherwise the
        // fault left by an earlier case could be the one reported.
        TgbCobranca outra;
        outra.NomeArquivo = c.NomeArquivo;
        for (int i = 0; i < c.Titulos.Count(); ++i)
            outra.Titulos.Add(c.Titulos.Items(i));
        k.mudar(outra);
        EXPECT_EQ(erro_de([&] { outra.GerarRemessa(); }), k.erro);
        // SetUp sets this path without writing to it, so a file found here would come from a
        // refused remittance.
        EXPECT_FALSE(fs::exists(c.NomeArquivo));
    }
}

// The return's records as Itaú writes them.
std::string cabecalho_retorno() {
    // Offsets are 1-based starting columns. The run at 77 holds the bank, its name, the date
    // 210513 and, in columns 109 to 113, the 00042 that is read as file number 42.
    return registro(400, {{1, "02RETORNO01COBRANCA       005700123457"},
                          {47, "FRIGORIFICO SERRA AZUL"},
                          {77, "341BANCO ITAU S.A.21051301600BPI00042210513"},
                          {395, "000001"}});
}
// Amounts come as thirteen digits of cents, nn as eight digits and oc as two. registro lays a text
// over as many columns as it is long, so a value of another width would spill into its neighbour
// or leave blanks in its field.
std::string detalhe(int seq, const char* oc, const char* nn, const char* doc, const char* valor,
                    const char* tarifa, const char* principal, const char* juros, const char* erros,
                    const char* canal) {
    char s[7];
    std::snprintf(s, sizeof s, "%06d", seq);
    return registro(400, {{1, "10209018380000199005700123457"},
                          {38, doc},
                          {63, nn},
                          {83, std::string("109") + nn + "0"},
                          {108, std::string("I") + oc + "200513"},
                          {117, doc},
                          {127, nn},
                          {147, std::string("100513") + valor + "3410730"},
                          {176, tarifa},
                          {215, "000000000000000000000000000000000000000"},
                          {254, principal},
                          {267, juros},
                          {280, "0000000000000"},
                          {296, "210513"},
                          {325, "ACOUGUE SAO JOAO"},
                          {378, erros},
                          {393, canal},
                          {395, s}});
}
// Closes the return; seq must be the trailer's own line number in the file, counted from 1.
std::string trailer_retorno(int seq) {
    char s[7];
    std::snprintf(s, sizeof s, "%06d", seq);
    return registro(400, {{1, "9201341"}, {395, s}});
}

TEST_F(Itau, ReturnFillsTheTitlesAndTheReport) {
    std::string arquivo = pasta.arquivo("itau.ret");
    const char* z = "0000000000000";
    teste::gravar(
        arquivo,
        {cabecalho_retorno(),
         detalhe(2, "06", "00000011", "NF1001", "0000000004000", "0000000000210", "0000000003790",
                 z, "", "BL"),
         detalhe(3, "06", "00000012", "NF1002", "0000000010000", z, "0000000010250",
                 "0000000000250", "", "B1"),
         detalhe(4, "03", "00000013", "NF1003", "0000000005000", z, z, z, "1415", ""),
         detalhe(5, "28", "00000014", "NF0999", "0000000020000", "0000000000390", z, z, "", ""),
         detalhe(6, "16", "00000015", "NF0998", "0000000020000", z, z, z, "05", ""),
         detalhe(7, "99", "00000016", "NF0997", "0000000020000", z, z, z, "", ""),
         trailer_retorno(8)});
    TgbCobranca r;
    r.NomeArquivo = arquivo;
    ASSERT_TRUE(r.LerRetorno());
    EXPECT_EQ(r.LayoutArquivo, laCNAB400);
    EXPECT_EQ(r.NumeroArquivo, 42);
    EXPECT_EQ(r.DataArquivo, DateTime::from_date(2013, 5, 21));
    ASSERT_EQ(r.Titulos.Count(), 6);

    // What each title should hold after the read; the amounts are decimal text for Money::parse,
    // not the cents of the record.
    struct Esperado {
        const char* original;
        TTipoOcorrencia tipo;
        const char* motivo;
        const char* nosso;
        const char* valor;
        const char* tarifa;
        const char* juros;
        const char* pago;
    };
    // In the first title the 37.90 principal plus the 2.10 fee give the 40 paid; in the second the
    // 102.50 principal already contains the 2.50 interest. The 3.90 fee of occurrence 28 comes
    // with no payment, so the paid value stays 0. Error columns are read in pairs, 1415 being 14
    // and 15, and a motive or occurrence without a text is described as such instead of stopping
    // the read.
    const Esperado esperado[] = {
        {"06", toRetornoLiquidado, "06 Liquidação normal: BL Itaú 30 Horas", "00000011", "40",
         "2.10", "0", "40"},
        {"06", toRetornoLiquidado, "06 Liquidação normal: B1 Outros bancos - código de barras",
         "00000012", "100", "0", "2.50", "102.50"},
        {"03", toRetornoRegistroRecusado,
         "03 Entrada rejeitada: 14 Nosso número já registrado ou fora da faixa; 15 Nosso número "
         "em duplicidade no mesmo arquivo",
         "00000013", "50", "0", "0", "0"},
        {"28", toRetornoDebitoTarifas, "28 Tarifa de relação das liquidações", "00000014", "200",
         "3.90", "0", "0"},
        {"16", toRetornoComandoRecusado,
         "16 Instruções rejeitadas: 05 motivo não identificado (tabela 3 do manual do Itaú)",
         "00000015", "200", "0", "0", "0"},
        {"99", toRetornoOutrasOcorrencias, "Ocorrência 99 desconhecida do leiaute CNAB400 do Itaú",
         "00000016", "200", "0", "0", "0"},
    };
    // The count asserted above keeps Items(i) within the list.
    for (int i = 0; i < 6; ++i) {
        const TgbTitulo& t = r.Titulos.Items(i);
        const Esperado& e = esperado[i];
        SCOPED_TRACE(e.nosso);
        EXPECT_EQ(t.OcorrenciaOriginal, e.original);
        EXPECT_EQ(t.TipoOcorrencia, e.tipo);
        EXPECT_EQ(t.MotivoRejeicaoComando, e.motivo);
        EXPECT_EQ(t.NossoNumero, e.nosso);
        EXPECT_EQ(t.Carteira, "109");
        EXPECT_EQ(t.ValorDocumento, Money::parse(e.valor));
        EXPECT_EQ(t.ValorDespesaCobranca, Money::parse(e.tarifa));
        EXPECT_EQ(t.ValorMoraJuros, Money::parse(e.juros));
        EXPECT_EQ(t.ValorCobrado, Money::parse(e.pago));
        EXPECT_EQ(t.DataOcorrencia, DateTime::from_date(2013, 5, 20));
        EXPECT_EQ(t.DataVencimento, DateTime::from_date(2013, 5, 10));
        EXPECT_EQ(t.DataCredito, DateTime::from_date(2013, 5, 21));
        EXPECT_EQ(t.Sacado.Nome, "ACOUGUE SAO JOAO");
        EXPECT_EQ(t.Cedente.ContaBancaria.CodigoAgencia, "0057");
        EXPECT_EQ(t.Cedente.ContaBancaria.NumeroConta, "12345");
    }
    EXPECT_EQ(r.Titulos.Items(0).NumeroDocumento, "NF1001");
    EXPECT_EQ(r.Titulos.Items(0).SeuNumero, "NF1001");

    std::string relatorio;
    // Joined into one text so that a find can look for a line without knowing its position.
    for (const auto& linha : r.GerarRelatorio())
        relatorio += linha + "\n";
    EXPECT_NE(relatorio.find("Motivo rejeição  : 03 Entrada rejeitada: 14 Nosso número já"),
              std::string::npos);
    EXPECT_NE(relatorio.find("Despesa cobrança : 2,10"), std::string::npos) << relatorio;
    // The report works out the credit itself, 40.00 less the 2.10 fee, and arrives at the
    // principal the bank sent.
    EXPECT_NE(relatorio.find("Valor do crédito : 37,90"), std::string::npos);
    EXPECT_NE(relatorio.find("Valor mora/juros : 2,50"), std::string::npos);
}

// Every case puts a good header and a good title before the fault, so there is something already
// read that the refusal must discard.
TEST_F(Itau, ReturnRefusalsKeepNothingHalfRead) {
    std::string arquivo = pasta.arquivo("ruim.ret");
    const char* z = "0000000000000";
    // The same settled title under any sequence number, so that the cases about missing records
    // differ in nothing else.
    auto detalhe_seq = [&](int seq) {
        return detalhe(seq, "06", "00000011", "NF1001", "0000000004000", "0000000000210",
                       "0000000003790", z, "", "BL");
    };
    std::string d = detalhe_seq(2);
    struct Caso {
        const char* nome;
        std::vector<std::string> linhas;
        const char* erro;
    };
    const Caso casos[] = {
        {"399 columns",
         {cabecalho_retorno(), d, d.substr(0, 399), trailer_retorno(4)},
         "A linha 3 do arquivo retorno tem 399 colunas; o leiaute tem 400"},
        {"401 columns",
         {cabecalho_retorno(), d, trailer_retorno(3) + " "},
         "A linha 3 do arquivo retorno tem 401 colunas; o leiaute tem 400"},
        {"unknown record type",
         {cabecalho_retorno(), d, "7" + d.substr(1), trailer_retorno(4)},
         "A linha 3 do arquivo retorno tem o tipo de registro \"7\", que o leiaute CNAB400 do "
         "Itaú não tem"},
        {"value not numeric",
         {cabecalho_retorno(), d, registro(400, {{1, d.substr(0, 253)}, {254, "00000000X3790"}}),
          trailer_retorno(4)},
         "A linha 3 do arquivo retorno, colunas 254 a 266 (Valor principal), não é numérica: "
         "\"00000000X3790\""},
        // A transfer cut at a line boundary leaves lines that read well: every record's
        // sequence and the trailer at the end are what prove the return whole.
        {"cut before its trailer",
         {cabecalho_retorno(), d, detalhe_seq(3)},
         "O arquivo retorno termina na linha 3 sem o trailer do arquivo (registro 9): chegou "
         "incompleto"},
        {"a record missing before the trailer",
         {cabecalho_retorno(), d, detalhe_seq(3), trailer_retorno(5)},
         "A linha 4 do arquivo retorno, colunas 395 a 400 (Sequência do registro), informa 5 e "
         "a linha é a 4"},
        {"a record missing among the titles",
         {cabecalho_retorno(), d, detalhe_seq(4), trailer_retorno(5)},
         "A linha 3 do arquivo retorno, colunas 395 a 400 (Sequência do registro), informa 4 e "
         "a linha é a 3"},
        {"records after the trailer",
         {cabecalho_retorno(), d, trailer_retorno(3), detalhe_seq(4)},
         "A linha 4 do arquivo retorno vem depois do trailer do arquivo"},
    };
    // The cases share one path; gravar opens it anew and truncates it, so no lines of the previous
    // case remain.
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        teste::retorno_recusado(arquivo, k.linhas, k.erro);
    }
}

}  // namespace
}  // namespace korva::banking
