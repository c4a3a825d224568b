// The station's label printing: the label file through real ports and a private scheduler, on
// a fresh database through the module's session, with the station's messages answered by the
// test driver.
#include "shipping/station/labels/impressao_etiqueta.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shipping/station/labels/arquivo_etiqueta.h"
#include "tests/shipping-station/estacao_fixture.h"
#include "tests/support/files.h"
#include "tests/support/shared_cups.h"
#include "tests/support/temp_dir.h"

namespace korva::shipping {
namespace {

namespace fs = std::filesystem;

using test::read_file;

// The station on ports of the test's own: a file, a full device, a missing one, and the
// private scheduler's default queue.
class ImpressaoEtiquetaTest : public test::WithSharedCups<testing::EstacaoTest> {
protected:
    static void SetUpTestSuite() { start_cups({"Zebra_Doca"}, "Zebra_Doca"); }

    ImpressaoEtiquetaTest() {
        saida.portas.set("LPT9", {io::PortTarget::Kind::File, porta_arquivo});
        saida.portas.set("CHEIA", {io::PortTarget::Kind::Device, "/dev/full"});
        saida.portas.set("SUMIDA", {io::PortTarget::Kind::Device, pasta / "nao-existe"});
        cria().Impressao.SaidaEtiqueta = &saida;
    }

    test::TempDir pasta;
    std::string porta_arquivo = pasta / "lpt9.prn";
    peripherals::SaidaImpressora saida{cups().socket()};
};

TEST_F(ImpressaoEtiquetaTest, TheLabelFileReachesAPortAndTheDefaultPrinterAsOneLine) {
    // Written as the label routines write it: Windows-1252, CR LF after each line.
    const std::string arquivo = ArquivoEtiqueta();
    EXPECT_EQ(fs::path(arquivo).filename(), "etiqueta.txt");
    GravaArquivoEtiqueta(arquivo, {"^XA^FDCoxão mole^FS", "^FD12,5 kg €^FS", "^XZ"});
    EXPECT_EQ(read_file(arquivo), "^XA^FDCox\xE3o mole^FS\r\n^FD12,5 kg \x80^FS\r\n^XZ\r\n");
    const std::string linha = "^XA^FDCox\xE3o mole^FS^FD12,5 kg \x80^FS^XZ\r\n";

    estacao->Impressao.ImprimirArquivoEtiqueta(arquivo, "LPT9");
    EXPECT_EQ(read_file(porta_arquivo), linha);
    estacao->Impressao.ImprimirArquivoEtiqueta(arquivo, "TSPRN");
    EXPECT_EQ(cups().wait_output("Zebra_Doca", linha.size()), linha);

    // Lines that end with a lone LF or a lone CR join the same way.
    std::ofstream(arquivo, std::ios::binary) << "A\nB\rC";
    estacao->Impressao.ImprimirArquivoEtiqueta(arquivo, "LPT9");
    EXPECT_EQ(read_file(porta_arquivo), "ABC\r\n");
}

TEST_F(ImpressaoEtiquetaTest, NothingIsSentForNoPrintingAMissingFileOrAnEmptyOne) {
    const std::string arquivo = pasta / "etiqueta.txt";
    estacao->estado.vNaoImprimirEtiqueta = true;
    estacao->Impressao.ImprimirArquivoEtiqueta(pasta / "nao-existe.txt", "XYZ");
    GravaArquivoEtiqueta(arquivo, {"^XA^XZ"});
    estacao->Impressao.ImprimirArquivoEtiqueta(arquivo, "LPT9");
    estacao->estado.vNaoImprimirEtiqueta = false;
    estacao->Impressao.ImprimirArquivoEtiqueta(pasta / "nao-existe.txt", "LPT9");
    GravaArquivoEtiqueta(arquivo, {"", ""});
    estacao->Impressao.ImprimirArquivoEtiqueta(arquivo, "LPT9");
    EXPECT_FALSE(fs::exists(porta_arquivo));
    // No message either: the driver fails the test on any dialog it did not expect.
}

TEST_F(ImpressaoEtiquetaTest, PortFailuresAreShownAndNeverRaised) {
    const std::string arquivo = pasta / "etiqueta.txt";
    GravaArquivoEtiqueta(arquivo, {"^XA^XZ"});
    struct Caso {
        const char* porta;
        const char* mensagem;
    };
    const Caso casos[] = {
        // The spooler has no route for the label file.
        {"GENERIC", "Problemas ao abrir a porta GENERIC da impressora !"},
        {"../../etc/passwd",
         "Problemas ao abrir conexão com a porta ../../etc/passwd da impressora !"},
        {"SUMIDA", "Problemas ao abrir a porta SUMIDA da impressora !"},
        {"CHEIA", "Problemas ao enviar dados para a impressora !"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porta);
        espera_mensagem(c.mensagem, 18);
        EXPECT_NO_THROW(estacao->Impressao.ImprimirArquivoEtiqueta(arquivo, c.porta));
        EXPECT_TRUE(drv.verify());
    }
    EXPECT_FALSE(fs::exists(cups().output_of("Zebra_Doca")));
}

TEST_F(ImpressaoEtiquetaTest, ALabelFileThatFailsToReadSendsNothing) {
    // A file whose reading fails at its first byte.
    const std::string arquivo = "/proc/self/mem";
    espera_mensagem("Problemas ao ler o arquivo de impressão \"/proc/self/mem\"!", 18);
    estacao->Impressao.ImprimirArquivoEtiqueta(arquivo, "LPT9");
    EXPECT_FALSE(fs::exists(porta_arquivo));
}

}  // namespace
}  // namespace korva::shipping
