/*
 * Tests how TBalanca turns a scale's characters into a weight and a stability flag.
 * geraStringLeitura cuts frames out of arriving pieces, and processarString reads one frame; the
 * first tests check each alone, and the later stream tests chain them through le_fluxo on bytes
 * from a ScaleScript. The parser keeps its last weight between calls, so the order of frames
 * within a test matters. Two tests set the shared decimal separator to a comma and leave it so for
 * whatever runs after them in the same process.
 */
#include "peripherals/balanca.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/format_settings.h"
#include "tests/peers/scale_simulator.h"

namespace korva::peripherals {
namespace {

// Frames of a fixed layout: position 1 the stability character, the weight from position 2.
TBalanca parser_fixo(int16_t decimais = 2) {
    // With E001250 the indicator E is at position 1, the digits fill positions 2 to 7, and two
    // implied decimals make 12.50. Buffer size and repeat count keep their defaults unless a test
    // sets them.
    TBalanca b;
    b.PosicaoCaracterEstabilizacao = 1;
    b.CaracterPesoEstavel = "E";
    b.PosicaoInicioPeso = 2;
    b.TamanhoPeso = 6;
    b.CasasDecimaisPeso = decimais;
    b.UtilizaEstabilizacaoBalanca = 1;
    b.CaracterInicioString = 2;
    return b;
}

TEST(GeraStringLeitura, AssemblesFramesAfterTheStartCharacter) {
    TBalanca b;
    b.CaracterInicioString = 2;
    std::string corpo24(24, 'x');
    // 24 characters after the start character: no frame yet, and the start stays pending.
    EXPECT_EQ(b.geraStringLeitura("lixo\x02" + corpo24), "");
    EXPECT_EQ(b.geraStringLeitura("y"), corpo24 + "y");
    EXPECT_EQ(b.geraStringLeitura(""), "");

    // Characters before the start character go as soon as it is found, frame or not.
    b.TamanhoBuffer = 4;
    // The literals are split because a hex escape swallows every hex digit after it: \x02 followed
    // by 12 in one literal would be a single escape.
    EXPECT_EQ(b.geraStringLeitura("abc\x02"
                                  "12"),
              "");
    // This call completes 1234 and also brings the whole next frame. One call hands out one frame,
    // so 5678 waits for the next call, which needs no new characters.
    EXPECT_EQ(b.geraStringLeitura("34\x02"
                                  "5678"),
              "1234");
    EXPECT_EQ(b.geraStringLeitura(""), "5678");
}

TEST(GeraStringLeitura, KeepsOnlyTheLast200CharactersOfAStreamWithoutAStart) {
    TBalanca b;
    b.CaracterInicioString = 2;
    b.TamanhoBuffer = 10;
    std::string sem_inicio;
    for (int i = 0; i < 300; ++i)
        sem_inicio += static_cast<char>('a' + i % 26);
    EXPECT_EQ(b.geraStringLeitura(sem_inicio), "");
    // The last 200 characters stayed: a start character now finds the frame after them.
    EXPECT_EQ(b.geraStringLeitura("\x02"
                                  "0123456789"),
              "0123456789");
    EXPECT_EQ(b.geraStringLeitura(sem_inicio.substr(0, 199) + "\x02"
                                                              "abcdefghij"),
              "abcdefghij");
}

TEST(GeraStringLeitura, WithoutAStartCharacterAFrameBeginsWithWhatCameFirst) {
    TBalanca b;
    b.CaracterInicioString = 0;
    b.TamanhoBuffer = 8;
    // Frames are cut by length alone: 4 and 7 characters make one frame of 8 and leave E00 for the
    // next.
    EXPECT_EQ(b.geraStringLeitura("E001"), "");
    EXPECT_EQ(b.geraStringLeitura("250\rE00"), "E001250\r");
    EXPECT_EQ(b.geraStringLeitura("1250\r"), "E001250\r");
}

TEST(ProcessarString, ReadsWeightsAtFixedPositionsWithImpliedDecimals) {
    struct Caso {
        const char* quadro;
        int16_t decimais;
        double peso;
    } casos[] =
        {
            {"E001250", 2, 12.5},   {"E0012.50", 2, 12.5}, {"E0012,50", 2, 12.5},
            {"E001250", 3, 1.25},   {"E001250", 0, 1250},  {"E 01250", 1, 125},
            {"E\r001250", 2, 12.5},  // CR and LF do not count in the weight's position
        };
    for (const Caso& c : casos) {
        TBalanca b = parser_fixo(c.decimais);
        // A written mark takes a place of its own, so 0012.50 needs 7 characters where 001250
        // needs 6. It also overrides the implied decimals: 0012.50 is read as 12.5 and not divided
        // again.
        b.TamanhoPeso = static_cast<int16_t>(
            std::string(c.quadro).find_first_of(",.") == std::string::npos ? 6 : 7);
        b.processarString(core::Value(c.quadro));
        EXPECT_DOUBLE_EQ(b.Peso(), c.peso) << c.quadro;
        EXPECT_TRUE(b.StringProcessada) << c.quadro;
        EXPECT_TRUE(b.PesoEstavel()) << c.quadro;
    }
}

TEST(ProcessarString, AFrameThatCannotBeUsedKeepsTheWeightAndIsNeverStable) {
    // Each bad frame comes after a stable 12.50.
    const char* ruins[] = {"E-00125", "E0012A0", "E12.5.0", "E", "E00 125", "E1,2,50"};
    for (const char* ruim : ruins) {
        // Starting from a stable 12.50 makes both effects visible: the weight must stay rather
        // than fall to 0, and the stability must go.
        TBalanca b = parser_fixo();
        b.processarString(core::Value("E001250"));
        ASSERT_TRUE(b.PesoEstavel());
        b.processarString(core::Value(ruim));
        EXPECT_DOUBLE_EQ(b.Peso(), 12.5) << ruim;
        EXPECT_FALSE(b.PesoEstavel()) << ruim;
        EXPECT_FALSE(b.StringProcessada) << ruim;
    }
}

// le_fluxo relies on this, as it passes on the empty text that geraStringLeitura returns while a
// frame is incomplete.
TEST(ProcessarString, AnEmptyTextChangesNothing) {
    TBalanca b = parser_fixo();
    b.processarString(core::Value("E001250"));
    b.processarString(core::Value(""));
    b.processarString(core::Value());
    EXPECT_DOUBLE_EQ(b.Peso(), 12.5);
    EXPECT_TRUE(b.PesoEstavel());
    EXPECT_TRUE(b.StringProcessada);
}

TEST(ProcessarString, AFrameShorterThanTheBufferIsRefused) {
    TBalanca b = parser_fixo();
    b.TamanhoBuffer = 8;
    b.processarString(core::Value("E001250\rXYZ"));  // cut to its first 8 characters
    EXPECT_DOUBLE_EQ(b.Peso(), 12.5);
    EXPECT_TRUE(b.PesoEstavel());
    b.processarString(core::Value("E00125"));
    EXPECT_DOUBLE_EQ(b.Peso(), 12.5);
    EXPECT_FALSE(b.PesoEstavel());
    EXPECT_FALSE(b.StringProcessada);
}

TEST(ProcessarString, StabilityByTheIndicatorCharacter) {
    TBalanca b = parser_fixo();
    b.processarString(core::Value("O001000"));
    // A moving frame still updates the weight; only the stability is withheld.
    EXPECT_DOUBLE_EQ(b.Peso(), 10.0);
    EXPECT_FALSE(b.PesoEstavel());
    b.processarString(core::Value("E001000"));
    EXPECT_TRUE(b.PesoEstavel());

    // The indicator's position counts a CR before it.
    TBalanca cr = parser_fixo();
    // Both positions are 3 but count in different texts: E is third in the frame as received, and
    // the first digit is third once the CR is removed.
    cr.PosicaoCaracterEstabilizacao = 3;
    cr.PosicaoInicioPeso = 3;
    cr.processarString(core::Value("X\rE001000"));  // the weight from 3 once the CR is out
    EXPECT_TRUE(cr.PesoEstavel());
    EXPECT_DOUBLE_EQ(cr.Peso(), 10.0);

    // A frame that has no character at the indicator's position shows no stability.
    TBalanca sem = parser_fixo();
    sem.CaracterPesoEstavel = "";
    sem.PosicaoCaracterEstabilizacao = 40;
    sem.processarString(core::Value("E001000"));
    EXPECT_FALSE(sem.PesoEstavel());
}

TEST(ProcessarString, StabilityByRepeatedEqualReadings) {
    TBalanca b = parser_fixo();
    b.UtilizaEstabilizacaoBalanca = 0;
    b.QuantidadeVerificacoesPeso = 3;
    std::vector<bool> estavel;
    for (const char* q : {"O000500", "O001000", "O001000", "O001000", "O001000", "O001000"}) {
        b.processarString(core::Value(q));
        estavel.push_back(b.PesoEstavel());
    }
    // The count goes 0, 1, 2, 3 over the equal frames: stable on the fourth.
    EXPECT_EQ(estavel, (std::vector<bool>{false, false, false, false, true, true}));

    // A bad frame breaks the run: the next good frame starts a new one.
    b.processarString(core::Value("O0010X0"));
    EXPECT_FALSE(b.PesoEstavel());
    EXPECT_DOUBLE_EQ(b.Peso(), 10.0);
    estavel.clear();
    // The kept weight is the same 10.0, yet the count starts again at 0, so it takes four good
    // frames and not one.
    for (int i = 0; i < 4; ++i) {
        b.processarString(core::Value("O001000"));
        estavel.push_back(b.PesoEstavel());
    }
    EXPECT_EQ(estavel, (std::vector<bool>{false, false, false, true}));
}

TEST(ProcessarString, WithoutEitherRuleOnlyThePrt1ProtocolIsStable) {
    TBalanca b = parser_fixo();
    b.UtilizaEstabilizacaoBalanca = 0;
    b.QuantidadeVerificacoesPeso = 0;
    for (int i = 0; i < 5; ++i) {
        b.processarString(core::Value("E001000"));
        EXPECT_FALSE(b.PesoEstavel());
    }
    // With this protocol even a frame marked O is stable.
    b.UtilizaProtocoloPrt1 = true;
    b.processarString(core::Value("O001000"));
    EXPECT_TRUE(b.PesoEstavel());
}

TEST(ProcessarString, BracketProtocolReportsAWeightOnItsThirdFrame) {
    core::format_settings().decimal_separator = ',';
    TBalanca b;
    b.ProtocoloCapturaPeso = 2;
    b.UtilizaEstabilizacaoBalanca = 1;
    struct Passo {
        const char* quadro;
        double peso;
        bool estavel, processada;
    } passos[] = {
        {"[12.5]\r\n", 0, true, false},  // a new weight: the previous one is kept twice
        {"[12.5]\r\n", 0, true, false},
        {"[12.5]\r\n", 12.5, true, true},
        {"[12.5]", 12.5, true, true},
        {"[12.5.0]", 12.5, false, false},  // a second decimal mark: not used
        {"[1U2]", 12.5, false, false},     // U anywhere but first: not used
        {"[U12.5]", 12.5, false, false},   // moving, and a new run of frames starts
        {"[U12.5]", 12.5, false, false},
        {"[U12.5]", 12.5, false, true},
    };
    // One parser goes through all the steps in order. On the first two frames of a new run
    // PesoEstavel can be true while Peso still holds the old weight, so StringProcessada is what
    // tells that the weight was taken.
    for (const Passo& p : passos) {
        b.processarString(core::Value(p.quadro));
        EXPECT_DOUBLE_EQ(b.Peso(), p.peso) << p.quadro;
        EXPECT_EQ(b.PesoEstavel(), p.estavel) << p.quadro;
        EXPECT_EQ(b.StringProcessada, p.processada) << p.quadro;
    }
}

TEST(ProcessarString, SequenceNumbersStartEachWeighingWithAStableZero) {
    TBalanca b;
    b.FormaEnvioPeso = 1;
    b.UtilizaEstabilizacaoBalanca = 1;
    b.PosicaoInicioIndicadorPesagem = 1;
    b.TamanhoPeso = 6;
    b.CasasDecimaisPeso = 2;
    struct Passo {
        const char* quadro;
        double peso;
    } passos[] = {
        {"0007 001250\r", 0},                           // a new weighing
        {"0007 001250\r", 12.5},                        // the same weighing: read, stable
        {"0007 001260\r", 12.6}, {"0008 000900\r", 0},  // the next weighing
        {"0008 000900\r", 9.0},
    };
    // The first frame under a new sequence number gives a stable 0 in place of its weight, and the
    // frames after it are read. A weight that changes under the same number, 12.50 to 12.60,
    // brings no zero.
    for (const Passo& p : passos) {
        b.processarString(core::Value(p.quadro));
        EXPECT_DOUBLE_EQ(b.Peso(), p.peso) << p.quadro;
        EXPECT_TRUE(b.PesoEstavel()) << p.quadro;
        EXPECT_TRUE(b.StringProcessada) << p.quadro;
    }
    // The test sets only where the sequence number starts; both values are read back from the
    // parser. The weight begins right after the five characters of the number and its blank, at 1
    // + 5 = 6.
    EXPECT_EQ(b.TamanhoIndicadorPesagem, 5);  // the sequence number and its blank
    EXPECT_EQ(b.PosicaoInicioPeso, 6);
}

// The stream as a network scale sends it, assembled and parsed as the station does.
struct Leitura {
    double peso;
    bool estavel;
};
// pedaco must not be 0, or the loop would not advance. Each piece asks for one frame, so it should
// be no longer than a frame with its start character; otherwise frames would pile up unread at the
// end of the stream.
std::vector<Leitura> le_fluxo(TBalanca& b, const std::string& fluxo, size_t pedaco) {
    std::vector<Leitura> out;
    for (size_t i = 0; i < fluxo.size(); i += pedaco) {
        std::string quadro = b.geraStringLeitura(fluxo.substr(i, pedaco));
        b.processarString(core::Value(quadro));
        if (!quadro.empty()) out.push_back({b.Peso(), b.PesoEstavel()});
    }
    return out;
}

TEST(ProcessarString, ASimulatedScaleSettlesOnItsWeight) {
    peers::ScaleScript script;  // STX, stability character, six digits, CR
    script.settle(12.5, 6, 4).noise(30).settle(8.75, 5, 3);
    TBalanca b = parser_fixo();
    b.TamanhoBuffer = 8;
    std::vector<Leitura> lidas = le_fluxo(b, script.bytes(), 3);
    // Six moving and four stable frames, then five and three: 10 + 8 = 18. The noise holds no
    // start character and so begins no frame.
    ASSERT_GE(lidas.size(), 18u);
    std::vector<double> estaveis;
    for (const Leitura& l : lidas)
        if (l.estavel && (estaveis.empty() || estaveis.back() != l.peso))
            estaveis.push_back(l.peso);
    EXPECT_EQ(estaveis, (std::vector<double>{12.5, 8.75}));
}

TEST(ProcessarString, AStreamOfGarbageNeverYieldsAStableWeight) {
    // The seeds are fixed, so a failing stream can be produced again. Garbage may contain start
    // characters, so frames can come out of it; both stability rules must refuse them.
    for (uint32_t semente : {1u, 2u, 3u, 42u}) {
        peers::ScaleScript script({}, semente);
        script.garbage(20000);
        for (bool por_indicador : {true, false}) {
            TBalanca b = parser_fixo();
            b.TamanhoBuffer = 8;
            if (!por_indicador) {
                b.UtilizaEstabilizacaoBalanca = 0;
                b.QuantidadeVerificacoesPeso = 3;
            }
            for (const Leitura& l : le_fluxo(b, script.bytes(), 7))
                EXPECT_FALSE(l.estavel) << "semente " << semente << " peso " << l.peso;
        }
    }
}

TEST(ProcessarString, GarbageAfterAStableWeightDoesNotReplayItNorReportZero) {
    peers::ScaleScript script;
    script.settle(12.5, 3, 4);
    std::string fluxo = script.bytes();
    // Frames whose fields are not numbers, between good frames.
    for (int i = 0; i < 5; ++i)
        fluxo +=
            "\x02"
            "E0A1?50\r";
    TBalanca b = parser_fixo();
    b.TamanhoBuffer = 8;
    std::vector<Leitura> lidas = le_fluxo(b, fluxo, 5);
    // Three moving and four stable frames fill indexes 0 to 6, and the five bad ones follow: 7 + 5
    // = 12.
    ASSERT_EQ(lidas.size(), 12u);
    EXPECT_TRUE(lidas[6].estavel);
    for (size_t i = 7; i < lidas.size(); ++i) {
        EXPECT_FALSE(lidas[i].estavel);
        EXPECT_DOUBLE_EQ(lidas[i].peso, 12.5);
    }
}

TEST(TextoParaNumero, FollowsTheSystemDecimalSeparator) {
    // The comma is the only mark accepted here, so 12.5 is refused. Hexadecimal and inf are
    // refused too, though strtod would take them.
    core::format_settings().decimal_separator = ',';
    struct Caso {
        const char* texto;
        bool ok;
        double valor;
    } casos[] = {
        {"12,5", true, 12.5}, {" -3 ", true, -3}, {"+1,5e2", true, 150}, {"12.5", false, 0},
        {"", false, 0},       {"1 2", false, 0},  {"0x10", false, 0},    {"inf", false, 0},
        {",5", true, 0.5},    {"1e", false, 0},   {"-", false, 0},
    };
    for (const Caso& c : casos) {
        double v = -99;
        EXPECT_EQ(TextoParaNumero(c.texto, v), c.ok) << c.texto;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.valor) << c.texto;
        }
    }
}

TEST(RotinasTexto, SomenteNumerosSubstituiCaracterSeIgual) {
    EXPECT_EQ(SomenteNumeros("12.345-6/7a"), "1234567");
    EXPECT_EQ(SomenteNumeros(""), "");
    EXPECT_EQ(SubstituiCaracter("12.5.0", '.', ','), "12,5,0");
    EXPECT_EQ(SubstituiCaracter("", '.', ','), "");

    using core::Value;
    struct Caso {
        Value a, b, esperado;
    } casos[] = {
        {Value(1), Value(1.0), Value("sim")},
        {Value("12"), Value(12), Value("sim")},
        {Value("abc"), Value("ABC"), Value("nao")},
        {Value(), Value(), Value("sim")},
        {Value(), Value(0), Value("nao")},
        {Value("abc"), Value(1), Value()},  // a text that is no number: the comparison fails
        {Value(core::Blob{"x"}), Value("x"), Value()},
    };
    // There are three outcomes: equal, different, and a comparison that cannot be made, which
    // gives an empty Value. Text 12 equals the number 12, but an empty Value does not equal 0.
    for (const Caso& c : casos)
        EXPECT_EQ(SeIgual(c.a, c.b, Value("sim"), Value("nao")), c.esperado)
            << c.a.as_text() << " / " << c.b.as_text();
}

}  // namespace
}  // namespace korva::peripherals
