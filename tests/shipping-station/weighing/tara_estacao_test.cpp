// The station's tares: a box's tare from its product and the parameters, and the weighing's
// tare, on a fresh database through the module's session, with the station's messages
// answered by the test driver.
#include "shipping/station/weighing/tara_estacao.h"

#include <gtest/gtest.h>

#include "tests/shipping-station/estacao_fixture.h"

namespace korva::shipping {
namespace {

class TaraEstacaoTest : public testing::EstacaoTest {
protected:
    TaraEstacaoTest() { cria(); }
};

TEST_F(TaraEstacaoTest, TheTareOfABoxTakesTheProductsOwnTaresOverTheParameters) {
    // Company 1 with its trolley and hook tares; the list's company box on it, the station's
    // production parameters closed, as before the opening.
    db.exec(R"(
        INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico');
        INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA', 1);
        INSERT INTO korva_pcp.parametros (codigo_empresa, peso_carretilha, peso_gancheira)
        VALUES (1, 1.5, 2.0);
        INSERT INTO korva_ven.embalagem (id_embalagem, descricao, peso) VALUES (1, 'Caixa', 0.85);
        INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, tipo_classificacao,
                                       id_embalagem, embalagem_individual, embalagem_coletiva,
                                       utiliza_gancheira, tara_carretilha, tara_gancheira) VALUES
            (1, '4200', 'CCO', 1, 0.02, 0.05, 0, 0, 5.0),
            (2, '4201', 'CCO', NULL, NULL, NULL, 1, 0.8, 0),
            (3, '4202', 'CCO', NULL, NULL, NULL, 1, 0, 3.0),
            (4, '100', 'CAR', 1, 0.02, NULL, 1, 9.0, 9.0);)");
    abre_lista();
    auto& e = *estacao;
    struct Caso {
        const char* produto;
        int pecas;
        double carretilha, gancheira, caixa, embalagem, total, tara;
    };
    const Caso casos[] = {
        // Its own trolley tare 0: the parameter's; no hook use: no hook tare.
        {" 4200 ", 3, 1.5, 0, 0.85, 0.11, 0.96, 2.46},
        {"4201", 1, 0.8, 2.0, 0, 0, 0, 2.8},
        {"4202", 2, 1.5, 3.0, 0, 0, 0, 4.5},
        // Not a carcass: neither trolley nor hook.
        {"100", 4, 0, 0, 0.85, 0.08, 0.93, 0.93},
        {"nenhum", 1, 0, 0, 0, 0, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.produto);
        e.Q_Parametros.close();
        EXPECT_NEAR(e.Tara.CalculaTaraProduto(c.produto, c.pecas), c.tara, 1e-9);
        EXPECT_NEAR(e.estado.p_pesoCarretilha, c.carretilha, 1e-9);
        EXPECT_NEAR(e.estado.p_pesoGancheira, c.gancheira, 1e-9);
        EXPECT_NEAR(e.estado.taraCaixa, c.caixa, 1e-9);
        EXPECT_NEAR(e.estado.taraEmbalagem, c.embalagem, 1e-9);
        EXPECT_NEAR(e.estado.tara_produto, c.total, 1e-9);
    }
}

TEST_F(TaraEstacaoTest, TheWeighingsTareIsTheTareTimesTheFactorAndANegativeOneIsReported) {
    auto& e = *estacao;
    struct Caso {
        double tara, fator, valor;
        const char* rotulo;
        const char* aviso;
    };
    const Caso casos[] = {
        {-1.5, 2, -3, "-003,00", "Valor Tara (-1,50) não pode ser menor que zero!"},
        {1.25, 1, 1.25, "001,25", nullptr},
        {0, 1, 0, "000,00", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tara);
        e.NumEdit2->SetValue(c.tara);
        e.nedtFatorPesagem->SetValue(c.fator);
        if (c.aviso) espera_mensagem(c.aviso, 18);
        e.Tara.CalculaValorTara();
        EXPECT_TRUE(drv.verify());
        EXPECT_DOUBLE_EQ(e.estado.valorTara, c.valor);
        EXPECT_EQ(e.Label23->caption(), c.rotulo);
    }
}

}  // namespace
}  // namespace korva::shipping
