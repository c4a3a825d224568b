// The warehouse file's import: a table of files (invalid lines, refused boxes with their report
// read back from its PDF, a reversal's re-import, valid boxes into one or two orders, an empty
// file, a box the core refuses), and a file chosen through the driver end to end. A fresh demo
// database per test; the station's boxes answered by the driver.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frame/preview.h"
#include "frame/visualizador.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/ui/button.h"
#include "platform/ui/headless.h"
#include "shipping/station/mensagem_formulario.h"
#include "tests/frame/pdf_texto.h"
#include "tests/shipping-station/estacao_fixture.h"
#include "tests/support/temp_dir.h"

namespace korva::shipping {
namespace {

// Load 7001 with orders 9101 and 9103 (one item of product 9001 each, five boxes), and 7002
// with order 9201. Three boxes at the warehouse: their stock rows name the remittance's records
// (order 9190 of load 7090). The demo layouts read labels of 40 and box numbers of 8.
constexpr const char* kCarga = R"(
    INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, situacao_romaneio, data)
    VALUES (7001, 1, 'A', current_date), (7002, 1, 'A', current_date),
           (7090, 1, 'F', current_date - 5);
    INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                  codigo_cliente, codigo_empresa, situacao, expedido, fechado,
                                  ordem_carregamento)
    VALUES (9101, 7001, '47001', 100, 1, 'A', 0, 1, 1),
           (9103, 7001, '47003', 100, 1, 'A', 0, 1, 2),
           (9201, 7002, '47201', 100, 1, 'A', 0, 1, 1),
           (9190, 7090, '47190', 100, 1, 'F', 1, 1, 1);
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, expedido)
    VALUES (91011, 9101, 9001, 5, 0), (91031, 9103, 9001, 5, 0), (92011, 9201, 9001, 5, 0),
           (91901, 9190, 9001, 3, 1);
    INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido,
                                            numero_caixa, peso, data_movimentacao)
    VALUES (801, 91901, '10000001', 20, current_date - 5),
           (802, 91901, '10000002', 20, current_date - 5),
           (803, 91901, '10000003', 20, current_date - 5);
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado, quantidade,
                                        peso_liquido, tara_total, data_producao, data_validade,
                                        expedido, cancelado, item_pedido_lote_armazenagem)
    VALUES (501, '10000001', 1, 9001, 1, 1, 20.5, 0.8, '2026-01-15', '2026-03-15', 0, 0, 801),
           (502, '10000002', 1, 9001, 1, 1, 19.25, 0.8, '2026-01-15', '2026-03-15', 0, 0, 802),
           (503, '10000003', 1, 9001, 1, 1, 18, 0.8, '2026-01-16', NULL, 0, 0, 803);)";

// A line of the file: the box's label, ";" and the order.
std::string linha(const std::string& caixa, const std::string& pedido) {
    // The label takes 40 characters, so in a valid line the separator is the 41st; the invalid
    // cases below move it by one to either side.
    return testing::etiqueta_caixa(caixa, "002050") + ";" + pedido + "\r\n";
}

// Each test writes a file, queues the answers to the boxes it will raise and runs the import on
// load 7001. The driver answers the boxes in the order they were queued, so a wrong order fails
// the test.
class ImportacaoArmazemTest : public testing::EstacaoTest {
protected:
    // Works on the demo template instead of an empty database, so records of the demo exist next
    // to those inserted here.
    ImportacaoArmazemTest() : EstacaoTest("korva_tpl_demo") {
        db.exec(kCarga);
        // Taken after the seed rows, so that records 801 to 803 do not count as new in novos().
        ultimo_registro =
            db.scalar("SELECT max(id_item_pedido_lote) FROM korva_ven.item_pedido_lote");
        cria().estado.ConfiguracaoAbertura().nomeTerminal = "DOCA1";
        abre_carga(7001, 9101);
        // The list is filtered by date: from yesterday to today takes in loads 7001 and 7002,
        // dated today, but not the remittance's load 7090 of five days ago.
        lista->AdrockDateTimeEdit1->set_date(core::DateTime::today() - 1);
        lista->AdrockDateTimeEdit2->set_date(core::DateTime::today());
        lista->Q_Romaneio.open();
        // The list must stand on the same load that was opened in the station. A test that opens
        // another load has to move it as well.
        lista->Q_Romaneio.locate("SEQUENCIAL_ROMANEIO", core::Value(7001.0));
    }
    // The import of a file with these bytes, chosen in the file dialog.
    // `espera` queues what the import is to show after the file dialog.
    void importa(const std::string& conteudo, const std::function<void()>& espera = {}) {
        // The answer to the file dialog is queued first because that dialog opens first. The bytes
        // are written to a real file in the temporary folder, which the import then reads itself.
        drv.expect_file(pasta.write("armazem.txt", conteudo), "Importação de Arquivo Armazem");
        if (espera) espera();
        // Calls the click handler directly, so the button need not be visible on screen.
        estacao->Importacao.SpnArquivoArmazemClick(*estacao->SpnArquivoArmazem);
    }
    // The word the report prints after a caption.
    static std::string depois(const std::string& texto, const std::string& rotulo) {
        // Finds the caption, skips the blanks after it and returns everything up to the next blank
        // or line end: "Quantidade Rejeitada   1" gives "1". A missing caption or nothing behind
        // it gives an empty text.
        size_t i = texto.find(rotulo);
        if (i == std::string::npos) return {};
        i = texto.find_first_not_of(' ', i + rotulo.size());
        // If the word runs to the end of the text, find_first_of returns npos; the length is then
        // larger than what is left, and substr cuts it off at the end.
        return i == std::string::npos ? std::string()
                                      : texto.substr(i, texto.find_first_of(" \n", i) - i);
    }
    // The import-error box answered with its report, whose text is read back.
    void espera_relatorio(std::string& texto) {
        // Two forms in sequence: the error box, where the report button is clicked, and the
        // preview this opens. Both are only queued here and run later, during the import.
        drv.expect_modal("TF_MensagemExpedicaoNovo", [this](ui::Form& f) {
            drv.click(*static_cast<TF_MensagemExpedicaoNovo&>(f).btnExibirRelatorio);
        });
        // texto is captured by reference and filled when the preview opens, so the caller's string
        // must outlive the import.
        drv.expect_modal("TF_Preview", [&texto](ui::Form& f) {
            auto& p = static_cast<frame::TF_Preview&>(f);
            // The text is taken before the preview is closed, while its document is still loaded.
            texto = frame::teste::texto_pdf(*p.ppViewer1->document());
            p.B_SairClick(p);
        });
    }
    // Gives the order and the imported flag of each record of the box, such as "9101:1", and an
    // empty text if there is none. Order 9190 is left out, because its records of the same boxes
    // come from the remittance to the warehouse.
    std::string onde(const std::string& caixa) {
        return db.scalar(
            "SELECT coalesce(string_agg(ip.sequencial_pedido || ':' || ipl.importado, ','), '') "
            "FROM "
            "korva_ven.item_pedido_lote ipl JOIN korva_ven.item_pedido ip USING "
            "(sequencial_item_pedido) WHERE ipl.numero_caixa = '" +
            caixa + "' AND ip.sequencial_pedido <> 9190");
    }
    std::string pedido_expedido(int pedido) {
        return db.scalar("SELECT expedido FROM korva_ven.pedido WHERE sequencial_pedido = " +
                         std::to_string(pedido));
    }
    // The shipping records written since the test's data, the demo's own included.
    int novos() {
        // Relies on the keys growing: whatever lies above the highest key noted in the constructor
        // was written by the test.
        return std::stoi(db.scalar(
            "SELECT count(*) FROM korva_ven.item_pedido_lote WHERE id_item_pedido_lote > " +
            ultimo_registro));
    }
    // Kept as text, since it is only pasted into the query of novos().
    std::string ultimo_registro;
    test::TempDir pasta;
};

// The file is checked as a whole before the first box is shipped, so one bad line or refused box
// stops the others too.
TEST_F(ImportacaoArmazemTest, AnInvalidLineOrARefusedBoxShipsNothingFromTheFile) {
    const std::string rotulo = testing::etiqueta_caixa("10000001", "002050");
    // A malformed line ends in a plain message, a refused box in a report with its reason; espera
    // queues the one that applies.
    struct Caso {
        const char* nome;
        std::string arquivo;
        std::function<void(std::string&)> espera;
        const char* no_relatorio;  // the report's reason; empty without a report
    };
    // Declared outside the loop because espera_relatorio() writes to it through a reference while
    // the import runs.
    std::string relatorio;
    const std::vector<Caso> casos = {
        {"';' at 40", rotulo.substr(0, 39) + ";9101\r\n",
         [this](std::string&) { espera_mensagem("Arquivo inválido! ", 18); }, ""},
        {"';' at 42 after a valid line", linha("10000002", "9101") + rotulo + "X;9101\r\n",
         [this](std::string&) { espera_mensagem("Arquivo inválido! ", 18); }, ""},
        {"another load's order", linha("10000001", "9201"),
         [this](std::string& r) { espera_relatorio(r); },
         "No Arquivo importado existe o pedido: 9201 , que não se encontra no romaneio."},
    };
    // The cases can share one database, since none of them may leave anything behind for the next.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        relatorio.clear();
        // The wrapper hands the report string to the case, as importa() expects a function without
        // arguments.
        importa(c.arquivo, [&] { c.espera(relatorio); });
        EXPECT_TRUE(drv.verify());
        // In the second case the first line was valid, so 0 also shows that box 10000002 was not
        // shipped ahead of the error.
        EXPECT_EQ(novos(), 0);
        EXPECT_EQ(pedido_expedido(9101), "0");
        // The import mode must be switched off after a failure too, or the next label read would
        // still be treated as part of an import.
        EXPECT_FALSE(estacao->estado.ArquivoImportacao);
        EXPECT_EQ(estacao->LbImportacao->caption(), "Erro na importação do Arquivo!");
        EXPECT_FALSE(estacao->BancoEstacao().in_transaction());
        if (*c.no_relatorio) {
            EXPECT_NE(relatorio.find("Relatório de Caixas Rejeitadas na Importação do Arquivo "
                                     "Expedição"),
                      std::string::npos)
                << relatorio;
            EXPECT_NE(relatorio.find(c.no_relatorio), std::string::npos) << relatorio;
            EXPECT_NE(relatorio.find("10000001"), std::string::npos);
            // The total printed in the report: one line in the file, one box refused.
            EXPECT_EQ(depois(relatorio, "Quantidade Rejeitada"), "1") << relatorio;
        }
    }
}

TEST_F(ImportacaoArmazemTest, ValidBoxesShipIntoTheirOrdersAndCloseThem) {
    // The orders alternate on purpose: the second box belongs to 9103 and the third goes back to
    // 9101, so the import has to change the order between boxes.
    importa(linha("10000001", "9101") + linha("10000002", "9103") + linha("10000003", "9101"),
            [this] {
                drv.expect_dialog(ui::ModalResult::Ok,
                                  "Arquivo importado com sucesso!\rForam importados: 3 registros");
            });
    EXPECT_TRUE(drv.verify());
    EXPECT_EQ(onde("10000001"), "9101:1");
    EXPECT_EQ(onde("10000002"), "9103:1");
    EXPECT_EQ(onde("10000003"), "9101:1");
    // Both orders are closed although their items ask for five units and received only two and
    // one: the import closes an order without waiting for the full quantity.
    EXPECT_EQ(pedido_expedido(9101), "1");
    EXPECT_EQ(pedido_expedido(9103), "1");
    EXPECT_FALSE(estacao->pnlImportacao->visible());
    EXPECT_TRUE(estacao->pnlContador->visible());
    EXPECT_FALSE(estacao->estado.ArquivoImportacao);
    EXPECT_FALSE(estacao->BancoEstacao().in_transaction());
    // The list keeps the order of the file and stays readable after the import. Each entry holds
    // the item found for its box, here 91031, the item of order 9103.
    const auto& caixas = estacao->Importacao.Q_TempArquivoArmazem();
    ASSERT_EQ(caixas.size(), 3u);
    EXPECT_EQ(caixas[1].numero_caixa, "10000002");
    EXPECT_EQ(caixas[1].sequencial_item_pedido, 91031);

    // The same file again: every box was imported already.
    std::string relatorio;
    // Box 10000001 now has a record with the imported flag, which is enough to refuse it. The
    // second import runs on the same station, so it also shows that the first left it ready for
    // another file.
    importa(linha("10000001", "9101"), [&] { espera_relatorio(relatorio); });
    EXPECT_NE(relatorio.find("A Caixa já foi importada!"), std::string::npos) << relatorio;
}

// An empty file is not an error: no line fails, no box is left to ship, and the import ends with a
// message and hides its panel.
TEST_F(ImportacaoArmazemTest, AnEmptyFileTellsItsBoxesWereImported) {
    importa("", [this] {
        drv.expect_dialog(ui::ModalResult::Ok, " Estas caixas já foram importadas pelo arquivo!");
    });
    EXPECT_TRUE(drv.verify());
    EXPECT_EQ(novos(), 0);
    EXPECT_FALSE(estacao->pnlImportacao->visible());
}

TEST_F(ImportacaoArmazemTest, ABoxTheCoreRefusesIsCountedAndReported) {
    // The block is on the stock entry of box 10000002. The import's own checks let it pass and the
    // refusal comes from the core, when box 10000001 may already have been shipped.
    db.exec("UPDATE korva_pcp.lote_entrada SET bloqueado = 1 WHERE id_lote_entrada = 502");
    std::string relatorio;
    // No box waits on the operator: the refusal is in the report.
    importa(linha("10000001", "9101") + linha("10000002", "9101"), [&] {
        // First the summary, 2 read and 1 imported, then the error box with the report; the queue
        // has to follow this sequence.
        drv.expect_dialog(ui::ModalResult::Ok, " Registros lidos 2\r Registros Importados: 1");
        espera_relatorio(relatorio);
    });
    EXPECT_TRUE(drv.verify());
    EXPECT_EQ(onde("10000001"), "9101:1");
    EXPECT_EQ(onde("10000002"), "");
    // Unlike a refusal by the import's own checks, one by the core does not hold back the rest:
    // the good box stays shipped and the order is still closed.
    EXPECT_EQ(pedido_expedido(9101), "1");
    EXPECT_NE(relatorio.find("Bloqueio Produção"), std::string::npos) << relatorio;
    EXPECT_EQ(depois(relatorio, "Quantidade Rejeitada"), "1") << relatorio;
}

TEST_F(ImportacaoArmazemTest, AReversalReimportPassesTheImportAndShippedChecks) {
    importa(linha("10000001", "9101"),
            [this] { drv.expect_dialog(ui::ModalResult::Ok, "Foram importados: 1 registros"); });
    // An ASSERT, because without a box shipped by import there would be nothing to reverse and the
    // rest would prove nothing.
    ASSERT_EQ(onde("10000001"), "9101:1");
    // In reversal mode the box shipped and imported passes the import's checks 1 and 2 and
    // the core reverses it.
    estacao->estado.Estorno = true;
    // A reversed box counts as imported in the message, so the text is the same as for the first
    // run.
    importa(linha("10000001", "9101"),
            [this] { drv.expect_dialog(ui::ModalResult::Ok, "Foram importados: 1 registros"); });
    EXPECT_TRUE(drv.verify());
    EXPECT_TRUE(estacao->Importacao.Q_TempErroCaixa().empty());
    // The reversal removed the record from order 9101, so no order but the remittance's has the
    // box any more.
    EXPECT_EQ(onde("10000001"), "");
}

TEST_F(ImportacaoArmazemTest, AFileChosenThroughTheButtonShipsItsBoxesShownInTheGrids) {
    // Must be set before the list is opened, so that the station created from there shows the
    // warehouse panel.
    db.exec("UPDATE korva_ven.parametros SET utiliza_remessa_armazenagem = 1");
    abre_lista(true);
    // The visibility of the panel is decided when the order dataset scrolls, so the handler is
    // called once by hand.
    estacao->Pedidos.Q_PedidosAfterScroll(estacao->Q_Pedidos);
    ASSERT_TRUE(estacao->pnlArquivoArmazem->visible());
    // Here the form is on screen and the driver clicks the real button, so it has to be visible;
    // the other tests call the handler directly.
    na_tela([&] {
        drv.expect_file(
            pasta.write("armazem.txt", linha("10000001", "9101") + linha("10000002", "9101")));
        drv.expect_dialog(ui::ModalResult::Ok, "Foram importados: 2 registros");
        drv.click(*estacao->SpnArquivoArmazem);
        // The cursor may stand on any item after the import, so item 91011 is located before its
        // fields are read.
        ASSERT_TRUE(estacao->Q_Itens.locate("SEQUENCIAL_ITEM_PEDIDO", core::Value(91011.0)));
        // The item dataset must show the result without being reopened by the test: two boxes
        // weighed and the item closed, although five were ordered.
        EXPECT_EQ(estacao->Q_Itens.field_by_name("PESADO").as_float(), 2);
        EXPECT_EQ(estacao->Q_Itens.field_by_name("EXPEDIDO").as_float(), 1);
    });
    EXPECT_TRUE(drv.verify());
    EXPECT_EQ(onde("10000002"), "9101:1");
}

// The demo's remittance: its warehouse's file, as the demo ships it, returns its three boxes.
TEST_F(ImportacaoArmazemTest, TheDemosWarehouseFileShipsItsThreeBoxesIntoItsOrder) {
    // The constructor left the list on load 7001, so both the list and the station have to be
    // moved to the demo's load.
    ASSERT_TRUE(lista->Q_Romaneio.locate("SEQUENCIAL_ROMANEIO", core::Value(6601.0)));
    abre_carga(6601, 66011);
    // The file is read from the demo folder as it is, so this test also fails if the demo's data
    // and its file no longer agree.
    drv.expect_file(std::string(KORVA_DEMO_DIR) + "/armazem_46601.txt");
    drv.expect_dialog(ui::ModalResult::Ok, "Foram importados: 3 registros");
    estacao->Importacao.SpnArquivoArmazemClick(*estacao->SpnArquivoArmazem);
    EXPECT_TRUE(drv.verify());
    // onde() leaves out only order 9190, so the query is written out here and restricted to order
    // 66011. The result "66011:1" also means that each box has exactly one record there.
    for (const char* caixa : {"46600001", "46600002", "46600003"})
        EXPECT_EQ(db.scalar("SELECT string_agg(ip.sequencial_pedido || ':' || ipl.importado, ',') "
                            "FROM korva_ven.item_pedido_lote ipl JOIN korva_ven.item_pedido ip "
                            "USING (sequencial_item_pedido) WHERE ipl.numero_caixa = '" +
                            std::string(caixa) + "' AND ip.sequencial_pedido = 66011"),
                  "66011:1")
            << caixa;
}

}  // namespace
}  // namespace korva::shipping
