// The weighing switch and the entry edits: the stale scale file deleted when the poll starts,
// the switch left alone by the product edit under "METODO_C", and what the pieces and factor
// edits correct and recompute.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/shipping-station/weighing/pesagem_fixture.h"

namespace korva::shipping {
namespace {

// The path carries the running test's name, so no two tests here share a scale file, and the
// destructor removes whatever a test leaves behind.
class ChaveTest : public testing::PesagemTest {
protected:
    ChaveTest() {
        arquivo = ::testing::TempDir() + "chave_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
        lista->arquivo_balanca = arquivo;
    }
    ~ChaveTest() override { std::filesystem::remove(arquivo); }
    std::string arquivo;
};

TEST_F(ChaveTest, SwitchingOnDeletesAStaleFileAndStartsWithFreshReadings) {
    auto& e = *estacao;
    // The file has to exist before the switch goes on, or the check that it is gone would pass
    // with nothing deleted. The lit lamp, the enabled button and gravou play the leftovers of an
    // earlier weighing, which the same switch must clear.
    peers::write_scale_file(arquivo, peers::scale_file_line(80));
    e.B_Confirma->set_enabled(true);
    e.LedConfirma->set_on(true);
    e.estado.gravou = true;
    e.b_Liga->set_enabled(true);
    e.b_Liga->set_on(true);
    EXPECT_FALSE(std::filesystem::exists(arquivo));
    EXPECT_TRUE(e.ComPortLafrim->enabled());
    EXPECT_EQ(e.estado.ligou, 1);
    EXPECT_DOUBLE_EQ(e.estado.nPeso3, 3);
    EXPECT_FALSE(e.estado.gravou);
    EXPECT_FALSE(e.B_Confirma->enabled());
    EXPECT_FALSE(e.LedConfirma->on());
    e.b_Liga->set_on(false);
    EXPECT_FALSE(e.ComPortLafrim->enabled());
}

TEST_F(ChaveTest, EnteringTheProductEditSwitchesOffExceptUnderMetodoC) {
    auto& e = *estacao;
    // Both passes use one station. The "METODO_E" pass ends with the switch off and disabled, so
    // each pass enters NumEdit1 before switching on, and the second must find the switch usable
    // again.
    for (const char* metodo : {"METODO_E", "METODO_C"}) {
        e.estado.ConfiguracaoAbertura().metodo = metodo;
        e.Chave.NumEdit1Enter(e.NumEdit1);
        e.b_Liga->set_on(true);
        e.Chave.NumEdit3Enter(e.NumEdit3);
        const bool c = std::string(metodo) == "METODO_C";
        EXPECT_EQ(e.b_Liga->on(), c) << metodo;
        EXPECT_EQ(e.b_Liga->enabled(), c) << metodo;
    }
}

TEST_F(ChaveTest, PiecesOfZeroBecomeOneAndUnchangedPiecesKeepTheTare) {
    auto& e = *estacao;
    // xquantidade is the piece count the exit compares with. The 0 typed is corrected to 1 first,
    // which equals it, so the tare of 1.5 stays as typed.
    e.estado.xquantidade = 1;
    e.NumEdit2->SetValue(1.5);
    e.NumEdit4->SetValue(0);
    e.Chave.NumEdit4Exit(e.NumEdit4);
    EXPECT_DOUBLE_EQ(ValorNumEdit(*e.NumEdit4), 1);
    EXPECT_DOUBLE_EQ(ValorNumEdit(*e.NumEdit2), 1.5);
    EXPECT_DOUBLE_EQ(e.estado.xquantidade, 1);
    // A factor of 0 becomes 1 and the tare is recomputed.
    e.nedtFatorPesagem->SetValue(0);
    e.Chave.nedtFatorPesagemExit(e.nedtFatorPesagem);
    EXPECT_DOUBLE_EQ(ValorNumEdit(*e.nedtFatorPesagem), 1);
    EXPECT_DOUBLE_EQ(e.estado.valorTara, 1.5);
}

TEST_F(ChaveTest, NewPiecesRecomputeTheProductsTareUnlessTheTareIsFixed) {
    auto& e = *estacao;
    // The product's tare is the box plus one wrapping per piece: 0.85 + 3 x 0.02 = 0.91 for three
    // pieces, 0.85 + 2 x 0.02 = 0.89 for two.
    db.exec(
        "INSERT INTO korva_ven.embalagem (id_embalagem, descricao, peso) VALUES (1, 'Caixa', "
        "0.85); UPDATE korva_ven.produto SET id_embalagem = 1, embalagem_individual = 0.02 WHERE "
        "codigo_produto = '100'");
    produto("100");
    e.nedtFatorPesagem->SetValue(2);
    struct Caso {
        int antes, digitadas;
        bool fixa;
        double tara_digitada, tara;
    };
    const Caso casos[] = {
        {1, 3, false, 1.5, 0.91},
        {3, 3, false, 1.5, 1.5},
        {1, 2, true, 1.5, 1.5},
        // A fixed tare of 0 is no tare: the product's is taken.
        {1, 2, true, 0, 0.89},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(::testing::Message()
                     << c.antes << " -> " << c.digitadas << (c.fixa ? " fixed" : ""));
        e.estado.xquantidade = c.antes;
        e.chktarafixa->set_checked(c.fixa);
        e.NumEdit2->SetValue(c.tara_digitada);
        // Brings valorTara in line with the typed tare and the factor of 2, so the rows that keep
        // 1.5 can expect 3 whether or not the exit recomputes it.
        e.Tara.CalculaValorTara();
        e.NumEdit4->SetValue(c.digitadas);
        e.Chave.NumEdit4Exit(e.NumEdit4);
        EXPECT_NEAR(ValorNumEdit(*e.NumEdit2), c.tara, 1e-9);
        EXPECT_NEAR(e.estado.valorTara, 2 * c.tara, 1e-9);
        EXPECT_DOUBLE_EQ(e.estado.xquantidade, c.digitadas);
    }
}

}  // namespace
}  // namespace korva::shipping
