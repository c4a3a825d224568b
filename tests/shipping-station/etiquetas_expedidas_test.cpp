// The weighing road's ends at the dock, by the operator's hands, the labels read back from the
// private scheduler: a weighed hook prints the customer label of each of its boxes, with the
// box's own product and shipped weight, once the hook is kept, in the boxes' order, and then
// the hook's label; a hook refused at a box prints none of its boxes' labels but still its own,
// and keeps its label for the operator to confirm again; a hook whose session the server drops
// prints none of its boxes' labels, not even after the session comes back. At version 2 a
// tendal box read alone ships at its weighing. A hook whose box the supervisor's release does not
// let into its complete item keeps none of its boxes and is told as not recorded.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ui/test_driver.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/shipping-station/sessao_servidor.h"
#include "tests/shipping-station/varredura_fixture.h"

namespace korva::shipping {
namespace {

using testing::Carga;
using testing::ConfiguracaoEmpresa;

// Load 7501 of the hung cut 6503 (item 750111), whose hook 6501 holds the demo's boxes 65000001
// to 65000004. Customer 100 prints layout 7551 for each box it is sent (the box, its product and
// the weight the station gives the label); the hook prints layout 7552.
const std::string kCargaGancheira = Carga(7501, 75011, 750111, 6503, 20) + R"(
    INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, novo_layout, ativo, sql) VALUES
        (7551, 'Cliente', 0, 1,
         'SELECT ''CX '' || :NUMERO_CAIXA CAIXA, :CODIGO_PRODUTO PRODUTO,
                 CAST(:PESO AS NUMERIC) PESO
            FROM DUAL'),
        (7552, 'Gancheira', 0, 1, 'SELECT CAST(:ID_GANCHEIRA AS NUMERIC) GANCHEIRA FROM DUAL');
    INSERT INTO korva_ven.layout_exp_registro VALUES (75511, 7551, 1), (75521, 7552, 1);
    INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem,
                                            tipo, formato, tamanho, conteudo) VALUES
        (755111, 75511, 1, 'V', NULL, 12, 'CAIXA'),
        (755112, 75511, 2, 'V', NULL, 5, 'PRODUTO'),
        (755113, 75511, 3, 'V', '990D000', 7, 'PESO'),
        (755211, 75521, 1, 'C', NULL, 11, 'GANCHEIRA:'),
        (755212, 75521, 2, 'V', '000000', 6, 'GANCHEIRA');
    UPDATE korva_fin.cliente SET layout_etq_cliente_expedicao = 7551 WHERE codigo_cliente = 100;
    UPDATE korva_pcp.parametros SET layout_gancheira = 7552;
    UPDATE korva_ven.produto SET emitir_etiqueta = 1 WHERE sequencial_produto = 6503;)";

constexpr const char* kEtiquetaGancheira = "GANCHEIRA: 006501\r\n";
constexpr const char* kBloqueiaTerceira =
    "UPDATE korva_pcp.lote_entrada SET bloqueado = 1 WHERE numero_caixa = '65000003';";
constexpr const char* kBloqueada =
    "Operação não permitida! Esse produto foi bloqueado pelo processo de Bloqueio Produção! "
    "Verifique!";

class EtiquetasExpedidasTest : public testing::VarreduraFixture {
protected:
    // The company at stock-control version `versao`.
    void versao(int versao) {
        ConfiguracaoEmpresa c;
        c.versao_estoque = versao;
        configura(c);
    }
    // The hook's load at version 1 (hooks are weighed in scale mode), its cut weighed on the
    // demo's tendal line of cuts in the demo's box, with traceability labels: the hook's label
    // waits in the carcass edit for its weighing.
    void na_gancheira(const std::function<void()>& fn) {
        versao(1);
        db.exec(kCargaGancheira + kBloqueiaTerceira +
                "UPDATE korva_ven.parametros SET utiliza_etiqueta_rast = 1;"
                "UPDATE korva_ven.produto SET percentual_limite_peso = 15, id_linha_produto = "
                "6801, id_embalagem = 1, embalagem_individual = 0.020, embalagem_coletiva = "
                "0.050 WHERE sequencial_produto = 6503");
        na_lista(7501, true);
        na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
            op.clica("rbEmbarqueBalanca");
            op.clica_celula("DBGrid1", 1, 0);
            fn();
        });
    }
    // The hook's label read, then the hook weighed.
    void pesa_gancheira() {
        op.le("G6501");
        ASSERT_EQ(op.legenda("Edit_Carcaca"), "G6501");
        op.pesa(43.7, config.pesagem_automatica);
        op.ociosa();
    }
    // A box's customer label as the printer gets it.
    std::string cliente(const std::string& caixa) {
        return "CX " + caixa + " " + "6503 " +
               sql("SELECT replace(to_char(peso, 'FM990.000'), '.', ',') FROM "
                   "korva_ven.item_pedido_lote WHERE "
                   "numero_caixa = '" +
                   caixa + "'") +
               "\r\n";
    }
};

// In scale mode, its third box blocked: the hook is rolled back, only its own label is out, and
// its label stays in the carcass edit for the operator to confirm again.
TEST_F(EtiquetasExpedidasTest, AHookRefusedAtItsWeighingPrintsOnlyItsOwnLabelAndKeepsIt) {
    na_gancheira([&] {
        op.responde_mensagem();
        pesa_gancheira();
        ASSERT_EQ(op.mensagens.size(), 1u);
        EXPECT_EQ(op.ultima_mensagem().texto, kBloqueada);
        ASSERT_TRUE(op.espera_impressos(1, "GANCHEIRA:")) << "[" << op.impressos() << "]";
        EXPECT_EQ(registros_caixas("6500000%"), "");
        EXPECT_EQ(op.impressos(), kEtiquetaGancheira);
        EXPECT_EQ(op.legenda("Edit_Carcaca"), "G6501");
    });
}

class GancheiraDigitadaTest : public EtiquetasExpedidasTest,
                              public ::testing::WithParamInterface<int> {
protected:
    // The hook typed into the manual form and its OK pressed; the `mensagens` message boxes
    // that show answered, `na_primeira` done while the first is open.
    void digita_gancheira(int mensagens, const std::function<void()>& na_primeira = {}) {
        op.no_modal("TF_ExpedicaoNovoManual", [&](ui::Form&) {
            op.digita_em("edNumeroCaixa", "G6501");
            op.tab();
            for (int i = 0; i < mensagens; ++i)
                op.responde_mensagem("", i == 0 ? na_primeira : std::function<void()>());
            // Insert is the form's OK.
            op.tecla(ui::keys::insert);
            op.esc();
        });
        op.clica("B_Manual");
        op.ociosa();
    }
    // The hook's load, its third box blocked, the hook a stock entry typed by hand.
    void carga_digitada() {
        versao(GetParam());
        db.exec(kCargaGancheira + kBloqueiaTerceira + R"(
        INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                            sequencial_produto, codigo_almoxarifado, quantidade,
                                            peso_liquido, tara_total, data_producao,
                                            data_validade, expedido, cancelado)
        VALUES (65099, 'G6501', 1, 6503, 1, 1, 42.5, 0, current_date - 1, current_date + 40, 0,
                0);
        UPDATE korva.config_korva SET numero_caixa_expedicao_manual = 1;
        UPDATE korva_rh.funcionario SET codbar_manual_expedicao = 1;)");
    }
    // The third box released and the hook typed again: it ships whole, and after what the
    // printer had (`antes`) come each box's label with its own product and shipped weight, in
    // the boxes' order, then the hook's.
    void libera_e_digita(const std::string& antes) {
        db.exec("UPDATE korva_pcp.lote_entrada SET bloqueado = 0 WHERE numero_caixa = '65000003'");
        int ganchos = 1;
        for (size_t p = antes.find("GANCHEIRA:"); p != std::string::npos;
             p = antes.find("GANCHEIRA:", p + 1))
            ++ganchos;
        digita_gancheira(0);
        ASSERT_TRUE(op.espera_impressos(ganchos, "GANCHEIRA:")) << "[" << op.impressos() << "]";
        EXPECT_EQ(estoque_caixas("6500000%"), "65000001 1,65000002 1,65000003 1,65000004 1");
        std::string caixas;
        for (const char* caixa : {"65000001", "65000002", "65000003", "65000004"})
            caixas += cliente(caixa);
        EXPECT_EQ(op.impressos(), antes + caixas + kEtiquetaGancheira);
    }
};

// In reader mode, where the customer label is offered, the hook typed by hand: refused at its
// third box, only the hook's label is out; released, each box's label with its own product and
// shipped weight, in the boxes' order, then the hook's.
TEST_P(GancheiraDigitadaTest, AHookPrintsTheLabelsOfTheBoxesItKeptThenItsOwn) {
    carga_digitada();
    na_lista(7501);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        digita_gancheira(1);
        ASSERT_EQ(op.mensagens.size(), 1u);
        EXPECT_EQ(op.ultima_mensagem().texto, kBloqueada);
        ASSERT_TRUE(op.espera_impressos(1, "GANCHEIRA:")) << "[" << op.impressos() << "]";
        EXPECT_EQ(registros_caixas("6500000%"), "");
        EXPECT_EQ(op.impressos(), kEtiquetaGancheira);

        libera_e_digita(kEtiquetaGancheira);
        EXPECT_EQ(op.mensagens.size(), 1u) << op.ultima_mensagem().texto;
    });
}

// The server drops the station's session while the operator reads the refusal of the hook's
// third box, its first two boxes written and their labels waiting for the hook: the loss is
// told, and once the host connects again the hook ships whole and prints each of its boxes'
// labels once, none of the lost attempt's.
TEST_P(GancheiraDigitadaTest, AHookWhoseSessionIsLostPrintsNothingOfItAfterTheSessionComesBack) {
    carga_digitada();
    na_lista(7501);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        bool morta = false;
        digita_gancheira(
            2, [&] { morta = testing::TerminaSessao(db.conninfo(), host_backend_pid()); });
        ASSERT_TRUE(morta);
        ASSERT_EQ(op.mensagens.size(), 2u);
        EXPECT_EQ(op.mensagens[0].texto, kBloqueada);
        EXPECT_EQ(op.mensagens[1].texto.rfind("Conexão com o banco de dados perdida: ", 0), 0u)
            << op.mensagens[1].texto;
        EXPECT_EQ(registros_caixas("6500000%"), "");
        const std::string antes = op.impressos();
        EXPECT_EQ(antes.find("CX "), std::string::npos) << "[" << antes << "]";

        host_reconnects();
        libera_e_digita(antes);
        EXPECT_EQ(op.mensagens.size(), 2u) << op.ultima_mensagem().texto;
    });
}

// The hook of two boxes, the second (65000002, now of the tendal quarter 6502) into item 750112
// of 6502, already complete: the hook's first box is written, then its second asks for the
// supervisor's release and the operator leaves the password with Esc. Boxes 65000003 and
// 65000004 are off the hook.
constexpr const char* kGancheiraItemCompleto = R"(
    UPDATE korva_pcp.lote_entrada SET id_gancheira = 0
     WHERE numero_caixa IN ('65000003', '65000004');
    UPDATE korva_pcp.lote_entrada SET sequencial_produto = 6502 WHERE numero_caixa = '65000002';
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, expedido)
    VALUES (750112, 75011, 6502, 10, 1);)";

// Esc in the supervisor's password for the hook's box into the complete item: that box is not
// written, the hook keeps none of its boxes (nor their labels, nor "Etiqueta Expedida"), the
// hook's own label prints, and the read is told as not recorded. Then a box read alone ships at
// its stock weight, its tare kept, committed.
TEST_P(GancheiraDigitadaTest, EscInTheSupervisorsPasswordForAHooksBoxKeepsNoneOfTheHook) {
    carga_digitada();
    db.exec(kGancheiraItemCompleto);
    na_lista(7501);
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        const std::string contador = op.legenda("txtContador");
        op.no_modal("TF_ExpedicaoNovoManual", [&](ui::Form&) {
            op.digita_em("edNumeroCaixa", "G6501");
            op.tab();
            op.responde_mensagem("btnLiberacao");
            op.no_modal("TF_Verifica_Senha", [&](ui::Form&) { op.esc(); });
            op.tecla(ui::keys::insert);
            op.esc();
        });
        op.clica("B_Manual");
        op.ociosa();
        EXPECT_TRUE(drv.verify());
        EXPECT_EQ(op.mensagens.size(), 1u) << "the release is asked once";
        EXPECT_EQ(registros_caixas("6500000%"), "");
        EXPECT_EQ(estoque_caixas("6500000%"), "65000001 0,65000002 0,65000003 0,65000004 0");
        EXPECT_FALSE(e.estado.gravou);
        EXPECT_FALSE(op.visivel("pnlEtiquetaExpedida"));
        EXPECT_EQ(op.legenda("txtContador"), contador);
        ASSERT_TRUE(op.espera_impressos(1, "GANCHEIRA:")) << "[" << op.impressos() << "]";
        EXPECT_EQ(op.impressos(), kEtiquetaGancheira);
        EXPECT_FALSE(e.BancoEstacao().in_transaction());

        op.le("65000004");
        EXPECT_EQ(registros_caixas("65000004"), "65000004 750111 11.000");
        EXPECT_EQ(sql("SELECT tara_total::numeric(12,3) FROM korva_pcp.lote_entrada WHERE "
                      "numero_caixa = '65000004'"),
                  "0.800");
        EXPECT_TRUE(e.estado.gravou);
        EXPECT_FALSE(e.BancoEstacao().in_transaction());
        EXPECT_EQ(op.mensagens.size(), 1u) << op.ultima_mensagem().texto;
    });
}

INSTANTIATE_TEST_SUITE_P(Doca, GancheiraDigitadaTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "v" + std::to_string(i.param);
                         });

// At version 2 a single box of the tendal whose weight the company confirms at shipping is read
// at the reader, then weighed: the weighing ships that box. Load 7502 of the tendal quarter 6502
// (item 750211); the demo's box 65000031 of pallet 6520, read alone.
TEST_F(EtiquetasExpedidasTest, ATendalBoxReadAloneShipsAtItsWeighing) {
    versao(2);
    db.exec(Carga(7502, 75021, 750211, 6502, 10) + R"(
        UPDATE korva_ven.parametros SET confirma_peso_expedicao_tendal = 1;
        UPDATE korva_ven.produto SET codigo_material = (SELECT codigo_material FROM
               korva_ven.produto WHERE sequencial_produto = 6401), tipo_classificacao = 'CCO',
               dias_validade = 30, percentual_limite_peso = 15,
               id_embalagem = 1, embalagem_individual = 0.020, embalagem_coletiva = 0.050
         WHERE sequencial_produto = 6502;)");
    na_lista(7502);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        op.clica_celula("DBGrid1", 1, 0);
        op.le("65000031");
        EXPECT_EQ(registros_caixas("65000031"), "") << "nothing ships before the weighing";
        ASSERT_TRUE(op.pesa(112.0, config.pesagem_automatica));
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        EXPECT_EQ(estoque_caixas("65000031"), "65000031 1");
    });
}

}  // namespace
}  // namespace korva::shipping
