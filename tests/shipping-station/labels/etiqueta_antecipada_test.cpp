// A weighed labelled box, by the operator's hands at the dock (frames through the scale
// simulator, labels read back from the private scheduler), asks ahead what its label and the
// box-label core will ask, and nothing the operator sees or the database holds changes: two
// boxes in a row, the product's validity and the layout's caption changed by another program
// between them, each box with the label, stock entry and shipping row the station has always
// made, the second with what changed; a box its label refuses (its barcode's layout missing,
// its product's layout inactive) told as before and leaving no row, the next weighing shipping
// at its weight, committed; a box above the item's maximum weight, whose weight options are a
// wait on the operator: what changed while they were open is what the next box reads. At
// version 2, a tendal box read and weighed whose label is refused, then read again and shipped.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

#include "platform/db/ahead.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/shipping-station/varredura_fixture.h"

namespace korva::shipping {
namespace {

using testing::ConfiguracaoEmpresa;

constexpr const char* kInativo =
    "UPDATE korva_ven.layout_exp SET ativo = 0 WHERE id_layout_exp = 6401;";
constexpr const char* kValidade20 =
    "UPDATE korva_ven.produto SET dias_validade = 20 WHERE sequencial_produto = 6401;";

class EtiquetaAntecipadaTest : public testing::VarreduraFixture,
                               public ::testing::WithParamInterface<ConfiguracaoEmpresa> {
protected:
    EtiquetaAntecipadaTest() { configura(GetParam()); }

    // Load 7601 shown for weighed shipping, the station in scale mode on its one item, printing
    // each box's label; `fn` runs then.
    void na_balanca(const std::function<void(TF_ExpedicaoNovoDetalhe&)>& fn) {
        db.exec(testing::CargaPesadaEtiqueta());
        na_lista(7601, true);
        na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
            op.clica("rbEmbarqueBalanca");
            op.clica_celula("DBGrid1", 1, 0);
            if (!op.marcado("cbImprimeEtqAut")) op.clica("cbImprimeEtqAut");
            fn(e);
        });
    }
    // The box's label as the demo's layout prints it: the caption and the product, the
    // station's batch and the net weight, the box's production and validity dates.
    std::string rotulo(const std::string& caixa, const std::string& peso,
                       const std::string& legenda = "PRODUTO: ") const {
        return legenda + "Dianteiro bovino pesadoLOTE: 000610 " + peso +
               sql("SELECT to_char(data_impressa, 'DD/MM/YYYY ') || to_char(data_validade, "
                   "'DD/MM/YYYY') FROM korva_pcp.lote_entrada WHERE numero_caixa = '" +
                   caixa + "'") +
               "\r\n";
    }
    // The box's days of validity from its production date.
    std::string validade(const std::string& caixa) const {
        return sql(
            "SELECT data_validade - data_impressa::date FROM korva_pcp.lote_entrada "
            "WHERE numero_caixa = '" +
            caixa + "'");
    }
    // The scale settles on `bruto`; true once the weighing ended with the load's `registros`
    // shipping rows, or told a message.
    bool pesa(double bruto, int registros) {
        const size_t mensagens = op.mensagens.size();
        const bool ok = op.pesa(bruto, config.pesagem_automatica, [&] {
            return op.mensagens.size() > mensagens ||
                   total_carga(7601).starts_with(std::to_string(registros) + " ");
        });
        op.ociosa();
        return ok;
    }
    // The weighing ended with no box left half-made and nothing asked ahead still kept.
    void nada_pendente(TF_ExpedicaoNovoDetalhe& e) {
        EXPECT_FALSE(e.BancoEstacao().in_transaction());
        EXPECT_EQ(db::kept_ahead(e.BancoEstacao()), 0u);
    }
};

TEST_P(EtiquetaAntecipadaTest, TwoBoxesAreLabelledShippedAndRecordedAsAlways) {
    na_balanca([&](TF_ExpedicaoNovoDetalhe& e) {
        ASSERT_TRUE(pesa(18.6, 1));
        // Net 18.6 less the box's tare 0.92.
        EXPECT_EQ(registros_caixas("7600%"), "76000001 760111 17.680");
        EXPECT_EQ(estoque_caixas("7600%"), "76000001 1");
        EXPECT_EQ(validade("76000001"), "30");
        ASSERT_TRUE(op.espera_impressos(1, "PRODUTO:")) << "[" << op.impressos() << "]";
        EXPECT_EQ(op.impressos(), rotulo("76000001", "17,680"));
        EXPECT_EQ(sql("SELECT data_utilizacao IS NOT NULL FROM korva_ven.layout_exp WHERE "
                      "id_layout_exp = 6401"),
                  "t");
        nada_pendente(e);

        // Another program changes the product's validity and the layout's caption.
        db.exec(std::string(kValidade20) +
                "UPDATE korva_ven.layout_exp_campo c SET conteudo = 'CORTE:' FROM "
                "korva_ven.layout_exp_registro r WHERE r.id_layout_exp_registro = "
                "c.id_layout_exp_registro AND r.id_layout_exp = 6401 AND c.conteudo = "
                "'PRODUTO:'");
        ASSERT_TRUE(pesa(19.6, 2));
        EXPECT_EQ(registros_caixas("7600%"), "76000001 760111 17.680,76000002 760111 18.680");
        EXPECT_EQ(estoque_caixas("7600%"), "76000001 1,76000002 1");
        EXPECT_EQ(validade("76000002"), "20");
        ASSERT_TRUE(op.espera_impressos(2, "LOTE:")) << "[" << op.impressos() << "]";
        EXPECT_EQ(op.impressos(),
                  rotulo("76000001", "17,680") + rotulo("76000002", "18,680", "CORTE:   "));
        EXPECT_EQ(total_item(760111), "2 36.360");
        EXPECT_EQ(total_carga(7601), "2 36.360");
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        EXPECT_EQ(ultimo_som(), "ok.wav");
        nada_pendente(e);
    });
}

// Each way the label refuses the box: what breaks it, and what the operator is told.
struct RecusaEtiqueta {
    const char* nome;
    const char* quebra;
    const char* conserta;
    const char* texto;
    int tamanho;
};

TEST_P(EtiquetaAntecipadaTest, ABoxTheLabelRefusesIsToldAndTheNextShips) {
    const RecusaEtiqueta casos[] = {
        // The core reads the new box by its number, of the demo's layout of 8 characters.
        {"the box's barcode layout missing",
         "UPDATE korva_pcp.parametro_codigo_barras SET campo_chave = 9 WHERE campo_chave = 8;",
         "UPDATE korva_pcp.parametro_codigo_barras SET campo_chave = 8 WHERE campo_chave = 9;",
         "É necessário parametrizar o Código de Barras no Parâmetros de Código de Barra !\r"
         "Chave: 8\rCampo: ",
         19},
        {"the product's layout inactive", kInativo,
         "UPDATE korva_ven.layout_exp SET ativo = 1 WHERE id_layout_exp = 6401;",
         "O Layout (6401) parametrizado no Material, encontra-se \"Inativo\", alterar o Layout "
         "no cadastro de Materiais!",
         20},
    };
    na_balanca([&](TF_ExpedicaoNovoDetalhe& e) {
        int caso = 0;
        for (const RecusaEtiqueta& c : casos) {
            SCOPED_TRACE(c.nome);
            db.exec(c.quebra);
            op.mensagens.clear();
            op.responde_mensagem();
            ASSERT_TRUE(pesa(18.6, 1));
            ASSERT_EQ(op.mensagens.size(), 1u);
            EXPECT_EQ(op.ultima_mensagem().texto, c.texto);
            EXPECT_EQ(op.ultima_mensagem().tamanho, c.tamanho);
            // The refused box drew its number; its stock entry went with it.
            EXPECT_EQ(registros_caixas("7600%"), "");
            EXPECT_EQ(estoque_caixas("7600%"), "");
            EXPECT_EQ(op.impressos(), "");
            nada_pendente(e);

            db.exec(c.conserta);
            op.mensagens.clear();
            ASSERT_TRUE(pesa(19.6, 1));
            const std::string numero = "7600000" + std::to_string(2 * ++caso);
            EXPECT_EQ(registros_caixas("7600%"), numero + " 760111 18.680");
            EXPECT_EQ(estoque_caixas("7600%"), numero + " 1");
            ASSERT_TRUE(op.espera_impressos(1, "PRODUTO:")) << "[" << op.impressos() << "]";
            EXPECT_EQ(op.impressos(), rotulo(numero, "18,680"));
            EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
            nada_pendente(e);
            // The next case starts from an empty load and an empty queue.
            db.exec(
                "DELETE FROM korva_ven.item_pedido_lote; DELETE FROM korva_pcp.lote_entrada "
                "WHERE numero_caixa LIKE '7600%'; UPDATE korva_ven.item_pedido SET expedido = 0");
            cups().clear_outputs();
        }
    });
}

TEST_P(EtiquetaAntecipadaTest, WhatChangesWhileTheWeightOptionsAreOpenIsReadAfterThem) {
    na_balanca([&](TF_ExpedicaoNovoDetalhe& e) {
        // Net 23.08 is above the item's maximum of 22 (its 20 kg and 10 %): the options show,
        // and while they are open another program makes the layout inactive and the product's
        // validity 20 days; the box is accepted.
        op.responde_mensagem("btnPesoAceitaContinua",
                             [&] { db.exec(std::string(kInativo) + kValidade20); });
        ASSERT_TRUE(pesa(24.0, 1));
        ASSERT_EQ(op.mensagens.size(), 1u);
        EXPECT_EQ(registros_caixas("7600%"), "76000001 760111 23.080");
        EXPECT_EQ(estoque_caixas("7600%"), "76000001 1");
        // Its label was made before the options, with the validity it had.
        EXPECT_EQ(validade("76000001"), "30");
        ASSERT_TRUE(op.espera_impressos(1, "PRODUTO:")) << "[" << op.impressos() << "]";
        EXPECT_EQ(op.impressos(), rotulo("76000001", "23,080"));
        nada_pendente(e);

        // The next box finds its layout inactive.
        op.mensagens.clear();
        op.responde_mensagem();
        ASSERT_TRUE(pesa(18.6, 2));
        ASSERT_EQ(op.mensagens.size(), 1u);
        EXPECT_EQ(op.ultima_mensagem().tamanho, 20);
        EXPECT_EQ(registros_caixas("7600%"), "76000001 760111 23.080");
        EXPECT_EQ(estoque_caixas("7600%"), "76000001 1");
        nada_pendente(e);

        // Active again, the next box ships with the new validity.
        db.exec("UPDATE korva_ven.layout_exp SET ativo = 1 WHERE id_layout_exp = 6401");
        op.mensagens.clear();
        ASSERT_TRUE(pesa(18.6, 2));
        EXPECT_EQ(registros_caixas("7600%"), "76000001 760111 23.080,76000003 760111 17.680");
        EXPECT_EQ(validade("76000003"), "20");
        ASSERT_TRUE(op.espera_impressos(2, "PRODUTO:")) << "[" << op.impressos() << "]";
        EXPECT_EQ(op.impressos(), rotulo("76000001", "23,080") + rotulo("76000003", "17,680"));
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        nada_pendente(e);
    });
}

ConfiguracaoEmpresa Balanca(char leitor, bool automatica, bool manual) {
    ConfiguracaoEmpresa c;
    c.versao_estoque = 1;
    c.leitor = leitor;
    c.pesagem_automatica = automatica;
    c.estabilizacao_manual = manual;
    return c;
}

std::string Nome(const ::testing::TestParamInfo<ConfiguracaoEmpresa>& i) {
    std::string n;
    for (char ch : i.param.nome())
        n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return n;
}

// Version 1 (the only one with scale mode), confirmed by the scale or by hand, stabilised by
// the scale or by hand.
INSTANTIATE_TEST_SUITE_P(Doca, EtiquetaAntecipadaTest,
                         ::testing::Values(Balanca('S', true, false), Balanca('L', false, false),
                                           Balanca('S', true, true), Balanca('L', false, true)),
                         Nome);

// At version 2, which has no scale mode, the weighed labelled box is a tendal box whose weight
// the company confirms at shipping: read at the reader, then weighed, its label composed from
// the demo's layout and the box shipped at its weighing. Load 7502 of the tendal quarter 6502
// (item 750211), labelled as the demo's weighed product; its boxes 65000031 and 65000032.
class EtiquetaTendalTest : public EtiquetaAntecipadaTest {
protected:
    void no_tendal(const std::function<void(TF_ExpedicaoNovoDetalhe&)>& fn) {
        db.exec(testing::Carga(7502, 75021, 750211, 6502, 10) + R"(
            UPDATE korva_ven.parametros SET confirma_peso_expedicao_tendal = 1;
            UPDATE korva_ven.produto SET codigo_material = 6401, tipo_classificacao = 'CCO',
                   dias_validade = 30, percentual_limite_peso = 15, id_embalagem = 1,
                   embalagem_individual = 0.020, embalagem_coletiva = 0.050
             WHERE sequencial_produto = 6502;)");
        na_lista(7502);
        na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
            op.clica_celula("DBGrid1", 1, 0);
            fn(e);
        });
    }
    // The box read, then weighed: true once the weighing ended with the load's `registros`
    // shipping rows, or told a message.
    bool le_e_pesa(const std::string& caixa, double bruto, int registros) {
        op.le(caixa);
        const size_t mensagens = op.mensagens.size();
        const bool ok = op.pesa(bruto, config.pesagem_automatica, [&] {
            return op.mensagens.size() > mensagens ||
                   total_carga(7502).starts_with(std::to_string(registros) + " ");
        });
        op.ociosa();
        return ok;
    }
};

TEST_P(EtiquetaTendalTest, ARefusedLabelShipsNothingAndTheBoxReadAgainShipsAtItsWeighing) {
    no_tendal([&](TF_ExpedicaoNovoDetalhe& e) {
        // The layout inactive: told, nothing shipped.
        db.exec(kInativo);
        op.responde_mensagem();
        ASSERT_TRUE(le_e_pesa("65000031", 112.0, 1));
        ASSERT_EQ(op.mensagens.size(), 1u);
        EXPECT_EQ(op.ultima_mensagem().texto,
                  "O Layout (6401) parametrizado no Material, encontra-se \"Inativo\", alterar o "
                  "Layout no cadastro de Materiais!");
        EXPECT_EQ(op.ultima_mensagem().tamanho, 20);
        EXPECT_EQ(registros_caixas("6500003%"), "");
        EXPECT_EQ(estoque_caixas("6500003%"), "65000031 0,65000032 0,65000033 0");
        nada_pendente(e);

        // Active again, the box read again is labelled and ships at its weighing: 112 less
        // the box's tare and the rail's trolley.
        db.exec("UPDATE korva_ven.layout_exp SET ativo = 1 WHERE id_layout_exp = 6401");
        op.mensagens.clear();
        ASSERT_TRUE(le_e_pesa("65000031", 112.0, 1));
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        EXPECT_EQ(registros_caixas("6500003%"), "65000031 750211 109.580");
        EXPECT_EQ(estoque_caixas("6500003%"), "65000031 1,65000032 0,65000033 0");
        EXPECT_NE(op.arquivo_etiqueta().find("Quarto traseiro de tendal"), std::string::npos)
            << op.arquivo_etiqueta();
        nada_pendente(e);
    });
}

ConfiguracaoEmpresa Versao2(bool automatica, bool manual) {
    ConfiguracaoEmpresa c;
    c.versao_estoque = 2;
    c.leitor = 'S';
    c.pesagem_automatica = automatica;
    c.estabilizacao_manual = manual;
    return c;
}

INSTANTIATE_TEST_SUITE_P(Doca, EtiquetaTendalTest,
                         ::testing::Values(Versao2(false, false), Versao2(false, true)), Nome);

}  // namespace
}  // namespace korva::shipping
