// The reader's road as the operator gives it: labels at the keyboard-wedge reader, the barcode
// edit and the serial reader, at the demo's dock, and what the dock sees of them.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/shipping-station/configuracao_empresa.h"
#include "tests/shipping-station/estacao_fixture.h"
#include "tests/shipping-station/varredura_fixture.h"

namespace korva::shipping {
namespace {

using testing::ConfiguracaoEmpresa;

// The demo's box 00020011 of contrafilé (9.45 kg), which load 7401's item 74012 takes; box
// 00020001 of picanha, valid beyond item 74011's criterion.
constexpr const char* kCaixaContrafile = "0000020400002001100100094526121000100000";
constexpr const char* kCaixaForaDoCriterio = "0000010100002000100100123526121000100000";

class RotaOperadorTest : public testing::VarreduraFixture {
protected:
    // A reader-only station whose reader is `leitor`.
    void estacao_leitor(char leitor) {
        ConfiguracaoEmpresa c;
        c.leitor = leitor;
        c.balanca = false;
        configura(c);
    }
    // The colour the orders grid draws its current order's row in, as the dock sees it.
    static ui::Color cor_do_pedido(TF_ExpedicaoNovoDetalhe& e) {
        const int linha = e.Q_Pedidos.rec_no();
        for (const ui::DrawnCell& cell : e.DBGrid2->draw())
            if (cell.row == linha) return cell.font_color;
        ADD_FAILURE() << "the orders grid draws no row " << linha;
        return ui::colors::white;
    }
};

TEST_F(RotaOperadorTest, AUserWithoutTheTypingRightReadsWithTheKeyboardReaderAfterAnInvoicedOrder) {
    estacao_leitor('L');
    // No dock user may type barcodes by hand; load 7401 also carries an invoiced order.
    db.exec(R"(
        UPDATE korva_rh.funcionario SET codbar_manual_expedicao = 0;
        INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                      codigo_cliente, codigo_empresa, situacao, expedido, fechado,
                                      ordem_carregamento)
        VALUES (74019, 7401, '74019', 100, 1, 'F', 0, 1, 2);
        INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                           sequencial_produto, quantidade, expedido)
        VALUES (740191, 74019, 9002, 5, 0);)");
    na_lista(7401);
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        const int faturado = linha_de(e.Q_Pedidos, "SEQUENCIAL_PEDIDO", 74019);
        const int aberto = linha_de(e.Q_Pedidos, "SEQUENCIAL_PEDIDO", 7401);
        ASSERT_NE(faturado, 0);
        ASSERT_NE(aberto, 0);
        op.clica_celula("DBGrid2", faturado);
        EXPECT_FALSE(op.habilitado("EditCodBarra")) << "an invoiced order reads nothing";
        op.clica_celula("DBGrid2", aberto);
        ASSERT_TRUE(op.habilitado("EditCodBarra"));
        op.le(kCaixaContrafile);
        EXPECT_EQ(registros_caixas("00020011"), "00020011 74012 9.450");
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
    });
}

// On load 7401's picanha item the station asks, for a contrafilé box, whether that item takes
// it, here of an ERP without its composition function. At the barcode edit
// the error is the operator's to see and nothing ships; the serial reader goes on to the item
// that takes the box.
class ErroItemTest : public RotaOperadorTest, public ::testing::WithParamInterface<char> {};

TEST_P(ErroItemTest, AnErrorPlacingTheItemIsShownAtTheBarcodeEditAndPassedByTheSerialReader) {
    const char leitor = GetParam();
    estacao_leitor(leitor);
    db.exec("DROP FUNCTION korva_ven.pkg_produto_ppl_composicao");
    na_lista(7401);
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        const int picanha = linha_de(e.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO", 74011);
        ASSERT_NE(picanha, 0);
        op.clica_celula("DBGrid1", picanha, 0);
        if (leitor == 'L') expect_error("pkg_produto_ppl_composicao");
        op.le(kCaixaContrafile);
        if (leitor == 'L') {
            EXPECT_FALSE(drv.expects_modal()) << "the error form showed";
            EXPECT_EQ(registros_caixas("00020011"), "");
            EXPECT_EQ(op.em_foco(), "EditCodBarra");
        } else {
            EXPECT_EQ(registros_caixas("00020011"), "00020011 74012 9.450");
        }
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
    });
}

INSTANTIATE_TEST_SUITE_P(Leitores, ErroItemTest, ::testing::Values('L', 'S'),
                         [](const ::testing::TestParamInfo<char>& i) {
                             return std::string(1, i.param);
                         });

// Load 7602 of the demo's ribs 6201 (item 760211), a carcass cut whose tendal weight the company
// confirms at shipping, with traceability labels: its box 62000101 (12.2 kg) is weighed, not
// read.
const std::string kCargaTendalConfirmado = testing::Carga(7602, 76021, 760211, 6201, 20) + R"(
    UPDATE korva_ven.parametros SET confirma_peso_expedicao_tendal = 1, utiliza_etiqueta_rast = 1;
    UPDATE korva_ven.produto SET tipo_classificacao = 'CCO', id_linha_produto = 6801,
           peso_bruto = 12, percentual_limite_peso = 15, dias_validade = 30
     WHERE sequencial_produto = 6201;)";

TEST_F(RotaOperadorTest, ABoxOfAConfirmedTendalCutReadInReaderModeIsRefusedAndTold) {
    ConfiguracaoEmpresa c;
    c.rastreabilidade = true;
    configura(c);
    db.exec(kCargaTendalConfirmado);
    na_lista(7602, true);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        op.clica("rbEmbarqueLeitor");
        op.clica_celula("DBGrid1", 1, 0);
        op.responde_mensagem();
        op.le(testing::etiqueta_caixa("62000101", "012200"));
        EXPECT_EQ(op.mensagens.size(), 1u);
        EXPECT_EQ(op.ultima_mensagem().texto,
                  "Para leitura de etiqueta de Rastreabilidade é necessário informar a opção "
                  "Balança!");
        EXPECT_EQ(op.ultima_mensagem().tamanho, 14);
        EXPECT_EQ(ultimo_som(), "Erro.wav");
        EXPECT_EQ(registros_caixas("62000101"), "");
        EXPECT_EQ(estoque_caixas("62000101"), "62000101 0");
    });
}

// The ribs' material prints its box labels by the demo's weighed-box layout, and the company
// ships its tendal cuts with or without their weight confirmed at the scale, with or without
// the chilling loss.
std::string CargaCarcacaDigitada(bool confirma, bool quebra_frio) {
    return kCargaTendalConfirmado + R"(
    INSERT INTO korva_mat.material (codigo_material, descricao, tipo_material, id_layout_exp)
    VALUES (6201, 'Costela em peças', 'P', 6401);
    UPDATE korva_ven.produto SET codigo_material = 6201, id_embalagem = 1,
           embalagem_individual = 0.020, embalagem_coletiva = 0.050
     WHERE sequencial_produto = 6201;
    UPDATE korva_ven.parametros SET confirma_peso_expedicao_tendal = )" +
           std::string(confirma ? "1" : "0") +
           ";\n    UPDATE korva_pcp.parametros SET utiliza_quebra_frio_expedicao = " +
           (quebra_frio ? "1" : "0") + ";";
}

// A box label typed into the carcass edit at the scale ships at once only when the company
// does not confirm its tendal cuts' weight. Confirmed, it waits in the edit for "Confirma":
// with the chilling loss on, the box ships with the weight on the scale (14.92 kg less the
// ribs' 2.42 kg tare); without it the weighing takes carcass labels, and a box label is
// refused there. The serial station's operator types it after F10; the keyboard reader's
// station reads on.
struct CasoCarcaca {
    char leitor;
    bool confirma;
    bool quebra_frio;
    const char* lida;    // the box's shipping rows after the read
    const char* pesada;  // and after "Confirma", when the read left it waiting
    const char* recusa;  // what "Confirma" said, when it refused
};

class CarcacaDigitadaTest : public RotaOperadorTest,
                            public ::testing::WithParamInterface<CasoCarcaca> {};

TEST_P(CarcacaDigitadaTest, ABoxShipsAtOnceOnlyWhenItsWeightIsNotConfirmed) {
    const CasoCarcaca& caso = GetParam();
    ConfiguracaoEmpresa c;
    c.leitor = caso.leitor;
    c.rastreabilidade = true;
    c.pesagem_automatica = false;
    configura(c);
    db.exec(CargaCarcacaDigitada(caso.confirma, caso.quebra_frio));
    na_lista(7602, true);
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        op.clica("rbEmbarqueBalanca");
        op.clica_celula("DBGrid1", 1, 0);
        if (caso.leitor == 'S') {
            op.tecla(ui::keys::f10);
            ASSERT_TRUE(op.marcado("CheckBoxManual"));
        }
        op.mensagens.clear();
        EXPECT_EQ(cor_do_pedido(e), ui::colors::black) << "pending";
        op.le(testing::etiqueta_caixa("62000101", "012200"));
        EXPECT_EQ(registros_caixas("62000101"), caso.lida);
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        if (caso.pesada == nullptr) {
            EXPECT_EQ(op.legenda("Edit_Carcaca"), "");
            // The orders grid tells the order is in process.
            EXPECT_EQ(cor_do_pedido(e), ui::colors::blue);
            return;
        }
        EXPECT_EQ(op.legenda("Edit_Carcaca"), "62000101") << "the box waits for its weighing";
        if (caso.leitor == 'L') {
            EXPECT_EQ(op.em_foco(), "Edit_Carcaca") << "the next label";
        }
        if (caso.recusa != nullptr) op.responde_mensagem();
        ASSERT_TRUE(op.pesa(14.92));
        EXPECT_EQ(registros_caixas("62000101"), caso.pesada);
        if (caso.recusa != nullptr) {
            ASSERT_EQ(op.mensagens.size(), 1u);
            EXPECT_EQ(op.ultima_mensagem().texto, caso.recusa);
        } else {
            EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        }
    });
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CarcacaDigitadaTest,
    ::testing::Values(CasoCarcaca{'L', false, true, "62000101 760211 12.200", nullptr, nullptr},
                      CasoCarcaca{'S', false, true, "62000101 760211 12.200", nullptr, nullptr},
                      CasoCarcaca{'L', false, false, "62000101 760211 12.200", nullptr, nullptr},
                      CasoCarcaca{'L', true, true, "", "62000101 760211 12.500", nullptr},
                      CasoCarcaca{'S', true, true, "", "62000101 760211 12.500", nullptr},
                      CasoCarcaca{'L', true, false, "", "", "Código de barra inválido !"}),
    [](const ::testing::TestParamInfo<CasoCarcaca>& i) {
        return std::string(1, i.param.leitor) + (i.param.confirma ? "Confirmado" : "Livre") +
               (i.param.quebra_frio ? "QuebraFrio" : "");
    });

// The ribs' load 7602, its weight confirmed at the scale without the chilling loss, with an item
// of contrafilé ahead of the ribs (item 760210, for the demo's box 00020011 of 9.45 kg, its
// tare 0.6 kg).
std::string CargaContrafileECostela() {
    return CargaCarcacaDigitada(true, false) + R"(
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, expedido)
    VALUES (760210, 76021, 9002, 5, 0);
    UPDATE korva_pcp.lote_entrada SET tara_total = 0.6 WHERE numero_caixa = '00020011';)";
}

class TendalConfirmadoTest : public RotaOperadorTest, public ::testing::WithParamInterface<char> {};

// At stock version 2 the station weighs in reader mode: a ribs box read on that load, whose
// first items are no tendal cut, waits for its weighing and ships with the weight on the scale;
// a contrafilé box read next ships at its stock weight with its tare.
TEST_P(TendalConfirmadoTest, AtVersion2ATendalBoxReadAfterOtherCutsWaitsForItsWeighing) {
    ConfiguracaoEmpresa c;
    c.versao_estoque = 2;
    c.leitor = GetParam();
    c.rastreabilidade = true;
    c.pesagem_automatica = false;
    configura(c);
    db.exec(CargaContrafileECostela());
    na_lista(7602);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        op.le(testing::etiqueta_caixa("62000101", "012200"));
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        EXPECT_EQ(registros_caixas("62000101"), "") << "the box waits for its weighing";
        ASSERT_TRUE(op.pesa(14.92));
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        // 14.92 kg less the ribs' 2.42 kg tare.
        EXPECT_EQ(registros_caixas("62000101"), "62000101 760211 12.500");
        EXPECT_EQ(estoque_caixas("62000101"), "62000101 1");
        EXPECT_EQ(total_item(760211), "1 12.500");

        op.le(kCaixaContrafile);
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        EXPECT_EQ(registros_caixas("00020011"), "00020011 760210 9.450");
        EXPECT_EQ(estoque_caixas("00020011"), "00020011 1");
        EXPECT_EQ(sql("SELECT tara_total::numeric(12,3) FROM korva_pcp.lote_entrada WHERE "
                      "numero_caixa = '00020011'"),
                  "0.600");
    });
}

INSTANTIATE_TEST_SUITE_P(Leitores, TendalConfirmadoTest, ::testing::Values('L', 'S'),
                         [](const ::testing::TestParamInfo<char>& i) {
                             return std::string(1, i.param);
                         });

// A box read in scale mode with traceability labels is printed by the layout of its box
// number's length (eight characters for the demo's box 00020011): one without the box number's
// field is told as the layout missing for that field, by its name.
TEST_F(RotaOperadorTest, ABoxReadAtTheScaleNamesTheBoxNumbersFieldWhenItsLayoutLacksIt) {
    ConfiguracaoEmpresa c;
    c.rastreabilidade = true;
    configura(c);
    // The demo's layout of eight characters (2) has another field in place of the box number.
    db.exec(
        "UPDATE korva_pcp.item_parametro_codigo_barras SET coluna_relacionada = "
        "'CODIGO_FABRICA' WHERE id_parametro_codigo_barras = 2");
    na_lista(7401, true);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        op.clica("rbEmbarqueBalanca");
        op.responde_mensagem();
        op.le(kCaixaContrafile);
        ASSERT_EQ(op.mensagens.size(), 1u);
        EXPECT_EQ(op.ultima_mensagem().texto,
                  "É necessário parametrizar o Código de Barras no Parâmetros de Código de "
                  "Barra !\rChave: 8\rCampo: NUMERO_CAIXA");
        EXPECT_EQ(op.ultima_mensagem().tamanho, 19);
        EXPECT_EQ(registros_caixas("00020011"), "");
    });
}

// Labels the serial reader delivers while a refusal's message box is open wait for it: none is
// read inside it, and all are read, in the order delivered, once the operator closes it.
TEST_F(RotaOperadorTest, LabelsReadWhileAMessageIsOpenShipInOrderOnceItCloses) {
    estacao_leitor('S');
    db.exec(
        "UPDATE korva_ven.item_pedido SET quantidade = 1000 WHERE sequencial_item_pedido = "
        "74012");
    // Load 7401's contrafilé boxes: three of the long label, two of the short one.
    const std::vector<std::string> etiquetas = {
        testing::etiqueta_caixa("00020013"), "750000021015002040",
        testing::etiqueta_caixa("00020011"), "750000010975002040",
        testing::etiqueta_caixa("00020012")};
    const auto expedidas = [&] {
        return sql(
            "SELECT coalesce(string_agg(numero_caixa, ',' ORDER BY id_item_pedido_lote), '') "
            "FROM korva_ven.item_pedido_lote WHERE sequencial_item_pedido = 74012");
    };
    na_lista(7401);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        op.responde_mensagem("", [&] {
            const int antes = op.leituras_serial();
            for (const std::string& etiqueta : etiquetas)
                op.envia_serial(etiqueta);
            EXPECT_TRUE(op.ate([&] { return op.leituras_serial() == antes + 5; }));
            EXPECT_EQ(expedidas(), "") << "nothing is read inside the message";
        });
        op.le(kCaixaForaDoCriterio);
        EXPECT_TRUE(op.ociosa());
        EXPECT_EQ(expedidas(), "00020013,75000002,00020011,75000001,00020012");
        EXPECT_EQ(op.legenda("txtContador"), "000005");
        ASSERT_EQ(op.mensagens.size(), 1u);
        EXPECT_EQ(op.ultima_mensagem().texto,
                  "Produto com Data de Validade fora da especificação dos critérios do pedido!");
    });
}

// Load 7401's boxed cuts are of no tendal line: at the scale each of the operator's entries is
// refused once, and the station stays on the item the operator chose.
TEST_F(RotaOperadorTest, AProductOutsideTheTendalLineIsRefusedOncePerEntryAtTheScale) {
    configura(ConfiguracaoEmpresa{});
    na_lista(7401, true);
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        const auto recusas = [&](const std::function<void()>& entrada) {
            op.mensagens.clear();
            for (int i = 0; i < 6; ++i)
                op.responde_mensagem();
            entrada();
            op.ociosa();
            // What the loop runs between two of the operator's clicks.
            op.avanca(std::chrono::milliseconds(0));
            drv.drop_pending();
            for (const auto& m : op.mensagens)
                EXPECT_EQ(m.texto, "Este Produto não pertence à uma Linha de Produto \"Tendal\"!");
            return op.mensagens.size();
        };
        recusas([&] { op.clica("rbEmbarqueBalanca"); });
        const int contrafile = linha_de(e.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO", 74012);
        ASSERT_NE(contrafile, 0);
        EXPECT_EQ(recusas([&] { op.clica_celula("DBGrid1", contrafile, 0); }), 1u);
        EXPECT_EQ(e.Q_Itens.field_by_name("SEQUENCIAL_ITEM_PEDIDO").as_float(), 74012);
        const int picanha = linha_de(e.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO", 74011);
        ASSERT_NE(picanha, 0);
        EXPECT_EQ(recusas([&] { op.clica_celula("DBGrid1", picanha, 0); }), 1u);
        EXPECT_EQ(e.Q_Itens.field_by_name("SEQUENCIAL_ITEM_PEDIDO").as_float(), 74011);
        EXPECT_EQ(recusas([&] { op.clica_celula("DBGrid1", picanha, 0); }), 1u)
            << "the same item clicked again is another entry";
        EXPECT_FALSE(op.habilitado("B_Confirma")) << "nothing to weigh";
    });
}

// At stock-control version 2 the product edit shows the composition row the operator stands on:
// scrolled by key, the composition grid keeps the focus, row after row (a load of the demo's
// barbecue kit, of rump steak and picanha).
TEST_F(RotaOperadorTest, TheCompositionGridScrolledByKeyKeepsItsFocusAndShowsEachRowsProduct) {
    ConfiguracaoEmpresa c;
    c.versao_estoque = 2;
    c.leitor = 'L';
    c.balanca = false;
    configura(c);
    db.exec(testing::Carga(7604, 76041, 760411, 9013, 5) +
            "UPDATE korva_ven.item_pedido SET composicao = 1 WHERE sequencial_item_pedido = "
            "760411;");
    na_lista(7604);
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        op.clica_celula("DBGrid1", 1, 0);
        ASSERT_TRUE(op.visivel("DBGrid3"));
        op.clica_celula("DBGrid3", 1, 0);
        const auto produto = [&] {
            return e.Q_Composicao.field_by_name("CODIGO_PRODUTO").as_float();
        };
        const double primeiro = produto();
        EXPECT_EQ(e.NumEdit3->GetValue(), primeiro);
        for (int tecla : {ui::keys::down, ui::keys::up, ui::keys::down}) {
            op.tecla(tecla);
            EXPECT_EQ(op.em_foco(), "DBGrid3");
            EXPECT_EQ(e.NumEdit3->GetValue(), produto());
        }
        EXPECT_NE(produto(), primeiro);
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
    });
}

}  // namespace
}  // namespace korva::shipping
