// The label of a box read at a scale station, from its stock entry, and the reprint of the
// user's last label: composed into the label file, the box shipped through the box-label core,
// the label in the private scheduler's queue; on a fresh demo database through the module's
// session.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shipping/station/labels/arquivo_etiqueta.h"
#include "tests/shipping-station/labels/etiqueta_fixture.h"

namespace korva::shipping {
namespace {

namespace fs = std::filesystem;
using test::read_file;

// Box 00000456 of product 1010 in stock (weighed at the quarter cut), read by its 36
// characters.
const std::string kCodigo =
    std::string("00000456") + "007" + "789101000" + "0012345" + "3" + "260305" + "00";

// Puts one unshipped stock entry into a demo database and feeds its barcode to the station, so
// that a test can follow the box from the read to the label file, the shipping record and the
// printer's queue. The layout fields and the entry must exist before a read, which is why the
// constructor makes them; the tests then change one condition at a time.
class EtiquetaCaixaLidaTest : public testing::EtiquetaTest {
protected:
    EtiquetaCaixaLidaTest() {
        // The entry agrees with kCodigo: there 0012345 with 3 decimals is the net 12.345, and
        // 260305 is 5 March 2026. With expedido and cancelado at 0 the box can still ship.
        db.exec(R"(
            INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                                sequencial_produto, codigo_almoxarifado,
                                                quantidade, peso_liquido, tara_total,
                                                tara_embalagem, tara_caixa, data_producao,
                                                data_validade, expedido, cancelado)
            VALUES (6456, '00000456', 1, 9001, 1, 1, 12.345, 0.5, 0.2, 0.3, '2026-03-05',
                    '2026-04-04', 0, 0);
            UPDATE korva_ven.parametros SET utiliza_etiqueta_rast = 1;)");
        // Arguments run record, position, kind, mask, width, content. "LOTE:" padded to 6 gives
        // "LOTE: ", and batch 123 under the mask 000000 gives "000123".
        campo(1, 1, "C", "", 6, "LOTE:");
        campo(1, 2, "V", "000000", 6, "NUMERO_LOTE");
        campo(2, 1, "V", "DD/MM/YYYY", 10, "DATA_PRODUCAO");
        estacao->Q_Parametro_Venda.reopen({{"CODIGO_EMPRESA", 1.0}});
        pesagem();
        estacao->rbEmbarqueBalanca->set_checked(true);
    }
    void le_caixa(const std::string& codigo = kCodigo) {
        // The queue stays occupied until the function returns, so the whole label is made under
        // it. The call takes no argument: it works on estado.CodBarra, which must be filled first.
        FilaEntrada::Ocupacao ocupada(estacao->Fila);
        estacao->estado.CodBarra = codigo;
        estacao->CaixaLida.GerarEtiquetaCaixaLida();
    }
    std::string fila() const {
        // A missing output file counts as an empty queue. This does not wait for the scheduler, so
        // tests that expect a label use wait_output instead.
        const std::string f = cups().output_of("Zebra_Doca");
        return fs::exists(f) ? read_file(f) : "";
    }
    std::string usado() {
        return db.scalar(
            "SELECT count(*) FROM korva_ven.layout_exp WHERE id_layout_exp = 6499 "
            "AND data_utilizacao IS NOT NULL");
    }
    const std::string arquivo = ArquivoEtiqueta();
    // The file's two lines reach the queue joined: 6 + 6 + 10 characters and a single CR LF, 24
    // bytes in all.
    const std::string linha = "LOTE: 00012305/03/2026\r\n";
};

TEST_F(EtiquetaCaixaLidaTest, AReadBoxShipsWithItsEntrysLabel) {
    le_caixa();
    EXPECT_EQ(registros(), 1);
    EXPECT_EQ(read_file(arquivo), "LOTE: 000123\r\n05/03/2026\r\n");
    EXPECT_EQ(cups().wait_output("Zebra_Doca", linha.size()), linha);
    EXPECT_EQ(usado(), "1");
    EXPECT_EQ(estacao->estado.numero_etiqueta, "00000456");
    EXPECT_TRUE(estacao->estado.CodBarra.empty());

    // Reprinted unticked, the layout not marked again.
    db.exec("UPDATE korva_ven.layout_exp SET data_utilizacao = NULL");
    // The reprint's bytes equal the first label's, so without this the wait below would be met by
    // the earlier output.
    cups().clear_outputs();
    estacao->cbImprimeEtqAut->set_checked(false);
    estacao->B_UltimaEtiqueta->set_enabled(true);
    // The reprint refuses a zero tare, so one is typed first.
    estacao->NumEdit2->SetValue(0.5);
    estacao->CaixaLida.B_UltimaEtiquetaClick(estacao->B_UltimaEtiqueta);
    const std::string reimpressa = "LOTE: 00012305/03/2026\r\n";
    EXPECT_EQ(cups().wait_output("Zebra_Doca", reimpressa.size()), reimpressa);
    // The reprint leaves the box number followed by factory code 007, where the read left the box
    // number alone.
    EXPECT_EQ(estacao->estado.numero_etiqueta, "00000456007");
    EXPECT_EQ(usado(), "0");
}

TEST_F(EtiquetaCaixaLidaTest, UntickedOrWithoutFactoryCodeTheBoxShipsUnprinted) {
    estacao->cbImprimeEtqAut->set_checked(false);
    le_caixa();
    EXPECT_EQ(registros(), 1);
    // The label is still composed into the file; the unticked box only keeps it from the queue,
    // which is checked at the end for both boxes.
    EXPECT_EQ(read_file(arquivo), "LOTE: 000123\r\n05/03/2026\r\n");
    db.exec(R"(
        INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                            sequencial_produto, codigo_almoxarifado, quantidade,
                                            peso_liquido, data_producao, expedido)
        VALUES (6457, '00000457', 1, 9001, 1, 1, 12.345, '2026-03-05', 0);
        UPDATE korva_pcp.linha_producao SET codigo_fabrica = NULL;)");
    // The station holds the production line's row already fetched; reopening makes it see the
    // missing factory code.
    estacao->Q_LinhaProducao.reopen();
    // Ticked again, so that the missing factory code is the only reason left for not printing.
    estacao->cbImprimeEtqAut->set_checked(true);
    espera_mensagem_contendo("Código de Fábrica", 20);
    // substr(8) drops the old 8-digit box number, so the new code keeps the 36 characters and
    // differs only in its box.
    le_caixa(std::string("00000457") + kCodigo.substr(8));
    EXPECT_EQ(registros(), 2);
    // The previous box's label must not remain in the file.
    EXPECT_EQ(read_file(arquivo), "");
    EXPECT_EQ(fila(), "");
}

TEST_F(EtiquetaCaixaLidaTest, AReadIsDroppedWithoutItsBoxOrItsNumber) {
    // Gives 5-character codes a layout of their own, whose box number takes 8 positions: "12345"
    // is too short to fill it.
    db.exec(R"(
        INSERT INTO korva_pcp.parametro_codigo_barras (id_parametro_codigo_barras, descricao,
                                                       campo_chave) VALUES (6405, 'Curta', 5);
        INSERT INTO korva_pcp.item_parametro_codigo_barras VALUES
            (64051, 6405, 'NUMERO_CAIXA', 1, 8);)");
    struct Caso {
        std::string codigo, mensagem;
        int tamanho;
    };
    // The second code is well formed but names box 00000999, which has no stock entry.
    const Caso casos[] = {
        {"12345", "Código de barra inválido !", 28},
        {std::string("00000999") + kCodigo.substr(8),
         "Carcaça expedida, ou não foi passada pela Pesagem de Quarteio !", 18},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        espera_mensagem(c.mensagem, c.tamanho);
        le_caixa(c.codigo);
        EXPECT_TRUE(drv.verify());
        // A refused read is cleared too, so it cannot linger into the next one.
        EXPECT_TRUE(estacao->estado.CodBarra.empty());
    }
    EXPECT_EQ(registros(), 0);
    EXPECT_EQ(fila(), "");
}

TEST_F(EtiquetaCaixaLidaTest, TheReprintNeedsTheTareTheBatchAndALastLabel) {
    auto& e = *estacao;
    e.B_UltimaEtiqueta->set_enabled(true);
    // The demo's boxes were shipped by nobody.
    db.exec("UPDATE korva_ven.item_pedido_lote SET usuario_criacao = NULL");
    struct Caso {
        double tara, lote;
        const char* mensagem;
    };
    // Each case lacks one thing. No last label exists in the first two either, yet they report the
    // tare or the batch, so both are checked before the label is looked up.
    const Caso casos[] = {{0, 123, "Informe a Tara !"},
                          {0.5, 0, "Informe o Lote !"},
                          {0.5, 123, "Etiqueta Inexistente !"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        e.NumEdit2->SetValue(c.tara);
        e.NumEdit1->SetValue(c.lote);
        espera_mensagem(c.mensagem, 28);
        e.CaixaLida.B_UltimaEtiquetaClick(e.B_UltimaEtiqueta);
        EXPECT_TRUE(drv.verify());
    }
    EXPECT_EQ(fila(), "");
}

}  // namespace
}  // namespace korva::shipping
