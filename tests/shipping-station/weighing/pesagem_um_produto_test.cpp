// One weighing, one product: a weighing whose labels wait in "Etiquetas Lidas" keeps its
// product, the count the operator gave it and the code of the last label it listed through
// every read; a label of another product is another read, a label the list refused changes
// nothing of the weighing. A tendal box read at version 2 waits for its weight holding its code.
// Everything through the operator's reader, scale, keys and clicks at the demo's dock.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/test_driver.h"
#include "shipping/station/dialogs/leitura_etiqueta_dialogo.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/shipping-station/estacao_fixture.h"
#include "tests/shipping-station/weighing/pesagem_pendente_fixture.h"

namespace korva::shipping {
namespace {

using testing::etiqueta_caixa;
using testing::kAguardando;
using testing::Rastreabilidade;

// Beside load 6801's data: product 6503 takes several labels too (item 680122; its boxes
// 66000121 to 66000124, 10 kg each), and box 66000116 of 6501 hangs on hook 6501.
constexpr const char* kDoisProdutos = R"(
    UPDATE korva_ven.produto SET multiplas_etq_expedicao = 1 WHERE sequencial_produto = 6503;
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado, quantidade,
                                        peso_liquido, tara_total, data_producao, data_validade,
                                        expedido, cancelado, id_gancheira)
    SELECT id, numero, 1, produto, 1, 1, 10, 0.8, current_date - 2, current_date + 40, 0, 0,
           gancheira
      FROM (VALUES (66116, '66000116', 6501, 6501), (66121, '66000121', 6503, 0),
                   (66122, '66000122', 6503, 0), (66123, '66000123', 6503, 0),
                   (66124, '66000124', 6503, 0)) AS caixas (id, numero, produto, gancheira);)";

constexpr const char* kOutroProduto =
    "Esta etiqueta é do produto 6503 e as etiquetas desta pesagem são do produto 6501!";

class UmProdutoTest : public testing::PesagemPendenteTest {
protected:
    // Version 1, scale mode with traceability labels, the serial reader.
    void prepara_dois() {
        prepara(Rastreabilidade('S'));
        db.exec(kDoisProdutos);
    }
    // The label typed into "Etiquetas Lidas" by hand ("F12 - Manual" ticked).
    void digita_no_dialogo(const std::string& caixa) {
        if (!op.marcado("cbCodBarManual")) op.clica("cbCodBarManual");
        op.digita_em("edtCodBarManual", caixa);
        op.enter();
        op.ociosa();
    }
    std::string lista() {
        std::string codigos;
        db::Query& q = etiquetas().Q_Etq;
        if (!q.active()) return codigos;
        for (q.first(); !q.eof(); q.next())
            codigos +=
                (codigos.empty() ? "" : ",") + q.field_by_name("CODBAR_ETIQUETA").as_string();
        return codigos;
    }
    // "count distinct-weights" of the shipping rows of the boxes `padrao`.
    std::string partes(const std::string& padrao) {
        return sql(
            "SELECT count(*) || ' ' || count(DISTINCT peso) FROM "
            "korva_ven.item_pedido_lote WHERE numero_caixa LIKE '" +
            padrao + "'");
    }
};

// A label of the other product read while one of 6501 waits is another read: the question.
// No keeps the weighing as it was; Yes drops it and the label starts a list of its own.
TEST_F(UmProdutoTest, ALabelOfAnotherProductAsksFirst) {
    prepara_dois();
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        pesagem_multipla(e, 4);
        op.le(etiqueta_caixa("66000111", "010000"));
        ASSERT_EQ(lista(), "66000111");

        op.responde_dialogo(ui::ModalResult::No, kAguardando);
        op.le(etiqueta_caixa("66000121", "010000"));
        EXPECT_TRUE(drv.verify()) << "the question was not asked";
        EXPECT_EQ(lista(), "66000111") << "No keeps the weighing's list";
        EXPECT_EQ(e.estado.CodBarra, "66000111") << "and its code";
        EXPECT_EQ(registros_caixas("66000%"), "");

        op.responde_dialogo(ui::ModalResult::Yes, kAguardando);
        op.le(etiqueta_caixa("66000121", "010000"));
        EXPECT_TRUE(drv.verify()) << "the question was not asked";
        EXPECT_EQ(lista(), "66000121") << "Yes: the label starts its own list";
        EXPECT_EQ(e.estado.CodBarra, "66000121");
        EXPECT_EQ(registros_caixas("66000%"), "");
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
    });
}

// A label of the other product typed into "Etiquetas Lidas" is refused and not listed; one of
// the weighing's product typed there is listed, and the weighing ships both of its labels.
TEST_F(UmProdutoTest, ALabelOfAnotherProductTypedIntoTheListIsRefused) {
    prepara_dois();
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        pesagem_multipla(e, 2);
        op.le(etiqueta_caixa("66000111", "010000"));
        ASSERT_EQ(op.tela().class_name(), "TF_ExpedicaoNovoDetalheLeituraEtiqueta");

        op.responde_mensagem();
        digita_no_dialogo("66000121");
        ASSERT_EQ(op.mensagens.size(), 1u);
        EXPECT_EQ(op.ultima_mensagem().texto, kOutroProduto);
        EXPECT_EQ(op.ultima_mensagem().tamanho, 19);
        EXPECT_EQ(lista(), "66000111") << "the other product's label is not listed";
        EXPECT_EQ(e.estado.CodBarra, "66000111");
        op.mensagens.clear();

        digita_no_dialogo("66000112");
        EXPECT_EQ(lista(), "66000111,66000112");
        ASSERT_TRUE(op.pesa(21.0));
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        EXPECT_EQ(partes("6600011%"), "2 1");
        EXPECT_EQ(registros_caixas("6600012%"), "");
    });
}

// The pieces raised from 4 to 5 in "Etiquetas Lidas" after its first label stand: the serial
// reader's next labels do not set them back, five are listed and ship at a fifth each.
TEST_F(UmProdutoTest, ThePiecesTheOperatorRaisedStand) {
    prepara(Rastreabilidade('S'));
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        pesagem_multipla(e, 4);
        op.le(etiqueta_caixa("66000111", "010000"));
        ASSERT_EQ(op.tela().class_name(), "TF_ExpedicaoNovoDetalheLeituraEtiqueta");
        op.f8();
        ASSERT_EQ(op.em_foco(), "edtQuantidadePecas");
        op.digita("5");
        op.enter();
        ASSERT_EQ(op.legenda("lblRestantes"), "004");

        for (const char* caixa : {"66000112", "66000113", "66000114", "66000115"})
            op.le(etiqueta_caixa(caixa, "010000"));
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        ASSERT_EQ(listadas(), 5);
        ASSERT_TRUE(op.pesa(51.0));
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        EXPECT_EQ(partes("6600011%"), "5 1") << "five boxes in equal shares";
        // The five shares make the weighing's net.
        EXPECT_EQ(sql("SELECT round(sum(peso) - 5 * min(peso), 6) FROM korva_ven.item_pedido_lote "
                      "WHERE numero_caixa LIKE '6600011%'"),
                  "0.000000");
        EXPECT_EQ(listadas(), 0);
        EXPECT_FALSE(e.ModoRetido());
    });
}

// A fifth label past a four-piece list (a box of the weighing's product hung on a hook) is
// refused and does not become the weighing's code: "Confirma" ships the four, with no hook
// message.
TEST_F(UmProdutoTest, ALabelPastTheCountLeavesTheWeighingsCode) {
    prepara_dois();
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        ASSERT_NO_FATAL_FAILURE(quatro_listadas(e));
        op.le(etiqueta_caixa("66000116", "010000"));
        ASSERT_EQ(op.mensagens.size(), 1u);
        EXPECT_EQ(op.ultima_mensagem().texto, "Todas as peças desta pesagem já foram lidas!");
        EXPECT_EQ(e.estado.CodBarra, "66000114");
        EXPECT_EQ(op.legenda("Edit_Carcaca"), "66000114");
        op.mensagens.clear();
        if (etiquetas().visible()) op.clica("B_OK");
        ASSERT_TRUE(op.pesa(41.0));
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        EXPECT_EQ(partes("6600011%"), "4 1");
        EXPECT_EQ(registros_caixas("66000116"), "");
    });
}

// The tendal quarter labelled by the demo's layout for weighed boxes.
constexpr const char* kRotulada =
    ";UPDATE korva_ven.produto SET codigo_material = 6401, dias_validade = 30 WHERE "
    "sequencial_produto = 6502";

class TendalUmaCaixaTest : public testing::TendalTest {
protected:
    const std::string ajuste = std::string(kSemEmbalagem) + kRotulada;
};

// Version 2: a tendal pallet waits for its weighing; a label of a length no layout reads is
// refused, and the next "Confirma" ships the pallet by shares.
TEST_F(TendalUmaCaixaTest, V2ARefusedReadLeavesThePalletsCode) {
    na_tendal(2, 7502, "", [&](TF_ExpedicaoNovoDetalhe& e) {
        op.le("P6520");
        ASSERT_EQ(no_pallet(e), 3);
        op.responde_mensagem();
        op.le("12345");
        ASSERT_EQ(op.mensagens.size(), 1u);
        EXPECT_NE(op.ultima_mensagem().texto.find("Código de Barras"), std::string::npos)
            << op.ultima_mensagem().texto;
        op.mensagens.clear();
        ASSERT_TRUE(op.pesa(340.0));
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        EXPECT_EQ(estoque_caixas("6500003%"), "65000031 1,65000032 1,65000033 1");
        EXPECT_EQ(no_pallet(e), 0);
    });
}

// Version 2, confirmed by hand: a tendal box read waits for its weight; refused for its tare,
// the tare typed and "Confirma" ships it at its weighing with nothing told.
TEST_F(TendalUmaCaixaTest, V2ABoxRefusedForItsTareShipsOnTheCorrectedConfirma) {
    na_tendal(2, 7502, ajuste, [&](TF_ExpedicaoNovoDetalhe& e) {
        op.le("65000031");
        ASSERT_NO_FATAL_FAILURE(recusada_pela_tara(112.0));
        EXPECT_EQ(registros_caixas("6500003%"), "65000031 750211 110.500");
        EXPECT_EQ(estoque_caixas("6500003%"), "65000031 1,65000032 0,65000033 0");
        EXPECT_TRUE(e.estado.CodBarra.empty()) << e.estado.CodBarra;
        EXPECT_FALSE(e.BancoEstacao().in_transaction());
    });
}

// Version 2: the next read replaces a tendal box that waits, silently; its weighing ships the
// box read last.
TEST_F(TendalUmaCaixaTest, V2TheNextReadReplacesTheWaitingBoxSilently) {
    na_tendal(2, 7502, ajuste, [&](TF_ExpedicaoNovoDetalhe&) {
        op.le("65000031");
        op.responde_mensagem();
        ASSERT_TRUE(op.pesa(112.0));
        ASSERT_EQ(op.ultima_mensagem().texto, "Informe a Tara !");
        op.mensagens.clear();
        op.le("65000032");
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        EXPECT_TRUE(drv.verify());
        op.digita_em("NumEdit2", "1,50");
        op.tab();
        op.clica("B_Confirma");
        ASSERT_TRUE(op.ociosa());
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        EXPECT_EQ(registros_caixas("6500003%"), "65000032 750211 110.500");
    });
}

}  // namespace
}  // namespace korva::shipping
