// The scale file: its first line's characters 4 to 9 in tenths, read and deleted each tick of
// ComPortLafrim, the limit after the poll is switched on, and the confirmation of readings
// 0.1 apart.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/shipping-station/weighing/pesagem_fixture.h"

namespace korva::shipping {
namespace {

class ArquivoBalancaTest : public testing::PesagemTest {
protected:
    ArquivoBalancaTest() {
        arquivo = ::testing::TempDir() + "balanca_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
        std::filesystem::remove(arquivo);
        lista->arquivo_balanca = arquivo;
        estacao->NumEdit1->SetValue(5);
        estacao->NumEdit3->SetValue(100);
        estacao->Label23->set_caption("000,0");
        estacao->B_Confirma->set_enabled(false);
        estacao->Pesagem.ReiniciaLeituras();
    }
    ~ArquivoBalancaTest() override { std::filesystem::remove(arquivo); }

    // One reading written and one tick.
    void le(const std::string& linha) {
        peers::write_scale_file(arquivo, linha);
        estacao->Pesagem.ComPortLafrimTimer();
    }
    bool existe() const { return std::filesystem::exists(arquivo); }

    std::string arquivo;
};

TEST_F(ArquivoBalancaTest, TheFirstLineIsReadInTenthsAndTheFileDeleted) {
    auto& e = *estacao;
    le("PB 1250");
    EXPECT_EQ(e.Label22->caption(), "125,00");
    EXPECT_FALSE(existe());
    // Letters in 4 to 9: the display stays, the file goes.
    le("PB 12A50X");
    EXPECT_EQ(e.Label22->caption(), "125,00");
    EXPECT_FALSE(existe());
    EXPECT_EQ(peers::scale_file_line(125), "PB 001250");
    // While a confirmed weight waits the file is neither read nor deleted.
    e.B_Confirma->set_enabled(true);
    le(peers::scale_file_line(80));
    EXPECT_EQ(e.Label22->caption(), "125,00");
    EXPECT_TRUE(existe());
}

TEST_F(ArquivoBalancaTest, AfterSwitchingOnAReadingAboveTheLimitCountsZeroUntilOneBelowIt) {
    auto& e = *estacao;
    e.estado.ligou = 1;
    le(peers::scale_file_line(20));
    EXPECT_EQ(e.Label22->caption(), "000,00");
    EXPECT_EQ(e.estado.ligou, 1);
    le(peers::scale_file_line(1));
    EXPECT_EQ(e.estado.ligou, 0);
    le(peers::scale_file_line(20));
    EXPECT_EQ(e.Label22->caption(), "020,00");
}

TEST_F(ArquivoBalancaTest, TheFirstAndThirdReadingsOneTenthApartConfirm) {
    struct Caso {
        double terceira;
        size_t confirmados;
    };
    for (const Caso& c : {Caso{125.1, 1}, Caso{125.2, 0}}) {
        SCOPED_TRACE(c.terceira);
        confirmados.clear();
        estacao->Pesagem.ReiniciaLeituras();
        estacao->B_Confirma->set_enabled(false);
        for (double leitura : {125.0, 125.1, c.terceira})
            le(peers::scale_file_line(leitura));
        EXPECT_EQ(confirmados.size(), c.confirmados);
    }
}

}  // namespace
}  // namespace korva::shipping
