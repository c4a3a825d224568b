/*
 * Prepares a station that is ready to weigh and label one order, with its printed output captured
 * by a private print scheduler. The constructor redirects the temporary folder, inserts the demo
 * rows, and only then creates the station and opens the load, so the station starts from complete
 * data. Tests add label fields with campo, fill in a weighing with pesagem, and then call the
 * station's own routines. The destructor puts the environment back.
 */
#pragma once
// The labels' fixture: the demo load of one order (customer 100) with an item of product 1010,
// that product's shipping layout (6499, records and fields given by each test), the tendal
// line with factory code 007, the barcode layout of the weighed box's 36 characters, and the
// station's labels going to the private scheduler's default queue ("TSPRN").
#include <cstdlib>
#include <string>

#include "platform/ui/headless.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/shipping-station/estacao_fixture.h"
#include "tests/support/files.h"
#include "tests/support/shared_cups.h"
#include "tests/support/temp_dir.h"

namespace korva::shipping::testing {

class EtiquetaTest : public test::WithSharedCups<EstacaoTest> {
protected:
    // Runs once, before the first test is constructed; the member saida needs the scheduler's
    // socket already there.
    static void SetUpTestSuite() { start_cups({"Zebra_Doca"}, "Zebra_Doca"); }

    EtiquetaTest() : test::WithSharedCups<EstacaoTest>("korva_tpl_demo") {
        // The label file of this test's own: tests run side by side.
        const char* antes = std::getenv("TMPDIR");
        // Copied into a string before setenv, because the pointer from getenv may stop being valid
        // once the variable changes.
        if (antes != nullptr) tmpdir_antes_ = antes;
        ::setenv("TMPDIR", temporaria_.path().c_str(), 1);
        // The sequence is set to 122 so that the next box drawn is 123, the batch number pesagem
        // types in. The barcode items lie end to end: box 1 to 8, factory 9 to 11, EAN 12 to 20,
        // weight 21 to 27, decimals 28 and date 29 to 34.
        db.exec(R"(
            INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa,
                                            situacao_romaneio) VALUES (7001, 1, 'A');
            INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                          codigo_cliente, codigo_empresa, situacao, expedido,
                                          fechado, ordem_carregamento)
            VALUES (9101, 7001, '47001', 100, 1, 'A', 0, 1, 1);
            INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                               sequencial_produto, quantidade, expedido)
            VALUES (91011, 9101, 9001, 50, 0);
            UPDATE korva_pcp.linha_producao SET codigo_fabrica = '007';
            UPDATE korva_fin.cliente SET nome_fantasia = 'Casa de Carnes' WHERE codigo_cliente = 100;
            INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, novo_layout, ativo)
            VALUES (6499, 'Caixa', 0, 1);
            INSERT INTO korva_mat.material (codigo_material, id_layout_exp) VALUES (6499, 6499);
            INSERT INTO korva_ven.linha_produto (id_linha_produto, descricao, origem)
            VALUES (6499, 'Tendal', 'T');
            UPDATE korva_ven.produto SET codigo_material = 6499, codigo_barra = '789101000',
                                         dias_validade = 30, id_linha_produto = 6499
             WHERE sequencial_produto = 9001;
            INSERT INTO korva_pcp.parametro_codigo_barras (id_parametro_codigo_barras, descricao,
                                                           campo_chave)
            VALUES (6436, 'Caixa pesada', 36);
            INSERT INTO korva_pcp.item_parametro_codigo_barras VALUES
                (64361, 6436, 'NUMERO_CAIXA', 1, 8), (64362, 6436, 'CODIGO_FABRICA', 9, 3),
                (64363, 6436, 'EAN13', 12, 9), (64364, 6436, 'PESO_LIQUIDO', 21, 7),
                (64365, 6436, 'NUMERO_DECIMAIS', 28, 1), (64366, 6436, 'DATA_PRODUCAO', 29, 6);
            SELECT setval('korva_pcp.sq_numero_caixa', 122);)");
        auto& e = cria();
        e.estado.ConfiguracaoAbertura().nomeTerminal = "DOCA1";
        abre_carga(7001, 9101);
        e.Q_LinhaProducao.reopen();
        // The station keeps a pointer to this fixture's output and uses it for every label it
        // sends.
        e.Impressao.SaidaEtiqueta = &saida;
        lista->porta_impressora = "TSPRN";
    }

    // Record `registro` of the layout gets the field (TIPO 'V' names a column; else a constant).
    void campo(int registro, int ordem, const std::string& tipo, const std::string& formato,
               int tamanho, const std::string& conteudo) {
        // The record is inserted only the first time its number appears, so several fields can
        // share it. Record 1 becomes id 649901 and its field 2 becomes 64990102; ordem must stay
        // below 100 or ids of different records would collide.
        db.exec(
            "INSERT INTO korva_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, "
            "ordem) SELECT " +
            std::to_string(649900 + registro) + ", 6499, " + std::to_string(registro) +
            " WHERE NOT EXISTS (SELECT 1 FROM korva_ven.layout_exp_registro WHERE "
            "id_layout_exp_registro = " +
            std::to_string(649900 + registro) + ")");
        // An empty formato is stored as NULL. The content is dollar-quoted, so it may hold single
        // quotes, while tipo and formato may not.
        db.exec(
            "INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, "
            "id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo) VALUES (" +
            std::to_string(64990000 + registro * 100 + ordem) + ", " +
            std::to_string(649900 + registro) + ", " + std::to_string(ordem) + ", '" + tipo +
            "', " + (formato.empty() ? "NULL" : "'" + formato + "'") + ", " +
            std::to_string(tamanho) + ", $$" + conteudo + "$$)");
    }
    // The weighing of product 1010: batch 123, produced 5 March 2026, 12.345 kg net.
    void pesagem() {
        // Only fills in the station; nothing is saved or printed yet. The weights agree with each
        // other: 12.345 net plus 0.5 tare is 12.845 gross.
        auto& e = *estacao;
        e.NumEdit1->SetValue(123);
        e.NumEdit3->SetValue(1010);
        e.NumEdit4->SetValue(1);
        e.NumEdit2->SetValue(0.5);
        e.AdrockDateTimeEdit1->set_date(core::DateTime::from_date(2026, 3, 5));
        e.estado.peso_liquido_estabilizado = 12.345;
        e.estado.peso_bruto_estabilizado = 12.845;
        e.estado.peso = 12.345;
        e.estado.valorTara = 0.5;
        e.cbImprimeEtqAut->set_checked(true);
        e.B_Confirma->set_enabled(true);
        e.rbEmbarqueBalanca->set_checked(true);
    }
    // Shipping rows written so far for the fixture's order item.
    int registros() const {
        return std::stoi(
            db.scalar("SELECT count(*) FROM korva_ven.item_pedido_lote WHERE "
                      "sequencial_item_pedido = 91011"));
    }

    // This body runs before the members are destroyed, so TMPDIR no longer names the temporary
    // folder when that is removed. A variable that was absent or empty ends up unset.
    ~EtiquetaTest() override {
        if (tmpdir_antes_.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", tmpdir_antes_.c_str(), 1);
    }

    test::TempDir temporaria_;
    std::string tmpdir_antes_;
    peripherals::SaidaImpressora saida{cups().socket()};
};

}  // namespace korva::shipping::testing
