// Caixa's CNAB240 files: a remittance decoded back by the bank's tables, a return read into
// the titles and the report.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include "banking/bank_rules.h"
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

// The agency, its digit and the code set here come out joined in columns 53-64 of the file header:
// 1234 padded to five digits, then 2, then 043210 give "012342043210". Changing any of them
// changes the expected headers, segment P and free fields in the tests below.
void cedente_104(TgbTitulo& t) {
    t.Cedente.ContaBancaria.Banco.SetCodigo("104");
    t.Cedente.TipoInscricao = tiPessoaJuridica;
    t.Cedente.NumeroCPFCGC = "09.018.380/0001-99";
    t.Cedente.Nome = "Frigorífico Serra Azul";
    t.Cedente.ContaBancaria.CodigoAgencia = "1234";
    t.Cedente.ContaBancaria.DigitoAgencia = "2";
    t.Cedente.CodigoCedente = "043210";
}

// Fills a local title and adds it to the collection, then returns the element at the index Add
// gave, not the local. Callers' later edits therefore reach the title that GerarRemessa writes.
// Callers finish editing one title before they add the next.
TgbTitulo& titulo(TgbCobranca& c, const char* documento, const char* nosso, const char* valor) {
    TgbTitulo t;
    cedente_104(t);
    teste::titulo_remessa(t, documento, nosso, valor);
    return c.Titulos.Items(c.Titulos.Add(t));
}

// Gives each test a fresh folder and a collection of three titles chosen to take different paths:
// the first has fine, discount and interest, the second has none of them, the third is a
// write-off. Line counts and totals in the tests follow from these three.
class Caixa : public ::testing::Test {
protected:
    teste::Pasta pasta;
    TgbCobranca c;
    void SetUp() override {
        c.NomeArquivo = pasta.arquivo("caixa.rem");
        c.NumeroArquivo = 1622;
        // Date and time are fixed because the header carries both: 05032026 and 143015 are checked
        // to the digit.
        c.DataArquivo = DateTime::from_parts(2026, 3, 5, 14, 30, 15);
        TgbTitulo& a = titulo(c, "NF1001", "11136997", "1530.44");
        // The fine is what gives this title a segment R. The other two have none and take only P
        // and Q, so the file has 2 headers, 3 + 2 + 2 segments and 2 trailers: 11 lines.
        a.ValorMulta = Money::parse("30.61");
        a.ValorDesconto = Money::parse("15.00");
        a.DataDesconto = DateTime::from_date(2026, 4, 5);
        a.ValorMoraJuros = Money::parse("0.51");
        titulo(c, "NF1002", "11136998", "80.00");
        TgbTitulo& b = titulo(c, "NF0999", "11136990", "200.00");
        // A write-off goes out as movement 02 in columns 16-17 of its segments, where the other
        // two titles have 01.
        b.TipoOcorrencia = toRemessaBaixar;
    }
};

TEST_F(Caixa, RemittanceDecodesBackByTheBanksTables) {
    ASSERT_TRUE(c.GerarRemessa());
    // The vector counts from 0 and the messages of the return tests count lines from 1, so l[2] is
    // the third line of the file. In col both column numbers count from 1 and are inclusive.
    auto l = teste::linhas_crlf(test::read_file(c.NomeArquivo));
    // Header, batch header, P Q R, P Q, P Q, batch trailer, file trailer.
    ASSERT_EQ(l.size(), 11u);
    for (const auto& linha : l)
        EXPECT_EQ(linha.size(), 240u);

    const std::string& h = l[0];
    // Bank 104, batch 0000 and record type 0. The batch header has batch 0001 and type 1, the
    // segments type 3, the batch trailer type 5, and the file trailer batch 9999 and type 9.
    EXPECT_EQ(col(h, 1, 8), "10400000");
    // Registration type 2 for a company, then the 14 digits of the CNPJ with its punctuation
    // dropped.
    EXPECT_EQ(col(h, 18, 32), "209018380000199");
    EXPECT_EQ(col(h, 53, 64), "012342043210");
    // Names lose their accents, go to upper case and are padded with blanks to the 30 columns.
    EXPECT_EQ(col(h, 73, 102), "FRIGORIFICO SERRA AZUL        ");
    EXPECT_EQ(core::trim(col(h, 103, 132)), "CAIXA ECONOMICA FEDERAL");
    // Reads as 1 for a remittance, date 05032026, time 143015, file number 001622 and layout
    // version 101, the last split over the two literals.
    EXPECT_EQ(col(h, 143, 166),
              "1050320261430150016221"
              "01");
    EXPECT_EQ(core::trim(col(h, 192, 211)), "REMESSA-PRODUCAO");

    const std::string& lote = l[1];
    EXPECT_EQ(col(lote, 1, 17), "10400011R0100060 ");
    EXPECT_EQ(col(lote, 34, 39), "043210");
    EXPECT_EQ(col(lote, 54, 65), "012342043210");
    // The batch header repeats the file number in eight digits, where the file header has six,
    // then the date without the time, and a second date left as zeros.
    EXPECT_EQ(col(lote, 184, 207),
              "00001622"
              "05032026"
              "00000000");

    // Pairs a zero-based index into l with the control columns expected there.
    struct Segmento {
        size_t linha;
        const char* controle;  // columns 1-17
    };
    // The five digits after record type 3 number the segments through the whole batch, 00001 to
    // 00007. They don't start again at each title, so a title that gains or loses a segment R
    // shifts the numbers of all that follow.
    const Segmento segs[] = {{2, "1040001300001P 01"}, {3, "1040001300002Q 01"},
                             {4, "1040001300003R 01"}, {5, "1040001300004P 01"},
                             {6, "1040001300005Q 01"}, {7, "1040001300006P 02"},
                             {8, "1040001300007Q 02"}};
    for (const auto& s : segs)
        EXPECT_EQ(col(l[s.linha], 1, 17), s.controle) << s.linha;

    const std::string& p = l[2];
    EXPECT_EQ(col(p, 18, 29), "012342043210");
    EXPECT_EQ(col(p, 40, 57), "014000000011136997");  // SIGCB 14 and the sequence
    EXPECT_EQ(col(p, 58, 62), "11220");
    EXPECT_EQ(col(p, 63, 73), "NF1001     ");
    // Due date, then the value in cents over 15 digits without a separator: 1530.44 is written
    // 153044 after nine zeros.
    EXPECT_EQ(col(p, 78, 100),
              "10042026"
              "000000000153044");
    EXPECT_EQ(col(p, 107, 117), "02N02032026");
    // Interest is code 1, a date left as zeros, and 0.51 as 51 cents.
    EXPECT_EQ(col(p, 118, 141),
              "1"
              "00000000"
              "000000000000051");
    // The discount is code 1 with its own last date, 05/04/2026, five days before the due date,
    // and 15.00 as 1500 cents.
    EXPECT_EQ(col(p, 142, 165),
              "1"
              "05042026"
              "000000000001500");
    EXPECT_EQ(col(p, 196, 220), "NF1001                   ");
    EXPECT_EQ(col(p, 221, 229),
              "300"
              "1   "
              "09");
    const std::string& q = l[3];
    // The payer is a person, so the type is 1 and the 11 digits of the CPF are padded with zeros
    // to the same 15 columns that hold a CNPJ.
    EXPECT_EQ(col(q, 18, 33), "1000012345678909");
    EXPECT_EQ(core::trim(col(q, 34, 73)), "ACOUGUE SAO JOAO");
    EXPECT_EQ(core::trim(col(q, 74, 113)), "RUA DAS FLORES, 12");
    // Three fields side by side: the postal code in 8 columns without its hyphen, the city in 15,
    // the state in 2.
    EXPECT_EQ(col(q, 129, 153), "01310100SAO PAULO      SP");
    EXPECT_EQ(col(q, 154, 169), "0000000000000000");
    const std::string& r = l[4];
    EXPECT_EQ(col(r, 18, 18), "0");
    EXPECT_EQ(col(r, 66, 89),
              "1"
              "10042026"
              "000000000003061");         // fine from the due date
    EXPECT_EQ(col(l[5], 118, 118), "3");  // no interest
    EXPECT_EQ(col(l[5], 142, 142), "0");  // no discount
    EXPECT_EQ(col(l[7], 40, 57), "014000000011136990");

    const std::string& tl = l[9];
    EXPECT_EQ(col(tl, 1, 8), "10400015");
    // Nine records, since the batch counts its header and trailer besides the 7 segments, then
    // three titles and their sum: 1530.44 + 80.00 + 200.00 = 1810.44. The write-off counts in both
    // the titles and the sum.
    EXPECT_EQ(col(tl, 18, 46),
              "000009"
              "000003"
              "00000000000181044");
    const std::string& ta = l[10];
    // One batch and 11 records: the 9 of the batch plus the file's own header and trailer.
    EXPECT_EQ(col(ta, 1, 29), "10499999         000001000011");
}

// Who issues the slip is said in segment P (the number's modality at 41-42, columns 61 and
// 62) and on the slip (the free field and the printed number): every place must say the same.
TEST_F(Caixa, WhoIssuesTheSlipIsSaidAlikeInTheFileAndOnTheSlip) {
    // One row per issuing choice, with the three places that must agree: two in the file, through
    // modalidade and emissao_entrega, and two on the slip, through livre and impresso.
    struct Caso {
        TEmissaoBoleto emissao;
        TTipoOcorrencia ocorrencia;
        const char* modalidade;       // P 41-42
        const char* emissao_entrega;  // P 61-62
        const char* livre;            // the free field without its digit
        const char* impresso;
    };
    // In livre the code 043210 is followed by its modulo 11 digit: 1*3 + 2*4 + 3*5 + 4*6 = 50,
    // remainder 6, 11 - 6 = 5. Then come 000, modality digit 1, 000, modality digit 1 or 4, and
    // 000000123. The printed digit covers all 17 digits, modality included: 11000000000000123 sums
    // to 27, remainder 5, digit 6, while with 14 the sum is 54, remainder 10, digit 1.
    const Caso casos[] = {
        {ebBancoEmite, toRemessaRegistrar, "11", "11", "043210500010001000000123",
         "11000000000000123-6"},
        {ebClienteEmite, toRemessaRegistrar, "14", "20", "043210500010004000000123",
         "14000000000000123-1"},
        // Re-issuing is a column-61 code of the changes of other data alone.
        {ebBancoReemite, toRemessaRegistrar, "11", "11", "043210500010001000000123",
         "11000000000000123-6"},
        {ebBancoNaoReemite, toRemessaRegistrar, "14", "20", "043210500010004000000123",
         "14000000000000123-1"},
    };
    auto regra = CriarRegraBanco("104");
    for (const auto& k : casos) {
        SCOPED_TRACE(std::to_string(k.emissao) + " " + std::to_string(k.ocorrencia));
        TgbCobranca u;
        u.NomeArquivo = c.NomeArquivo;
        u.NumeroArquivo = 7;
        TgbTitulo& t = titulo(u, "NF2001", "123", "10.00");
        t.EmissaoBoleto = k.emissao;
        t.TipoOcorrencia = k.ocorrencia;
        ASSERT_TRUE(u.GerarRemessa());
        // Index 2 is the first segment P, after the two headers. Each row writes to the same path,
        // so the file is read again after every GerarRemessa.
        const std::string p = teste::linhas_crlf(test::read_file(u.NomeArquivo))[2];
        // Column 40 is a fixed 0, columns 41-42 the modality, and the sequence 123 is padded to 15
        // digits.
        EXPECT_EQ(col(p, 40, 57), std::string("0") + k.modalidade + "000000000000123");
        EXPECT_EQ(col(p, 61, 62), k.emissao_entrega);
        // The free field has 25 digits. The last is a check digit over the others, left out here
        // so that the row shows only the parts that depend on who issues the slip.
        EXPECT_EQ(regra->GetCampoLivreCodigoBarra(t).substr(0, 24), k.livre);
        TextosBoleto x;
        regra->FormatarBoleto(t, x);
        EXPECT_EQ(x.NossoNumero, k.impresso);
    }
}

// A change of other data (31) names the title by the number Caixa registered: its 17 digits go
// out as they stand, whatever column 61 says of re-issuing; a shorter number, whose modality
// the file cannot know, is refused.
TEST_F(Caixa, AChangeKeepsTheRegisteredNumberWhateverItSaysOfReissuing) {
    // A row either has numero and colunas, with an empty erro, or has the refusal in erro and the
    // other two empty.
    struct Caso {
        const char* nosso;
        TEmissaoBoleto emissao;
        const char* numero;   // P 40-57
        const char* colunas;  // P 61-62
        const char* erro;
    };
    // Modality and column 61 move independently here: 14 goes out with 50 and 24 with 41, though
    // in a registration the issuing choice sets both. A number beginning with 24 is accepted in a
    // change, while the refusal test below shows it refused when the title is being registered.
    const Caso casos[] = {
        {"11000000000000123", ebBancoNaoReemite, "011000000000000123", "50", ""},
        {"14000000000000123", ebBancoNaoReemite, "014000000000000123", "50", ""},
        {"24000000000000123", ebBancoReemite, "024000000000000123", "41", ""},
        {"123", ebBancoNaoReemite, "", "",
         "O título 1 (documento NF2001) não vai no arquivo remessa: Campo Nosso número "
         "(NossoNumero) do banco 104 numa alteração deve ter os 17 dígitos com que o título foi "
         "registrado: \"123\"."},
        {"12000000000000123", ebBancoReemite, "", "",
         "O título 1 (documento NF2001) não vai no arquivo remessa: Campo Nosso número "
         "(NossoNumero) do banco 104 com 17 dígitos deve começar por 11, 14, 21 ou 24: "
         "\"12000000000000123\"."},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nosso);
        TgbCobranca u;
        u.NomeArquivo = c.NomeArquivo;
        u.NumeroArquivo = 7;
        TgbTitulo& t = titulo(u, "NF2001", k.nosso, "10.00");
        t.EmissaoBoleto = k.emissao;
        t.TipoOcorrencia = toRemessaAlterarNomeEnderecoSacado;
        // The rows share one path. Without this removal a row that wrote nothing could be checked
        // against the file of the row before it.
        fs::remove(u.NomeArquivo);
        const std::string erro = erro_de([&] { u.GerarRemessa(); });
        EXPECT_EQ(erro, k.erro);
        // Stops at a refused row, which has no file to read. It also stops when a refusal was
        // expected and none came: the comparison above has already failed, and the column checks
        // have no expected values.
        if (!erro.empty() || *k.erro) continue;
        const std::string p = teste::linhas_crlf(test::read_file(u.NomeArquivo))[2];
        EXPECT_EQ(col(p, 16, 17), "31");
        EXPECT_EQ(col(p, 40, 57), k.numero);
        EXPECT_EQ(col(p, 61, 62), k.colunas);
    }
}

// Each P record rounds its own value to the cent; the batch trailer adds what they say.
TEST_F(Caixa, TheBatchTotalAddsTheValuesAsWritten) {
    TgbCobranca u;
    u.NomeArquivo = c.NomeArquivo;
    u.NumeroArquivo = 7;
    // Half a cent on each title tells the two ways of adding apart. Rounded first, 10.01 + 10.01 =
    // 20.02; added first, 10.005 + 10.005 = 20.01, which would disagree with the records in the
    // file.
    titulo(u, "NF3001", "301", "10.005");
    titulo(u, "NF3002", "302", "10.005");
    ASSERT_TRUE(u.GerarRemessa());
    auto l = teste::linhas_crlf(test::read_file(u.NomeArquivo));
    ASSERT_EQ(l.size(), 8u);
    EXPECT_EQ(col(l[2], 86, 100), "000000000001001");
    EXPECT_EQ(col(l[4], 86, 100), "000000000001001");
    EXPECT_EQ(col(l[6], 24, 46),
              "000002"
              "00000000000002002");
}

// A name, an address, a district or a city is cut to its field, as the layout fills an X(n).
TEST_F(Caixa, LongNamesAndAddressesAreCutToTheirFields) {
    teste::conferir_campos(teste::remessa_com_nomes_longos(c),
                           {
                               {0, 73, 102, "SOCIEDADE BRASILEIRA DE ZOOLOG"},
                               {1, 74, 103, "SOCIEDADE BRASILEIRA DE ZOOLOG"},
                               {6, 34, 73, "SUPERMERCADOS REUNIDOS DO VALE DO ITAJAI"},
                               {6, 74, 113, "AVENIDA PRESIDENTE JUSCELI, 1500 BLOCO B"},
                               {6, 114, 128, "JARDIM DAS ACAC"},
                               {6, 137, 153, "SAO JOSE DO RIOSP"},
                               {6, 170, 209, "DISTRIBUIDORA DE ALIMENTOS SERRA GAUCHA "},
                           });
}

TEST_F(Caixa, OlderLayoutVersionsAndTheTestPhaseAreSettings) {
    // Left unset, these versions go out as 101 and 060, as the first test shows. All three
    // settings are read when the file is generated, so they must be set before GerarRemessa.
    c.VersaoLayoutArquivo = "050";
    c.VersaoLayoutLote = "030";
    c.TipoMovimento = tmRemessaTeste;
    ASSERT_TRUE(c.GerarRemessa());
    auto l = teste::linhas_crlf(test::read_file(c.NomeArquivo));
    EXPECT_EQ(col(l[0], 164, 166), "050");
    EXPECT_EQ(col(l[1], 14, 16), "030");
    EXPECT_EQ(core::trim(col(l[0], 192, 211)), "REMESSA-TESTE");
}

TEST_F(Caixa, RemittanceRefusalsNameTheTitleAndTheField) {
    // mudar spoils one thing in an otherwise valid collection, so erro can only come from that
    // change. The message is compared whole, with title position, document number and field.
    struct Caso {
        const char* nome;
        std::function<void(TgbCobranca&)> mudar;
        const char* erro;
    };
    const Caso casos[] = {
        {"value over its picture",
         [](TgbCobranca& c) { c.Titulos.Items(1).ValorDocumento = Money::parse("10000000000000"); },
         "O campo Valor do documento (ValorDocumento) do título 2 (documento NF1002) não cabe em "
         "9(13)V99: \"10.000.000.000.000,00\""},
        {"seven-digit beneficiary",
         [](TgbCobranca& c) {
             // All three titles get the bad code, and the message names title 1: the first title
             // at fault ends the generation.
             for (int i = 0; i < 3; ++i)
                 c.Titulos.Items(i).Cedente.CodigoCedente = "1100001";
         },
         "O campo Código do cedente (CodigoCedente) do título 1 (documento NF1001) deve ter 6 "
         "dígitos no leiaute CNAB240 da Caixa (códigos de 7 dígitos ainda não são aceitos): "
         "\"1100001\""},
        {"nosso número over its field",
         [](TgbCobranca& c) { c.Titulos.Items(2).NossoNumero = "1234567890123456"; },
         "O título 3 (documento NF0999) não vai no arquivo remessa: Campo Nosso número "
         "(NossoNumero) do banco 104 deve ter até 15 dígitos de sequência, ou 17 com as "
         "constantes: \"1234567890123456\"."},
        {"nosso número of another modality",
         [](TgbCobranca& c) { c.Titulos.Items(1).NossoNumero = "34000000011136998"; },
         "O título 2 (documento NF1002) não vai no arquivo remessa: Campo Nosso número "
         "(NossoNumero) do banco 104 com 17 dígitos deve começar por 1, cobrança registrada: "
         "\"34000000011136998\"."},
        {"unregistered number being registered",
         [](TgbCobranca& c) { c.Titulos.Items(1).NossoNumero = "24000000011136998"; },
         "O título 2 (documento NF1002) não vai no arquivo remessa: Campo Nosso número "
         "(NossoNumero) do banco 104 com 17 dígitos começando por 21 ou 24 (número sem registro "
         "que passa a registrado) não é aceito neste sistema, nem no boleto nem no arquivo "
         "remessa: \"24000000011136998\"."},
        {"change without the registered number",
         [](TgbCobranca& c) {
             // The change of movement is what makes the number wrong. The same eight digits are
             // accepted for a registration, where the modality can be worked out from who issues
             // the slip.
             c.Titulos.Items(0).TipoOcorrencia = toRemessaAlterarNomeEnderecoSacado;
             c.Titulos.Items(0).NossoNumero = "11136997";
         },
         "O título 1 (documento NF1001) não vai no arquivo remessa: Campo Nosso número "
         "(NossoNumero) do banco 104 numa alteração deve ter os 17 dígitos com que o título foi "
         "registrado: \"11136997\"."},
        {"message line over its picture",
         [](TgbCobranca& c) {
             TgbTitulo& t = c.Titulos.Items(1);
             // With the bank issuing the slip, instruction lines are held to 40 characters. This
             // one has 51 and is refused, not cut as names and addresses are: a cut after
             // "vencimento," would lose "sem exceção" and change what the payer is told.
             t.EmissaoBoleto = ebBancoEmite;
             t.Instrucoes = {"Não receber após 30 dias do vencimento, sem exceção"};
         },
         "O campo Instruções (Instrucoes), linha 1 do título 2 (documento NF1002) não cabe em "
         "X(40): \"Não receber após 30 dias do vencimento, sem exceção\""},
        {"document number over its picture",
         [](TgbCobranca& c) { c.Titulos.Items(2).NumeroDocumento = "NF-000012345"; },
         "O campo Número do documento (NumeroDocumento) do título 3 (documento NF-000012345) não "
         "cabe em X(11): \"NF-000012345\""},
        {"no file number", [](TgbCobranca& c) { c.NumeroArquivo = 0; },
         "O número do arquivo (NumeroArquivo) deve ser informado e maior que zero: a Caixa "
         "recusa um arquivo remessa sem sequência crescente"},
        {"instruction without a movement",
         [](TgbCobranca& c) { c.Titulos.Items(1).TipoOcorrencia = toRemessaDebitarEmConta; },
         "O campo Tipo de ocorrência (TipoOcorrencia) do título 2 (documento NF1002) não tem "
         "movimento de remessa no leiaute CNAB240 da Caixa"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        TgbCobranca outra;
        outra.NomeArquivo = c.NomeArquivo;
        outra.NumeroArquivo = c.NumeroArquivo;
        // Each case works on its own collection with the fixture's titles, so a change made by one
        // case doesn't reach the next.
        for (int i = 0; i < c.Titulos.Count(); ++i)
            outra.Titulos.Add(c.Titulos.Items(i));
        k.mudar(outra);
        EXPECT_EQ(erro_de([&] { outra.GerarRemessa(); }), k.erro);
        // Nothing else in this test writes to this path, so the check shows that a refusal leaves
        // no file, not even one with the titles before the bad one.
        EXPECT_FALSE(fs::exists(c.NomeArquivo));
    }
}

// The file-size limit makes the write fail after its first kilobyte, as a full disk would.
class LimiteDeArquivo {
public:
    explicit LimiteDeArquivo(rlim_t bytes) {
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
        // write fail with EFBIG, an error the code under test can report. It has to be set before
        // the limit is lowered.
        antigo_sinal_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &antigo_);
        rlimit novo = antigo_;
        // Only the soft limit changes. The hard limit stays as it was, since an unprivileged
        // process that lowers it can't raise it again and the destructor couldn't restore the old
        // value.
        novo.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &novo);
    }
    // Undoes the constructor in reverse: the limit goes up first, so that at no moment is a low
    // limit in force with the signal's old action back. The limit holds for the whole process, so
    // objects of this class should live as briefly as possible.
    ~LimiteDeArquivo() {
        setrlimit(RLIMIT_FSIZE, &antigo_);
        std::signal(SIGXFSZ, antigo_sinal_);
    }

private:
    rlimit antigo_{};
    void (*antigo_sinal_)(int);
};

TEST_F(Caixa, AFailedWriteLeavesTheOldFile) {
    teste::gravar(c.NomeArquivo, {"remessa anterior"});
    std::string erro;
    {
        // The file needs 11 lines of 242 bytes with CRLF, 2662 in all, so the write begins and
        // then fails at 1024. The inner block lifts the limit before the assertions run, as these
        // may write files of their own.
        LimiteDeArquivo limite(1024);
        erro = erro_de([&] { c.GerarRemessa(); });
    }
    EXPECT_EQ(erro,
              "Não foi possível gravar o arquivo " + c.NomeArquivo + ": " + std::strerror(EFBIG));
    EXPECT_EQ(test::read_file(c.NomeArquivo), "remessa anterior\r\n");
    // Counts the entries of the folder: the old file must be the only one.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(c.NomeArquivo).parent_path()),
                            fs::directory_iterator()),
              1);  // no temporary file left beside it
}

TEST_F(Caixa, APlantedLinkIsNeitherFollowedNorLeft) {
    std::string alvo = pasta.arquivo("alvo");
    teste::gravar(alvo, {"intocado"});
    // The link sits at the output path plus ".tmp" and points to a file with known content.
    // Writing through it would change alvo, and renaming it into place would leave the remittance
    // path as a link; the checks below cover both.
    fs::create_symlink(alvo, c.NomeArquivo + ".tmp");
    ASSERT_TRUE(c.GerarRemessa());
    EXPECT_EQ(test::read_file(alvo), "intocado\r\n");
    EXPECT_FALSE(fs::is_symlink(c.NomeArquivo));
    EXPECT_EQ(teste::linhas_crlf(test::read_file(c.NomeArquivo)).size(), 11u);
}

// The return's records as Caixa writes them.
std::string cabecalho_retorno() {
    // Each pair is a starting column, counted from 1, and the text placed there. The text at 143
    // holds 2 for a return, the date 06012014, the time 055511 and then file number 001622, which
    // the reading test expects as NumeroArquivo.
    return registro(240, {{1, "10400000"},
                          {18, "209018380000199"},
                          {53, "012342043210"},
                          {73, "FRIGORIFICO SERRA AZUL"},
                          {103, "C ECON FEDERAL"},
                          {143, "2060120140555110016220400000"},
                          {192, "RETORNO-PRODUCAO"}});
}
std::string lote_retorno() {
    return registro(240, {{1, "10400011T0100030"}, {54, "012342043210"}});
}
std::string seg_t(int seq, const char* mov, const char* nn, const char* doc, const char* valor,
                  const char* tarifa, const char* motivos) {
    // Room for five digits and the terminator. The sequence must have exactly five, or the segment
    // letter would leave column 14.
    char s[6];
    std::snprintf(s, sizeof s, "%05d", seq);
    // The number has a 0 before it at column 39, so its 17 digits start at 40. The due date is the
    // same for every title and joined to the value, which starts at 82. Amounts are 15 digits in
    // cents, and motivos holds reason codes of two digits each.
    return registro(240, {{1, std::string("10400013") + s + "T "},
                          {16, mov},
                          {18, "000000043210"},
                          {36, "0  "},
                          {39, std::string("0") + nn},
                          {58, "1"},
                          {59, doc},
                          {74, std::string("02012014") + valor},
                          {97, "00001086009"},
                          {131, "09"},
                          {149, "ACOUGUE SAO JOAO"},
                          {199, tarifa},
                          {214, motivos}});
}
std::string seg_u(int seq, const char* mov, const char* juros, const char* pago,
                  const char* liquido, const char* data) {
    char s[6];
    std::snprintf(s, sizeof s, "%05d", seq);
    // Carries the amounts that segment T lacks: interest at 18, amount paid at 78, net credit at
    // 93. The date goes in twice, at 138 and at 146. The sequence and movement are passed in
    // separately from those of the T, so callers must keep the pair consistent.
    return registro(240, {{1, std::string("10400013") + s + "U "},
                          {16, mov},
                          {18, juros},
                          {33, "000000000000000000000000000000000000000000000"},
                          {78, pago},
                          {93, liquido},
                          {108, "000000000000000000000000000000"},
                          {138, std::string(data) + data},
                          {154, "0000"}});
}

TEST_F(Caixa, ReturnFillsTheTitlesAndTheReport) {
    std::string arquivo = pasta.arquivo("caixa.ret");
    teste::gravar(
        arquivo,
        {cabecalho_retorno(), lote_retorno(),
         seg_t(1, "06", "24000000011136997", "NF1001", "000000000008000", "000000000000125",
               "020101"),
         seg_u(2, "06", "000000000000000", "000000000008000", "000000000007875", "03012014"),
         seg_t(3, "06", "24000000011136998", "NF1002", "000000000010000", "000000000000000",
               "03    "),
         seg_u(4, "06", "000000000000250", "000000000010250", "000000000010250", "03012014"),
         seg_t(5, "03", "24000000011136999", "NF1003", "000000000005000", "000000000000000",
               "0809"),
         seg_u(6, "03", "000000000000000", "000000000000000", "000000000000000", "03012014"),
         seg_t(7, "28", "24000000011136990", "NF0999", "000000000020000", "000000000000390", "04"),
         seg_u(8, "28", "000000000000000", "000000000000000", "000000000000000", "03012014"),
         seg_t(9, "77", "24000000011136991", "NF0998", "000000000020000", "000000000000000", ""),
         seg_u(10, "77", "000000000000000", "000000000000000", "000000000000000", "03012014"),
         registro(240, {{1, "10400015"}, {18, "000012"}}),
         registro(240, {{1, "10499999"}, {18, "000001000014"}})});
    TgbCobranca r;
    r.NomeArquivo = arquivo;
    ASSERT_TRUE(r.LerRetorno());
    EXPECT_EQ(r.LayoutArquivo, laCNAB240);
    EXPECT_EQ(r.NumeroArquivo, 1622);
    // Ten segments make five titles, each from a T and the U after it. The assertion stops the
    // test here because the loop below reads five items by index.
    ASSERT_EQ(r.Titulos.Count(), 5);

    struct Esperado {
        const char* original;
        TTipoOcorrencia tipo;
        const char* motivo;
        const char* documento;
        const char* valor;
        const char* tarifa;
        const char* juros;
        const char* pago;
    };
    // Reasons are read in pairs of digits and looked up by movement: "0809" under 03 gives two
    // texts, and "020101" under 06 gives only that of 02. In the second row 100.00 plus 2.50
    // interest is the 102.50 paid. Movement 77 isn't in the table, yet its title is kept with its
    // amounts and a text saying the code is unknown.
    const Esperado esperado[] = {
        {"06", toRetornoLiquidado, "06 Liquidação: 02 Casa lotérica", "NF1001", "80", "1.25", "0",
         "80"},
        {"06", toRetornoLiquidado, "06 Liquidação: 03 Agência CAIXA", "NF1002", "100", "0", "2.50",
         "102.50"},
        {"03", toRetornoRegistroRecusado,
         "03 Entrada rejeitada: 08 Nosso número inválido; 09 Nosso número duplicado", "NF1003",
         "50", "0", "0", "0"},
        {"28", toRetornoDebitoTarifas, "28 Débito de tarifas/custas: 04 Tarifa de protesto",
         "NF0999", "200", "3.90", "0", "0"},
        {"77", toRetornoOutrasOcorrencias, "Ocorrência 77 desconhecida do leiaute CNAB240 da Caixa",
         "NF0998", "200", "0", "0", "0"},
    };
    for (int i = 0; i < 5; ++i) {
        const TgbTitulo& t = r.Titulos.Items(i);
        const Esperado& e = esperado[i];
        SCOPED_TRACE(e.documento);
        EXPECT_EQ(t.OcorrenciaOriginal, e.original);
        EXPECT_EQ(t.TipoOcorrencia, e.tipo);
        EXPECT_EQ(t.MotivoRejeicaoComando, e.motivo);
        EXPECT_EQ(t.NumeroDocumento, e.documento);
        EXPECT_EQ(t.ValorDocumento, Money::parse(e.valor));
        EXPECT_EQ(t.ValorDespesaCobranca, Money::parse(e.tarifa));
        EXPECT_EQ(t.ValorMoraJuros, Money::parse(e.juros));
        EXPECT_EQ(t.ValorCobrado, Money::parse(e.pago));
        EXPECT_EQ(t.DataVencimento, DateTime::from_date(2014, 1, 2));
        EXPECT_EQ(t.DataCredito, DateTime::from_date(2014, 1, 3));
        EXPECT_EQ(t.Sacado.Nome, "ACOUGUE SAO JOAO");
        EXPECT_EQ(t.Cedente.CodigoCedente, "043210");
    }
    // All 17 digits are kept, modality 24 included, without the 0 of column 39.
    EXPECT_EQ(r.Titulos.Items(0).NossoNumero, "24000000011136997");

    std::string relatorio;
    for (const auto& linha : r.GerarRelatorio())
        relatorio += linha + "\n";
    EXPECT_NE(relatorio.find("Motivo rejeição  : 03 Entrada rejeitada: 08 Nosso número inválido"),
              std::string::npos);
    EXPECT_NE(relatorio.find("Despesa cobrança : 1,25"), std::string::npos) << relatorio;
    // The net credit is checked only here: 80.00 less the 1.25 fee, as segment U of the first
    // title gives it.
    EXPECT_NE(relatorio.find("Valor do crédito : 78,75"), std::string::npos);
    EXPECT_NE(relatorio.find("Valor mora/juros : 2,50"), std::string::npos);
}

TEST_F(Caixa, ReturnRefusalsKeepNothingHalfRead) {
    std::string arquivo = pasta.arquivo("ruim.ret");
    std::string t1 = seg_t(1, "06", "24000000011136997", "NF1001", "000000000008000",
                           "000000000000125", "020101");
    std::string u1 =
        seg_u(2, "06", "000000000000000", "000000000008000", "000000000007875", "03012014");
    // A file trailer without counts, used only in cases whose fault lies on an earlier line.
    std::string fim = registro(240, {{1, "10499999"}});
    // The count includes the batch header and this trailer, so one T and U pair makes 000004.
    auto fim_lote = [](const char* registros) {
        return registro(240, {{1, "10400015"}, {18, registros}});
    };
    // Six digits of batches, then six of records. With one T and U pair the true value is
    // 000001000006: two file records, two batch records and two segments.
    auto fim_contado = [](const char* lotes_registros) {
        return registro(240, {{1, "10499999"}, {18, lotes_registros}});
    };
    struct Caso {
        const char* nome;
        std::vector<std::string> linhas;
        const char* erro;
    };
    // Line numbers in the messages count from 1. Where both trailers are missing, the message is
    // about the file's. The case without a batch trailer has file counts that are right for its
    // five lines, so that the missing record is the only fault to report.
    const Caso casos[] = {
        {"239 columns",
         {cabecalho_retorno(), lote_retorno(), t1, u1, u1.substr(0, 239), fim},
         "A linha 5 do arquivo retorno tem 239 colunas; o leiaute tem 240"},
        {"241 columns",
         {cabecalho_retorno(), lote_retorno(), t1, u1 + "X", fim},
         "A linha 4 do arquivo retorno tem 241 colunas; o leiaute tem 240"},
        {"T without U",
         {cabecalho_retorno(), lote_retorno(), t1, u1, t1, fim},
         "A linha 5 do arquivo retorno tem um segmento T sem o segmento U do seu título"},
        {"U without T",
         {cabecalho_retorno(), lote_retorno(), u1, fim},
         "A linha 3 do arquivo retorno tem um segmento U sem o segmento T do seu título"},
        {"value not numeric",
         {cabecalho_retorno(), lote_retorno(), t1,
          registro(240, {{1, u1.substr(0, 77)}, {78, "00000000000X000"}}), fim},
         "A linha 4 do arquivo retorno, colunas 78 a 92 (Valor pago), não é numérica: "
         "\"00000000000X000\""},
        // A transfer cut at a line boundary leaves lines that read well: the trailers' counts
        // are what prove the return whole.
        {"file trailer counts more records than the file holds",
         {cabecalho_retorno(), lote_retorno(), t1, u1, fim_lote("000004"),
          fim_contado("000001000008")},
         "A linha 6 do arquivo retorno, colunas 24 a 29 (Registros no arquivo), informa 8 e o "
         "arquivo tem 6"},
        {"file trailer counts another number of batches",
         {cabecalho_retorno(), lote_retorno(), t1, u1, fim_lote("000004"),
          fim_contado("000002000006")},
         "A linha 6 do arquivo retorno, colunas 18 a 23 (Lotes no arquivo), informa 2 e o "
         "arquivo tem 1"},
        {"batch trailer counts more records than the batch holds",
         {cabecalho_retorno(), lote_retorno(), t1, u1, fim_lote("000006"),
          fim_contado("000001000006")},
         "A linha 5 do arquivo retorno, colunas 18 a 23 (Registros no lote), informa 6 e o lote "
         "tem 4"},
        {"cut before the file trailer",
         {cabecalho_retorno(), lote_retorno(), t1, u1, fim_lote("000004")},
         "O arquivo retorno termina na linha 5 sem o trailer do arquivo (registro 9): chegou "
         "incompleto"},
        {"cut before the batch trailer",
         {cabecalho_retorno(), lote_retorno(), t1, u1},
         "O arquivo retorno termina na linha 4 sem o trailer do arquivo (registro 9): chegou "
         "incompleto"},
        {"batch without its trailer",
         {cabecalho_retorno(), lote_retorno(), t1, u1, fim_contado("000001000005")},
         "O lote da linha 2 do arquivo retorno não tem o trailer do lote (registro 5)"},
        {"records after the file trailer",
         {cabecalho_retorno(), lote_retorno(), t1, u1, fim_lote("000004"),
          fim_contado("000001000006"), t1},
         "A linha 7 do arquivo retorno vem depois do trailer do arquivo"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        teste::retorno_recusado(arquivo, k.linhas, k.erro);
    }
}

}  // namespace
}  // namespace korva::banking
