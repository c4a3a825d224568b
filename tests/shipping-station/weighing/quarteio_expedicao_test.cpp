// Quarters at shipping, generated as the weighing confirmation calls them: what passes
// untouched, the quarter record and its box held for the confirmation, the label's pattern and
// piece, the warehouse, the line and order chosen, the product found, and the refusals.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/headless.h"
#include "shipping/station/reading/campos_consulta.h"
#include "shipping/station/weighing/ajusta_padrao_etiqueta.h"
#include "shipping/station/weighing/pesagem_confirmada.h"
#include "shipping/station/weighing/quarteio_expedicao_sql.h"
#include "tests/shipping-station/weighing/quarteio_fixture.h"

namespace korva::shipping {
namespace {

using testing::kTraseiro;
using testing::QuarteioTest;

TEST(AjustaPadraoTest, WritesTheSideInTheCompanysPattern) {
    struct Caso {
        const char* etiqueta;
        bool validar;
        const char* padrao;
        const char* ajustada;
    };
    const Caso casos[] = {
        {"R0001234567890A1", true, "N", "R000123456789011"},
        {"R0001234567890B3", true, "N", "R000123456789023"},
        {"R000123456789012", true, "A", "R0001234567890A2"},
        {"R000123456789022", true, "A", "R0001234567890B2"},
        {"R000123456789011", true, "N", "R000123456789011"},
        {"R0001234567890A1", true, "X", "R0001234567890A1"},
        {"R0001234567890A1X", true, "A", "R0001234567890A1"},
        {"R0001234567890A1X", false, "N", "R0001234567890A1X"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(AjustaPadraoEtiqRastreada(c.etiqueta, c.validar, c.padrao), c.ajustada)
            << c.etiqueta << " " << c.padrao;
}

// Off without a scale, a box label, a piece already quartered: nothing is generated, the code
// stays as read and no transaction is open. A reversed quarter frees its piece.
TEST_F(QuarteioTest, PassesUntouchedWhenOffNotACarcassOrAlreadyQuartered) {
    struct Caso {
        const char* nome;
        const char* sql;
        const char* codigo;
        bool sem_balanca;
        const char* vistos;
    };
    const Caso casos[] = {
        {"sem balança", "", kTraseiro.c_str(), true, "0/0/0"},
        {"caixa", "", "00000123", false, "0/0/0"},
        {"já quarteado",
         "INSERT INTO korva_pcp.quarteio (id_quarteio, id_registro_abate, banda, tipo_peca, "
         "origem) VALUES (7399, 1234567890, 1, 1, 'E')",
         kTraseiro.c_str(), false, "1/0/0"},
        {"estornado", "UPDATE korva_pcp.quarteio SET data_estorno = DATE '2026-12-11'",
         kTraseiro.c_str(), false, "2/1/0"},
    };
    auto& e = *estacao;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (*c.sql != 0) db.exec(c.sql);
        parametros(!c.sem_balanca);
        const std::string codigo = gera(c.codigo);
        EXPECT_EQ(vistos(), c.vistos);
        EXPECT_EQ(codigo, c.codigo);
        EXPECT_FALSE(recusado());
        EXPECT_EQ(gerado(), std::string(c.nome) == "estornado");
        desfaz();
        EXPECT_FALSE(e.BancoEstacao().in_transaction());
    }
}

// The quarter (origin "E") and its box numbered by the label, written in the transaction the
// station holds for the confirmation: nobody else sees them, and rolled back none stays.
TEST_F(QuarteioTest, RecordsTheQuarterAndItsBoxHeldForTheConfirmation) {
    auto& e = *estacao;
    const std::string antes = db.scalar("SELECT last_value FROM korva_pcp.sq_numero_caixa");
    EXPECT_EQ(gera(kTraseiro), kTraseiro);
    EXPECT_TRUE(gerado());
    EXPECT_TRUE(e.TransacaoRetida());
    EXPECT_EQ(na_estacao("SELECT origem || '|' || id_registro_abate || '|' || banda || '|' || "
                         "tipo_peca || '|' || sequencial_produto || '|' || peso || '|' || tara || "
                         "'|' || id_carcaca_pesagem || '|' || codigo_almoxarifado || '|' || "
                         "id_endereco_almoxarifado || '|' || id_linha_producao || '|' || "
                         "id_tabela_pcp || '|' || forma_pesagem || '|' || usuario_criacao || '|' "
                         "|| nome_terminal || '|' || to_char(data_movimentacao, 'YYYY-MM-DD') || "
                         "'|' || (id_lote_entrada IS NOT NULL) FROM korva_pcp.quarteio"),
              "E|1234567890|1|1|7301|118.500|0.000|7301|1|11|1|7301|Q|KORVA|DOCA1|2026-12-15|true");
    EXPECT_EQ(na_estacao("SELECT le.numero_caixa || '|' || le.codigo_empresa || '|' || "
                         "le.sequencial_produto || '|' || le.peso_liquido || '|' || "
                         "le.tipo_movimento || '|' || le.especie_movimento || '|' || "
                         "to_char(le.data_producao, 'YYYY-MM-DD') || '|' || "
                         "to_char(le.data_validade, 'YYYY-MM-DD') || '|' || "
                         "to_char(le.data_abate, 'YYYY-MM-DD') || '|' || le.quarteio || '|' || "
                         "le.corte_menor || '|' || le.quarteio_sem_corte_menor || '|' || "
                         "le.quantidade || '|' || le.tara_total || '|' || le.id_tabela_pcp || "
                         "'|' || le.codigo_almoxarifado || '|' || le.id_endereco_almoxarifado || "
                         "'|' || coalesce(le.id_idioma::text, 'null') || '|' || le.expedido "
                         "FROM korva_pcp.lote_entrada le JOIN korva_pcp.quarteio q ON "
                         "q.id_lote_entrada = le.id_lote_entrada"),
              kTraseiro +
                  "|1|7301|118.500|30|PRD|2026-12-15|2026-12-20|2026-12-10|1|0|1|1|0.000|7301|1|"
                  "11|null|0");
    EXPECT_EQ(gravados(), "0/0/0");
    EXPECT_EQ(e.estado.id_registro_abate, 1234567890);
    EXPECT_EQ(e.estado.banda, 1);
    EXPECT_EQ(e.estado.tipo_peca, 1);
    desfaz();
    EXPECT_EQ(vistos(), "0/0/0");
    EXPECT_EQ(db.scalar("SELECT last_value FROM korva_pcp.sq_numero_caixa"), antes);
}

// The label's side in the company's pattern is the box number; 9 is recorded as a P.A. and
// other pieces as read, so that a second weighing of the label finds its quarter and records
// nothing.
TEST_F(QuarteioTest, ThePatternAndThePieceDecideWhatIsRecordedOnce) {
    struct Caso {
        const char* padrao;  // validation on with this pattern; empty: off
        const char* etiqueta;
        double item;
        const char* produto;
        const char* codigo;
        const char* quarteio;  // tipo_peca|banda|sequencial_produto
    };
    const Caso casos[] = {
        {"N", "R0001234567890A1", 730111, "7301", "R000123456789011", "1|1|7301"},
        {"A", "R000123456789022", 730112, "7302", "R0001234567890B2", "2|2|7302"},
        {"", "R0001234567890B3", 730113, "7303", "R0001234567890B3", "3|2|7303"},
        {"", "R0001234567890A9", 730112, "7302", "R0001234567890A9", "2|1|7302"},
        {"", "R0001234567890A5", 730111, "7301", "R0001234567890A5", "5|1|7301"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.etiqueta);
        db.exec(std::string("UPDATE korva_pcp.parametros SET validar_padrao_etq_rastreab = ") +
                (*c.padrao != 0 ? "1" : "0") + ", padrao_etq_rastreabilidade = '" + c.padrao + "'");
        item(c.item, c.produto);
        EXPECT_EQ(gera(c.etiqueta), c.codigo);
        EXPECT_EQ(na_estacao("SELECT tipo_peca || '|' || banda || '|' || sequencial_produto || "
                             "'|' || (SELECT numero_caixa FROM korva_pcp.lote_entrada) FROM "
                             "korva_pcp.quarteio"),
                  std::string(c.quarteio) + "|" + c.codigo);
        // Weighed again in the same transaction: found, nothing more.
        EXPECT_EQ(gera(c.etiqueta), c.etiqueta);
        EXPECT_FALSE(gerado());
        EXPECT_EQ(vistos(), "1/1/0");
        desfaz();
    }
}

// A product moved without stock gets its quarter record and no box.
TEST_F(QuarteioTest, AProductWithoutStockMovementGetsNoBox) {
    for (const char* forma : {"'S'", "NULL"}) {
        SCOPED_TRACE(forma);
        db.exec(std::string("UPDATE korva_ven.produto SET forma_movimentacao = ") + forma);
        produto("7301");
        EXPECT_EQ(gera(kTraseiro), kTraseiro);
        EXPECT_EQ(vistos(), "1/0/0");
        desfaz();
    }
}

// Cattle slaughtered for its owner goes to the owner's warehouse and its first address.
TEST_F(QuarteioTest, ThirdPartySlaughterGoesToTheOwnersWarehouse) {
    struct Caso {
        const char* tipo_abate;
        const char* almoxarifado;
    };
    db.exec(
        "INSERT INTO korva_pec.ordem_compra_gado (id_ordem_compra_gado, id_entidade_proprietario) "
        "VALUES (7301, 900); UPDATE korva_pec.lote_abate SET id_ordem_compra_gado = 7301");
    for (const Caso& c : {Caso{"P", "1|11"}, Caso{"T", "2|21"}}) {
        SCOPED_TRACE(c.tipo_abate);
        db.exec(std::string("UPDATE korva_pec.ordem_compra_gado SET tipo_abate = '") +
                c.tipo_abate + "'");
        gera(kTraseiro);
        EXPECT_EQ(na_estacao("SELECT q.codigo_almoxarifado || '|' || q.id_endereco_almoxarifado "
                             "FROM korva_pcp.quarteio q JOIN korva_pcp.lote_entrada le ON "
                             "le.id_lote_entrada = q.id_lote_entrada AND le.codigo_almoxarifado "
                             "= q.codigo_almoxarifado AND le.id_endereco_almoxarifado = "
                             "q.id_endereco_almoxarifado"),
                  c.almoxarifado);
        desfaz();
    }
}

// The carcass's one line is chosen and its lookup locked; with two lines of the carcass's
// warehouse the station's one line gives the order; with two in both the generation stops.
TEST_F(QuarteioTest, TheLineOfTheCarcassOrOfTheStationGivesTheOrder) {
    auto& e = *estacao;
    gera(kTraseiro);
    EXPECT_EQ(na_estacao("SELECT id_linha_producao || '|' || id_tabela_pcp FROM "
                         "korva_pcp.quarteio"),
              "1|7301");
    EXPECT_FALSE(e.DBLookupLinhaProducao->enabled());
    desfaz();

    // Line 0 of the same warehouse comes first; its order makes nothing of the piece.
    db.exec(R"(
        INSERT INTO korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao,
                                              tipo_processo, ativa, id_endereco_almoxarifado,
                                              codigo_almoxarifado_producao)
        VALUES (0, 1, 'Tendal 0', 'T', 1, 11, 1);
        INSERT INTO korva_pcp.usuario_linha_producao (id_linha_producao, username)
        VALUES (0, 'KORVA');
        INSERT INTO korva_pcp.tabela_pcp (id_tabela_pcp, descricao, origem, id_linha_producao)
        VALUES (7300, 'Outra', 'T', 0);
        INSERT INTO korva_pcp.historico_horas_tabela_pcp (id_historico_horas_tabela_pcp,
                                                          id_tabela_pcp, situacao)
        VALUES (7300, 7300, 'A');)");
    gera(kTraseiro);
    EXPECT_EQ(na_estacao("SELECT id_linha_producao || '|' || id_tabela_pcp FROM "
                         "korva_pcp.quarteio"),
              "1|7301");
    EXPECT_TRUE(e.DBLookupLinhaProducao->enabled());
    desfaz();

    e.Q_LinhaProducao.reopen();
    espera_mensagem("\r\nUsuário com permissão em mais de uma Linha de Produção do Tipo Tendal! ",
                    20);
    EXPECT_EQ(gera(kTraseiro), kTraseiro);
    EXPECT_TRUE(multilinha_mostrada);
    EXPECT_EQ(vistos(), "0/0/0");
    EXPECT_FALSE(recusado());
    EXPECT_FALSE(e.BancoEstacao().in_transaction());
}

// The messages that end the generation alone: the code stays and the weighing goes on.
TEST_F(QuarteioTest, MessagesWithoutALineOrAnOrderLeaveTheCodeAsRead) {
    struct Caso {
        const char* sql;
        std::string texto;
        int tamanho;
    };
    const Caso casos[] = {
        {"UPDATE korva_pcp.historico_horas_tabela_pcp SET data_fim = DATE '2026-12-14'",
         "\r\nAtenção! Não existe Ordem de Produção ativa para a linha 1-Tendal! ", 12},
        {"DELETE FROM korva_pcp.usuario_linha_producao",
         "\r\nUsuário sem permissão nas Linhas de Produção do Tipo Tendal! ", 20},
    };
    auto& e = *estacao;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        db.exec(c.sql);
        e.Q_LinhaProducao.reopen();
        espera_mensagem(c.texto, c.tamanho);
        EXPECT_EQ(gera(kTraseiro), kTraseiro);
        EXPECT_EQ(mostrada, c.texto);
        EXPECT_FALSE(recusado());
        EXPECT_FALSE(e.BancoEstacao().in_transaction());
        EXPECT_EQ(vistos(), "0/0/0");
    }
}

// Refusals P, N, L, W and X end the weighing: the finisher ran, nothing stays, W and X empty
// the code, P and W turn the scale file's switch off.
TEST_F(QuarteioTest, RefusalsEndTheWeighingAndLeaveNothing) {
    struct Caso {
        const char* nome;
        const char* sql;
        const char* volta;  // undoes sql
        int versao;
        std::string texto;
        int tamanho;
        bool multilinha;
        bool codigo_vazio;
        bool desliga;
    };
    const Caso casos[] = {
        {"P", "", "", 2,
         "O Parâmetro \"Utiliza Quarteio na Expedição\" está Ativo, para esse caso também é "
         "necessário ativar o Parâmetro \"Utiliza Confirmação de Peso na Expedição Tendal\".",
         16, true, false, true},
        {"N",
         "UPDATE korva_pcp.item_tabela_pcp SET id_tabela_pcp = 0 WHERE sequencial_produto = 7301",
         "UPDATE korva_pcp.item_tabela_pcp SET id_tabela_pcp = 7301", 1,
         "Não localizado produtos a produzir na OP 7301 para a materia-prima Carcaça bovina "
         "(Traseiro) da Espécie Bovino. Verificar o cadastro da OP ou Parâmetros do Rendimento "
         "ou Parâmetros Quarteio Produto!",
         16, true, false, false},
        {"L",
         "INSERT INTO korva_pcp.parametro_quarteio_linha (sequencial_produto, id_linha_abate) "
         "VALUES (7301, 2)",
         "DELETE FROM korva_pcp.parametro_quarteio_linha", 1,
         "\r\nOperação não permitida! A carcaça lida pertence a linha \"Linha 1\",  que não é "
         "permitida para esse produto. ",
         20, true, false, false},
        {"W", "UPDATE korva_pcp.linha_producao SET id_endereco_almoxarifado = 99",
         "UPDATE korva_pcp.linha_producao SET id_endereco_almoxarifado = 11", 1,
         "Endereço do Almoxarifado Inválido!!", 20, false, true, true},
        {"X",
         "ALTER TABLE korva_pcp.lote_entrada ADD CONSTRAINT peso_maximo CHECK (peso_liquido < "
         "100)",
         "ALTER TABLE korva_pcp.lote_entrada DROP CONSTRAINT peso_maximo", 1,
         "Falha ao Gerar o Quarteio para o código Rastreabilidade (" + kTraseiro + ")!", 16, false,
         true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (*c.sql != 0) db.exec(c.sql);
        reabre();
        auto& e = *estacao;
        lista->versao_controle_estoque = c.versao;
        lista->arquivo_balanca = ::testing::TempDir() + "quarteio_" + c.nome + ".txt";
        e.b_Liga->set_enabled(true);
        e.b_Liga->set_on(true);
        e.EditCodBarra->set_text(kTraseiro);
        e.estado.etiqueta_lida = true;
        e.estado.gravou = true;
        if (std::string(c.nome) == "X") drv.expect_dialog(ui::ModalResult::Ok, "PESO_MAXIMO");
        espera_mensagem(c.texto, c.tamanho);
        const std::string codigo = gera(kTraseiro);
        EXPECT_EQ(mostrada, c.texto);
        EXPECT_EQ(multilinha_mostrada, c.multilinha);
        EXPECT_TRUE(recusado());
        EXPECT_FALSE(gerado());
        EXPECT_FALSE(e.estado.gravou);
        EXPECT_EQ(codigo.empty(), c.codigo_vazio);
        EXPECT_EQ(e.b_Liga->on(), !c.desliga);
        EXPECT_EQ(e.estado.etiqueta_lida, !c.desliga);
        EXPECT_EQ(e.EditCodBarra->text().empty(), !c.desliga);
        EXPECT_FALSE(e.BancoEstacao().in_transaction());
        EXPECT_EQ(vistos(), "0/0/0");
        lista->arquivo_balanca.clear();
        lista->versao_controle_estoque = 1;
        if (*c.volta != 0) db.exec(c.volta);
    }
}

// The barcode entry's "0" takes the order's first product of the piece and moves the station
// to its item; a product of the order that substitutes the item's product is found when the
// order does not make that one; the products' statement is back after either.
TEST_F(QuarteioTest, TheProductFoundAndTheItemTheEntryMovesTo) {
    auto& e = *estacao;
    // Stock version 2 shows the product the edit moved to.
    lista->versao_controle_estoque = 2;
    e.estado.v_confirma_peso_expedicao = 1;
    const std::string texto = e.Quarteios.Q_ProdutoQuarteio.sql().text();
    std::string produto;
    QuarteioPesagem entrada;
    entrada.produto_item = "0";
    entrada.composicao_visivel = e.GB_Composicao->visible();
    {
        FilaEntrada::Ocupacao ocupada(e.Fila);
        EXPECT_TRUE(
            e.Quarteios.GerarQuarteioExpedicaoValidar(entrada, "R0001234567890A3", produto));
    }
    EXPECT_EQ(produto, "7303");
    EXPECT_EQ(NumeroConsulta(e.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO"), 730113);
    EXPECT_EQ(e.NumEdit3->text(), "7303");
    EXPECT_EQ(e.Label18->caption(), "Dianteiro");
    lista->versao_controle_estoque = 1;

    db.exec(R"(
        INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao, tipo_peca,
                                       codigo_material, forma_movimentacao)
        VALUES (7306, '7306', 'Traseiro especial', 1, 7301, 'E');
        INSERT INTO korva_ven.grupo_produto (sequencial_produto, produto_substituido)
        VALUES (7306, 7301);
        UPDATE korva_pcp.item_tabela_pcp SET sequencial_produto = 7306
         WHERE sequencial_produto = 7301;
        INSERT INTO korva_pcp.parametro_quarteio_especie (sequencial_produto, id_especie_gado)
        VALUES (7306, 7301);)");
    item(730111, "7301");
    EXPECT_EQ(gera(kTraseiro), kTraseiro);
    EXPECT_EQ(na_estacao("SELECT sequencial_produto FROM korva_pcp.quarteio"), "7306");
    EXPECT_EQ(NumeroConsulta(e.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO"), 730111);
    EXPECT_EQ(e.Quarteios.Q_ProdutoQuarteio.sql().text(), texto);
    EXPECT_FALSE(e.Quarteios.Q_ProdutoQuarteio.active());
    EXPECT_FALSE(e.Quarteios.Q_QUARTEIO.active());
    desfaz();
}

// With the composition shown the product looked for is the item's child for the piece.
TEST_F(QuarteioTest, TheCompositionsChildForThePieceIsLookedFor) {
    db.exec(
        "INSERT INTO korva_ven.composicao (sequencial_produto, sequencial_produto_filho) VALUES "
        "(7300, 7301), (7300, 7302), (7300, 7303)");
    struct Caso {
        bool composicao;
        const char* etiqueta;
        const char* produto;
    };
    const Caso casos[] = {{true, "R0001234567890A1", "7301"},
                          {true, "R0001234567890A3", "7303"},
                          {true, "R0001234567890A5", "7300"},
                          {false, "R0001234567890A3", "7300"}};
    auto& e = *estacao;
    for (const Caso& c : casos) {
        e.GB_Composicao->set_visible(c.composicao);
        EXPECT_EQ(e.Quarteios.GerarQuarteioExpedicaoObterProdutoPedido(e.GB_Composicao->visible(),
                                                                       c.etiqueta, "7300"),
                  c.produto)
            << c.etiqueta;
    }
}

}  // namespace
}  // namespace korva::shipping
