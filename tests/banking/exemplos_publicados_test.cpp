// The published examples of the banks added from them, digit for digit.
#include <gtest/gtest.h>

#include "banking/bank_rules.h"
#include "banking/cod_bar.h"
#include "tests/banking/exemplos_publicados.h"

namespace korva::banking {
namespace {

// Each example fills a new title, so no field set for one bank carries over to the next. The
// results are compared as exact text, leading zeros included.
TEST(ExemplosPublicados, FreeFieldBarCodeAndLineReproduced) {
    for (const auto& e : exemplos::publicados()) {
        SCOPED_TRACE(e.nome);
        TgbTitulo t;
        e.preencher(t);
        // The example's name has to begin with the three-digit bank code, because those characters
        // pick the rules. The assertion that follows ends the test on an unknown bank, before a
        // null result is used.
        auto regra = CriarRegraBanco(std::string(e.nome).substr(0, 3));
        ASSERT_TRUE(regra);
        EXPECT_EQ(regra->GetCampoLivreCodigoBarra(t), e.campo_livre);
        // An empty codigo means there is no bar code to compare, and linha is looked at only when
        // codigo is present.
        if (*e.codigo) {
            auto barra = t.CodigoBarra();
            EXPECT_EQ(barra->Codigo, e.codigo);
            if (*e.linha) {
                EXPECT_EQ(barra->LinhaDigitavel(), e.linha);
            }
        }
    }
}

TEST(ExemplosPublicados, NossoNumeroDigitsOfTheManuals) {
    struct Caso {
        const char* banco;
        const char* carteira;
        const char* nosso;
        const char* agencia;
        const char* digito;
    };
    // The 745 rows fit modulus 11 with weights 2 to 9 from the right: 00000000002 sums to 4, and
    // 11 - 4 = 7.
    const Caso casos[] = {
        {"208", "01", "87319177389", "", "3"},  // BTG's manual
        {"208", "1", "6380", "", "4"},          // its sample slip
        {"707", "121", "0004309540", "0001", "8"},
        {"224", "121", "0004309540", "0001", "8"},  // Fibra's note
        {"637", "112", "0008026642", "0001", "4"},
        {"745", "", "00000000001", "", "9"},
        {"745", "", "66660000003", "", "7"},
        {"745", "", "00000000002", "", "7"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.banco) + " " + c.nosso);
        TgbTitulo t;
        t.Cedente.ContaBancaria.Banco.SetCodigo(c.banco);
        t.Carteira = c.carteira;
        t.NossoNumero = c.nosso;
        t.Cedente.ContaBancaria.CodigoAgencia = c.agencia;
        EXPECT_EQ(t.DigitoNossoNumero(), c.digito);
    }
}

}  // namespace
}  // namespace korva::banking
