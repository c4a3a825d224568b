// Slips written to PDF, drawn to pictures and printed, read back by outside tools.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "banking/boleto/preencher.h"
#include "banking/boleto/saida.h"
#include "banking/cod_bar.h"
#include "banking/qr_code.h"
#include "platform/core/errors.h"
#include "tests/banking/slip_titles.h"
#include "tests/support/files.h"
#include "tests/support/private_cups.h"
#include "tests/support/temp_dir.h"

namespace korva::banking {
namespace {

namespace fs = std::filesystem;
using korva::test::read_file;
using korva::test::TempDir;
using testing::decodificar;
using testing::preencher_titulo;
using testing::texto_pdf;

constexpr const char* kBrCode =
    "00020101021226850014br.gov.bcb.pix2563pix.example.com.br/qr/v2/cobv/"
    "9d36b84fc70b478fb95c12729b90ca255204000053039865802BR5913FRIGORIFICO BOA6005SERRA62070503***"
    "6304A1B2";

// The stream is a temporary and closes at the end of the statement, so the file is complete on
// disk before an outside reader opens it. An existing file of the same name is truncated.
void gravar_png(const core::Bitmap& img, const std::string& caminho) {
    std::ofstream(caminho, std::ios::binary) << img.png();
}

// forma is the class name the filled form must report. The bank alone does not decide it: 399
// appears twice in the list and gets another form when registrada is 0.
struct CasoForma {
    const char* banco;
    int registrada;
    const char* forma;
};

class SlipPorForma : public ::testing::TestWithParam<CasoForma> {};

// Follows one title through the three results of the fill: the instruction lines handed back to
// the caller, the text of the written PDF, and the bars of the page drawn as a picture.
TEST_P(SlipPorForma, PdfHoldsTheSlipInOrderAndPageBarCodeDecodes) {
    // Ends the test at once when a tool is missing, instead of failing later on empty text or an
    // unread code.
    ASSERT_EQ(system("command -v pdftotext >/dev/null && command -v zbarimg >/dev/null"), 0);
    const CasoForma caso = GetParam();
    TgbTitulo t;
    preencher_titulo(t, caso.banco);
    t.CobrancaRegistrada = caso.registrada;
    t.GeraObsevacaoPadraoVariaveis = 1;
    t.DataProtesto = core::DateTime::from_date(2027, 1, 10);
    t.ValorMoraJuros = Money::parse("1.25");
    EXPECT_EQ(FormularioPreenchido(t)->Classe(), caso.forma);

    TempDir pasta;
    SaidaBoleto saida;
    saida.pasta = pasta.path().string();
    // A leftover line that must be gone afterwards: GerarPDF replaces the caller's list and does
    // not append to it.
    std::vector<std::string> instrucoes{"linha antiga"};
    const std::string caminho = GerarPDF(t, "", "A", instrucoes, saida);
    ASSERT_TRUE(fs::exists(caminho)) << caminho;
    EXPECT_EQ(fs::path(caminho).parent_path(), pasta.path());
    const std::vector<std::string> esperadas = {
        "Protestar em 10/01/2027",
        "Cobrar juros de R$ 1,25 por dia de atraso",
        "Não receber após 30 dias do vencimento",
        "Multa de 2% após o vencimento",
    };
    EXPECT_EQ(instrucoes, esperadas);

    const std::string texto = texto_pdf(caminho);
    auto barra = t.CodigoBarra();
    const std::string linha = barra->LinhaDigitavel();
    // The compensation stub, from its digitable line on: beneficiary, instructions, payer.
    const size_t inicio = texto.rfind(linha);
    ASSERT_NE(inicio, std::string::npos) << linha << "\n" << texto;
    // Searched from the last digitable line on, because other stubs carry the beneficiary's name
    // too and an earlier match would say nothing about this one.
    size_t em = texto.find("FRIGORÍFICO BOA CARNE LTDA", inicio);
    EXPECT_NE(em, std::string::npos) << texto;
    for (const std::string& l : esperadas) {
        const size_t achou = texto.find(l, em);
        ASSERT_NE(achou, std::string::npos) << l << "\n" << texto.substr(inicio);
        // Moving the start forward turns the searches into a check of order: each line must be
        // found at or after the one before it, and the payer after them all.
        em = achou;
    }
    EXPECT_NE(texto.find("MERCADO SÃO JOÃO", em), std::string::npos) << texto.substr(inicio);
    // Searched from the top of the text, so the payer's CPF may stand on whichever stub.
    EXPECT_NE(texto.find("CPF: 123.456.789-01"), std::string::npos);

    // At 300 dpi a narrow bar is some three pixels wide.
    const core::Bitmap pagina = report::render_page(DocumentoBoleto(t), 0, 300);
    const std::string png = pasta / "pagina.png";
    gravar_png(pagina, png);
    // The bars are read from the drawn page and compared with Codigo, which checks the drawing
    // apart from the digits printed as text.
    EXPECT_EQ(decodificar(png, "i25"), barra->Codigo);
}

// The name joins form and bank because neither is unique alone: TBoleto occurs for 341 and 399,
// and 399 occurs under two forms.
INSTANTIATE_TEST_SUITE_P(
    Formas, SlipPorForma,
    ::testing::Values(CasoForma{"341", 1, "TBoleto"}, CasoForma{"021", 1, "TBoleto021"},
                      CasoForma{"104", 0, "TBoleto104"}, CasoForma{"399", 0, "TBoletoSemRegistro"},
                      CasoForma{"399", 1, "TBoleto"}),
    [](const auto& info) { return std::string(info.param.forma) + "_" + info.param.banco; });

TEST(SlipQrCode, DrawnWhenAskedAndReadBackAsTheBrCodeAlone) {
    ASSERT_EQ(system("command -v zbarimg >/dev/null"), 0);
    core::Bitmap bitmap;
    DrawQRCodeBitmap(kBrCode, bitmap);
    // One pixel per module and a quiet zone of one module: the frame is white.
    ASSERT_GT(bitmap.width(), 20);
    EXPECT_EQ(bitmap.width(), bitmap.height());
    // Two pixels go to the quiet zone and 21 to the smallest code, and each version adds four. A
    // width of 43, for example, leaves 20, which is five steps up.
    EXPECT_EQ((bitmap.width() - 2 - 21) % 4, 0) << "a QR code is 21 + 4v modules wide";
    for (int i = 0; i < bitmap.width(); ++i) {
        EXPECT_EQ(bitmap.pixel(i, 0), 0xFFFFFFFFu);
        EXPECT_EQ(bitmap.pixel(0, i), 0xFFFFFFFFu);
    }
    // The first module inside the quiet zone. The corner of a finder pattern is dark in every QR
    // code, so white here would mean a shifted or inverted picture.
    EXPECT_EQ(bitmap.pixel(1, 1), 0xFF000000u) << "finder pattern corner";

    TgbTitulo t;
    preencher_titulo(t, "341");
    t.EmissaoQrCode.Gerar = 1;
    t.QRCodePix.QrCode = kBrCode;
    TempDir pasta;
    const std::string png = pasta / "pagina.png";
    gravar_png(report::render_page(DocumentoBoleto(t), 0, 300), png);
    // The payer's receipt and the compensation stub both carry it.
    EXPECT_EQ(decodificar(png, "qrcode"), std::string(kBrCode) + "\n" + kBrCode);

    // The text stays in the title, so the empty result comes from the switch alone.
    t.EmissaoQrCode.Gerar = 0;
    gravar_png(report::render_page(DocumentoBoleto(t), 0, 300), png);
    EXPECT_EQ(decodificar(png, "qrcode"), "");
}

// Dots, slashes, spaces and hyphens are dropped, so a number cannot lead the file out of its
// folder. The parts are Tit, 123, NF47111, the date 13122026 and the time 224705, with the time to
// the second.
TEST(SlipPdf, FileNameKeepsLettersAndDigitsAndTheClock) {
    TgbTitulo t;
    t.NossoNumero = "../12 3";
    t.NumeroDocumento = "NF-4711/1";
    const auto quando = core::DateTime::from_parts(2026, 12, 13, 22, 47, 5);
    EXPECT_EQ(NomeArquivoPDF(t, quando), "Tit123NF4711113122026224705.pdf");
}

TEST(SlipPdf, ReplacesItsOwnFileAndRefusesAPlantedLink) {
    TgbTitulo t;
    preencher_titulo(t, "341");
    TempDir pasta;
    SaidaBoleto saida;
    // Given with a trailing slash here and without one in the other tests; the returned path must
    // come out right both ways.
    saida.pasta = pasta.path().string() + "/";
    std::vector<std::string> instrucoes;
    // The name carries the second: try again when the clock moved on between the two.
    bool substituido = false;
    for (int tentativa = 0; tentativa < 3 && !substituido; ++tentativa) {
        const std::string nome = NomeArquivoPDF(t, core::DateTime::now());
        std::ofstream(pasta / nome) << "velho";
        const std::string caminho = GerarPDF(t, "", "A", instrucoes, saida);
        // The second changed between the two calls and the PDF went to another name, so this round
        // proves nothing about replacing and the loop goes on.
        if (caminho != pasta / nome) continue;
        EXPECT_EQ(read_file(caminho).substr(0, 5), "%PDF-");
        substituido = true;
    }
    EXPECT_TRUE(substituido);

    // A link planted under the name is neither followed nor replaced.
    const std::string alvo = pasta / "alvo.txt";
    std::ofstream(alvo) << "intocado";
    bool recusado = false;
    for (int tentativa = 0; tentativa < 3 && !recusado; ++tentativa) {
        const std::string link = pasta / NomeArquivoPDF(t, core::DateTime::now());
        // The PDF of the earlier loop, or a link from the round before, may still hold this name,
        // and create_symlink fails on an existing path.
        fs::remove(link);
        fs::create_symlink(alvo, link);
        try {
            // If the clock moves on first, this writes an ordinary file under another name and
            // throws nothing; recusado stays false and the next round plants a new link.
            GerarPDF(t, "", "A", instrucoes, saida);
        } catch (const core::Error& e) {
            EXPECT_NE(std::string(e.what()).find("não pertence ao usuário"), std::string::npos);
            // Refusing must leave the link where it was. The check of alvo.txt after the loop
            // shows that nothing was written through it either.
            EXPECT_TRUE(fs::is_symlink(link));
            recusado = true;
        }
    }
    EXPECT_TRUE(recusado);
    EXPECT_EQ(read_file(alvo), "intocado");
    for (const auto& e : fs::directory_iterator(pasta.path()))
        EXPECT_FALSE(e.path().filename().string().starts_with(".")) << "temporary left behind";
}

TEST(SlipPdf, PrivateTemporaryFolderIsTheUsersOwn) {
    const std::string pasta = PastaTemporariaUsuario();
    ASSERT_EQ(pasta.back(), '/');
    struct stat st {};
    // The slash is cut off because lstat would follow a link written with one. Without it, a link
    // in place of the folder is reported as a link and fails the next check.
    ASSERT_EQ(lstat(pasta.substr(0, pasta.size() - 1).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, geteuid());
    // Masks the bits of group and others, which must all be clear; the owner's bits are not
    // judged.
    EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST(SlipPdf, BankWithoutSlipRulesIsRefusedAndWritesNothing) {
    TgbTitulo t;
    preencher_titulo(t, "653");
    TempDir pasta;
    SaidaBoleto saida;
    saida.pasta = pasta.path().string();
    std::vector<std::string> instrucoes;
    try {
        GerarPDF(t, "", "", instrucoes, saida);
        FAIL() << "a slip without bar code rules was written";
    } catch (const core::Error& e) {
        EXPECT_STREQ(e.what(),
                     "A geração de código de barras para títulos do banco 653 não está disponível");
    }
    // The refusal has to come before the output is touched, so not even a partial file may remain.
    EXPECT_TRUE(fs::is_empty(pasta.path()));
}

TEST(SlipPdf, AllFourStubsTakeTwoA4Pages) {
    TgbTitulo t;
    preencher_titulo(t, "341");
    EXPECT_EQ(DocumentoBoleto(t).page_count(), 1);
    t.ImprimeComprovanteEntrega = aSim;
    t.ImprimeFichaRegistro = tSim;
    TempDir pasta;
    SaidaBoleto saida;
    saida.pasta = pasta.path().string();
    int paginas = 0;
    // Receives the document that is shown on screen, so its page count can be set against that of
    // the written file.
    saida.visualizar = [&](const report::Document& d) { paginas = d.page_count(); };
    std::vector<std::string> instrucoes;
    const std::string caminho = GerarPDF(t, "Visualizar", "A", instrucoes, saida);
    EXPECT_EQ(paginas, 2);
    // pdfinfo pads its columns with spaces. Taking them out keeps the comparisons independent of
    // the padding.
    std::string info;
    for (char c : testing::saida_de("pdfinfo '" + caminho + "'"))
        if (c != ' ') info += c;
    // The line break belongs to the match; without it a count such as 20 would pass as well.
    EXPECT_NE(info.find("Pages:2\n"), std::string::npos) << info;
    EXPECT_NE(info.find("595.276x841.89pts(A4)"), std::string::npos) << info;
    const std::string texto = texto_pdf(caminho);
    EXPECT_NE(texto.find("Comprovante de Entrega"), std::string::npos);
    EXPECT_NE(texto.find("Ficha de Registro"), std::string::npos);
}

// Laser is the default queue, so the first job shows the choice at work: with an empty third
// argument it goes to the PDF printer all the same, and with "A" it goes to the default.
TEST(SlipPrint, GoesToThePdfPrinterUnlessAskedByTheApplication) {
    korva::test::PrivateCups cups({"Laser", "Cups_Pdf_Virtual"}, "Laser");
    io::Printers impressoras(cups.socket());
    TgbTitulo t;
    preencher_titulo(t, "341");
    TempDir pasta;
    SaidaBoleto saida;
    saida.impressoras = &impressoras;
    saida.pasta = pasta.path().string();
    std::vector<std::string> instrucoes;

    GerarPDF(t, "Imprimir", "", instrucoes, saida);
    EXPECT_EQ(cups.wait_output("Cups_Pdf_Virtual", 100).substr(0, 5), "%PDF-");

    GerarPDF(t, "I", "A", instrucoes, saida);
    EXPECT_EQ(cups.wait_output("Laser", 100).substr(0, 5), "%PDF-");

    Imprimir(t, saida);  // the form's printer: the default queue
    fs::remove(cups.output_of("Laser"));
    // A queue named here takes precedence over the default one.
    saida.impressora = "Cups_Pdf_Virtual";
    // The first job left its output in this queue. Unless it is removed, the wait below could be
    // satisfied by that old file.
    fs::remove(cups.output_of("Cups_Pdf_Virtual"));
    Imprimir(t, saida);
    EXPECT_EQ(cups.wait_output("Cups_Pdf_Virtual", 100).substr(0, 5), "%PDF-");
}

TEST(SlipImages, PageInBlackAndWhiteAndTheCompensationStubCut) {
    TgbTitulo t;
    preencher_titulo(t, "104");  // drawn from the generic form all the same
    const core::Bitmap pagina = ImagemBoleto(t);
    EXPECT_EQ(pagina.width(), 794);
    EXPECT_EQ(pagina.height(), 1123);
    size_t pretos = 0;
    for (int y = 0; y < pagina.height(); ++y) {
        for (int x = 0; x < pagina.width(); ++x) {
            const uint32_t p = pagina.pixel(x, y);
            // Opaque black and opaque white are the only values allowed, so a single grey pixel
            // from smoothing stops the test and reports its place.
            ASSERT_TRUE(p == 0xFF000000u || p == 0xFFFFFFFFu) << x << "," << y;
            pretos += p == 0xFF000000u;
        }
    }
    // A blank page would pass the loop above; this makes sure something was drawn.
    EXPECT_GT(pretos, 1000u);

    const core::Bitmap ficha = ImagemFichaCompensacao(t);
    EXPECT_EQ(ficha.width(), 794);
    EXPECT_EQ(ficha.height(), 1123 - 719);
    // The two corners tie the cut to the page: columns 35 to 761 and rows 720 to 1122. Those 727
    // columns fill a width of 794, so the piece is stretched and not copied pixel for pixel.
    EXPECT_EQ(ficha.pixel(0, 0), pagina.pixel(35, 720));
    EXPECT_EQ(ficha.pixel(793, 403), pagina.pixel(761, 1122));
}

TEST(SlipImages, CutRefusesAnImageWithoutTheCompensationStub) {
    // Each size misses by the least possible: 720 rows end before row 720, and 761 columns end
    // before column 761. The empty image is the extreme case.
    for (const auto& [w, h] : {std::pair{794, 720}, std::pair{761, 1123}, std::pair{0, 0}}) {
        EXPECT_THROW(RecortarFichaCompensacao(core::Bitmap(w, h)), core::Error) << w << " x " << h;
    }
    // The smallest image that holds both column 761 and row 720. Its height follows the same rule
    // as for the full page, 721 - 719 = 2.
    EXPECT_EQ(RecortarFichaCompensacao(core::Bitmap(762, 721)).height(), 2);
}

}  // namespace
}  // namespace korva::banking
