// The host program opens the shipping screen on the demo database and prints it as text; the
// built module exports the entry point by name.
#include <cairo.h>
#include <dlfcn.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/comando.h"
#include "tests/support/erp_database.h"

namespace {

using korva::test::Execucao;
using korva::test::quoted;

// The host at the demo's dock station without a display (its screens printed as text),
// unless the settings ask for more.
Execucao run_host(const std::string& args, const std::string& settings = "") {
    return korva::test::run_command(
        "env -u KORVA_UI -u DISPLAY -u WAYLAND_DISPLAY ClientName=DOCA01 TMPDIR=" +
        quoted(::testing::TempDir()) + " " + settings + " " + quoted(KORVA_HOST_PATH) + " " + args);
}

class HostExpedicaoTest : public ::testing::Test {
protected:
    korva::test::ErpDatabase db{"korva_tpl_demo"};
    std::string conninfo() const { return db.conninfo_as("korva", "korva"); }
};

bool lista(const std::string& output, const std::string& romaneio) {
    return output.find("| " + romaneio + " |") != std::string::npos;
}

TEST_F(HostExpedicaoTest, TheHostShowsTheDemoLoadsOfTheLastFifteenDays) {
    for (const char* modo : {"", " --nao-modal"}) {
        Execucao r = run_host("--db " + quoted(conninfo()) + modo);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("=== Expedição (TF_ExpedicaoNovo F_ExpedicaoNovo) ==="),
                  std::string::npos)
            << r.output;
        EXPECT_NE(r.output.find("Data | Romaneio | Placa Veículo"), std::string::npos) << r.output;
        // Pending and in process are ticked at start; concluded is not.
        EXPECT_TRUE(lista(r.output, "6001")) << r.output;
        EXPECT_TRUE(lista(r.output, "6002")) << r.output;
        for (const char* fora : {"6003", "6004", "6005", "6006"})
            EXPECT_FALSE(lista(r.output, fora)) << fora << "\n" << r.output;
        EXPECT_NE(r.output.find("JP Representações"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(std::string("tela de expedição ") + (*modo ? "aberta" : "fechada")),
                  std::string::npos)
            << r.output;
        EXPECT_NE(r.output.find("módulo encerrado"), std::string::npos) << r.output;
    }
}

// Offscreen windows: the list opens in one (nothing printed) and the module leaves at exit
// without tripping over Qt's own teardown.
TEST_F(HostExpedicaoTest, TheHostOpensTheListInAWindowAndLeavesCleanly) {
    Execucao r = run_host("--db " + quoted(conninfo()) + " --nao-modal",
                          "KORVA_UI=janela QT_QPA_PLATFORM=offscreen");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("=== Expedição"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("tela de expedição aberta"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("módulo encerrado"), std::string::npos) << r.output;
}

struct Box {
    int left, top, width, height;
};

// Pixels in the box darker than any background or line of the window's style: text.
int ink(cairo_surface_t* png, Box b) {
    const unsigned char* data = cairo_image_surface_get_data(png);
    int stride = cairo_image_surface_get_stride(png);
    int dark = 0;
    for (int y = b.top; y < b.top + b.height; ++y)
        for (int x = b.left; x < b.left + b.width; ++x) {
            const unsigned char* p = data + y * stride + x * 4;
            dark += (p[0] + p[1] + p[2]) < 3 * 100;
        }
    return dark;
}

// --captura writes the list as painted: the form's size (996 by 560), the tool bar's captions,
// the company's caption and the grid's rows in ink.
TEST_F(HostExpedicaoTest, TheHostCapturesTheListAsPainted) {
    std::string pasta = ::testing::TempDir() + "/captura-" + db.name();
    std::filesystem::create_directories(pasta);
    Execucao r = run_host(
        "--db " + quoted(conninfo()) + " --nao-modal --captura " + korva::test::quoted(pasta),
        "KORVA_UI=janela QT_QPA_PLATFORM=offscreen");
    ASSERT_EQ(r.status, 0) << r.output;
    std::string arquivo = pasta + "/F_ExpedicaoNovo-1.png";
    cairo_surface_t* png = cairo_image_surface_create_from_png(arquivo.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS) << arquivo << "\n" << r.output;
    cairo_surface_flush(png);
    EXPECT_EQ(cairo_image_surface_get_width(png), 996);
    EXPECT_EQ(cairo_image_surface_get_height(png), 560);
    if (cairo_image_surface_get_width(png) >= 996 && cairo_image_surface_get_height(png) >= 560) {
        EXPECT_GT(ink(png, {0, 2, 60, 28}), 20);       // B_Sair's caption
        EXPECT_GT(ink(png, {70, 2, 400, 28}), 200);    // the list's own tool buttons beside it
        EXPECT_GT(ink(png, {8, 44, 50, 16}), 20);      // Label_Empresa, under the tool bar
        EXPECT_GT(ink(png, {0, 98, 996, 440}), 500);   // DBGrid1, the rest of the window
        EXPECT_EQ(ink(png, {300, 420, 300, 100}), 0);  // below the last row: nothing
    }
    cairo_surface_destroy(png);
    std::filesystem::remove_all(pasta);
}

TEST_F(HostExpedicaoTest, TheHostRefusesACaptureFolderMissingOrUnwritable) {
    struct Caso {
        const char* pasta;
        const char* motivo;
    };
    for (const Caso c :
         {Caso{"/nonexistent/captura", "a pasta de --captura não existe: "},
          Caso{"/proc/self/status", "não é possível gravar na pasta de --captura: "}}) {
        Execucao r = run_host("--db " + quoted(conninfo()) + " --nao-modal --captura " + c.pasta,
                              "KORVA_UI=janela QT_QPA_PLATFORM=offscreen");
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find("korva-host: " + std::string(c.motivo) + c.pasta),
                  std::string::npos)
            << r.output;
    }
}

TEST(ModuloTest, ExportsTheShippingEntryPointByName) {
    void* m = dlopen(KORVA_MODULE_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    ASSERT_NE(m, nullptr) << dlerror();
    EXPECT_NE(dlsym(m, "Ex_F_ExpedicaoNovo"), nullptr);
    EXPECT_NE(dlsym(m, "DBSync"), nullptr);
    EXPECT_NE(dlsym(m, "LibExit"), nullptr);
    dlclose(m);
}

}  // namespace
