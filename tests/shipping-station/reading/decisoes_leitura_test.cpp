// What the box read decides at the demo's dock, given by the operator: a substitute chosen in
// the search is decided on its item's own row, a reversal takes back the box read and no other
// child of its kit, and a carcass whose shipped weight cannot be written is told why.
#include <gtest/gtest.h>

#include <string>

#include "platform/db/database.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/shipping-station/configuracao_empresa.h"
#include "tests/shipping-station/estacao_fixture.h"
#include "tests/shipping-station/varredura_fixture.h"

namespace korva::shipping {
namespace {

using testing::ConfiguracaoEmpresa;

// Load 7801 of one chilled rump steak (item 780111 of 9011, sold by unit) already shipped: box
// 78000001 went on it, nothing is left. Box 78000011 of the frozen rump steak 9012, its
// registered substitute, is in stock (20 kg).
const std::string kSubstituto = testing::Carga(7801, 78011, 780111, 9011, 1) + R"(
    UPDATE korva_ven.item_pedido SET tipo_quantidade = 'U' WHERE sequencial_item_pedido = 780111;
    INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, peso,
                                            numero_caixa, quantidade, sequencial_produto,
                                            data_movimentacao, nome_terminal)
    VALUES (nextval('korva_ven.sq_item_pedido_lote'), 780111, 20, '78000001', 1, 9011,
            localtimestamp(0) - interval '1 hour', 'DOCA01');
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado, quantidade,
                                        peso_liquido, tara_total, data_producao, data_validade,
                                        expedido, cancelado)
    VALUES (78011, '78000011', 1, 9012, 1, 1, 20, 0.8, current_date - 1, current_date + 300, 0,
            0);)";

class DecisoesLeituraTest : public testing::VarreduraFixture {
protected:
    void estacao_leitor() {
        ConfiguracaoEmpresa c;
        c.leitor = 'L';
        c.balanca = false;
        configura(c);
    }
    // "Este produto não pertence a este Pedido !" answered with the substitution, and the
    // substitute chosen in the search.
    void substitui() {
        op.responde_mensagem("btnTroca");
        op.no_modal("TF_PesquisaGlobal2", [&](ui::Form&) { op.clica("B_OK"); });
    }
    std::string item(double sequencial) {
        return sql("SELECT expedido FROM korva_ven.item_pedido WHERE sequencial_item_pedido = " +
                   std::to_string(sequencial));
    }
};

// A unit item with nothing left takes its substitute's box by the rules of unit items: a box
// above the quantity asks the quantity's options, and once the item is closed the supervisor
// is asked to release it.
TEST_F(DecisoesLeituraTest, ASubstituteChosenInTheSearchIsDecidedOnItsItemsRow) {
    estacao_leitor();
    db.exec(kSubstituto);
    na_lista(7801);
    const std::string caixa = testing::etiqueta_caixa("78000011", "020000");
    struct Caso {
        const char* nome;
        const char* fechado;  // the item's EXPEDIDO before the read
        const char* painel;   // the option box the read asks
        const char* legenda;  // its question's text, when told
        const char* botao;    // the answer
        const char* registros;
        const char* fechado_depois;
    };
    const Caso casos[] = {
        {"closed: the supervisor's release, cancelled", "1", "PanelMsgLiberacao",
         "A quantidade total desse produto já foi atingida !", "btnCancelaLiberacao",
         "78000001 780111 20.000", "1"},
        {"open: the quantity's options, accepted and closed", "0", "PanelMsgOpcao",
         "A quantidade desse produto ultrapassou o limite máximo! ", "btnOpcaoAceitaEncerra",
         "78000001 780111 20.000,78000011 780111 20.000", "1"},
    };
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            db.exec(std::string("UPDATE korva_ven.item_pedido SET expedido = ") + c.fechado +
                    " WHERE sequencial_item_pedido = 780111");
            op.mensagens.clear();
            substitui();
            std::string visto;
            op.responde_mensagem(c.botao, [&] {
                if (op.visivel(c.painel)) visto = c.painel;
                EXPECT_EQ(op.legenda(c.painel == std::string("PanelMsgOpcao") ? "lblMsgOpcao"
                                                                              : "lblMsgLiberacao"),
                          c.legenda);
            });
            op.le(caixa);
            EXPECT_EQ(visto, c.painel);
            EXPECT_EQ(op.mensagens.size(), 2u);
            EXPECT_EQ(registros_caixas("780000%"), c.registros);
            EXPECT_EQ(item(780111), c.fechado_depois);
        }
        EXPECT_EQ(sql("SELECT string_agg(descricao, ';') FROM korva_ven.item_pedido_log WHERE "
                      "descricao LIKE '(TROCA PRODUTO)%'"),
                  "(TROCA PRODUTO) - PRODUTO PEDIDO : 5011 - PRODUTO EXPEDIDO : 5012 - PEDIDO : "
                  "78011");
    });
}

// Load 7901 of a kit (item 790111 of 9070) made of a capote (9071, its three pieces 9072 to
// 9074 closing with the first) and a plain flank steak (9075). The capote's pieces and the
// flank steak went out in boxes numbered alike in their first fifteen characters, read by a
// sixteen-character layout of the box number alone.
const std::string kKitCapote = testing::Carga(7901, 79011, 790111, 9070, 1) + R"(
    UPDATE korva_ven.item_pedido SET composicao = 1 WHERE sequencial_item_pedido = 790111;
    INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao, peso_bruto)
    VALUES (9070, '7070', 'Kit capote', 30), (9071, '7071', 'Capote', 30),
           (9072, '7072', 'Traseiro', 30), (9073, '7073', 'Dianteiro', 30),
           (9074, '7074', 'Ponta', 30), (9075, '7075', 'Fraldinha', 30);
    INSERT INTO korva_ven.composicao (sequencial_produto, sequencial_produto_filho,
                                      codigo_almoxarifado, percentual_peso, quantidade, capote)
    VALUES (9070, 9071, 1, 80, 1, 1), (9070, 9075, 1, 20, 1, 0),
           (9071, 9072, 1, 33.333, 1, 0), (9071, 9073, 1, 33.333, 1, 0),
           (9071, 9074, 1, 33.334, 1, 0);
    INSERT INTO korva_pcp.parametro_codigo_barras (id_parametro_codigo_barras, descricao,
                                                   campo_chave)
    VALUES (79, 'Caixa de dezesseis', 16);
    INSERT INTO korva_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras,
                                                        id_parametro_codigo_barras,
                                                        coluna_relacionada, posicao, qtd_digitos)
    VALUES (790, 79, 'NUMERO_CAIXA', 1, 16);
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado, quantidade,
                                        peso_liquido, expedido, cancelado, origem)
    SELECT 79000 + n, '790000000000001' || n, 1, 9071 + n, 1, 1, 30, 1, 0, NULL
      FROM generate_series(1, 4) n
    UNION ALL
    SELECT 79010 + n, '790000000000001' || n, 1, 9071 + n, 1, 1, 30, 0, 0, 'E'
      FROM generate_series(1, 4) n;
    INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido,
                                            numero_caixa, peso, quantidade, sequencial_produto,
                                            data_movimentacao)
    SELECT 79100 + n, 790111, '790000000000001' || n, 30, 1, 9071 + n,
           localtimestamp(0) - interval '1 hour'
      FROM generate_series(1, 4) n;)";

// With the composition grid on the capote, the flank steak's box read in reversal mode goes
// back alone: the capote's pieces of its prefix stay shipped.
TEST_F(DecisoesLeituraTest, AReversalTakesBackTheBoxReadAndNoOtherChildOfItsKit) {
    estacao_leitor();
    db.exec(kKitCapote);
    na_lista(7901);
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        op.clica_celula("DBGrid1", 1, 0);
        const int capote = linha_de(e.Q_Composicao, "SEQUENCIAL_PRODUTO", 9071);
        ASSERT_NE(capote, 0);
        op.clica_celula("DBGrid3", capote, 0);
        ASSERT_EQ(e.Q_Composicao.field_by_name("CAPOTE").as_float(), 1);

        entra_em_estorno("1");
        ASSERT_EQ(op.legenda("B_Processo"), "E&xpedir");

        op.le("7900000000000014");
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        EXPECT_EQ(sql("SELECT string_agg(numero_caixa, ',') FROM "
                      "korva_ven.item_pedido_lote_estorno"),
                  "7900000000000014");
        EXPECT_EQ(registros_caixas("790000000000001%"),
                  "7900000000000011 790111 30.000,7900000000000012 790111 30.000,"
                  "7900000000000013 790111 30.000");
        EXPECT_EQ(sql("SELECT string_agg(right(numero_caixa, 2) || ':' || expedido, ',' ORDER BY "
                      "id_lote_entrada) FROM korva_pcp.lote_entrada WHERE numero_caixa LIKE "
                      "'790000000000001%'"),
                  "11:1,12:1,13:1,14:0,11:0,12:0,13:0")
            << "the flank steak in stock again, its shipping entry gone; the pieces untouched";
        EXPECT_EQ(op.legenda("B_Processo"), "E&stornar") << "back in shipping mode";
    });
}

// Load 8001 of a capote (item 800111 of 9081, a carcass cut whose weight the company confirms
// at shipping) of three pieces, 9082 to 9084, each with its label of carcass R00000000080011
// in stock, read by a sixteen-character layout.
const std::string kCarcacaCapote = testing::Carga(8001, 80011, 800111, 9081, 2) + R"(
    UPDATE korva_ven.parametros SET confirma_peso_expedicao_tendal = 1;
    INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao, peso_bruto,
                                   tipo_classificacao)
    VALUES (9081, '7081', 'Capote bovino', 100, 'CCO'), (9082, '7082', 'Traseiro', 30, 'CCO'),
           (9083, '7083', 'Dianteiro', 30, 'CCO'), (9084, '7084', 'Ponta de agulha', 30, 'CCO');
    INSERT INTO korva_ven.composicao (sequencial_produto, sequencial_produto_filho,
                                      codigo_almoxarifado, percentual_peso, quantidade)
    VALUES (9081, 9082, 1, 33.333, 1), (9081, 9083, 1, 33.333, 1), (9081, 9084, 1, 33.334, 1);
    INSERT INTO korva_pcp.parametro_codigo_barras (id_parametro_codigo_barras, descricao,
                                                   campo_chave)
    VALUES (81, 'Etiqueta da carcaça', 16);
    INSERT INTO korva_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras,
                                                        id_parametro_codigo_barras,
                                                        coluna_relacionada, posicao, qtd_digitos)
    VALUES (810, 81, 'NUMERO_CAIXA', 1, 16);
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado, quantidade,
                                        peso_liquido, tara_total, data_producao, data_validade,
                                        expedido, cancelado)
    VALUES (80011, 'R000000000800111', 1, 9082, 1, 1, 30.5, 0, current_date - 1,
            current_date + 30, 0, 0),
           (80012, 'R000000000800112', 1, 9083, 1, 1, 31.25, 0, current_date - 1,
            current_date + 30, 0, 0),
           (80013, 'R000000000800113', 1, 9084, 1, 1, 33, 0, current_date - 1,
            current_date + 30, 0, 0);
    CREATE FUNCTION korva_pcp.inventario_peca() RETURNS trigger LANGUAGE plpgsql AS $$
    BEGIN
        RAISE EXCEPTION 'ORA-20081: Peça em inventário, peso expedido bloqueado';
    END $$;)";

// The piece the stock keeps from having its shipped weight written.
std::string PecaEmInventario(int id_lote_entrada) {
    return "DROP TRIGGER IF EXISTS inventario_peca ON korva_pcp.lote_entrada;"
           "CREATE TRIGGER inventario_peca BEFORE UPDATE OF peso_expedido ON "
           "korva_pcp.lote_entrada FOR EACH ROW WHEN (NEW.id_lote_entrada = " +
           std::to_string(id_lote_entrada) + ") EXECUTE FUNCTION korva_pcp.inventario_peca();";
}

// The capote's pieces are written in one unit with their shipped weights: one refused (a
// middle piece, or the last, whose request ends the unit), the operator reads why, nothing of
// the capote stays, and the station's session is out of replication mode.
TEST_F(DecisoesLeituraTest, AFailedShippedWeightOfACarcassTellsItsOwnErrorAndEndsReplication) {
    ConfiguracaoEmpresa c;
    c.leitor = 'L';
    configura(c);
    db.exec(kCarcacaCapote);
    na_lista(8001);
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        op.clica("rbEmbarqueLeitor");
        op.clica_celula("DBGrid1", 1, 0);
        ASSERT_EQ(e.estado.v_confirma_peso_expedicao, 1);
        for (const int peca : {80012, 80013}) {
            SCOPED_TRACE(peca);
            db.exec(PecaEmInventario(peca));
            op.mensagens.clear();
            op.responde_mensagem();
            op.le("R000000000800111");
            ASSERT_EQ(op.mensagens.size(), 1u);
            EXPECT_EQ(op.ultima_mensagem().texto, "Peça em inventário, peso expedido bloqueado");
            EXPECT_EQ(op.ultima_mensagem().tamanho, 18);
            EXPECT_EQ(registros_caixas("R0000000008%"), "");
            EXPECT_EQ(sql("SELECT string_agg(coalesce(peso_expedido::text, '-'), ',' ORDER BY "
                          "id_lote_entrada) FROM korva_pcp.lote_entrada WHERE id_lote_entrada "
                          "BETWEEN 80011 AND 80013"),
                      "0.000,-,-")
                << "only the piece read keeps the weight its stock check wrote";
            EXPECT_EQ(
                e.BancoEstacao()
                    .connection()
                    .execute("SELECT korva.estado_pacote('PKG_RPL.REPLICATION_MODE') FROM DUAL")
                    .text(0, 0),
                "0");
            EXPECT_FALSE(e.BancoEstacao().in_transaction());
        }
    });
}

// A carcass label read in reader mode while the company weighs the cold shrink asks for the
// scale mode and writes nothing; without cold shrink the same label ships the capote whole.
TEST_F(DecisoesLeituraTest, ACarcassLabelInReaderModeWithColdShrinkAsksForTheScaleMode) {
    ConfiguracaoEmpresa c;
    c.leitor = 'L';
    configura(c);
    db.exec(kCarcacaCapote);
    struct Caso {
        int quebra_frio;
        const char* mensagem;  // empty: none
        const char* registros;
    };
    const Caso casos[] = {
        {1, "É Necessário informar o Modo de Embarque Balança, para Utilizar a Quebra Frio!", ""},
        {0, "",
         "R000000000800111 800111 30.500,R000000000800112 800111 31.250,"
         "R000000000800113 800111 33.000"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.quebra_frio);
        db.exec("UPDATE korva_pcp.parametros SET utiliza_quebra_frio_expedicao = " +
                std::to_string(caso.quebra_frio) + " WHERE codigo_empresa = 1");
        na_lista(8001);
        na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
            op.clica("rbEmbarqueLeitor");
            op.clica_celula("DBGrid1", 1, 0);
            op.mensagens.clear();
            if (*caso.mensagem) op.responde_mensagem();
            op.le("R000000000800111");
            if (*caso.mensagem) {
                ASSERT_EQ(op.mensagens.size(), 1u);
                EXPECT_EQ(op.ultima_mensagem().texto, caso.mensagem);
                EXPECT_EQ(op.ultima_mensagem().tamanho, 14);
                EXPECT_EQ(ultimo_som(), "Erro.wav");
            } else {
                EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
            }
            EXPECT_EQ(registros_caixas("R0000000008%"), caso.registros);
        });
    }
}

}  // namespace
}  // namespace korva::shipping
