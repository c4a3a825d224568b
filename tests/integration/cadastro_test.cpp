// The register reply's small readers and the checks made before asking.
#include "integration/cadastro.h"

#include <gtest/gtest.h>

#include "platform/net/url.h"

namespace korva::integration {
namespace {

// The opening and the closing tag are each searched from the start, so a closing tag that comes
// before the opening one gives an empty value, as does a missing tag. The tag is matched with its
// brackets, which is why CNPJ does not match CNPJCons. Entities such as &amp; are returned
// undecoded.
TEST(Cadastro, GetValueTagTakesTheFirstOpeningAndTheFirstClosing) {
    struct Caso {
        std::string tag, texto, valor;
    };
    for (const Caso& c : std::vector<Caso>{
             {"cSit", "<a><cSit>1</cSit><cSit>0</cSit></a>", "1"},
             {"cSit", "<cSit>1", ""},
             {"cSit", "1</cSit>", ""},
             {"cSit", "</cSit><cSit>1", ""},
             {"xNome", "<xNome>A &amp; B</xNome>", "A &amp; B"},
             {"CNPJ", "<CNPJCons>1</CNPJCons>", ""},
         }) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(GetValueTag(c.tag, c.texto), c.valor);
    }
    EXPECT_TRUE(FindString("EXCEPTION", "x EXCEPTION y"));
    EXPECT_FALSE(FindString("EXCEPTION", "x Exception y"));
}

// For 11222333000181 the first weighted sum is 102, which leaves 3 when divided by 11, so the
// digit is 11 - 3 = 8. The second sum is 120, leaving 10, so the digit is 1. The variants ending
// in 80 and 91 each break one of the two.
TEST(Cadastro, TaxNumbersAndStatesAreCheckedBeforeAsking) {
    struct Caso {
        std::string cnpj;
        bool valido;
    };
    for (const Caso& c : std::vector<Caso>{
             {"11222333000181", true},
             {"11.222.333/0001-81", true},
             {"11444777000161", true},
             {"11222333000180", false},
             {"11222333000191", false},
             {"112223330001811", false},
             {"", false},
             {"11111111111111", false},
             {"11222333000181\r\n", false},
             {"11222333000181%26", false},
             // Alphanumeric, as the Receita issues them from July 2026.
             {"12ABC34501DE35", true},
             {"12.ABC.345/01DE-35", true},
             {"12ABC34501DE36", false},
             {"12ABC34501DE3A", false},
             {"12abc34501de35", false},
             {"AAAAAAAAAAAA00", false},
         }) {
        SCOPED_TRACE(c.cnpj);
        EXPECT_EQ(CNPJValido(c.cnpj), c.valido);
    }
    // Twenty-six states and the Federal District; EX is refused although it has the right shape.
    EXPECT_EQ(UFsCadastro().size(), 27u);
    for (const auto& uf : UFsCadastro())
        EXPECT_TRUE(UFValida(uf)) << uf;
    for (const char* uf : {"", "sp", "S", "SPX", "XX", "EX"})
        EXPECT_FALSE(UFValida(uf)) << uf;
}

// The hyphen goes in after the fifth digit only when more digits follow.
TEST(Cadastro, PostalCodesGetTheirHyphenAndQueryValuesTheirEncoding) {
    EXPECT_EQ(FormataCEP("01001000"), "01001-000");
    EXPECT_EQ(FormataCEP("0100100"), "01001-00");
    EXPECT_EQ(FormataCEP("01001"), "01001");
    EXPECT_EQ(FormataCEP(""), "");
    // Encoding works on UTF-8 bytes, so ç takes two escapes, and a blank becomes %20, not a plus
    // sign.
    EXPECT_EQ(net::url_encode("grupo 1&x=y/ç~-._"), "grupo%201%26x%3Dy%2F%C3%A7~-._");
    EXPECT_EQ(net::url_encode("a\r\nb"), "a%0D%0Ab");
}

}  // namespace
}  // namespace korva::integration
