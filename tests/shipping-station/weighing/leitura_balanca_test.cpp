// The scale's frames by model: each model's routine on the simulator's frames, whole and split,
// with the weight limit, the stable count and the automatic press of B_Confirma.
#include "shipping/station/weighing/leitura_balanca.h"

#include <gtest/gtest.h>

#include "shipping/station/weighing/quadros_balanca.h"
#include "tests/shipping-station/weighing/pesagem_fixture.h"

namespace korva::shipping {
namespace {

using testing::PesagemTest;

TEST(QuadrosBalanca, TheLastCompleteFrameIsRead) {
    struct Caso {
        const char* texto;
        const char* quadro;
    };
    const Caso casos[] = {
        {"[a][b]", "[b]"}, {"x]y[c]", "[c]"},  // an end before the start
        {"[a][b", "[a]"},                      // the second not complete
        {"abc", ""},       {"]", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(RetornaValor("[", "]", c.texto), c.quadro);
    }
    EXPECT_TRUE(TestaReal("12,5"));
    EXPECT_FALSE(TestaReal("12a"));
    EXPECT_FALSE(TestaReal(""));
}

TEST_F(PesagemTest, LiderReadsTheLastFrameAndConfirmsTwoEqualStableOnce) {
    modelo(testing::Lider());
    auto& e = *estacao;
    auto& p = e.Pesagem;
    // Two frames: the second is read; an early end drops what leads to it.
    p.ProcessaPesoLider(quadro(0.5, false) + quadro(0.4, false));
    EXPECT_EQ(e.Label22->caption(), "000,400");
    EXPECT_TRUE(e.estado.Nova_Pesagem);
    p.ProcessaPesoLider("\x03" + quadro(12.5, true));
    EXPECT_EQ(e.Label22->caption(), "012,500");
    EXPECT_TRUE(confirmados.empty());
    p.ProcessaPesoLider(quadro(12.5, true));
    ASSERT_EQ(confirmados, std::vector<double>{12.5});
    EXPECT_FALSE(e.estado.Nova_Pesagem);
    EXPECT_TRUE(e.LblPesoConfirmado->visible());
    EXPECT_TRUE(e.TmrPesoConfirmado->enabled());
    // The box left on the scale is not confirmed again.
    p.ProcessaPesoLider(quadro(12.5, true));
    EXPECT_EQ(confirmados.size(), 1u);
    EXPECT_FALSE(e.LedConfirma->on());
    EXPECT_FALSE(e.B_Confirma->enabled());
}

TEST_F(PesagemTest, ToledoCountsThreeEqualStableSixDigitFieldsWithANetAboveOne) {
    modelo(testing::Toledo());
    auto& e = *estacao;
    auto& p = e.Pesagem;
    struct Caso {
        double tara;
        bool confirma;
    };
    for (const Caso& c : {Caso{11.5, false}, Caso{11.49, true}}) {
        SCOPED_TRACE(c.tara);
        confirmados.clear();
        e.estado.valorTara = c.tara;
        p.ProcessaPesoToledo(quadro(0.3, true));  // empty scale arms
        EXPECT_TRUE(e.estado.Nova_Pesagem);
        for (int i = 0; i < 3; ++i)
            p.ProcessaPesoToledo(quadro(12.5, true));
        EXPECT_EQ(e.Label22->caption(), "12,500");
        EXPECT_EQ(confirmados.size(), c.confirma ? 1u : 0u);
    }
    // A five-character stable field is never counted nor shown.
    e.estado.valorTara = 0;
    confirmados.clear();
    p.ProcessaPesoToledo(quadro(0.3, true));
    e.Label22->set_caption("-");
    for (int i = 0; i < 4; ++i)
        p.ProcessaPesoToledo(
            "\x02"
            "AE 01250\r");
    EXPECT_EQ(e.Label22->caption(), "-");
    EXPECT_TRUE(confirmados.empty());
    EXPECT_FALSE(e.B_Confirma->enabled());
}

TEST_F(PesagemTest, DigitronReadsTheFieldsDigits) {
    modelo(testing::Digitron());
    auto& e = *estacao;
    auto& p = e.Pesagem;
    p.ProcessaPesoDigitron(quadro(0, true));
    EXPECT_TRUE(e.estado.Nova_Pesagem);
    for (int i = 0; i < 3; ++i)
        p.ProcessaPesoDigitron(quadro(12.34, true));
    EXPECT_EQ(e.Label22->caption(), "12,340");
    EXPECT_EQ(confirmados, std::vector<double>{12.34});
}

TEST_F(PesagemTest, WithoutALimitOnlyDigitronAndGenericArmOnZero) {
    produto("200");
    struct Caso {
        testing::ModeloBalanca modelo;
        bool estavel;
        bool arma;
    };
    const Caso casos[] = {
        {testing::Lider(), true, false},          {testing::Lider(), false, false},
        {testing::Toledo(), true, false},         {testing::Toledo(), false, false},
        {testing::Digitron(), true, true},        {testing::GenericoSerial(), false, true},
        {testing::GenericoSerial(), true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.modelo.nome) + (c.estavel ? " stable" : " moving"));
        modelo(c.modelo);
        estacao->estado.Nova_Pesagem = false;
        estacao->Pesagem.ProcessaLeituraBalanca(quadro(0, c.estavel));
        EXPECT_EQ(estacao->estado.Nova_Pesagem, c.arma);
    }
}

TEST_F(PesagemTest, NothingIsShownInReversalOrWithWeighingOff) {
    modelo(testing::Toledo());
    auto& e = *estacao;
    for (int caso = 0; caso < 2; ++caso) {
        e.estado.Estorno = caso == 0;
        e.estado.pesagemAtiva = caso != 0 ? false : true;
        e.Label22->set_caption("-");
        for (int i = 0; i < 4; ++i)
            e.Pesagem.ProcessaLeituraBalanca(quadro(12.5, true));
        EXPECT_EQ(e.Label22->caption(), "-");
        EXPECT_TRUE(confirmados.empty());
    }
}

// Simulator frames on a pty, whole and split at every byte, through the port and the input
// queue: the box is confirmed once, and not again while it stays on the scale.
TEST_F(PesagemTest, ToledoFramesFromAPtyConfirmTheBoxOnce) {
    for (size_t pedaco : {size_t{16}, size_t{1}}) {
        SCOPED_TRACE(pedaco);
        modelo(testing::Toledo());
        confirmados.clear();
        estacao->ComPortBalanca.close();
        peers::PtyScale balanca;
        abre_porta(balanca.path());
        peers::ScaleScript script(layout);
        script.frames({0, true, 0}, 2).settle(12.5, 3, 6);
        peers::PlayOptions opcoes;
        opcoes.max_chunk = pedaco;
        balanca.start(script, opcoes);
        balanca.wait();
        ASSERT_TRUE(ate([&] {
            return estacao->Label22->caption() == "12,500" && estacao->Fila.pendentes() == 0;
        }));
        estacao->app().loop().run_until([] { return false; }, std::chrono::milliseconds(200));
        EXPECT_EQ(confirmados, std::vector<double>{12.5});
    }
}

// Generic frames from a network scale in random chunks: whole frames only, stable by the
// character, confirmed once.
TEST_F(PesagemTest, GenericFramesOverTcpConfirmOnce) {
    modelo(testing::GenericoRede());
    peers::TcpScale balanca;
    peers::ScaleScript script(layout);
    script.frames({0, false, 0}, 2).settle(12.5, 3, 6);
    balanca.start(script);
    estacao->ssClientBalanca.set_host("127.0.0.1");
    estacao->ssClientBalanca.set_port(balanca.port());
    estacao->ssClientBalanca.open();
    ASSERT_TRUE(ate([&] { return !confirmados.empty(); }));
    estacao->app().loop().run_until([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(confirmados, std::vector<double>{12.5});
    EXPECT_EQ(estacao->Label22->caption(), "12,500");
    estacao->ssClientBalanca.close();
}

}  // namespace
}  // namespace korva::shipping
