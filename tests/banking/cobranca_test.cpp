/*
 * Runs TgbCobranca against files in a temporary folder, reading return files into titles and
 * writing remittances from titles. The fixture registers one fake bank class under 341 and 104 and
 * a name-only bank under 237, and TgbCobranca picks the class by the code in the file's header or
 * in the titles. The fake bank parses or builds simple records of its own and shares a Chamadas
 * with the test, which sets the answer before the call and reads the counters afterwards. Errors
 * are compared by their whole text, so rewording a message breaks a test here.
 */
#include "banking/cobranca.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "banking/bank_rules.h"
#include "banking/banks/common.h"
#include "banking/fields.h"
#include "platform/core/errors.h"
#include "platform/core/format_settings.h"
#include "platform/core/text.h"
#include "tests/support/erro_de.h"
#include "tests/support/files.h"

namespace korva::banking {
namespace {

namespace fs = std::filesystem;
using core::DateTime;
using test::erro_de;
using test::read_file;

// A folder of its own per test, removed afterwards.
class PastaTemporaria {
public:
    PastaTemporaria() {
        // mkdtemp writes the final name over the six X's, so it needs a writable string, and the
        // X's must stay at the end of the name.
        std::string modelo = (fs::temp_directory_path() / "cobranca-XXXXXX").string();
        if (!mkdtemp(modelo.data())) throw std::runtime_error("mkdtemp");
        caminho_ = modelo;
    }
    ~PastaTemporaria() {
        // With an error_code, remove_all reports a file system failure without throwing, since an
        // exception leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(caminho_, ec);
    }
    // Joins the path and creates nothing, which the tests of missing files depend on. An empty
    // name gives the folder itself with a trailing slash.
    std::string arquivo(const char* nome) const { return (caminho_ / nome).string(); }

private:
    fs::path caminho_;
};

// Replaces what the file held. The stream is a temporary, so it is flushed and closed at the end
// of the statement, before the code under test opens the file.
void gravar_bytes(const std::string& caminho, const std::string& bytes) {
    std::ofstream(caminho, std::ios::binary) << bytes;
}

// `pos` counts columns from 1, as the layouts do, and must be at least 1 when `meio` is given. The
// text overwrites the filler, so the width holds as long as it ends inside the line: column 143 of
// 240 is index 142.
std::string preenchido(std::string inicio, size_t largura, size_t pos = 0, std::string meio = {}) {
    // Also cuts a longer start. The width is in bytes, so an accented letter in UTF-8 uses two of
    // them.
    inicio.resize(largura, ' ');
    if (!meio.empty()) inicio.replace(pos - 1, meio.size(), meio);
    return inicio;
}

// The header lines the recognition looks at: a 240-column file with "2" (return) at column
// 143 and the bank at 1-3, a 400-column one starting with the return mark and the bank at 77-79.
std::string cabecalho240(const std::string& banco, char tipo = '2') {
    return preenchido(banco, 240, 143, std::string(1, tipo));
}
std::string cabecalho400(const std::string& banco,
                         const std::string& inicio = "02RETORNO01COBRANCA") {
    // The bank goes to indexes 76 to 78, well past the 19 characters of the default start.
    return preenchido(inicio, 400, 77, banco);
}

// A detail record of the tests' rule class (below).
std::string detalhe(const char* ocorrencia, const char* nosso, long long centavos, long long iof,
                    const char* credito, const char* sacado) {
    char numeros[40];
    // Two zero-padded fields of 13 digits: 150000 cents becomes "0000000150000". The 26 digits and
    // the terminator fit in the buffer, but a value of more than 13 digits would shift each field
    // after it.
    std::snprintf(numeros, sizeof numeros, "%013lld%013lld", centavos, iof);
    return preenchido(std::string("1") + ocorrencia + nosso + numeros + credito + sacado, 400);
}

// The tests' rule class. Its records are its own: header, one detail per title, trailer.
// Detail: "1", occurrence (2), nosso número (8), value in cents (13), IOF in cents (13),
// credit date ddmmyyyy, payer name (40).
struct Chamadas {
    // Counted on entry, so a reading that throws is counted too.
    int leituras = 0;
    size_t linhas_lidas = 0;
    // What both GerarRemessa and LerRetorno of the fake bank return once their work is done.
    bool resposta = true;
    // Makes LerRetorno throw after its first title is already in the collection.
    bool falhar = false;
};

class BancoDeTeste : public RegraBanco {
public:
    // Held by reference because the registry's factories make the bank objects, which the test
    // never sees. It also lets the const methods count, and the Chamadas must outlive each bank
    // made with it.
    explicit BancoDeTeste(Chamadas& chamadas) : chamadas_(chamadas) {}
    bool Publica(Operacao op) const override {
        return op == Operacao::GetNomeBanco || op == Operacao::GerarRemessa ||
               op == Operacao::LerRetorno;
    }
    std::string GetNomeBanco() const override { return "Banco de Teste"; }

    bool GerarRemessa(TgbCobranca& c, std::vector<std::string>& linhas) const override {
        // The fixed text fills columns 1 to 19, so the file number starts right after it, at
        // column 20.
        linhas.push_back(
            preenchido("01REMESSA01COBRANCA", 30, 20, std::to_string(c.NumeroArquivo)));
        for (int i = 0; i < c.Titulos.Count(); ++i) {
            const TgbTitulo& t = c.Titulos.Items(i);
            // Checked before the line is built: a name with a character outside Windows-1252
            // raises an error here, with index 1 reported as title 2.
            ConferirCampoRemessa(i, t, "Nome do sacado (Sacado.Nome)", t.Sacado.Nome);
            // The number is filled with zeros on the left to 8 digits, "123" giving "00000123",
            // and the name follows with no padding.
            linhas.push_back("1" + AjustarCampo(t.NossoNumero, 8, false, '0') + t.Sacado.Nome);
        }
        linhas.push_back("9");
        // Raised after the header has used the old number: 7 goes into the file and 8 stays in the
        // collection.
        c.NumeroArquivo += 1;
        return chamadas_.resposta;
    }

    // Appends to the collection without emptying it, so the tests that expect an exact count also
    // show that TgbCobranca cleared the earlier titles.
    bool LerRetorno(TgbCobranca& c, const std::vector<std::string>& linhas) const override {
        ++chamadas_.leituras;
        chamadas_.linhas_lidas = linhas.size();
        // Index 0 is the header. The trailer "9", an "x" or an empty line fails the test for "1"
        // and adds no title.
        for (size_t i = 1; i < linhas.size(); ++i) {
            const std::string& l = linhas[i];
            if (!l.starts_with("1")) continue;
            auto t = std::make_unique<TgbTitulo>();
            t->TipoOcorrencia =
                l.substr(1, 2) == "06" ? toRetornoLiquidado : toRetornoOutrasOcorrencias;
            // Offsets count from 0 and must match detalhe(): number at 3, value at 11, IOF at 24,
            // credit date at 37, name at 45.
            t->NossoNumero = l.substr(3, 8);
            t->ValorDocumento = Money::from_cents(std::stoll(l.substr(11, 13)));
            t->ValorIOF = Money::from_cents(std::stoll(l.substr(24, 13)));
            std::string d = l.substr(37, 8);
            // Eight zeros mean no credit date, and DataCredito stays unset. Otherwise "15122026"
            // is cut into year 2026, month 12 and day 15.
            if (d != "00000000") {
                t->DataCredito = DateTime::from_date(
                    std::stoi(d.substr(4)), std::stoi(d.substr(2, 2)), std::stoi(d.substr(0, 2)));
            }
            t->Sacado.Nome = core::trim(l.substr(45, 40));
            c.Titulos.Insert(c.Titulos.Count(), std::move(t));
            // Thrown after the insertion on purpose, so that there is a half-read collection for
            // the caller to discard.
            if (chamadas_.falhar) throw core::Error("registro inválido");
        }
        return chamadas_.resposta;
    }

private:
    Chamadas& chamadas_;
};

class Cobranca : public ::testing::Test {
protected:
    Cobranca() {
        // The registry's key is "TgbBanco" followed by the three-digit code. Both fake banks
        // report to the same `chamadas`, so its counters alone do not tell which of them ran.
        registro.Registrar("TgbBanco341",
                           [this] { return std::make_unique<BancoDeTeste>(chamadas); });
        registro.Registrar("TgbBanco104",
                           [this] { return std::make_unique<BancoDeTeste>(chamadas); });
        // A bank that has a name only, as the module's banks are.
        registro.Registrar("TgbBanco237", [] {
            return std::make_unique<banks::BancoBase>("237", "BRADESCO S.A.");
        });
    }

    // A return file of the header, `detalhes` and a trailer.
    std::string retorno(const std::string& cabecalho,
                        const std::vector<std::string>& detalhes = {
                            detalhe("06", "00001234", 150000, 0, "15122026", "MARIA")}) {
        // The name is fixed, so a second call in the same test overwrites the first file.
        std::string caminho = pasta.arquivo("retorno.ret");
        std::string bytes = cabecalho + "\r\n";
        for (const auto& d : detalhes)
            bytes += d + "\r\n";
        gravar_bytes(caminho, bytes + "9\r\n");
        return caminho;
    }

    std::unique_ptr<TgbTitulo> titulo_341(const char* nosso, const char* sacado) {
        auto t = std::make_unique<TgbTitulo>();
        t->Cedente.ContaBancaria.Banco.SetCodigo("341");
        t->NossoNumero = nosso;
        // The document number derives from the bank's number, "2" giving "D2", which lets an error
        // message be checked for the title it names.
        t->NumeroDocumento = std::string("D") + nosso;
        t->Sacado.Nome = sacado;
        return t;
    }

    PastaTemporaria pasta;
    // Declared before `registro`, whose factories refer to it, so it is destroyed after them.
    Chamadas chamadas;
    RegistroBancos registro;
};

TEST_F(Cobranca, StartsAsAnEmptyCnab400Return) {
    TgbCobranca c;
    EXPECT_EQ(c.LayoutArquivo, laCNAB400);
    EXPECT_EQ(c.TipoMovimento, tmRetorno);
    EXPECT_EQ(c.NumeroArquivo, 0);
    EXPECT_EQ(c.DataArquivo, DateTime());
    EXPECT_EQ(c.Titulos.Count(), 0);
    EXPECT_EQ(c.NomeArquivo, "");
}

TEST_F(Cobranca, RecognisesTheLayoutOfTheHeader) {
    struct Caso {
        const char* nome;
        std::string cabecalho;
        const char* erro;  // null: accepted; "%s" stands for the path
        TLayoutArquivo layout;
    };
    const Caso casos[] = {
        {"240 return", cabecalho240("104"), nullptr, laCNAB240},
        {"240 with 1 at 143", cabecalho240("104", '1'),
         "%s não é um arquivo de retorno de cobrança com layout CNAB240", laCNAB240},
        {"400 return", cabecalho400("341"), nullptr, laCNAB400},
        {"400 remittance header", cabecalho400("341", "01REMESSA01COBRANCA"),
         "%s não é um arquivo de retorno de cobrança com layout CNAB400", laCNAB400},
        {"399 columns", cabecalho400("341").substr(0, 399),
         "%s não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400", laOutro},
        {"401 columns", cabecalho400("341") + " ",
         "%s não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400", laOutro},
        {"bank not registered", cabecalho240("999"),
         "Processamento de arquivos remessa / retorno para o banco 999 não está disponível",
         laCNAB240},
        {"bank that reads no returns", cabecalho400("237"),
         "O processamento de arquivo retorno do banco 237 não está disponível", laCNAB400},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TgbCobranca c(registro);
        c.Titulos.Add(TgbTitulo());  // replaced by the file's titles, or none
        // Starts from a layout other than the expected one, so the final check passes only if
        // LerRetorno set it.
        c.LayoutArquivo = caso.layout == laCNAB240 ? laCNAB400 : laCNAB240;
        c.TipoMovimento = tmRemessa;
        c.NomeArquivo = retorno(caso.cabecalho);
        // One fixture serves the whole loop, so the counters go back to zero before each case.
        chamadas = Chamadas();
        if (caso.erro) {
            EXPECT_EQ(erro_de([&] { c.LerRetorno(); }),
                      core::replace_all(caso.erro, "%s", c.NomeArquivo));
            EXPECT_EQ(c.Titulos.Count(), 0);
            EXPECT_EQ(chamadas.leituras, 0);
        } else {
            EXPECT_TRUE(c.LerRetorno());
            EXPECT_EQ(chamadas.leituras, 1);
            // The header, the one default detail and the trailer.
            EXPECT_EQ(chamadas.linhas_lidas, 3u);
            EXPECT_EQ(c.Titulos.Count(), 1);
            EXPECT_EQ(c.TipoMovimento, tmRetorno);
        }
        // Checked for refused files too: the layout is recorded before the refusal. A 240-column
        // header with "1" at column 143 ends as laCNAB240, and one of 399 columns as laOutro.
        EXPECT_EQ(c.LayoutArquivo, caso.layout);
    }
}

TEST_F(Cobranca, ColumnsAreCountedInCharactersOfTheFile) {
    // "é" is one byte in Windows-1252 and two in UTF-8: the header is 400 characters either way.
    std::string cabecalho = cabecalho400("341");
    // Replaces a filler space between the start text and the bank. The UTF-8 header now has 401
    // bytes, so counting bytes would refuse the file and look for the bank one column off.
    cabecalho.replace(30, 1, "é");
    ASSERT_EQ(core::utf8_to_latin1(cabecalho).size(), 400u);
    const std::string texto =
        cabecalho + "\n" + detalhe("06", "00000001", 100, 0, "00000000", "ANDRÉ") + "\n9";
    struct Caso {
        const char* nome;
        std::function<std::string(const std::string&)> codificar;
    };
    const Caso casos[] = {
        {"Windows-1252", [](const std::string& t) { return core::utf8_to_latin1(t); }},
        {"UTF-8 with its mark", [](const std::string& t) { return "\xEF\xBB\xBF" + t; }},
        {"UTF-16 with its mark",
         [](const std::string& t) {
             std::string out = "\xFF\xFE";
             // The first 256 Unicode code points match Latin-1, so a zero after each byte gives
             // little-endian UTF-16: "É" is C9 and becomes C9 00.
             for (char b : core::utf8_to_latin1(t)) {
                 out += b;
                 out += '\0';
             }
             return out;
         }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        std::string caminho = pasta.arquivo("marca.ret");
        gravar_bytes(caminho, caso.codificar(texto));
        TgbCobranca c(registro);
        c.NomeArquivo = caminho;
        chamadas = Chamadas();
        ASSERT_TRUE(c.LerRetorno());
        EXPECT_EQ(c.LayoutArquivo, laCNAB400);
        EXPECT_EQ(chamadas.linhas_lidas, 3u);
        ASSERT_EQ(c.Titulos.Count(), 1);
        // Whatever the file's encoding, the name reaches the title in UTF-8.
        EXPECT_EQ(c.Titulos.Items(0).Sacado.Nome, "ANDRÉ");
    }
}

TEST_F(Cobranca, LinesEndAtCarriageReturnLineFeedOrBoth) {
    for (const char* fim : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(fim));
        std::string caminho = pasta.arquivo("fins.ret");
        // Four lines, the last with its own ending. That ending must not add a fifth line, and
        // "\r\n" must count as one ending.
        gravar_bytes(caminho, cabecalho240("104") + fim + "x" + fim + fim + "9" + fim);
        TgbCobranca c(registro);
        c.NomeArquivo = caminho;
        chamadas = Chamadas();
        EXPECT_TRUE(c.LerRetorno());
        EXPECT_EQ(chamadas.linhas_lidas, 4u);  // the empty line is a line
    }
}

TEST_F(Cobranca, AFileOfTwoLinesOrFewerIsNotRead) {
    for (int linhas : {0, 1, 2}) {
        SCOPED_TRACE(linhas);
        std::string bytes;
        // A header that is not a collection layout at all: it is not looked at.
        for (int i = 0; i < linhas; ++i)
            bytes += "cabecalho qualquer\r\n";
        std::string caminho = pasta.arquivo("curto.ret");
        gravar_bytes(caminho, bytes);
        TgbCobranca c(registro);
        c.Titulos.Add(TgbTitulo());
        // Neither this nor the movement below is a default value, so a reset to the defaults would
        // show.
        c.LayoutArquivo = laCNAB240;
        c.TipoMovimento = tmRemessaTeste;
        c.NomeArquivo = caminho;
        EXPECT_FALSE(c.LerRetorno());
        EXPECT_EQ(c.Titulos.Count(), 0);
        EXPECT_EQ(c.LayoutArquivo, laCNAB240);
        EXPECT_EQ(c.TipoMovimento, tmRemessaTeste);
        EXPECT_EQ(chamadas.leituras, 0);
    }
}

TEST_F(Cobranca, AMissingFileIsNamed) {
    // A name that does not exist, the folder itself and an empty name get the same message. The
    // last one leaves two spaces where the path would be.
    for (std::string caminho :
         {pasta.arquivo("nao-existe.ret"), pasta.arquivo(""), std::string()}) {
        SCOPED_TRACE(caminho);
        TgbCobranca c(registro);
        c.Titulos.Add(TgbTitulo());
        c.NomeArquivo = caminho;
        EXPECT_EQ(erro_de([&] { c.LerRetorno(); }), "O arquivo " + caminho + " não foi localizado");
        EXPECT_EQ(c.Titulos.Count(), 0);
    }
}

TEST_F(Cobranca, TheBankOfA400ReturnIsTakenFromItsHeader) {
    // The title's own account says 104; the header's columns 77 to 79 say 341.
    std::string bytes = cabecalho400("341") + "\r\nx\r\n9\r\n";
    // Columns 1 to 3, where a 240-column header has its bank, hold "02R" here, which is no bank's
    // code.
    ASSERT_EQ(bytes.substr(0, 3), "02R");
    Chamadas de_104;
    registro.Registrar("TgbBanco104", [&] { return std::make_unique<BancoDeTeste>(de_104); });
    std::string caminho = pasta.arquivo("341.ret");
    gravar_bytes(caminho, bytes);
    TgbCobranca c(registro);
    c.NomeArquivo = caminho;
    EXPECT_TRUE(c.LerRetorno());
    EXPECT_EQ(chamadas.leituras, 1);
    EXPECT_EQ(de_104.leituras, 0);
}

TEST_F(Cobranca, ReturnsWhatTheReaderAnsweredAndKeepsNoTitlesOfAFailedOne) {
    TgbCobranca c(registro);
    c.NomeArquivo = retorno(cabecalho400("341"));
    // An answer of false is not an error: it is passed on and the title that was read stays.
    chamadas.resposta = false;
    EXPECT_FALSE(c.LerRetorno());
    EXPECT_EQ(c.Titulos.Count(), 1);

    chamadas.resposta = true;
    chamadas.falhar = true;
    EXPECT_EQ(erro_de([&] { c.LerRetorno(); }), "registro inválido");
    // Neither the title left by the first reading nor the one inserted before the exception
    // remains.
    EXPECT_EQ(c.Titulos.Count(), 0);
}

TEST_F(Cobranca, TheModulesBanksRefuseCollectionFiles) {
    PastaTemporaria p;
    for (const std::string& classe : registro_bancos().Classes()) {
        // The code is what follows the prefix: "TgbBanco237" gives "237".
        std::string codigo = classe.substr(std::string("TgbBanco").size());
        if (codigo == "104" || codigo == "341") continue;  // the banks with checked layouts
        SCOPED_TRACE(codigo);
        // Made without the fixture's registry, so the module's own banks answer, the ones
        // registro_bancos() lists.
        TgbCobranca c;
        TgbTitulo t;
        t.Cedente.ContaBancaria.Banco.SetCodigo(codigo);
        c.Titulos.Add(t);
        c.NomeArquivo = p.arquivo("remessa.rem");
        EXPECT_EQ(erro_de([&] { c.GerarRemessa(); }),
                  "A geração de arquivo remessa para o banco " + codigo + " não está disponível");
        EXPECT_FALSE(fs::exists(c.NomeArquivo));

        gravar_bytes(c.NomeArquivo, cabecalho240(codigo) + "\r\nx\r\n9\r\n");
        EXPECT_EQ(erro_de([&] { c.LerRetorno(); }),
                  "O processamento de arquivo retorno do banco " + codigo + " não está disponível");
        // The path is the same for each bank, and the next round expects no file there after its
        // refused remittance.
        fs::remove(c.NomeArquivo);
    }
}

TEST_F(Cobranca, WritesTheRemittanceInWindows1252) {
    TgbCobranca c(registro);
    c.NomeArquivo = pasta.arquivo("remessa.rem");
    // Longer than the new content, so leftovers would show if the file were overwritten in place
    // without being cut.
    gravar_bytes(c.NomeArquivo, "um arquivo antigo, mais comprido que o novo\r\n\r\n\r\n\r\n");
    c.NumeroArquivo = 7;
    c.Titulos.Add(*titulo_341("123", "JOSÉ € Ç"));
    c.Titulos.Add(*titulo_341("45", "ANA"));
    EXPECT_TRUE(c.GerarRemessa());
    // "€" is byte 80 in Windows-1252 and does not exist in Latin-1, so it tells the two encodings
    // apart.
    EXPECT_EQ(read_file(c.NomeArquivo), preenchido("01REMESSA01COBRANCA", 30, 20, "7") + "\r\n" +
                                            "100000123JOS\xC9 \x80 \xC7\r\n"
                                            "100000045ANA\r\n"
                                            "9\r\n");
    EXPECT_EQ(c.NumeroArquivo, 8);  // the bank's class may change the collection
    EXPECT_EQ(c.TipoMovimento, tmRemessa);
    EXPECT_FALSE(fs::exists(c.NomeArquivo + ".tmp"));
}

TEST_F(Cobranca, TheKindOfRemittanceIsKeptOrMadeARemittance) {
    // Each pair is the movement before and after. A test remittance stays one, while a return,
    // even a test return, becomes a plain remittance.
    const std::pair<TTipoMovimento, TTipoMovimento> casos[] = {
        {tmRemessa, tmRemessa}, {tmRemessaTeste, tmRemessaTeste},
        {tmRetorno, tmRemessa}, {tmRetornoTeste, tmRemessa},
        {tmOutro, tmRemessa},
    };
    for (auto [antes, depois] : casos) {
        TgbCobranca c(registro);
        c.NomeArquivo = pasta.arquivo("tipo.rem");
        c.Titulos.Add(*titulo_341("1", "A"));
        c.TipoMovimento = antes;
        EXPECT_TRUE(c.GerarRemessa());
        EXPECT_EQ(c.TipoMovimento, depois) << antes;
    }
}

TEST_F(Cobranca, RemittanceRefusals) {
    struct Caso {
        const char* nome;
        std::function<void(TgbCobranca&)> preparar;
        std::string erro;
    };
    const Caso casos[] = {
        {"no titles", [](TgbCobranca&) {},
         "Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia"},
        {"bank not registered",
         [](TgbCobranca& c) {
             TgbTitulo t;
             // The code is given as "1" and the message shows "001", so SetCodigo's padding is
             // covered as well.
             t.Cedente.ContaBancaria.Banco.SetCodigo("1");
             c.Titulos.Add(t);
         },
         "Processamento de arquivos remessa / retorno para o banco 001 não está disponível"},
        {"bank that writes no remittance",
         [](TgbCobranca& c) {
             TgbTitulo t;
             t.Cedente.ContaBancaria.Banco.SetCodigo("237");
             c.Titulos.Add(t);
         },
         "A geração de arquivo remessa para o banco 237 não está disponível"},
        {"titles of two banks",
         [this](TgbCobranca& c) {
             c.Titulos.Add(*titulo_341("1", "A"));
             c.Titulos.Add(*titulo_341("2", "B"));
             // The third title is the first to differ, and the message must give its position
             // counted from 1.
             TgbTitulo t;
             t.Cedente.ContaBancaria.Banco.SetCodigo("104");
             c.Titulos.Add(t);
         },
         "O título 3 é do banco 104 e o primeiro título do banco 341: um arquivo remessa leva "
         "títulos de um só banco"},
        {"a character the code page cannot hold",
         [this](TgbCobranca& c) {
             c.Titulos.Add(*titulo_341("1", "A"));
             // The bad name is in the second title, so the first passes the check and the message
             // must name title 2 and document D2.
             c.Titulos.Add(*titulo_341("2", "ŁUKASZ"));
         },
         "O campo Nome do sacado (Sacado.Nome) do título 2 (documento D2) tem o caractere \"Ł\", "
         "que o arquivo remessa (Windows-1252) não representa"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TgbCobranca c(registro);
        c.NomeArquivo = pasta.arquivo("recusada.rem");
        // Written before the attempt, so that a refusal that truncated or replaced the file would
        // be noticed.
        gravar_bytes(c.NomeArquivo, "anterior\r\n");
        caso.preparar(c);
        EXPECT_EQ(erro_de([&] { c.GerarRemessa(); }), caso.erro);
        EXPECT_EQ(read_file(c.NomeArquivo), "anterior\r\n");  // the old file is kept
    }
}

TEST_F(Cobranca, NothingIsSavedWhenTheBankAnswersFalse) {
    TgbCobranca c(registro);
    c.NomeArquivo = pasta.arquivo("nao.rem");
    c.Titulos.Add(*titulo_341("1", "A"));
    chamadas.resposta = false;
    // The fake bank has already built its lines when it answers false, and they must be dropped
    // without creating the file.
    EXPECT_FALSE(c.GerarRemessa());
    EXPECT_FALSE(fs::exists(c.NomeArquivo));
}

TEST_F(Cobranca, AFolderThatCannotBeWrittenIsNamed) {
    TgbCobranca c(registro);
    // The parent folder does not exist. The message ends with the system's own text for that
    // error.
    c.NomeArquivo = pasta.arquivo("nao-existe/remessa.rem");
    c.Titulos.Add(*titulo_341("1", "A"));
    EXPECT_EQ(erro_de([&] { c.GerarRemessa(); }),
              "Não foi possível gravar o arquivo " + c.NomeArquivo + ": No such file or directory");
}

TEST_F(Cobranca, AReturnIsReadIntoTitlesAndReported) {
    TgbCobranca c(registro);
    // The second title has no credit date and no IOF, and the report below leaves out its date,
    // IOF and credit value lines.
    c.NomeArquivo =
        retorno(cabecalho400("341"), {detalhe("06", "00001234", 150000, 1234, "15122026", "MARIA"),
                                      detalhe("02", "00000077", 9900, 0, "00000000", "JOAO")});
    ASSERT_TRUE(c.LerRetorno());
    ASSERT_EQ(c.Titulos.Count(), 2);
    const TgbTitulo& pago = c.Titulos.Items(0);
    EXPECT_EQ(pago.TipoOcorrencia, toRetornoLiquidado);
    EXPECT_EQ(pago.NossoNumero, "00001234");
    EXPECT_EQ(pago.ValorDocumento, Money::from_cents(150000));
    EXPECT_EQ(pago.DataCredito, DateTime::from_date(2026, 12, 15));

    std::vector<std::string> r = c.Relatorio();
    const std::string tracos(80, '-');
    const std::vector<std::string> esperado = {
        "Layout do arquivo: CNAB400",
        "Tipo de movimento: Retorno",
        "",
        std::string(80, '='),
        "",
        "Tipo ocorrência  : O título foi liquidado",
        "Nosso número     : 00001234",
        "Data crédito     : 15/12/2026",
        "Valor documento  : 1.500,00",
        "Valor IOF        : 12,34",
        "Valor do crédito : 1.500,00",  // the IOF is not taken off
        "CEDENTE",
        " Nome / CPF      :  /    .   .   .   -  ",
        "SACADO",
        " Nome / CPF      : MARIA /    .   .   .   -  ",
        "",
        tracos,
        "",
        "Tipo ocorrência  : Outra ocorrência de retorno",
        "Nosso número     : 00000077",
        "Valor documento  : 99,00",
        "CEDENTE",
        " Nome / CPF      :  /    .   .   .   -  ",
        "SACADO",
        " Nome / CPF      : JOAO /    .   .   .   -  ",
        "",
        tracos,
    };
    // The report opens with five lines that `esperado` leaves out, and only the file name among
    // them is compared. The size is asserted first because the range below starts at the sixth
    // line.
    ASSERT_EQ(r.size(), esperado.size() + 5);
    EXPECT_EQ(r.at(2), "Nome do arquivo  : " + c.NomeArquivo);
    EXPECT_EQ(std::vector<std::string>(r.begin() + 5, r.end()), esperado);
}

}  // namespace
}  // namespace korva::banking
