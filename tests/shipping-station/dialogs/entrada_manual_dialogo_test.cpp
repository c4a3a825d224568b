// The manual-entry form: the label text it composes from what was typed, a typed box that
// ships through the station, the stored lot handed over in reversal, and the box numbers it
// draws; on a fresh demo database through the module's session.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "frame/search/pesquisa_global2.h"
#include "platform/ui/headless.h"
#include "shipping/station/dialogs/entrada_manual_dialogo.h"
#include "shipping/station/dialogs/etiqueta_manual.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/shipping-station/configuracao_empresa.h"
#include "tests/shipping-station/estacao_fixture.h"
#include "tests/shipping-station/operador.h"
#include "tests/shipping-station/varredura_fixture.h"

namespace korva::shipping {
namespace {

TEST(EtiquetaManual, TheTextIsComposedAsTheLayoutsOfFortyAndEighteenCharactersReadIt) {
    const core::DateTime data = core::DateTime::from_date(2024, 3, 5);
    struct Caso {
        EtiquetaManual etiqueta;
        const char* texto;
    };
    const Caso casos[] = {
        {{"123", "", 45, 12.125, data, true},
         "00000000123"
         "00000000"
         "0045"
         "0"
         "0012125"
         "3"
         "240305"
         "00"},
        {{"123", "7891234567895", 45, 12.125, data, true},
         "00000000123"
         "7891234567895"
         "0012125"
         "3"
         "240305"
         "00"},
        {{"123", "", 45, 12.125, data, false},
         "00000123"
         "1212"
         "0"
         "00045"},
        {{"123", "", 45, 12.375, data, false},
         "00000123"
         "1238"
         "0"
         "00045"},
        {{"R0000001234561A3", "", 45, 1, data, false},
         "R0000001234561A3"
         "0100"
         "0"
         "00045"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(TextoEtiquetaManual(c.etiqueta), c.texto);
    }
    EXPECT_EQ(TextoEtiquetaManual(casos[0].etiqueta).size(), 40u);
    EXPECT_EQ(TextoEtiquetaManual(casos[2].etiqueta).size(), 18u);
}

// Two boxes of product 1010 in stock for one order; labels of 18 characters read as the form
// composes them.
const std::string kCarga = testing::Carga(7201, 9301, 93011, 9001, 10) + R"(
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado, quantidade,
                                        peso_liquido, tara_total, data_producao, data_validade,
                                        expedido, cancelado)
    VALUES (701, '10000001', 1, 9001, 1, 1, 20.5, 0.8, current_date - 1, current_date + 60, 0, 0),
           (702, '10000002', 1, 9001, 1, 1, 19.25, 0.8, current_date - 1, current_date + 60, 0,
            0);
    INSERT INTO korva_pcp.parametro_codigo_barras VALUES (18, 'Expedição manual', 18);
    INSERT INTO korva_pcp.item_parametro_codigo_barras VALUES
        (181, 18, 'NUMERO_CAIXA', 1, 8), (182, 18, 'PESO_LIQUIDO', 9, 4),
        (183, 18, 'CODIGO_PRODUTO', 14, 5);
    UPDATE korva_rh.funcionario SET codbar_manual_expedicao = 1;)";

class EntradaManualTest : public testing::VarreduraFixture {
protected:
    EntradaManualTest() {
        testing::ConfiguracaoEmpresa c;
        c.leitor = 'L';
        configura(c);
        db.exec(kCarga);
    }
    // The station open on load 7201 while `fn` runs.
    void na_carga(const std::function<void(TF_ExpedicaoNovoDetalhe&)>& fn) {
        na_lista(7201);
        na_estacao(fn);
    }
    // The form opened from the station's button, driven by script; Esc closes it.
    void no_formulario(const std::function<void(TF_ExpedicaoNovoManual&)>& script) {
        op.no_modal("TF_ExpedicaoNovoManual", [&](ui::Form& f) {
            script(static_cast<TF_ExpedicaoNovoManual&>(f));
            op.esc();
        });
        op.clica("B_Manual");
        op.ociosa();
        EXPECT_TRUE(drv.verify());
    }
    // Text typed into a field of the form, then Enter.
    void digita(const std::string& campo, const std::string& texto) {
        op.digita_em(campo, texto);
        op.enter();
    }
    int linhas(const std::string& where) {
        return std::stoi(db.scalar(
            "SELECT count(*) FROM korva_ven.item_pedido_lote WHERE sequencial_item_pedido = "
            "93011 AND " +
            where));
    }
};

TEST_F(EntradaManualTest, ATypedBoxShipsAndInReversalTheStoredLotIsHandedOver) {
    db.exec("UPDATE korva.config_korva SET numero_caixa_expedicao_manual = 1");
    na_carga([&](TF_ExpedicaoNovoDetalhe&) {
        no_formulario([&](TF_ExpedicaoNovoManual& m) {
            EXPECT_EQ(m.CaixaManual, 1);
            digita("edNumeroCaixa", "10000001");
            EXPECT_EQ(m.edCodigoProduto->text(), "00001010");
            EXPECT_EQ(m.edPeso->GetValue(), 20.5L);
            op.clica("B_OK");
            EXPECT_EQ(linhas("numero_caixa = '10000001'"), 1);
            EXPECT_EQ(m.edNumeroCaixa->text(), "") << "ready for the next entry";
            // A box that is not in stock is told before anything is handed over.
            espera_mensagem("Etiqueta não encontrada na produção!", 20);
            digita("edNumeroCaixa", "10000077");
            EXPECT_TRUE(drv.verify());
        });

        // Reversal: the shipped box's lot, not the typed number, reaches the station; a lot that no
        // layout reads and no reversal takes is refused with the layout's message.
        db.exec(
            "UPDATE korva_ven.item_pedido_lote SET id_lote = '987654321' WHERE numero_caixa = "
            "'10000001'");
        entra_em_estorno("1");
        no_formulario([&](TF_ExpedicaoNovoManual& m) {
            digita("edNumeroCaixa", "10000001");
            EXPECT_EQ(m.edCodigoProduto->text(), "00001010");
            espera_mensagem_contendo("Chave: 9", 19);
            op.clica("B_OK");
            EXPECT_TRUE(drv.verify());
        });
    });
}

TEST_F(EntradaManualTest, WithoutTypedBoxesANumberBeyond32BitsDrawsANewOne) {
    auto sorteadas = [&] {
        return db.scalar(
            "SELECT CASE WHEN is_called THEN last_value ELSE 0 END "
            "FROM korva_pcp.sq_numero_caixa");
    };
    db.exec("SELECT setval('korva_pcp.sq_numero_caixa', 10000001)");
    na_carga([&](TF_ExpedicaoNovoDetalhe&) {
        no_formulario([&](TF_ExpedicaoNovoManual& m) {
            EXPECT_EQ(m.CaixaManual, 0);
            EXPECT_EQ(op.legenda("edNumeroCaixa"), "00010000002") << "drawn when shown";
            digita("edCodigoProduto", "1010");
            digita("edPeso", "2,05");
            // 32 bits hold it: the number drawn is the box's.
            op.clica("B_OK");
            EXPECT_EQ(linhas("numero_caixa = '10000002'"), 1);
            EXPECT_EQ(sorteadas(), "10000002");
            // Leaving the date draws the next number, beyond them: the entry draws a new one,
            // which no stock has.
            db.exec("SELECT setval('korva_pcp.sq_numero_caixa', 99999999998)");
            op.enter();
            EXPECT_EQ(op.legenda("edNumeroCaixa"), "99999999999");
            EXPECT_EQ(op.em_foco(), "edPeso");
            digita("edPeso", "2,05");
            espera_mensagem_contendo("");
            op.enter();
            EXPECT_TRUE(drv.verify());
            // The one the entry drew, then the next entry's.
            EXPECT_EQ(sorteadas(), "100000000001");
        });
    });
}

TEST_F(EntradaManualTest, F3SearchesTheOrdersShippedBoxesInEitherMode) {
    db.exec("UPDATE korva.config_korva SET numero_caixa_expedicao_manual = 1");
    na_carga([&](TF_ExpedicaoNovoDetalhe&) {
        no_formulario([&](TF_ExpedicaoNovoManual& m) {
            EXPECT_FALSE(m.btnCaixa->visible()) << "hidden in shipping mode";
            digita("edNumeroCaixa", "10000001");
            op.clica("B_OK");
            ASSERT_EQ(linhas("numero_caixa = '10000001'"), 1);
            drv.expect_modal("TF_PesquisaGlobal2", [&](ui::Form& f) {
                auto& p = static_cast<frame::TF_PesquisaGlobal2&>(f);
                ASSERT_EQ(p.Query.record_count(), 1);
                EXPECT_EQ(p.Query.field(2).as_string(), "10000001");
                p.Query.first();
                drv.click(*p.B_OK);
            });
            // The box chosen is shipped already: the number's own check tells where.
            espera_mensagem("Esta etiqueta já foi expedida no Pedido: 9301, Romaneio: 7201!", 16);
            drv.focus(*m.edNumeroCaixa);
            op.f3();
            EXPECT_TRUE(drv.verify());
            EXPECT_EQ(m.edNumeroCaixa->text(), "10000001");
        });
    });
}

TEST_F(EntradaManualTest, AnOutsideSuppliersProductShipsItsBoxOfTheWeightTyped) {
    db.exec(R"(
        UPDATE korva_ven.parametros SET expede_produto_terceiro = 1 WHERE codigo_empresa = 1;
        INSERT INTO korva_ven.linha_produto (id_linha_produto, descricao, produto_terceiro)
        VALUES (62, 'Revenda', 1);)");
    struct Caso {
        bool linha_terceiro;
        const char* peso;
        const char* recusa;  // null: the box of that weight ships
    };
    const Caso casos[] = {
        {false, "20,5", "Produto informado não pertence a uma linha de Produtos de Terceiro!"},
        {true, "20,4", "Caixa do produto 1010 não encontrada! Tente informar outro peso."},
        {true, "19,25", nullptr},
    };
    na_carga([&](TF_ExpedicaoNovoDetalhe& e) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.peso);
            db.exec(std::string("UPDATE korva_ven.produto SET id_linha_produto = ") +
                    (c.linha_terceiro ? "62" : "NULL") + " WHERE sequencial_produto = 9001");
            no_formulario([&](TF_ExpedicaoNovoManual& m) {
                ASSERT_TRUE(m.rgOrigemProduto->visible());
                op.escolhe("rgOrigemProduto", 1);
                digita("edCodigoProduto", "1010");
                EXPECT_EQ(e.estado.vProdutoTerceiro, c.linha_terceiro ? 1 : 0);
                op.digita_em("edPeso", c.peso);
                if (c.recusa != nullptr) drv.expect_dialog(ui::ModalResult::Ok, c.recusa);
                op.clica("B_OK");
                EXPECT_TRUE(drv.verify());
            });
            EXPECT_EQ(linhas("numero_caixa = '10000002'"), c.recusa == nullptr ? 1 : 0);
        }
    });
}

TEST_F(EntradaManualTest, WithProductionStorageABoxShipsOnlyFromItsShelf) {
    db.exec(R"(
        UPDATE korva.config_korva SET numero_caixa_expedicao_manual = 1;
        UPDATE korva_pcp.parametros SET utiliza_estocagem_producao = 1 WHERE codigo_empresa = 1;
        INSERT INTO korva_pcp.prateleira (id_prateleira, codigo_empresa, corredor,
                                          sequencial_produto)
        VALUES (62, 1, 'A', 9001);
        INSERT INTO korva_pcp.item_prateleira (id_item_prateleira, id_prateleira, posicao,
                                               id_lote_entrada)
        VALUES (621, 62, '1', 701);)");
    na_carga([&](TF_ExpedicaoNovoDetalhe&) {
        no_formulario([&](TF_ExpedicaoNovoManual&) {
            // Box 10000002 is on no shelf: refused, nothing is written but the drawn numbers.
            digita("edNumeroCaixa", "10000002");
            espera_mensagem("Número da Etiqueta Inválido !", 20);
            op.clica("B_OK");
            EXPECT_TRUE(drv.verify());
            EXPECT_EQ(linhas("true"), 0);
            digita("edNumeroCaixa", "10000001");
            op.clica("B_OK");
            EXPECT_EQ(linhas("numero_caixa = '10000001'"), 1);
        });
    });
}

// The dock's load 7401 and its contrafilé box 75000002 (10.15 kg) typed by its number, with a
// keyboard-wedge reader.
class EntradaManualDocaTest : public testing::VarreduraFixture {
protected:
    EntradaManualDocaTest() {
        testing::ConfiguracaoEmpresa c;
        c.leitor = 'L';
        configura(c);
        db.exec(R"(
            UPDATE korva.config_korva SET numero_caixa_expedicao_manual = 1;
            UPDATE korva_rh.funcionario SET codbar_manual_expedicao = 1;)");
    }
    // The box number typed with Enter: its stock fills the form, which waits on the date; then
    // `depois` clicks what the operator clicks there.
    void digita_caixa(const std::function<void()>& depois) {
        op.no_modal("TF_ExpedicaoNovoManual", [&](ui::Form&) {
            op.digita_em("edNumeroCaixa", "75000002");
            op.enter();
            EXPECT_EQ(op.em_foco(), "edDataProducao");
            EXPECT_EQ(op.legenda("edCodigoProduto"), "00002040");
            EXPECT_EQ(op.legenda("edPeso"), "10,150");
            depois();
        });
        op.clica("B_Manual");
        op.ociosa();
    }
};

// "Cancela" on the wrong box closes the form and ships nothing; a box read next ships at its
// stock weight with its tare.
TEST_F(EntradaManualDocaTest, CancelaOnTheDateClosesTheFormWithoutShippingTheBox) {
    na_lista(7401);
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        digita_caixa([&] { op.clica("B_Cancela"); });
        EXPECT_TRUE(drv.verify());
        EXPECT_EQ(registros_caixas("75000002"), "");
        EXPECT_EQ(estoque_caixas("75000002"), "75000002 0");
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;

        op.le("0000020400002001100100094526121000100000");
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        EXPECT_EQ(registros_caixas("00020011"), "00020011 74012 9.450");
        EXPECT_EQ(estoque_caixas("00020011"), "00020011 1");
        // Read, not weighed: no tare of the station's, the stock's left as it was.
        EXPECT_EQ(sql("SELECT tara::numeric(12,3) || ' ' || coalesce(le.tara_total::text, '-') "
                      "FROM korva_ven.item_pedido_lote ipl JOIN korva_pcp.lote_entrada le USING "
                      "(numero_caixa) WHERE numero_caixa = '00020011'"),
                  "0.000 -");
        EXPECT_FALSE(e.BancoEstacao().in_transaction());
    });
}

// "&OK" from the date enters the box once: no second entry on the emptied fields.
TEST_F(EntradaManualDocaTest, OKOnTheDateShipsTheBoxOnce) {
    na_lista(7401);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        digita_caixa([&] {
            op.clica("B_OK");
            EXPECT_EQ(op.legenda("edNumeroCaixa"), "") << "ready for the next entry";
            op.esc();
        });
        EXPECT_TRUE(drv.verify());
        EXPECT_EQ(registros_caixas("75000002"), "75000002 74012 10.150");
        EXPECT_EQ(estoque_caixas("75000002"), "75000002 1");
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
    });
}

}  // namespace
}  // namespace korva::shipping
