// Destination-market rules: a box sold for a market must come from a quarter weighing, its
// carcass side's Chile classification admitted, its pH within the market's range, its
// maturation long enough; and, read at the demo's dock by the operator's keyboard-wedge reader,
// of a lot not disqualified, of an origin the market lists and admits, of an age within its
// chronology and without a disqualifying anomaly. On a fresh demo database (company 1 is
// enabled for the European Union), with the station's messages answered by the driver.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/shipping-station/configuracao_empresa.h"
#include "tests/shipping-station/estacao_fixture.h"
#include "tests/shipping-station/varredura_fixture.h"

namespace korva::shipping {
namespace {

// An order whose rump-steak item is sold for market 10 ("UE", pH 5.40 to 5.80 in a maturing
// room, the carcasses' only room here; 5.20 to 5.60 elsewhere), which admits
// carcasses of origin 11 ("BR") of Chile classes V and U. Box 10000101 (side 1) and 10000201
// (side 2) come from quarters of carcass 500: side A "V", side B "X"; origin BR.
constexpr const char* kCarga = R"(
    INSERT INTO korva_pec.destino_abate (id_destino_abate, descricao, sigla, ph, minimo_ph,
                                         limite_ph, minimo_ph_maturado, limite_ph_maturado,
                                         modelo_rastreabilidade)
    VALUES (10, 'Europa', 'UE', 1, 5.2, 5.6, 5.4, 5.8, 'S'),
           (11, 'Brasil', 'BR', 0, NULL, NULL, NULL, NULL, NULL);
    INSERT INTO korva_pec.destino_abate_procedencia VALUES (10, 11, 1, 1, 'V; U');
    INSERT INTO korva_pec.registro_abate (id_registro_abate, id_destino_procedencia_final,
                                          classificacao_chile_a, classificacao_chile_b)
    VALUES (500, 11, 'V', 'X');
    INSERT INTO korva_pec.camara VALUES (1, 3, 'Maturação', 1);
    INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, situacao_romaneio)
    VALUES (7001, 1, 'A');
    INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                  codigo_cliente, codigo_empresa, situacao, expedido, fechado)
    VALUES (9101, 7001, '47001', 100, 1, 'A', 0, 1);
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, expedido, id_destino_abate)
    VALUES (91013, 9101, 9011, 50, 0, 10);
    UPDATE korva_ven.linha_produto SET habilita_peps = 0 WHERE id_linha_produto = 21;
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado, quantidade,
                                        peso_liquido, tara_total, data_producao)
    VALUES (101, '10000101', 1, 9011, 1, 1, 20, 0.8, current_date - 10),
           (201, '10000201', 1, 9011, 1, 1, 20, 0.8, current_date - 10),
           (301, '10000301', 1, 9011, 1, 1, 20, 0.8, current_date - 10);
    INSERT INTO korva_pcp.quarteio (id_quarteio, id_registro_abate, id_lote_entrada, banda)
    VALUES (1, 500, 101, 1), (2, 500, 201, 2);)";

// The reading tests drive the station directly, without the dock's list or the operator. Both
// tests share carcass 500 and decide what its pH history holds before each read.
class RegrasMercadoTest : public testing::EstacaoTest {
protected:
    // The load is seeded before the station is made and opened on it, because load 7001 and order
    // 9101 come from kCarga. The terminal's name is set before the load opens as well.
    RegrasMercadoTest() : EstacaoTest("korva_tpl_demo") {
        db.exec(kCarga);
        cria().estado.ConfiguracaoAbertura().nomeTerminal = "DOCA1";
        abre_carga(7001, 9101);
    }
    // The carcass's pH rows: value, result, hours in the room.
    void ph(const std::string& linhas) {
        // Old rows go first, so a case sees just the pH rows it gives. It also lets the cases
        // write the same history id, 1, again and again.
        db.exec("DELETE FROM korva_pec.historico_ph");
        // An empty string leaves the carcass with no pH row at all, which is a case of its own;
        // without this test the INSERT would end at VALUES and fail as SQL.
        if (!linhas.empty())
            db.exec(
                "INSERT INTO korva_pec.historico_ph (id_historico_ph, id_registro_abate, "
                "id_camara, data_fechamento, data_abertura, valor_ph, "
                "resultado_classificacao) VALUES " +
                linhas);
    }
};

// Each case changes the database, reads one box through the station's whole course and compares
// the outcome: either the box ships, or the exact message shows and the records stay as they were.
TEST_F(RegrasMercadoTest, TheCarcassBehindTheBoxIsCheckedAgainstTheItemsMarket) {
    // The measured pH is appended to this prefix with a decimal comma, then the market's range.
    // With no pH row nothing stands between the equals sign and the line break.
    const std::string sem_ph = "Esta carcaça não está classificada por PH!\rPH Carcaça = ";
    const std::string ex =
        "Esta carcaça não está classificada como \"EX\" - Exportável na Digitação de PH. \rE o "
        "destino informado no Item do Pedido exige que o PH seja verificado.!!";
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        const char* caixa;
        // Empty means the box must ship; otherwise this is the full text expected, compared with
        // its carriage returns.
        std::string mensagem;
    };
    // Builds one pH row of carcass 500 in room 1, in the column order of ph(). The room closes
    // five days ago and opens the given hours later, so 23 gives an interval of exactly 23 hours
    // for the maturation rule.
    auto linha = [](const char* valor, const char* resultado, int horas) {
        return std::string("(1, 500, 1, current_date - 5, current_date - 5 + interval '") +
               std::to_string(horas) + " hours', " + valor + ", '" + resultado + "')";
    };
    // The cases run in order on one database and what they update stays, so they can't be
    // reordered freely: "NE refused" relies on the model N set just before it, and the last two on
    // the 24 hours set by "23 hours fail 24". The pH of 5.8 passes though it is above 5.6, which
    // shows the maturing range in use; with no pH row the message quotes 5,2 e 5,6 instead. Side B
    // is read at 5.6, inside the range, so its class "X", absent from "V; U", is what refuses it.
    const Caso casos[] = {
        {"no slaughter record, whatever the market", [&] { ph(linha("5.6", "EX", 30)); },
         "10000301",
         "A etiqueta lida não foi gerada pela pesagem de Quarteio!\rNão é possível obter dados "
         "necessários para validação de exigências do destino informado no Item do Pedido "
         "!\rEsta etiqueta não pode ser expedida!"},
        {"pH on the minimum", [&] { ph(linha("5.4", "EX", 30)); }, "10000101", ""},
        {"pH on the maximum", [&] { ph(linha("5.8", "EX", 30)); }, "10000101", ""},
        {"pH above", [&] { ph(linha("5.9", "EX", 30)); }, "10000101",
         sem_ph + "5,9\rPH Mercado Destino = 5,4 e 5,8"},
        {"no pH row", [&] { ph(""); }, "10000101", sem_ph + "\rPH Mercado Destino = 5,2 e 5,6"},
        {"side B named with its classification", [&] { ph(linha("5.6", "EX", 30)); }, "10000201",
         "O Mercado Destino \"Europa\" da O.V. não permite a Classificação Chile \"X\""},
        {"non-EU, model N: NR passes",
         [&] {
             // From here on the company is not enabled for the European Union, for the later cases
             // too. Under model N the row's result decides, not its value: 7.1 lies outside both
             // ranges, yet "NR" passes here and "NE" is refused in the next case.
             db.exec(R"(UPDATE korva_pec.parametros SET habilitado_ue = 0;
                        UPDATE korva_pec.destino_abate SET modelo_rastreabilidade = 'N'
                         WHERE id_destino_abate = 10;)");
             ph(linha("7.1", "NR", 30));
         },
         "10000101", ""},
        {"non-EU, model N: NE refused", [&] { ph(linha("7.1", "NE", 30)); }, "10000101",
         "Esta carcaça não está classificada como \"EX\" ou \"NR\" - Exportável ou Não Exportável "
         "na Digitação de PH. \rE o destino informado no Item do Pedido exige que o PH seja "
         "verificado.!!"},
        {"non-EU, model S: no pH row",
         [&] {
             // Puts back the model that the two cases before changed, while the company stays
             // outside the European Union. That combination asks for "EX" alone, so the message
             // differs from model N's, which names "EX" or "NR".
             db.exec(
                 "UPDATE korva_pec.destino_abate SET modelo_rastreabilidade = 'S' "
                 "WHERE id_destino_abate = 10");
             ph("");
         },
         "10000101", ex},
        {"23 hours fail 24",
         [&] {
             // Turning the pH requirement off leaves the maturation as the rule that can refuse.
             // The market now asks for 24 hours: 23 fail, 24 pass, and a carcass without a pH row
             // has no room to measure and is refused with another text.
             db.exec(
                 "UPDATE korva_pec.destino_abate SET ph = 0, tempo_maturacao = 1, "
                 "qtde_tempo_maturacao = 24 WHERE id_destino_abate = 10");
             ph(linha("5.6", "EX", 23));
         },
         "10000101",
         "A quantidade de tempo de maturação - 24 hora(s) -  é maior que o intervalo entre o "
         "fechamento e a abertura da câmara (3 - Maturação) - 23 hora(s) -. \rE o destino "
         "informado no Item do Pedido exige que seja maior ou igual.!!"},
        {"no pH row for the maturation", [&] { ph(""); }, "10000101",
         "A Carcaça pertence a uma Câmara que NÃO está marcada como Maturada na Digitação de "
         "PH!!\rE o destino informado no Item do Pedido exige o tempo de maturação!"},
        {"24 hours pass", [&] { ph(linha("5.6", "EX", 24)); }, "10000101", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        c.prepara();
        // A passing case ships box 10000101, and later cases read it again. Its shipping row is
        // removed and its stock entry released here, or the next read would meet a box already
        // shipped.
        db.exec("DELETE FROM korva_ven.item_pedido_lote WHERE sequencial_item_pedido = 91013");
        db.exec("UPDATE korva_pcp.lote_entrada SET expedido = 0, id_item_pedido_lote = NULL");
        // Taken after the reset and before the read, so a difference found below comes from the
        // read itself.
        const std::string antes = registros();
        // The expected message is registered before the read, since it shows while processa_caixa
        // is still running.
        if (!c.mensagem.empty()) espera_mensagem(c.mensagem, 16);
        processa_caixa(c.caixa);
        EXPECT_TRUE(drv.verify());
        EXPECT_EQ(expedida(c.caixa), c.mensagem.empty());
        if (!c.mensagem.empty()) {
            // Holds for each refusal, even the Chile classification's, whose text has no line
            // break.
            EXPECT_TRUE(multilinha_mostrada);
            EXPECT_EQ(registros(), antes);
        }
    }
}

// The step answers what it decided and tells nothing: the course tells the operator, and a
// market's refusal leaves the scale file's switch alone.
TEST_F(RegrasMercadoTest, TheStepAnswersTheMarketsRefusalAndTellsNothing) {
    struct Caso {
        const char* nome;
        const char* caixa;
        const char* valor_ph;
        std::string texto;  // empty: the read goes on
    };
    // One case for a read that goes on and one for each of three refusals. Side B is given a pH in
    // range, so the classification is what refuses it.
    const Caso casos[] = {
        {"no slaughter record", "10000301", "5.6",
         "A etiqueta lida não foi gerada pela pesagem de Quarteio!\rNão é possível obter dados "
         "necessários para validação de exigências do destino informado no Item do Pedido "
         "!\rEsta etiqueta não pode ser expedida!"},
        {"pH in range", "10000101", "5.6", ""},
        {"pH above", "10000101", "5.9",
         "Esta carcaça não está classificada por PH!\rPH Carcaça = 5,9\rPH Mercado Destino = "
         "5,4 e 5,8"},
        {"side B's classification", "10000201", "5.6",
         "O Mercado Destino \"Europa\" da O.V. não permite a Classificação Chile \"X\""},
    };
    TF_ExpedicaoNovoDetalhe& e = *estacao;
    // The step takes its market from the order item the station stands on, so the station is
    // placed on the one sold for market 10.
    no_item(91013);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The room opens one day after it closes, and the result is "EX" in all the cases; the pH
        // value is what varies.
        ph(std::string("(1, 500, 1, current_date - 5, current_date - 4, ") + c.valor_ph +
           ", 'EX')");
        // The step is called by itself here, so the test prepares what it reads: the stock query
        // is opened on the box and the carcass side is set by hand, 2 for box 10000201 and 1 for
        // the others.
        e.Q_LoteEntrada.reopen({{"NUMERO_CAIXA", c.caixa}, {"CODIGO_EMPRESA", 1}});
        // The conversion to std::string makes this compare the characters; two plain C strings
        // would compare their addresses.
        e.estado.banda = std::string(c.caixa) == "10000201" ? 2 : 1;
        const Passo p = e.Mercado.ValidaDestinoMercado(e.Leitura.Atual());
        // No message was announced for this call, so a refusal must come back in the answer and
        // not on the screen.
        EXPECT_TRUE(drv.verify());
        if (c.texto.empty()) {
            EXPECT_EQ(p.fim, Passo::Fim::Segue);
            // A read that goes on has no refusal to look into.
            continue;
        }
        ASSERT_EQ(p.fim, Passo::Fim::Recusado);
        // Stops the test when there is no refusal, because the lines below dereference it.
        ASSERT_TRUE(p.recusa.has_value());
        EXPECT_EQ(p.recusa->texto, c.texto);
        EXPECT_EQ(p.recusa->tamanho, 16);
        EXPECT_TRUE(p.recusa->multilinha);
        EXPECT_FALSE(p.recusa->desliga_arquivo);
        EXPECT_TRUE(p.recusa->finaliza);
    }
}

// The same load at the dock, released for dispatch; its carcass passes the pH (none asked
// here) until a row gives it what the market refuses.
class MercadoDocaTest : public testing::VarreduraFixture {
protected:
    // The load goes in first because the updates change its rows. It is dated today and marked for
    // dispatch so that the dock can take it. The market's pH requirement is turned off because
    // kCarga gives the carcass no pH row, which would refuse the box before the rules tested here.
    MercadoDocaTest() {
        db.exec(kCarga);
        db.exec(R"(UPDATE korva_ven.romaneio SET data = current_date + time '08:00',
                          expedido = 1, local_expedicao = 'L'
                    WHERE sequencial_romaneio = 7001;
                   UPDATE korva_pec.destino_abate SET ph = 0 WHERE id_destino_abate = 10;)");
    }
};

// The same box is read again and again by one open station while the carcass and market change
// under it in the database, so each rule has to be read afresh with the label.
TEST_F(MercadoDocaTest, TheLotTheOriginTheAgeAndTheAnomaliesOfTheCarcassAreCheckedAtTheDock) {
    struct Caso {
        const char* nome;
        const char* prepara;
        std::string mensagem;  // empty: the box ships
        // The message's size; the origin the market does not list is the one case that shows 18.
        int tamanho = 16;
    };
    // Order matters: each step undoes the previous refusal before it sets up its own. The lot's
    // disqualification is deleted before the origin becomes 12, and the origin returns to 11
    // before permitir drops to 0. For the chronology of 0 to 30, ages 24 to 36 fail because 36
    // exceeds the maximum, while 0 to 30 passes, so both bounds are included. In the last case
    // both anomalies are still recorded, but the market no longer counts them.
    const Caso casos[] = {
        {"a carcass the market takes", "", ""},
        {"a lot disqualified for the market",
         R"(UPDATE korva_pec.registro_abate SET id_lote_abate = 50;
            INSERT INTO korva_pec.lote_abate VALUES (50, 11);
            INSERT INTO korva_pec.lote_abate_desclassificado VALUES (50, 10);)",
         "Operação não permitida!\rEsta carcaça pertence a um lote desclassificado para o "
         "Mercado de Destino Europa!"},
        {"an origin the market does not list",
         R"(DELETE FROM korva_pec.lote_abate_desclassificado;
            UPDATE korva_pec.registro_abate SET id_destino_procedencia_final = 12;)",
         "Não está parametrizado as procedências do Mercado Destino Informado no Item deste "
         "Pedido.\rAcesse o cadastro de \"Destino Abate\" e informe as procedências "
         "permitidas!!!",
         18},
        {"an origin the market refuses",
         R"(UPDATE korva_pec.registro_abate SET id_destino_procedencia_final = 11;
            UPDATE korva_pec.destino_abate_procedencia SET permitir = 0;)",
         "O Mercado Destino \"UE\" - Europa da O.V. não permite carcaça habilitada para \"BR\" "
         "- Brasil"},
        {"an age outside the market's chronology",
         R"(UPDATE korva_pec.destino_abate_procedencia SET permitir = 1;
            UPDATE korva_pec.destino_abate SET exigencia_cronologia = 1,
                   mes_minino_cronologia = 0, mes_maximo_cronologia = 30
             WHERE id_destino_abate = 10;
            UPDATE korva_pec.registro_abate SET idade_minima = 24, idade_maxima = 36;)",
         "Esta carcaça possui uma cronologia(24 - 36) não válida para o Destino informado no "
         "Item do Pedido que prevê Cronologia de \"0 à 30\". \rO destino informado no Item do "
         "Pedido exige que a Cronologia seja válida!!"},
        {"an age on the chronology's bounds",
         "UPDATE korva_pec.registro_abate SET idade_minima = 0, idade_maxima = 30", ""},
        {"anomalies that disqualify for the market",
         R"(INSERT INTO korva_pec.motivo_desclassificacao VALUES (1, 'Contusão'), (2, 'Abscesso');
            INSERT INTO korva_pec.destino_motivo_desclassificacao VALUES (10, 1, 1), (10, 2, 1);
            INSERT INTO korva_pec.historico_anomalia VALUES (1, 500, 1), (2, 500, 2);)",
         "Esta carcaça foi desclassificada para o Mercado Destino \"UE\" !\rMotivos: Contusão, "
         "Abscesso"},
        {"anomalies the market does not count",
         "UPDATE korva_pec.destino_motivo_desclassificacao SET desclassifica = 0", ""},
    };
    // A station with the keyboard reader and no scale, configured before it opens.
    testing::ConfiguracaoEmpresa leitor;
    leitor.leitor = 'L';
    leitor.balanca = false;
    configura(leitor);
    na_lista(7001);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            // The first case has an empty string, so nothing is executed and the load is read as
            // seeded.
            if (*c.prepara) db.exec(c.prepara);
            // Releases the box after a case that shipped it, so that each read starts from an
            // unshipped box.
            db.exec("DELETE FROM korva_ven.item_pedido_lote WHERE sequencial_item_pedido = 91013");
            db.exec("UPDATE korva_pcp.lote_entrada SET expedido = 0, id_item_pedido_lote = NULL");
            // The operator's messages pile up over the whole session, so each case counts from
            // here instead of from zero.
            const size_t vistas = op.mensagens.size();
            // The answer is queued before the label is read, because the message opens during the
            // read.
            if (!c.mensagem.empty()) op.responde_mensagem();
            op.le(testing::etiqueta_caixa("10000101"));
            EXPECT_TRUE(drv.verify());
            EXPECT_EQ(expedida("10000101"), c.mensagem.empty());
            if (c.mensagem.empty()) {
                // An unexpected message is printed with the failure, which names the rule that
                // refused the box.
                EXPECT_EQ(op.mensagens.size(), vistas) << op.ultima_mensagem().texto;
                continue;
            }
            // Exactly one new message must have come. Otherwise the checks below would look at an
            // earlier case's message, so the failure leaves the lambda and the remaining cases
            // don't run.
            ASSERT_EQ(op.mensagens.size(), vistas + 1);
            EXPECT_EQ(op.ultima_mensagem().texto, c.mensagem);
            EXPECT_EQ(op.ultima_mensagem().tamanho, c.tamanho);
            EXPECT_TRUE(op.ultima_mensagem().multilinha);
        }
    });
}

}  // namespace
}  // namespace korva::shipping
