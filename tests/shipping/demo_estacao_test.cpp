// The dock's demo run (korva-demo-estacao, what scripts/demo --estacao runs) on a fresh copy
// of the demo database: the station opened from the list, the demo boxes read over its
// pseudo-terminal reader, the refusal, a box typed into the manual form, the load's totals;
// then the load ready for the scale, a box weighed on the scale simulator and its net printed;
// the ribs' two labels read into "Etiquetas Lidas" and weighed; the plate gate refusing a
// truck not weighed and letting the weighed one's load through; headless, and in windows
// (offscreen) with the pictures of the screens it showed.
#include <cairo.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/comando.h"
#include "tests/support/erp_database.h"

namespace {

using korva::test::quoted;

// The pixel's colour as 0xRRGGBB.
uint32_t rgb_at(cairo_surface_t* png, int x, int y) {
    const unsigned char* p =
        cairo_image_surface_get_data(png) + y * cairo_image_surface_get_stride(png) + x * 4;
    return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

TEST(DemoEstacaoTest, TheDockShipsTheDemoBoxesRefusesTheOneOutsideTheCriterionAndWeighsABox) {
    struct Caso {
        const char* nome;
        bool janelas;
    };
    for (const Caso caso : {Caso{"headless", false}, Caso{"em janelas", true}}) {
        SCOPED_TRACE(caso.nome);
        korva::test::ErpDatabase db{"korva_tpl_demo"};
        const std::string pasta = ::testing::TempDir() + "/demo-" + db.name();
        std::filesystem::create_directories(pasta);
        const std::string ambiente = caso.janelas
                                         ? "env -u DISPLAY -u WAYLAND_DISPLAY KORVA_UI=janela "
                                           "QT_QPA_PLATFORM=offscreen "
                                         : "env -u KORVA_UI -u DISPLAY -u WAYLAND_DISPLAY ";
        const auto r = korva::test::run_command(
            ambiente + "TMPDIR=" + quoted(::testing::TempDir()) + " " +
            quoted(KORVA_DEMO_ESTACAO_PATH) + " --db " + quoted(db.conninfo_as("korva", "korva")) +
            (caso.janelas ? " --captura " + quoted(pasta) : std::string()));
        ASSERT_EQ(r.status, 0) << r.output;
        for (const char* linha : {
                 "estação aberta: Detalhes da Expedição, leitor conectado",
                 "caixa 00020011: contador 000001, item 74012: expedido 1, restante 24; mensagem: "
                 "Etiqueta Expedida",
                 "caixa 00020012: contador 000002, item 74012: expedido 2, restante 23; mensagem: "
                 "Etiqueta Expedida",
                 "caixa 00020001: contador 000002, item 74011: expedido 0, restante 40; mensagem: "
                 "Produto com Data de Validade fora da especificação dos critérios do pedido!",
                 "caixa 00020013: contador 000003, item 74012: expedido 3, restante 22; mensagem: "
                 "Etiqueta Expedida",
                 "caixa 75000001: contador 000004, item 74012: expedido 4, restante 21; mensagem: "
                 "Etiqueta Expedida",
                 "manual: caixa 75000002 digitada, produto 00002040, peso 10,150 kg",
                 "caixa 75000002: contador 000005, item 74012: expedido 5, restante 20; mensagem: "
                 "expedida pela entrada manual",
                 "totais do romaneio 7401: 5 caixas, peso líquido 49,300 kg",
                 "diálogo \"Confirmação\": \"Existem pedidos que não puderam ser consultados na "
                 "Sefaz. Deseja Liberar o Romaneio para Expedição?\"",
                 "lista: pesagem, romaneio 6801 escolhido",
                 "expedida no item 680111, peso líquido 20,380 kg",
                 "lista: pesagem, romaneio 7421 escolhido",
                 "etiquetas lidas: 001 lida pelo leitor, 001 restante",
                 "etiquetas lidas: 74210002 digitada, a lista cheia fecha",
                 "etiquetas: caixa 74210001 expedida no item 742111, peso líquido 11,280 kg\n"
                 "caixa 74210002 expedida no item 742111, peso líquido 11,280 kg",
                 "lista: placa, romaneio 7431 escolhido",
                 "placa do caminhão: MNO 3P45 digitada\n"
                 "diálogo \"Informação\": \"Para expedir/estornar o Romaneio selecionado, é "
                 "necessário pesar o Caminhão!\"",
                 "placa do caminhão: JKL 0M12 digitada",
                 "caixa 74310001: contador 000001, item 743111: expedido 1, restante 4; mensagem: "
                 "Etiqueta Expedida",
                 "placa: romaneio 7431 na pesagem 743 do caminhão",
             })
            EXPECT_NE(r.output.find(linha), std::string::npos) << linha << "\n" << r.output;
        EXPECT_EQ(r.output.find(" dialog"), std::string::npos) << "the dock reads Portuguese\n"
                                                               << r.output;
        EXPECT_EQ(
            db.scalar("SELECT string_agg(numero_caixa || ' ' || sequencial_item_pedido || ' ' || "
                      "peso, ', ' ORDER BY numero_caixa) FROM korva_ven.item_pedido_lote "
                      "WHERE sequencial_item_pedido IN (74011, 74012)"),
            "00020011 74012 9.45, 00020012 74012 10.05, 00020013 74012 9.9, 75000001 74012 9.75, "
            "75000002 74012 10.15");
        // The weighed box: a new box in stock, shipped into the cut's item with its net.
        EXPECT_EQ(db.scalar("SELECT count(*) || ' ' || sum(ipl.peso)::numeric(12,3) FROM "
                            "korva_ven.item_pedido_lote ipl JOIN korva_pcp.lote_entrada le ON "
                            "le.numero_caixa = ipl.numero_caixa WHERE "
                            "ipl.sequencial_item_pedido = 680111 AND le.expedido = 1"),
                  "1 20.380");
        // The ribs' two pieces: their stock boxes shipped in equal shares of the weighing's net.
        EXPECT_EQ(db.scalar("SELECT string_agg(ipl.numero_caixa || ' ' || ipl.peso || ' ' || "
                            "le.expedido, ', ' ORDER BY ipl.numero_caixa) FROM "
                            "korva_ven.item_pedido_lote ipl JOIN korva_pcp.lote_entrada le ON "
                            "le.numero_caixa = ipl.numero_caixa WHERE "
                            "ipl.sequencial_item_pedido = 742111"),
                  "74210001 11.28 1, 74210002 11.28 1");
        // The plate gate: the load linked to the weighed truck once, its box shipped.
        EXPECT_EQ(db.scalar("SELECT (SELECT id_pesagem FROM korva_ven.romaneio WHERE "
                            "sequencial_romaneio = 7431) || ' ' || string_agg(numero_caixa || ' ' "
                            "|| peso, ', ') FROM korva_ven.item_pedido_lote WHERE "
                            "sequencial_item_pedido = 743111"),
                  "743 74310001 10.2");
        if (caso.janelas) {
            // Every screen shown, and the station as the last read left it: the station's size,
            // its green "Etiqueta Expedida" panel lit.
            for (const char* tela : {"F_ExpedicaoNovo-1.png", "F_ExpedicaoNovoDetalhe-5.png",
                                     "F_MensagemExpedicaoNovo-6.png"})
                EXPECT_TRUE(std::filesystem::exists(pasta + "/" + tela)) << tela;
            const std::string fim = pasta + "/F_ExpedicaoNovoDetalhe-fim.png";
            cairo_surface_t* png = cairo_image_surface_create_from_png(fim.c_str());
            EXPECT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS) << fim;
            if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS) {
                cairo_surface_flush(png);
                EXPECT_EQ(cairo_image_surface_get_width(png), 1024);
                EXPECT_EQ(cairo_image_surface_get_height(png), 740);
                EXPECT_EQ(rgb_at(png, 520, 466), 0x00FF00u);
            }
            cairo_surface_destroy(png);
        }
        std::filesystem::remove_all(pasta);
    }
}

}  // namespace
