#pragma once
// The weighing left pending at the demo's dock: load 6801's several-labels item and the stock
// box read beside it, and the tendal loads whose weight is confirmed at shipping, with what the
// dock checks after each road.
#include <functional>
#include <string>

#include "shipping/station/dialogs/leitura_etiqueta_dialogo.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/shipping-station/configuracao_empresa.h"
#include "tests/shipping-station/estacao_fixture.h"
#include "tests/shipping-station/operador.h"
#include "tests/shipping-station/varredura_fixture.h"

namespace korva::shipping::testing {

inline constexpr const char* kAguardando = "Existem Etiquetas Aguardando a Pesagem";

// Load 6801's order takes product 6503 by weight (item 680122; its stock box 66000101 of 12.5 kg,
// tare 0.8; its box labels by the demo's weighed-box layout) and product 6501, which takes several
// labels for one weighing (item 680124; its boxes 66000111 to 66000115, 10 kg each); hook 6501
// (label G6501, a stock entry of its own) carries four boxes of 6503. The company's users type
// labels and box numbers by hand.
inline constexpr const char* kDados = R"(
    UPDATE korva_ven.romaneio SET expedido = 1 WHERE sequencial_romaneio = 6801;
    UPDATE korva_ven.produto SET id_linha_produto = 6801, peso_bruto = 12, id_embalagem = 1,
                                 embalagem_individual = 0.020, embalagem_coletiva = 0.050,
                                 dias_validade = 30
     WHERE sequencial_produto IN (6501, 6503);
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, tipo_quantidade, expedido,
                                       permite_carregar_producao_dia)
    VALUES (680122, 68011, 6503, 1000, 'P', 0, 0), (680124, 68011, 6501, 1000, 'P', 0, 1);
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado, quantidade,
                                        peso_liquido, tara_total, data_producao, data_validade,
                                        expedido, cancelado)
    SELECT id, numero, 1, produto, 1, 1, peso, 0.8, current_date - 2, current_date + 40, 0, 0
      FROM (VALUES (66101, '66000101', 6503, 12.5), (66111, '66000111', 6501, 10),
                   (66112, '66000112', 6501, 10), (66113, '66000113', 6501, 10),
                   (66114, '66000114', 6501, 10), (66115, '66000115', 6501, 10))
           AS caixas (id, numero, produto, peso);
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado, quantidade,
                                        peso_liquido, tara_total, data_producao, data_validade,
                                        expedido, cancelado)
    VALUES (65099, 'G6501', 1, 6503, 1, 1, 42.5, 0, current_date - 1, current_date + 40, 0, 0);
    INSERT INTO korva_mat.material (codigo_material, descricao, tipo_material, id_layout_exp)
    VALUES (6503, 'Costela em gancheira', 'P', 6401);
    UPDATE korva_ven.produto SET codigo_material = 6503 WHERE sequencial_produto = 6503;
    UPDATE korva.config_korva SET numero_caixa_expedicao_manual = 1;
    UPDATE korva_rh.funcionario SET codbar_manual_expedicao = 1;)";

// Version 1 with traceability labels, confirmed by hand, the reader `leitor`.
inline ConfiguracaoEmpresa Rastreabilidade(char leitor) {
    ConfiguracaoEmpresa c;
    c.leitor = leitor;
    c.rastreabilidade = true;
    c.pesagem_automatica = false;
    return c;
}

class PesagemPendenteTest : public VarreduraFixture {
protected:
    void prepara(const ConfiguracaoEmpresa& c) {
        configura(c);
        db.exec(kDados);
        na_lista(6801, true);
    }
    // Scale mode on the several-labels item, `pecas` pieces a weighing.
    void pesagem_multipla(TF_ExpedicaoNovoDetalhe& e, int pecas) {
        op.clica("rbEmbarqueBalanca");
        op.clica_celula("DBGrid1", linha_de(e.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO", 680124), 0);
        op.digita_em("NumEdit4", std::to_string(pecas));
        op.tab();
    }
    // A four-piece list filled with four labels of 6501; it closes at the fourth and shows
    // again full, its message answered.
    void quatro_listadas(TF_ExpedicaoNovoDetalhe& e) {
        pesagem_multipla(e, 4);
        for (const char* caixa : {"66000111", "66000112", "66000113", "66000114"})
            op.le(etiqueta_caixa(caixa, "010000"));
        ASSERT_EQ(listadas(), 4);
        op.responde_mensagem();
    }
    TF_ExpedicaoNovoDetalheLeituraEtiqueta& etiquetas() {
        return *F_ExpedicaoNovoDetalheLeituraEtiqueta;
    }
    int listadas() { return etiquetas().Q_Etq.active() ? etiquetas().Q_Etq.record_count() : 0; }
    // Both labels of a two-piece weighing read, and the weighing refused for its tare (typed 0,
    // the tare shown kept in `tara`).
    void duas_recusadas_pela_tara(TF_ExpedicaoNovoDetalhe& e, std::string& tara) {
        pesagem_multipla(e, 2);
        for (const char* caixa : {"66000111", "66000112"})
            op.le(etiqueta_caixa(caixa, "010000"));
        ASSERT_EQ(listadas(), 2);
        tara = op.legenda("NumEdit2");
        op.digita_em("NumEdit2", "0");
        op.tab();
        op.responde_mensagem();
        ASSERT_TRUE(op.pesa(21.0));
        ASSERT_EQ(op.ultima_mensagem().texto, "Informe a Tara !");
        op.mensagens.clear();
    }
    // Reader mode, the stock box of 6503 read: it ships as any read box, none of the labels
    // that waited ships, and "&Encerra Item" closes its item.
    void no_leitor_expede_e_encerra(TF_ExpedicaoNovoDetalhe& e) {
        op.clica("rbEmbarqueLeitor");
        op.le(etiqueta_caixa("66000101", "012500"));
        caixa_expedida_do_estoque(e);
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        EXPECT_EQ(ultimo_som(), "ok.wav");
        EXPECT_EQ(registros_caixas("6600011%"), "");
        encerra_item(e, 680122);
        EXPECT_EQ(sql("SELECT expedido FROM korva_ven.item_pedido WHERE sequencial_item_pedido = "
                      "680122"),
                  "1")
            << "the item is closed";
    }
    // The stock box of 6503 shipped as any read box: at its stock weight, its stock tare kept,
    // committed (another connection sees it), the station holding nothing afterwards.
    void caixa_expedida_do_estoque(TF_ExpedicaoNovoDetalhe& e) {
        EXPECT_EQ(registros_caixas("66000101"), "66000101 680122 12.500");
        EXPECT_EQ(sql("SELECT expedido || ' ' || tara_total::numeric(12,3) FROM "
                      "korva_pcp.lote_entrada WHERE numero_caixa = '66000101'"),
                  "1 0.800");
        EXPECT_FALSE(e.BancoEstacao().in_transaction());
        EXPECT_FALSE(e.ModoRetido()) << "the station still holds a weighing's transaction";
    }
};

// The company confirms the tendal weight of its carcass cuts at shipping, with traceability
// labels: at version 2 they are weighed in reader mode. Load 7502 of the tendal quarter 6502
// (item 750211), whose pallet 6520 (boxes 65000031 to 65000033 of 111, 112 and 113 kg) is
// weighed as one, or load 7602 of the ribs 6201 (item 760211), weighed two pieces at a time, each
// piece's label read (boxes 62000101 and 62000102). Each order also takes product 6503 (item
// 750212 or 760212), whose stock box 66000101 (12.5 kg, tare 0.8) is read as any box.
inline constexpr const char* kConfirmaTendal = R"(
    UPDATE korva_ven.parametros SET confirma_peso_expedicao_tendal = 1, utiliza_etiqueta_rast = 1;
    UPDATE korva_ven.produto SET percentual_limite_peso = 15, id_embalagem = 1,
                                 embalagem_individual = 0.020, embalagem_coletiva = 0.050
     WHERE sequencial_produto IN (6502, 6201);
    UPDATE korva_ven.produto SET tipo_classificacao = 'CCO' WHERE sequencial_produto = 6502;
    UPDATE korva_ven.produto SET tipo_classificacao = 'CCO', id_linha_produto = 6801,
                                 peso_bruto = 12, dias_validade = 30
     WHERE sequencial_produto = 6201;
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, tipo_quantidade, expedido)
    VALUES (750212, 75021, 6503, 1000, 'P', 0), (760212, 76021, 6503, 1000, 'P', 0);
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado, quantidade,
                                        peso_liquido, tara_total, data_producao, data_validade,
                                        expedido, cancelado)
    VALUES (66101, '66000101', 1, 6503, 1, 1, 12.5, 0.8, current_date - 2, current_date + 40,
            0, 0);)";

class TendalTest : public VarreduraFixture {
protected:
    // The station on the load's tendal item: scale mode at version 1, reader mode at 2.
    void na_tendal(int versao, double romaneio, const std::string& ajuste,
                   const std::function<void(TF_ExpedicaoNovoDetalhe&)>& fn) {
        ConfiguracaoEmpresa c;
        c.versao_estoque = versao;
        c.leitor = 'S';
        c.pesagem_automatica = false;
        c.rastreabilidade = true;
        configura(c);
        db.exec(Dados() + ajuste);
        na_lista(romaneio, versao == 1);
        na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
            if (versao == 1) op.clica("rbEmbarqueBalanca");
            const double item = romaneio == 7502 ? 750211 : 760211;
            op.clica_celula("DBGrid1", linha_de(e.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO", item), 0);
            fn(e);
        });
    }
    static std::string Dados() {
        return Carga(7502, 75021, 750211, 6502, 10) + Carga(7602, 76021, 760211, 6201, 20) +
               kConfirmaTendal;
    }
    int no_pallet(TF_ExpedicaoNovoDetalhe& e) {
        return e.cdsPalletTendal.active() ? e.cdsPalletTendal.record_count() : 0;
    }
    // The products' packaging and the trolley left out: the station computes no tare. The
    // dock may fix a tare typed by hand.
    static constexpr const char* kSemEmbalagem =
        "UPDATE korva_ven.produto SET id_embalagem = NULL, embalagem_individual = 0, "
        "embalagem_coletiva = 0 WHERE sequencial_produto IN (6502, 6201);"
        "UPDATE korva_pcp.parametros SET peso_carretilha = 0;"
        "UPDATE korva.config_korva SET fixar_tara_expedicao = 1";
    // The weighing of `bruto` kg refused for its tare (none computed), the tare typed and fixed,
    // "Confirma": the weighing ships, and nothing is told.
    void recusada_pela_tara(double bruto) {
        ASSERT_EQ(op.legenda("NumEdit2"), "0,00");
        op.responde_mensagem();
        ASSERT_TRUE(op.pesa(bruto));
        ASSERT_EQ(op.ultima_mensagem().texto, "Informe a Tara !");
        op.mensagens.clear();
        op.digita_em("NumEdit2", "1,50");
        op.tab();
        op.clica("chktarafixa");
        ASSERT_TRUE(op.habilitado("B_Confirma"));
        op.clica("B_Confirma");
        ASSERT_TRUE(op.ociosa());
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        EXPECT_EQ(ultimo_som(), "ok.wav");
    }
};

}  // namespace korva::shipping::testing
