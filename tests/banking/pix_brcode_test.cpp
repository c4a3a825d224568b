// BR Codes, the receiver's rules, PIX keys and the texts charges carry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <regex>

#include "banking/pix/brcode.h"
#include "banking/pix/log_mascara.h"
#include "banking/pix/pix_cd_loc.h"
#include "banking/pix/pix_location.h"
#include "banking/pix/psp_itau.h"
#include "banking/qr_code.h"
#include "tests/banking/brcode_reader.h"
#include "tests/banking/slip_titles.h"
#include "tests/support/erro_de.h"
#include "tests/support/temp_dir.h"

namespace korva::banking::pix {
namespace {

using test::erro_de;
using test::ler_brcode;

// The length in front of each field is part of the text: 2658 announces 58 characters, made of 14
// for the identifier, 36 for the key and two headers of four. With no txid given, field 62 carries
// ***. The last four characters are the CRC, so a change elsewhere in the text changes them as
// well.
TEST(BrCode, CentralBankExampleKeepsItsCrc) {
    DadosBRCode d;
    d.ChavePix = "123e4567-e12b-12d1-a456-426655440000";
    d.NomeRecebedor = "Fulano de Tal";
    d.CidadeRecebedor = "BRASILIA";
    EXPECT_EQ(GerarBRCodeEstatico(d),
              "00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-42665544000052040000530398"
              "65802BR5913Fulano de Tal6008BRASILIA62070503***63041D3D");
}

// One code to generate and what the reader should find in it. A name such as 26.01 means subfield
// 01 inside field 26.
struct CasoBrCode {
    const char* nome;
    bool dinamico;
    const char* chave_ou_url;
    // The PIX key of a static code, or the location of a dynamic one; the flag above decides
    // which.
    double valor;
    // Reaches static codes alone, since the dynamic call has no argument for it.
    const char* info;
    const char* txid;
    std::map<std::string, std::string> campos;  // fields expected
    std::vector<std::string> ausentes;          // fields that must not be there
};

class BrCodes : public ::testing::TestWithParam<CasoBrCode> {};

// The code is parsed back and compared field by field, so a failure names the field. The reader
// also checks the CRC and throws when it does not match.
TEST_P(BrCodes, FieldsAndCrcReadBack) {
    const auto& c = GetParam();
    TPixCDLoc pix;
    // Without its accents this name is exactly 25 characters long, the most the receiver's name
    // keeps, so it must come back uncut.
    pix.Recebedor.Nome("Frigorífico São João Ltda");
    pix.Recebedor.Cidade("Chapecó");
    pix.Recebedor.CEP("89.801-000");
    // The two calls order their arguments differently: the txid comes second for a dynamic code
    // and last for a static one, after amount and text.
    const std::string code = c.dinamico
                                 ? pix.GerarQRCodeDinamico(c.chave_ou_url, c.txid, c.valor)
                                 : pix.GerarQRCodeEstatico(c.chave_ou_url, c.valor, c.info, c.txid);
    const auto campos = ler_brcode(code);
    EXPECT_EQ(campos.at("00"), "01");
    EXPECT_EQ(campos.at("26.00"), "br.gov.bcb.pix");
    EXPECT_EQ(campos.at("52"), "0000");
    EXPECT_EQ(campos.at("53"), "986");
    EXPECT_EQ(campos.at("58"), "BR");
    EXPECT_EQ(campos.at("59"), "Frigorifico Sao Joao Ltda");
    EXPECT_EQ(campos.at("60"), "Chapeco");
    EXPECT_EQ(campos.at("61"), "89801000");
    // A missing field is replaced by a marker text, so it fails with its id; at() alone would
    // throw and end the test at the first one.
    for (const auto& [id, valor] : c.campos)
        EXPECT_EQ(campos.count(id) ? campos.at(id) : "<ausente>", valor) << id;
    for (const auto& id : c.ausentes)
        EXPECT_EQ(campos.count(id), 0u) << id;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, BrCodes,
    ::testing::Values(
        CasoBrCode{"EstaticoSemValor",
                   false,
                   "pagamentos@frigorifico.com.br",
                   0,
                   "",
                   "",
                   {{"26.01", "pagamentos@frigorifico.com.br"}, {"62.05", "***"}},
                   {"01", "54", "26.02"}},
        CasoBrCode{"EstaticoCompleto",
                   false,
                   "+5549999887766",
                   1234.5,
                   "Pedido 42",
                   "NF4711",
                   {{"26.01", "+5549999887766"},
                    {"26.02", "Pedido 42"},
                    {"54", "1234.50"},
                    {"62.05", "NF4711"}},
                   {"01"}},
        CasoBrCode{"DinamicoSomenteLocation",
                   true,
                   "https://pix.psp-teste.com.br/qr/v2/9d36b84f-c70b-478f-b95c-12729b90ca25",
                   0,
                   "",
                   "",
                   {{"01", "12"},
                    {"26.25", "pix.psp-teste.com.br/qr/v2/9d36b84f-c70b-478f-b95c-12729b90ca25"},
                    {"62.05", "***"}},
                   {"54", "26.01"}},
        CasoBrCode{"DinamicoComTxIdEValor",
                   true,
                   "pix.psp-teste.com.br/qr/v2/abc",
                   0.1,
                   "",
                   "0F1E2D3C4B5A69788796A5B4C3D2E1F0",
                   {{"01", "12"},
                    {"26.25", "pix.psp-teste.com.br/qr/v2/abc"},
                    {"54", "0.10"},
                    {"62.05", "0F1E2D3C4B5A69788796A5B4C3D2E1F0"}},
                   {}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(BrCode, WrongCrcIsRefusedByTheReader) {
    TPixCDLoc pix;
    pix.Recebedor.Nome("Korva");
    pix.Recebedor.Cidade("Chapeco");
    const std::string bom = pix.GerarQRCodeDinamico("pix.psp-teste.com.br/qr/v2/abc");
    // The untouched code has to be accepted first, otherwise the refusals below would prove
    // nothing about the changes.
    EXPECT_NO_THROW(ler_brcode(bom));
    std::string crc_trocado = bom;
    // The last character is a digit of the CRC. Choosing between 0 and 1 makes sure that it really
    // changes.
    crc_trocado.back() = crc_trocado.back() == '0' ? '1' : '0';
    std::string corpo_trocado = bom;
    // K and k take the same space, so the field lengths still add up and the CRC alone gives the
    // change away.
    corpo_trocado[bom.find("Korva")] = 'k';
    for (const auto& ruim : {crc_trocado, corpo_trocado})
        EXPECT_THROW(ler_brcode(ruim), std::runtime_error) << ruim;
}

// Problems are gathered into one message, a line for each, and not thrown at the first. The static
// call finds three: name, city and key.
TEST(BrCode, MissingReceiverDataIsReportedTogether) {
    TPixCDLoc pix;
    try {
        pix.GerarQRCodeEstatico("chave-ruim", 1, "", "");
        FAIL();
    } catch (const EACBrPixException& e) {
        EXPECT_STREQ(e.what(),
                     "Nome do Recebedor não informado\nCidade do Recebedor não informada\n"
                     "Chave Pix inválida\n");
    }
    pix.Recebedor.Nome("Korva");
    try {
        // A dynamic code carries a location and no key, so with the name now set the missing city
        // is the only complaint.
        pix.GerarQRCodeDinamico("pix.psp-teste.com.br/qr/v2/abc");
        FAIL();
    } catch (const EACBrPixException& e) {
        EXPECT_STREQ(e.what(), "Cidade do Recebedor não informada\n");
    }
    EXPECT_THROW(
        {
            try {
                // This overload gets no key and needs a PSP component. The city is still missing,
                // yet the message speaks of the component alone, so that check comes first.
                // Rethrowing lets the outer macro confirm the type after the text was compared.
                pix.GerarQRCodeEstatico(10, "", "");
            } catch (const EACBrPixException& e) {
                EXPECT_STREQ(e.what(), "Componente ACBrPSP não atribuido");
                throw;
            }
        },
        EACBrPixException);
}

// Blanks are trimmed and accents replaced before the cut, which leaves 25 characters of the name
// and 15 of the city. Counting bytes of the accented UTF-8 text instead would cut earlier, since
// each accented letter takes two.
TEST(Recebedor, TextsAreCutAndPlainAndCodesChecked) {
    TACBrPixRecebedor r;
    r.Nome("  Frigorífico Exportação do Oeste S.A.  ");
    EXPECT_EQ(r.Nome(), "Frigorifico Exportacao do");
    r.Cidade(" São Miguel do Oeste ");
    EXPECT_EQ(r.Cidade(), "Sao Miguel do O");
    r.CEP("89.900-000");
    EXPECT_EQ(r.CEP(), "89900000");
    r.UF(" SC ");
    EXPECT_EQ(r.UF(), "SC");
    // Empty text clears the state and is allowed; an unknown code such as XX is refused.
    r.UF("");
    EXPECT_EQ(r.UF(), "");
    EXPECT_THROW(r.UF("XX"), core::Error);
    // 0 is accepted although the message gives the range as 0100-9999; the values 1 to 99 are
    // represented below by 50 and 99.
    for (int mcc : {0, 100, 5411, 9999}) {
        r.CodCategoriaComerciante(mcc);
        EXPECT_EQ(r.CodCategoriaComerciante(), mcc);
    }
    for (int mcc : {50, 99, 10000, -1}) {
        try {
            r.CodCategoriaComerciante(mcc);
            ADD_FAILURE() << mcc;
        } catch (const EACBrPixException& e) {
            EXPECT_STREQ(e.what(), "MCC fora da Faixa, 0100-9999");
        }
    }
}

// The setter trims the key, works out its kind from the text and refuses what fits none. A phone
// number needs its leading plus sign, without which 5549999887766 matches no kind.
TEST(ChavePix, KindsAndRefusals) {
    const std::vector<std::pair<std::string, TACBrPIXTipoChave>> casos = {
        {"pagamentos@frigorifico.com.br", tchEmail},
        {"52998224725", tchCPF},
        {"11222333000181", tchCNPJ},
        {"+5549999887766", tchCelular},
        {"123e4567-e12b-12d1-a456-426655440000", tchAleatoria},
    };
    TPixCDPSPItau psp;
    for (const auto& [chave, tipo] : casos) {
        psp.ChavePIX("  " + chave + " ");
        EXPECT_EQ(psp.ChavePIX(), chave);
        EXPECT_EQ(psp.TipoChave(), tipo) << chave;
    }
    // The first two have a wrong last check digit. 11111111111 is different: its check digits add
    // up (54 * 10 mod 11 = 1, then 65 * 10 mod 11 = 1), so repeated digits need a refusal of their
    // own.
    for (const std::string ruim : {"52998224724", "11222333000182", "11111111111", "5549999887766",
                                   "sem-arroba.com", "a@b", "123e4567e12b12d1a456426655440000"}) {
        try {
            psp.ChavePIX(ruim);
            ADD_FAILURE() << ruim;
        } catch (const EACBrPixException& e) {
            EXPECT_EQ(std::string(e.what()), "Chave Inválida: " + ruim);
        }
    }
    // Assigning a kind has no effect. The result is still that of the last valid key, which also
    // shows that the refused keys did not disturb it.
    psp.TipoChave(tchEmail);
    EXPECT_EQ(psp.TipoChave(), tchAleatoria) << "the kind follows the key";
}

TEST(TextosDaCobranca, AmountsDocumentsAndIds) {
    // 2.675 has no exact binary form and is stored slightly below that value, yet 2.68 is
    // expected, so cutting or rounding the raw double is not enough. Large amounts appear without
    // exponent or thousands separator.
    for (const auto& [valor, texto] : std::vector<std::pair<double, std::string>>{
             {0, "0.00"}, {0.1, "0.10"}, {1234.5, "1234.50"}, {2.675, "2.68"}, {1e6, "1000000.00"}})
        EXPECT_EQ(FormatarValor(valor), texto);
    // This amount takes exactly 13 characters and is the largest that fits; 1e10 would need 14.
    EXPECT_EQ(FormatarValor(9999999999.99), "9999999999.99");
    // Beyond the field's 13 characters, and far beyond what to_chars writes in its buffer.
    for (const double ruim :
         {1e10, -1e9, 1e61, 1.8e306, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_NE(erro_de([&] { FormatarValor(ruim); }).find("campo 54"), std::string::npos)
            << ruim;

    struct Doc {
        std::string entrada, cpf, cnpj;
    };
    // Punctuation is removed and the digits are counted: up to 11 make a CPF and 12 to 14 a CNPJ,
    // filled with zeros on the left. Thus 123 becomes 00000000123 and 222333000181 becomes
    // 00222333000181. Punctuation alone yields two empty texts and no error.
    for (const auto& d : std::vector<Doc>{{"123.456.789-09", "12345678909", ""},
                                          {"123", "00000000123", ""},
                                          {"11.222.333/0001-81", "", "11222333000181"},
                                          {"222333000181", "", "00222333000181"},
                                          {"---", "", ""}}) {
        const auto r = NormalizarDocumento(d.entrada);
        EXPECT_EQ(r.cpf, d.cpf) << d.entrada;
        EXPECT_EQ(r.cnpj, d.cnpj) << d.entrada;
    }
    // Fifteen digits are too many for either document, and letters or a semicolon are refused, not
    // stripped like dots and dashes.
    for (const std::string ruim : {"123456789012345", "123.456.789-0X", "12345678909;DROP"})
        EXPECT_THROW(NormalizarDocumento(ruim), core::Error) << ruim;

    // Two ids in a row must differ. The pattern for the GUID fixes the version digit 4 and a
    // variant digit of 8, 9, A or B, as in a random UUID.
    const std::string a = NovoTxId(), b = NovoTxId();
    EXPECT_TRUE(std::regex_match(a, std::regex("[0-9A-F]{32}"))) << a;
    EXPECT_NE(a, b);
    EXPECT_TRUE(std::regex_match(
        NovoGuidComChaves(), std::regex("\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-"
                                        "[0-9A-F]{12}\\}")));
}

// The name decides: without it the debtor is empty even if a document was given, and with it a
// usable document becomes mandatory.
TEST(Devedor, NameNeedsADocument) {
    TCobranca c;
    EXPECT_TRUE(DevedorDaCobranca(c).Vazio()) << "no name, no debtor";
    c.CompradorDocumento = "123.456.789-09";
    EXPECT_TRUE(DevedorDaCobranca(c).Vazio());
    c.CompradorNome = " Maria da Silva ";
    auto d = DevedorDaCobranca(c);
    EXPECT_EQ(d.nome, "Maria da Silva");
    EXPECT_EQ(d.cpf, "12345678909");
    // The same charge now has a CNPJ. Its CPF must come back empty, so that a debtor never shows
    // both documents.
    c.CompradorDocumento = "11.222.333/0001-81";
    d = DevedorDaCobranca(c);
    EXPECT_EQ(d.cnpj, "11222333000181");
    EXPECT_EQ(d.cpf, "");
    // Punctuation without digits normalizes to nothing and is reported like a missing document.
    for (const std::string sem : {"---", ""}) {
        c.CompradorDocumento = sem;
        try {
            DevedorDaCobranca(c);
            ADD_FAILURE() << sem;
        } catch (const core::Error& e) {
            EXPECT_STREQ(
                e.what(),
                "Caso o Nome do Devedor seja Informado, é necessário informar CPF ou CNPJ");
        }
    }
}

// Header names are matched without regard to case, as HTTP requires. Harmless headers must stay
// readable, because the correlation id is what ties a log entry to a request.
TEST(LogMascara, CredentialsHiddenWhateverTheCase) {
    const net::Headers h = {{"AUTHORIZATION", "Bearer tok-secreto"},
                            {"authorization", "Bearer tok-secreto"},
                            {"X-Sandbox-Token", "tok-secreto"},
                            {"x-correlationID", "{ABC}"}};
    const std::string linhas = MascararCabecalhos(h, "application/json");
    EXPECT_EQ(linhas.find("tok-secreto"), std::string::npos) << linhas;
    EXPECT_NE(linhas.find("x-correlationID: {ABC}"), std::string::npos);
    EXPECT_NE(linhas.find("Content-Type: application/json"), std::string::npos);

    // The bodies cover form and JSON syntax, different letter case and a credential in the middle
    // of the text. The last one lacks its closing brace, so masking must not depend on the JSON
    // being well formed.
    for (const std::string corpo :
         {"grant_type=client_credentials&client_id=id&client_secret=s3gr3d0",
          "grant_type=client_credentials&CLIENT_SECRET=s3gr3d0&client_id=id",
          R"({"access_token":"s3gr3d0","refresh_token":"s3gr3d0","expires_in":300})",
          R"({"Access_Token":"s3gr3d0"})", R"({"access_token":"s3gr3d0")"}) {
        const std::string m = MascararCorpo(corpo);
        EXPECT_EQ(m.find("s3gr3d0"), std::string::npos) << m;
    }
    // A body without credentials has to come back unchanged, character for character.
    EXPECT_EQ(MascararCorpo(R"({"tipoCob":"cob"})"), R"({"tipoCob":"cob"})");
}

TEST(QrCodePix, OnePixelPerModuleDecodesToTheBrCodeAlone) {
    // The decoder is an external program that must be on the PATH; without it the test fails here
    // and is not skipped.
    ASSERT_EQ(system("command -v zbarimg >/dev/null"), 0);
    TPixCDLoc pix;
    pix.Recebedor.Nome("Korva Alimentos");
    pix.Recebedor.Cidade("Chapeco");
    const std::string code =
        pix.GerarQRCodeDinamico("pix.psp-teste.com.br/qr/v2/9d36b84f-c70b-478f-b95c-12729b90ca25",
                                "0F1E2D3C4B5A69788796A5B4C3D2E1F0", 150.5);
    core::Bitmap bitmap;
    DrawQRCodeBitmap(code, bitmap);
    const int lado = bitmap.width();
    // The border checks use the width for both directions, so a bitmap that is not square has to
    // stop the test here.
    ASSERT_EQ(lado, bitmap.height());
    // A QR code has 21 modules on a side, plus 4 for each further version. With the border of one
    // pixel on both sides, 45 modules give 47 pixels, and 47 - 2 - 21 = 24 divides by 4.
    EXPECT_EQ((lado - 2 - 21) % 4, 0) << "one pixel per module plus a quiet zone of one";
    for (int i = 0; i < lado; ++i) {
        EXPECT_EQ(bitmap.pixel(i, 0), 0xFFFFFFFFu);
        EXPECT_EQ(bitmap.pixel(lado - 1, i), 0xFFFFFFFFu);
    }
    // The finder pattern is seven modules wide and starts at (1, 1), just inside the quiet zone.
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(bitmap.pixel(i, 1), 0xFF000000u) << "finder pattern's top row";
    // zbar wants more than one pixel per module and a wider margin: scaled for reading only.
    const int escala = 6, margem = 4 * escala;
    // For 47 pixels the side becomes 47 * 6 + 2 * 24 = 330. The margin is not painted below, so it
    // keeps the pixels of a new Bitmap.
    core::Bitmap grande(lado * escala + 2 * margem, lado * escala + 2 * margem);
    // Integer division repeats each source pixel in a block of 6 by 6, which keeps the edges
    // sharp.
    for (int y = 0; y < lado * escala; ++y)
        for (int x = 0; x < lado * escala; ++x)
            grande.set_pixel(margem + x, margem + y, bitmap.pixel(x / escala, y / escala));
    // The directory object has to live until the decoder has read the image written into it.
    test::TempDir pasta;
    const std::string png = pasta.write("qr.png", grande.png());
    EXPECT_EQ(korva::banking::testing::decodificar(png, "qrcode"), code);
}

}  // namespace
}  // namespace korva::banking::pix
