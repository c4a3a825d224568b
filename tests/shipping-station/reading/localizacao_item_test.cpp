// Order-item matching: which item takes a box, the line's oldest-stock rule with its release,
// outside parties' warehouses and scale mode, and palletization; then the reader's route that
// moves the station onto the item of the box's product. On a fresh demo database, with the
// station's messages answered by the driver.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/db/field.h"
#include "platform/ui/form.h"
#include "platform/ui/headless.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/passo.h"
#include "tests/shipping-station/estacao_fixture.h"

namespace korva::shipping {
namespace {

// A load of company 1 with two closed orders. 9101: two items of picanha (1010, 9001), one of
// rump steak (5011, 9011: its line ships the oldest validity first, 3 days warn, 10 refuse),
// one of contrafilé (2040) and a barbecue kit (5013). 9103: rump steak too.
constexpr const char* kCarga = R"(
    INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, situacao_romaneio)
    VALUES (7001, 1, 'A');
    INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                  codigo_cliente, codigo_empresa, situacao, expedido, fechado,
                                  ordem_carregamento)
    VALUES (9101, 7001, '47001', 100, 1, 'A', 0, 1, 1),
           (9103, 7001, '47003', 101, 1, 'A', 0, 1, 2);
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, expedido)
    VALUES (91011, 9101, 9001, 5, 0), (91012, 9101, 9001, 5, 0), (91013, 9101, 9011, 5, 0),
           (91014, 9101, 9002, 5, 0), (91015, 9101, 9013, 5, 0), (91031, 9103, 9011, 5, 0);)";

class LocalizacaoItemTest : public testing::EstacaoTest {
protected:
    LocalizacaoItemTest() : EstacaoTest("korva_tpl_demo") {
        db.exec(kCarga);
        cria().estado.ConfiguracaoAbertura().nomeTerminal = "DOCA1";
        abre_carga(7001, 9101);
    }
    // A box of the product in stock, in warehouse 1, produced ten days ago.
    void caixa(const std::string& numero, int produto, const std::string& validade = "NULL",
               int almoxarifado = 1) {
        db.exec(
            "INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, "
            "codigo_empresa, sequencial_produto, codigo_almoxarifado, quantidade, "
            "peso_liquido, tara_total, data_producao, data_validade) VALUES (" +
            numero.substr(4) + ", '" + numero + "', 1, " + std::to_string(produto) + ", " +
            std::to_string(almoxarifado) + ", 1, 20, 0.8, current_date - 10, " + validade + ")");
    }
    // The item the box was shipped into, empty when it was not.
    std::string item_de(const std::string& caixa) {
        return db.scalar(
            "SELECT coalesce(max(sequencial_item_pedido)::text, '') FROM "
            "korva_ven.item_pedido_lote WHERE numero_caixa = '" +
            caixa + "'");
    }
    // The box read into item 91011 is refused: the demo's picanha campaign holds it.
    void recusada_pela_campanha(const std::string& numero) {
        no_item(91011);
        espera_mensagem_contendo("A mesma encontra-se reservada para venda da campanha: \r1-", 16);
        processa_caixa(numero);
        EXPECT_TRUE(drv.verify());
        EXPECT_EQ(item_de(numero), "");
    }
    double item_atual() {
        return estacao->Q_Itens.field_by_name("SEQUENCIAL_ITEM_PEDIDO").as_float();
    }
};

TEST_F(LocalizacaoItemTest, TheCurrentItemTakesTheBoxWhileItHasARemainderElseTheFirst) {
    // 91012 has all it asked for, unclosed.
    db.exec(R"(
        UPDATE korva_ven.item_pedido SET quantidade = 1 WHERE sequencial_item_pedido = 91012;
        INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido,
                                                numero_caixa, peso, quantidade)
        VALUES (901, 91012, '19999999', 20, 1);)");
    estacao->Q_Itens.close();
    estacao->Q_Itens.open();
    struct Caso {
        double atual;
        const char* caixa;
        const char* item;
    };
    const Caso casos[] = {
        {91011, "10000001", "91011"}, {91012, "10000002", "91011"}, {91014, "10000003", "91011"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caixa);
        caixa(c.caixa, 9001);
        no_item(c.atual);
        processa_caixa(c.caixa);
        EXPECT_EQ(item_de(c.caixa), c.item);
        EXPECT_EQ(estacao->Leitura.Contexto.sequencial_item_pedido, std::stod(c.item));
    }
    // With two items of the product having a remainder, the current one.
    db.exec("UPDATE korva_ven.item_pedido SET quantidade = 5 WHERE sequencial_item_pedido = 91012");
    estacao->Q_Itens.close();
    estacao->Q_Itens.open();
    caixa("10000004", 9001);
    no_item(91012);
    processa_caixa("10000004");
    EXPECT_EQ(item_de("10000004"), "91012");
}

TEST_F(LocalizacaoItemTest,
       ByValidityANewerBoxWarnsAndShipsAndRefusesAtTheBlockDaysUnlessReleased) {
    // The oldest rump steak in stock is valid 30 days from today.
    caixa("20000001", 9011, "current_date + 30");
    const std::string texto =
        "Etiqueta lida não atende o critério de PEPS.\r Existem etiquetas produzidas com data de "
        "Validade mais antiga disponível no estoque.";
    struct Caso {
        const char* nome;
        double pedido;
        const char* caixa;
        int dias;
        bool aviso, expede;
    };
    db.exec(
        "INSERT INTO korva_ven.liberacao_peps VALUES (1, 9101, 9011, 'SUPERVISOR', current_date)");
    const Caso casos[] = {
        {"2 days newer: silent", 9103, "20000002", 32, false, true},
        {"3 days newer: a notice", 9103, "20000003", 33, true, true},
        {"10 days newer: refused", 9103, "20000004", 40, true, false},
        {"released for 9101 only", 9101, "20000005", 40, false, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        estacao->Q_Pedidos.locate("SEQUENCIAL_PEDIDO", core::Value(c.pedido));
        caixa(c.caixa, 9011, "current_date + " + std::to_string(c.dias));
        const std::string antes = registros();
        if (c.aviso) espera_mensagem(texto, 16);
        processa_caixa(c.caixa);
        EXPECT_TRUE(drv.verify());
        if (c.aviso) {
            EXPECT_TRUE(multilinha_mostrada);
        }
        EXPECT_EQ(item_de(c.caixa).empty(), !c.expede);
        if (!c.expede) {
            EXPECT_EQ(registros(), antes);
            EXPECT_EQ(estacao->estado.codigo_produto_msg, "5011");
        }
    }
}

TEST_F(LocalizacaoItemTest, ByProductionTheAlertAddsItsWordAndTheBlockDaysRefuse) {
    // The line goes by production date; the oldest rump steak was printed 20 days ago.
    db.exec("UPDATE korva_ven.linha_produto SET habilita_peps = 1 WHERE id_linha_produto = 21");
    const std::string texto =
        "Etiqueta lida não atende o critério de PEPS.\r Existem etiquetas produzidas com data de "
        "Produção mais antiga disponível no estoque.";
    struct Caso {
        const char* caixa;
        int dias;  // printed this many days ago
        std::string mensagem;
        bool expede;
    };
    const Caso casos[] = {
        {"20000002", 19, "", true},
        {"20000003", 17, texto + "\r\nAlerta!", true},
        {"20000004", 10, texto, false},
    };
    caixa("20000001", 9011, "current_date + 60");
    db.exec("UPDATE korva_pcp.lote_entrada SET data_impressa = current_date - 20");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caixa);
        caixa(c.caixa, 9011, "current_date + 60");
        db.exec("UPDATE korva_pcp.lote_entrada SET data_impressa = current_date - " +
                std::to_string(c.dias) + " WHERE numero_caixa = '" + c.caixa + "'");
        no_item(91013);
        if (!c.mensagem.empty()) espera_mensagem(c.mensagem, 16);
        processa_caixa(c.caixa);
        EXPECT_TRUE(drv.verify());
        EXPECT_EQ(!item_de(c.caixa).empty(), c.expede);
    }
}

TEST_F(LocalizacaoItemTest, OutsidePartiesWarehousesAndScaleModeSkipTheRuleButNotTheCampaign) {
    caixa("20000001", 9011, "current_date + 30");
    // The order returns goods to the outside party whose warehouse 3 holds the box.
    db.exec(R"(
        UPDATE korva_mat.almoxarifado SET id_entidade = 77 WHERE codigo_almoxarifado = 3;
        UPDATE korva_fin.cliente SET id_entidade = 77 WHERE codigo_cliente = 101;
        UPDATE korva_ven.pedido SET retorno_benef_terceiro = 1 WHERE sequencial_pedido = 9103;)");
    estacao->Q_Pedidos.close();
    estacao->Q_Pedidos.open();
    estacao->Q_Pedidos.locate("SEQUENCIAL_PEDIDO", core::Value(9103.0));
    caixa("20000002", 9011, "current_date + 40", 3);
    processa_caixa("20000002");
    EXPECT_EQ(item_de("20000002"), "91031") << "not held to the oldest stock";

    // In scale mode the oldest-stock rule is not applied; the demo's picanha campaign holds
    // boxes valid 10 to 20 days from today. Both products are weighed from the rail here: moving
    // to their items at a scale station asks for a tendal line.
    db.exec(R"(
        INSERT INTO korva_ven.linha_produto (id_linha_produto, descricao) VALUES (23, 'Tendal');
        UPDATE korva_ven.produto SET id_linha_produto = 23
         WHERE sequencial_produto = 9001 AND id_linha_produto IS NULL;
        UPDATE korva_ven.linha_produto SET origem = 'T' WHERE id_linha_produto IN (
            SELECT id_linha_produto FROM korva_ven.produto WHERE sequencial_produto IN (9001, 9011));)");
    estacao->Q_DetalhesProduto.close();
    estacao->Q_Pedidos.locate("SEQUENCIAL_PEDIDO", core::Value(9101.0));
    estacao->rbEmbarqueBalanca->set_checked(true);
    caixa("20000003", 9011, "current_date + 40");
    no_item(91013);
    processa_caixa("20000003");
    EXPECT_EQ(item_de("20000003"), "91013");
    caixa("10000005", 9001, "current_date + 15");
    recusada_pela_campanha("10000005");
}

// A station that weighs from a scale file keeps its weighing switch on when the production-date
// rule's campaign check refuses a box; the check the line's rule does not precede switches it
// off. Each refusal is followed by a box the campaign does not hold, which ships.
TEST_F(LocalizacaoItemTest, OnlyTheCampaignCheckWithoutTheProductionRuleSwitchesTheScaleFileOff) {
    lista->arquivo_balanca = "balanca.txt";
    db.exec(R"(
        INSERT INTO korva_ven.linha_produto (id_linha_produto, descricao) VALUES (24, 'Picanha');
        UPDATE korva_ven.produto SET id_linha_produto = 24 WHERE sequencial_produto = 9001;)");
    struct Caso {
        const char* nome;
        int habilita_peps;
        bool desliga;
    };
    const Caso casos[] = {{"by production date", 1, false}, {"no rule", 0, true}};
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec("UPDATE korva_ven.linha_produto SET habilita_peps = " +
                std::to_string(c.habilita_peps) + " WHERE id_linha_produto = 24");
        estacao->b_Liga->set_enabled(true);
        estacao->b_Liga->set_on(true);
        const std::string retida = "1000000" + std::to_string(++n);
        caixa(retida, 9001, "current_date + 15");
        recusada_pela_campanha(retida);
        EXPECT_EQ(estacao->b_Liga->on(), !c.desliga);
        const std::string livre = "1000010" + std::to_string(n);
        caixa(livre, 9001, "current_date + 40");
        no_item(91011);
        processa_caixa(livre);
        EXPECT_EQ(item_de(livre), "91011");
    }
}

// A refusal of the writer other than a box found shipped leaves the scale file's switch on.
TEST_F(LocalizacaoItemTest, TheWriterSwitchesTheScaleFileOffOnlyForABoxFoundShipped) {
    lista->arquivo_balanca = "balanca.txt";
    struct Caso {
        const char* nome;
        std::string entre;  // what another station does between the checks and the write
        std::string mensagem;
        bool desliga;
    };
    const Caso casos[] = {
        {"the order cancelled meanwhile",
         "UPDATE korva_ven.pedido SET situacao = 'C' WHERE sequencial_pedido = 9101",
         "Pedido Cancelado. Impossível expedir !", false},
        {"the box shipped meanwhile",
         "INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, "
         "numero_caixa, peso, data_movimentacao, nome_terminal) VALUES (99001, 91031, "
         "'20000002', 20, localtimestamp - interval '1 day', 'DOCA2');"
         "UPDATE korva_pcp.lote_entrada SET expedido = 1 WHERE numero_caixa = '20000002'",
         "Este produto já foi expedido no Pedido: 9103", true},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::string numero = "2000000" + std::to_string(++n);
        caixa(numero, 9011, "current_date + 60");
        estacao->b_Liga->set_enabled(true);
        estacao->b_Liga->set_on(true);
        bool feito = false;
        estacao->Gravacao.AntesDaTrava = [&] {
            if (feito) return;
            feito = true;
            db.exec(c.entre);
        };
        no_item(91013);
        espera_mensagem_contendo(c.mensagem);
        processa_caixa(numero);
        estacao->Gravacao.AntesDaTrava = nullptr;
        EXPECT_TRUE(drv.verify());
        EXPECT_EQ(item_de(numero), c.desliga ? "91031" : "");
        EXPECT_EQ(estacao->b_Liga->on(), !c.desliga);
        db.exec("UPDATE korva_ven.pedido SET situacao = 'A' WHERE sequencial_pedido = 9101");
    }
}

// The item's campaign is the ERP's to change while the station runs: each read asks it.
TEST_F(LocalizacaoItemTest, AnItemPutUnderTheCampaignBetweenTwoReadsTakesTheBoxItHeld) {
    // The demo's picanha campaign holds boxes valid 10 to 20 days from today.
    caixa("10000005", 9001, "current_date + 15");
    recusada_pela_campanha("10000005");

    db.exec(
        "UPDATE korva_ven.item_pedido SET id_campanha_fifo = 1 "
        "WHERE sequencial_pedido = 9101 AND sequencial_produto = 9001");
    no_item(91011);
    processa_caixa("10000005");
    EXPECT_EQ(item_de("10000005"), "91011");
}

TEST_F(LocalizacaoItemTest, APalletizingLineRefusesABoxOffAPalletAndNamesThePallet) {
    db.exec(R"(
        INSERT INTO korva_ven.linha_produto (id_linha_produto, descricao,
                                             valida_palletizacao_expedicao)
        VALUES (22, 'Paletizados', 1);
        UPDATE korva_ven.produto SET id_linha_produto = 22 WHERE sequencial_produto = 9001;
        INSERT INTO korva_pcp.pallet (id_pallet, codigo_empresa) VALUES (55, 1), (56, 1), (57, 1);
        UPDATE korva_ven.produto SET permite_tendal = 1 WHERE sequencial_produto = 9001;)");
    // The station's product goes on the rail: its boxes may come without a stock entry.
    estacao->Q_DetalhesProduto.reopen({{"CODIGO_PRODUTO", "1010"}});
    const std::string obriga = "\rA linha desse produto obriga a montagem de pallet!";
    struct Caso {
        const char* caixa;
        int operacao;  // the box's last movement; 0 none, -1 no stock entry
        int pallet;
        std::string mensagem;
    };
    const Caso casos[] = {
        {"10000099", -1, 0,
         "Foi obtida a Etiqueta 10000099 porém ela não está Palletizada!" + obriga},
        {"10000001", 0, 0, "A Etiqueta 10000001 não está Palletizada!" + obriga},
        {"10000002", 2, 55,
         "A Etiqueta 10000002 foi retirada do Pallet 55 e neste momento não está Palletizada!" +
             obriga},
        {"10000003", 3, 56, "A Etiqueta 10000003 pertence ao Pallet 56 desmontado!" + obriga},
        {"10000004", 1, 57, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caixa);
        if (c.operacao >= 0) caixa(c.caixa, 9001);
        if (c.operacao > 0)
            db.exec("INSERT INTO korva_pcp.movimento_pallet VALUES (" + std::to_string(c.pallet) +
                    ", " + std::to_string(c.pallet) + ", " + std::string(c.caixa).substr(4) + ", " +
                    std::to_string(c.operacao) + ", current_date)");
        no_item(91011);
        if (!c.mensagem.empty()) espera_mensagem(c.mensagem, 20);
        // Without a stock entry the label names its product by its EAN.
        estacao->estado.CodBarra =
            c.operacao < 0 ? "789101000" + std::string(c.caixa) + "001002000260115" + "00000000"
                           : testing::etiqueta_caixa(c.caixa);
        estacao->Leitura.ProcessaLeituraEtiqueta();
        EXPECT_TRUE(drv.verify());
        EXPECT_EQ(item_de(c.caixa).empty(), !c.mensagem.empty());
        EXPECT_EQ(estacao->estado.gravou, c.mensagem.empty());
    }
}

// The reader's route: the station moves onto the item of the box's product before the core.
TEST_F(LocalizacaoItemTest, TheReadersRouteMovesTheStationToTheItemOfTheBoxsProductOrRefusesIt) {
    caixa("10000001", 9001);
    caixa("10000002", 9002);
    caixa("10000003", 9011);
    caixa("10000004", 9003);
    caixa("10000005", 9002);
    db.exec(R"(
        UPDATE korva_pcp.lote_entrada SET expedido = 1 WHERE numero_caixa = '10000005';
        INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido,
                                                numero_caixa, peso, quantidade, data_movimentacao)
        VALUES (901, 91031, '10000005', 20, 1, current_date - 1);)");
    struct Caso {
        const char* nome;
        double atual;
        const char* caixa;
        double depois;
        std::string mensagem;  // "" none; a prefix ends with "…"
        const char* item;      // the item it was shipped into, "" none
    };
    const Caso casos[] = {
        {"the item's own product", 91011, "10000001", 91011, "", "91011"},
        {"another product of the order", 91011, "10000002", 91014, "", "91014"},
        // The kit lists rump steak; the composition step ships it into the kit.
        {"a component of the composed item", 91015, "10000003", 91015, "", "91015"},
        {"a shipped box", 91011, "10000005", 91011, "Este produto já foi expedido no Pedido: …",
         ""},
        {"a product the order does not have", 91011, "10000004", 91011,
         "O produto 3105 - Costela suína congelada não Pertence a este Pedido", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        no_item(c.atual);
        estacao->estado.vErro = false;
        const std::string antes = registros();
        if (c.mensagem.ends_with("…"))
            espera_mensagem_contendo(c.mensagem.substr(0, c.mensagem.size() - 3));
        else if (!c.mensagem.empty())
            espera_mensagem(c.mensagem, 19);
        le(testing::etiqueta_caixa(c.caixa));
        EXPECT_TRUE(drv.verify());
        EXPECT_EQ(item_de(c.caixa), std::string(c.caixa) == "10000005" ? "91031" : c.item);
        EXPECT_EQ(item_atual(), c.depois);
        if (std::string(c.item).empty()) {
            EXPECT_EQ(registros(), antes);
        }
        if (std::string(c.caixa) == "10000004") {
            EXPECT_TRUE(estacao->estado.vErro);
            EXPECT_TRUE(multilinha_mostrada);
        }
        if (std::string(c.caixa) == "10000002") {
            EXPECT_EQ(estacao->NumEdit3->GetValue(), 2040) << "the station shows it";
        }
    }
}

TEST_F(LocalizacaoItemTest, AnItemWhoseProductSubstitutesAnotherTakesAnyBoxWithoutMoving) {
    // Rump steak substitutes its frozen form (demo); the box of costela is not in the order:
    // the station stays and the core asks whether to replace it.
    caixa("10000004", 9003);
    no_item(91013);
    drv.expect_modal("TF_MensagemExpedicaoNovo", [&](ui::Form& f) {
        EXPECT_EQ(item_atual(), 91013);
        drv.press(f, ui::keys::enter);  // "Deseja Cancelar ?"
    });
    le(testing::etiqueta_caixa("10000004"));
    EXPECT_TRUE(drv.verify());
    EXPECT_EQ(item_atual(), 91013);
    EXPECT_EQ(item_de("10000004"), "");
    EXPECT_FALSE(estacao->estado.gravou);
}

TEST_F(LocalizacaoItemTest, TheCompositionGridStandsOnTheChildTheProductReplacesBeforeItself) {
    // 6020 is made of picanha and contrafilé, and picanha replaces contrafilé; 6021 is made of
    // 6020 and costela.
    db.exec(R"(
        INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES
            (9020, '6020', 'Kit A'), (9021, '6021', 'Kit B');
        INSERT INTO korva_ven.composicao (sequencial_produto, sequencial_produto_filho) VALUES
            (9020, 9001), (9020, 9002), (9021, 9020), (9021, 9003);
        INSERT INTO korva_ven.grupo_produto VALUES (9002, 9001);
        INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                           sequencial_produto, quantidade)
        VALUES (91020, 9101, 9020, 1), (91021, 9101, 9021, 1);)");
    auto& e = *estacao;
    auto grade = [&](double item) {
        e.Q_Composicao.reopen({{"SEQUENCIAL_ITEM_PEDIDO", item}, {"CODIGO_EMPRESA", 1.0}});
        e.Q_Composicao.first();
    };
    auto filho = [&] { return e.Q_Composicao.field_by_name("CODIGO_PRODUTO").as_string(); };
    e.GB_Composicao->set_visible(true);
    struct Caso {
        const char* nome;
        double grade, item;
        const char* lido;
        const char* filho;
    };
    const Caso casos[] = {
        {"the child it replaces first", 91020, 91020, "1010", "2040"},
        {"the child itself", 91020, 91020, "2040", "2040"},
        // 2040 is a child of 91020's product, not in this grid: the grid stays, though 6020
        // (which holds 2040) is in it.
        {"similar rows, none in the grid", 91021, 91020, "2040", "3105"},
        {"no similar row: the composition holding it", 91021, 91021, "2040", "6020"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        grade(c.grade);
        e.Composicoes.localizaComposicaoSimilar(c.lido, c.item);
        EXPECT_EQ(filho(), c.filho);
    }
    e.GB_Composicao->set_visible(false);
    grade(91021);
    e.Composicoes.localizaComposicaoSimilar("2040", 91021);
    e.Composicoes.localizaComposicaoVirtual("2040");
    EXPECT_EQ(filho(), "3105") << "outside composition mode nothing moves";
}

TEST_F(LocalizacaoItemTest, TheProductionBlockOfABoxIsTheStockPackagesAnswer) {
    caixa("10000001", 9001);
    caixa("10000002", 9001);
    db.exec("UPDATE korva_ven.produto SET codigo_material = 61 WHERE sequencial_produto = 9001");
    db.exec(
        "INSERT INTO korva_mat.bloqueio_producao (codigo_empresa, codigo_material, "
        "numero_caixa, situacao) VALUES (1, 61, '10000002', 2)");
    EXPECT_EQ(estacao->Localizacao.ValidaBloqueioProducao("10000001"), 0);
    EXPECT_EQ(estacao->Localizacao.ValidaBloqueioProducao("10000002"), 2);
    EXPECT_EQ(estacao->Localizacao.ValidaBloqueioProducao("99999999"), 0);
}

// The step answers its refusals and tells none of them: the course tells the operator. The
// oldest-stock rule's refusal is the common one; the campaign check tells its own and the read
// then ends with the finisher alone; the palletization's leave the scale file's switch alone,
// and without a stock entry the read ends before it is told. The oldest-stock alert is a notice
// after which the read goes on.
TEST_F(LocalizacaoItemTest, TheStepAnswersItsRefusalsAndTellsOnlyTheCampaignAndTheAlert) {
    const std::string peps =
        "Etiqueta lida não atende o critério de PEPS.\r Existem etiquetas produzidas com data de "
        "Validade mais antiga disponível no estoque.";
    const std::string obriga = "\rA linha desse produto obriga a montagem de pallet!";
    struct Caso {
        const char* nome;
        const char* caixa;
        double item;
        const char* produto;
        int validade;       // days from today
        bool palletizada;   // the line of picanha asks for pallets from this case on
        bool estoque;       // the box has a stock entry
        std::string aviso;  // the notice or the campaign's own refusal, told by the step
        bool recusa;
        std::string texto;  // the refusal's text, told by the course
        int tamanho;
        bool detalhes, desliga, finaliza_antes;
    };
    const Caso casos[] = {
        {"an older validity in stock: refused", "20000004", 91013, "5011", 40, false, true, "",
         true, peps, 16, true, true, false},
        {"three days newer: the alert", "20000003", 91013, "5011", 33, false, true, peps, false, "",
         0, false, false, false},
        {"held by the campaign", "10000005", 91011, "1010", 15, false, true,
         "A mesma encontra-se reservada para venda da campanha: \r1-", true, "", 12, false, false,
         false},
        {"no stock entry on a palletizing line", "10000099", 91011, "1010", 40, true, false, "",
         true, "Foi obtida a Etiqueta 10000099 porém ela não está Palletizada!" + obriga, 20, false,
         false, true},
        {"not on a pallet", "10000006", 91011, "1010", 40, true, true, "", true,
         "A Etiqueta 10000006 não está Palletizada!" + obriga, 20, false, false, false},
        {"on a pallet", "10000007", 91011, "1010", 40, true, true, "", false, "", 0, false, false,
         false},
    };
    TF_ExpedicaoNovoDetalhe& e = *estacao;
    // The oldest rump steak in stock is valid 30 days from today; order 9103 has no release.
    caixa("20000001", 9011, "current_date + 30");
    e.Q_Pedidos.locate("SEQUENCIAL_PEDIDO", core::Value(9103.0));
    const double hoje = core::DateTime::today().value();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.palletizada)
            db.exec(R"(
                INSERT INTO korva_ven.linha_produto (id_linha_produto, descricao,
                                                     valida_palletizacao_expedicao)
                VALUES (22, 'Paletizados', 1) ON CONFLICT DO NOTHING;
                UPDATE korva_ven.produto SET id_linha_produto = 22
                 WHERE sequencial_produto = 9001;
                INSERT INTO korva_pcp.pallet (id_pallet, codigo_empresa) VALUES (57, 1)
                    ON CONFLICT DO NOTHING;)");
        if (c.estoque)
            caixa(c.caixa, std::string(c.produto) == "5011" ? 9011 : 9001,
                  "current_date + " + std::to_string(c.validade));
        if (std::string(c.nome) == "on a pallet")
            db.exec("INSERT INTO korva_pcp.movimento_pallet VALUES (57, 57, 7, 1, current_date)");
        if (std::string(c.produto) == "1010")
            e.Q_Pedidos.locate("SEQUENCIAL_PEDIDO", core::Value(9101.0));
        no_item(c.item);
        // What the stock checks leave for the step.
        ContextoLeitura& contexto = e.Leitura.Contexto;
        contexto.Limpa();
        contexto.numero_caixa = c.caixa;
        contexto.codigo_produto = c.produto;
        contexto.codigo_almoxarifado = c.estoque ? 1 : 0;
        contexto.data_validade = core::DateTime(hoje + c.validade);
        contexto.data_producao = core::DateTime(hoje - 10);
        e.Q_LoteEntrada.reopen({{"NUMERO_CAIXA", c.caixa}, {"CODIGO_EMPRESA", 1}});
        if (!c.aviso.empty()) espera_mensagem_contendo(c.aviso, 16);
        const Passo p = e.Localizacao.LocalizaItemCaixa(e.Leitura.Atual());
        EXPECT_TRUE(drv.verify());
        if (!c.recusa) {
            EXPECT_EQ(p.fim, Passo::Fim::Segue);
            continue;
        }
        ASSERT_EQ(p.fim, Passo::Fim::Recusado);
        ASSERT_TRUE(p.recusa.has_value());
        const Recusa& r = *p.recusa;
        EXPECT_EQ(r.texto, c.texto);
        EXPECT_EQ(r.tamanho, c.tamanho);
        EXPECT_EQ(r.multilinha, !c.texto.empty());
        EXPECT_EQ(r.detalhes, c.detalhes);
        EXPECT_EQ(r.desliga_arquivo, c.desliga);
        EXPECT_EQ(r.finaliza_antes, c.finaliza_antes);
        EXPECT_TRUE(r.finaliza);
        EXPECT_FALSE(r.aborta);
        EXPECT_FALSE(r.erro.has_value());
    }
}

}  // namespace
}  // namespace korva::shipping
