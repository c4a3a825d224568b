// The bar image read back by a real decoder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "banking/cod_bar.h"
#include "banking/titulo.h"
#include "tests/support/erro_de.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace korva::banking {
namespace {

namespace fs = std::filesystem;

// Runs zbarimg on the file, at most 30 seconds, and gives what it printed.
std::string decodificar(const fs::path& png) {
    std::string comando =
        "timeout 30 zbarimg -q --raw -Sdisable -Si25.enable '" + png.string() + "' 2>/dev/null";
    FILE* p = popen(comando.c_str(), "r");
    if (!p) return {};
    std::string out;
    std::array<char, 256> buf{};
    while (fgets(buf.data(), static_cast<int>(buf.size()), p))
        out += buf.data();
    pclose(p);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

TEST(ImagemCodigoBarras, DecodesBackToTheSameDigits) {
    ASSERT_EQ(system("command -v zbarimg >/dev/null 2>&1"), 0) << "zbarimg (zbar-tools) missing";
    TgbTitulo t;
    t.Cedente.ContaBancaria.Banco.SetCodigo("341");
    t.Cedente.ContaBancaria.CodigoAgencia = "57";
    t.Cedente.ContaBancaria.NumeroConta = "12345";
    t.Carteira = "109";
    t.NossoNumero = "12345678";
    t.DataVencimento = core::DateTime::from_date(2025, 3, 10);
    t.ValorDocumento = Money::parse("1234.56");
    auto barra = t.CodigoBarra();
    ASSERT_EQ(barra->Codigo.size(), 44u);

    BarImage imagem = barra->Imagem();
    EXPECT_EQ(imagem.height, 50);
    EXPECT_EQ(imagem.width, 405);

    test::TempDir pasta;
    // On the slip the image sits on white paper: give the decoder that quiet zone.
    fs::path arquivo = pasta.path() / "barras.png";
    imagem.SavePng(arquivo.string(), 12);
    EXPECT_EQ(decodificar(arquivo), barra->Codigo);

    // A second code with other digits, to be sure the decoder reads what was drawn.
    TgbCobCodBar outro;
    outro.Codigo = "00193373700000001000500940144816060680935031";
    fs::path arquivo2 = pasta.path() / "barras2.png";
    outro.Imagem().SavePng(arquivo2.string(), 12);
    EXPECT_EQ(decodificar(arquivo2), outro.Codigo);
}

TEST(ImagemCodigoBarras, PngHasTheImageSize) {
    TgbCobCodBar barra;
    barra.Codigo = "00193373700000001000500940144816060680935031";
    std::vector<uint8_t> png = barra.Imagem().Png();
    ASSERT_GT(png.size(), 24u);
    auto be32 = [&](size_t at) {
        return (uint32_t{png[at]} << 24) | (uint32_t{png[at + 1]} << 16) |
               (uint32_t{png[at + 2]} << 8) | uint32_t{png[at + 3]};
    };
    EXPECT_EQ(png[1], 'P');
    EXPECT_EQ(be32(16), 405u);  // IHDR width
    EXPECT_EQ(be32(20), 50u);   // IHDR height
}

// The picture replaces its file whole: a link planted under its name is replaced, never
// followed into the file it points at.
TEST(ImagemCodigoBarras, SavingReplacesALinkWithoutFollowingIt) {
    TgbCobCodBar barra;
    barra.Codigo = "00193373700000001000500940144816060680935031";
    test::TempDir pasta;
    fs::path alvo = pasta.path() / "alvo.txt";
    { std::ofstream(alvo) << "intocado"; }
    fs::path arquivo = pasta.path() / "barras.png";
    fs::create_symlink(alvo, arquivo);
    barra.Imagem().SavePng(arquivo.string());
    EXPECT_EQ(test::read_file(alvo), "intocado");
    EXPECT_FALSE(fs::is_symlink(arquivo));
    std::vector<uint8_t> png = barra.Imagem().Png();
    EXPECT_TRUE(test::read_file(arquivo) == std::string(png.begin(), png.end()));

    std::string sem_pasta = (pasta.path() / "falta" / "barras.png").string();
    EXPECT_EQ(test::erro_de([&] { barra.Imagem().SavePng(sem_pasta); }),
              "Não foi possível gravar o arquivo " + sem_pasta + ": No such file or directory");
}

}  // namespace
}  // namespace korva::banking
