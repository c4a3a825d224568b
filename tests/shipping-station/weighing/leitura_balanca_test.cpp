// The scale's frames by model: each model's routine on the simulator's frames, whole and split,
// with the weight limit, the stable count and the automatic press of B_Confirma.
#include "shipping/station/weighing/leitura_balanca.h"

#include <gtest/gtest.h>

#include "shipping/station/mensagem_expedicao_novo.h"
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

// The generic routine over TBalanca: stability by the character, by repeats or by neither.
TEST_F(PesagemTest, GenericStabilityByCharacterRepeatsOrNeither) {
    struct Caso {
        const char* nome;
        int estabilizacao, prix;
        int quadros;  // equal frames until the confirmation; 0: none
    };
    const Caso casos[] = {
        {"character", 1, 0, 1},
        {"repeats", 0, 0, 4},
        {"neither", 2, 0, 0},
        {"neither, protocol 1", 2, 1, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto m = testing::GenericoSerial();
        m.parametros.UtilizaEstabilizacaoBalanca = c.estabilizacao;
        m.parametros.QuantidadeVerificacaoPeso = 3;
        m.parametros.protocoloBalancaPrix = static_cast<int16_t>(c.prix);
        estacao->estado.objBalanca = std::make_unique<peripherals::TBalanca>();
        modelo(m);
        confirmados.clear();
        estacao->Pesagem.ProcessaPesoGenerico(quadro(0, false));
        int ate_confirmar = 0;
        for (int i = 1; i <= 6 && confirmados.empty(); ++i) {
            estacao->Pesagem.ProcessaPesoGenerico(quadro(12.5, true));
            ate_confirmar = confirmados.empty() ? 0 : i;
        }
        EXPECT_EQ(ate_confirmar, c.quadros);
    }
}

// Noise withdraws a waiting weight and never brings it back; a frame split over two network
// reads counts once; noise in a run of equal frames starts it again.
TEST_F(PesagemTest, GenericNoiseWithdrawsAndSplitFramesCountOnce) {
    auto& e = *estacao;
    auto m = testing::GenericoRede();
    m.parametros.UtilizaEstabilizacaoBalanca = 0;
    m.parametros.QuantidadeVerificacaoPeso = 3;
    modelo(m);
    const std::string w = quadro(12.5, true);
    const std::string ruidos[] = {
        "\x02"
        "ABCDEFG\r",
        "\x02"
        "E12\r\x02"
        "E00",
        "\r\x02"};
    for (const std::string& ruido : ruidos) {
        SCOPED_TRACE(ruido);
        e.estado.objBalanca = std::make_unique<peripherals::TBalanca>();
        modelo(m);
        confirmados.clear();
        e.Pesagem.ssClientBalancaRead(quadro(0, false));
        for (int i = 0; i < 3; ++i) {
            // Split in two reads: still one frame.
            e.Pesagem.ssClientBalancaRead(w.substr(0, 3));
            e.Pesagem.ssClientBalancaRead(w.substr(3));
        }
        EXPECT_TRUE(confirmados.empty());
        e.Pesagem.ssClientBalancaRead(ruido);
        e.Pesagem.ssClientBalancaRead(w);
        EXPECT_TRUE(confirmados.empty());
    }
    // Manual weighing: a waiting weight is withdrawn by noise and not confirmed again.
    e.cbPesaAutomatico->set_checked(false);
    e.estado.objBalanca = std::make_unique<peripherals::TBalanca>();
    modelo(m);
    for (int i = 0; i < 4; ++i)
        e.Pesagem.ssClientBalancaRead(w);
    EXPECT_TRUE(e.B_Confirma->enabled());
    e.Pesagem.ssClientBalancaRead(
        "\x02"
        "ABCDEFG\r");
    EXPECT_FALSE(e.B_Confirma->enabled());
    EXPECT_FALSE(e.LedConfirma->on());
}

// Frames written while the confirmation's refusal message is open wait, at most 64 of them
// (a drop starts the readings again), and run in order once it closes.
TEST_F(PesagemTest, FramesDuringARefusalMessageRunAfterItInOrder) {
    modelo(testing::Toledo());
    auto& e = *estacao;
    peers::PtyScale balanca;
    abre_porta(balanca.path());
    e.B_Confirma->on_click = [&](ui::Component&) {
        confirmados.push_back(e.estado.peso_bruto_estabilizado);
        e.estado.gravou = false;
        MensagemAviso("Caixa recusada", 18, false, false);
    };
    espera_mensagem("Caixa recusada", 18, [&] {
        peers::ScaleScript depois(layout);
        depois.frames({8, true, 0}, 70);
        balanca.start(depois);
        balanca.wait();
        ASSERT_TRUE(
            ate([&] { return e.Fila.quadros_pendentes() == FilaEntrada::kQuadrosBalanca; }));
        EXPECT_EQ(e.Label22->caption(), "12,500");
        EXPECT_EQ(e.estado.contadorToledo, 0);
        EXPECT_EQ(e.estado.nPeso1, 1);
        EXPECT_EQ(e.estado.nPeso3, 3);
    });
    peers::ScaleScript script(layout);
    script.frames({0, true, 0}, 1).frames({12.5, true, 0}, 3);
    balanca.start(script);
    ASSERT_TRUE(ate([&] { return !mostrada.empty(); }));
    ASSERT_TRUE(ate([&] { return e.Fila.pendentes() == 0 && e.Label22->caption() == "8,000"; }));
    EXPECT_EQ(confirmados, std::vector<double>{12.5});
    EXPECT_FALSE(e.LblPesoConfirmado->visible());
}

}  // namespace
}  // namespace korva::shipping
