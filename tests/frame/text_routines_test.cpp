/*
 * Pins down the exact results of the frame's small text, naming and lookup routines, where a
 * changed letter or blank would alter a terminal name, a routine name or a flag. Most tests run a
 * table of inputs and expected outputs through one function and name the failing input in the
 * message. The routines are called directly, with no form or database. The terminal test that goes
 * through the environment is the one that changes state shared by the process, so its steps depend
 * on their order.
 */
#include <gtest/gtest.h>

#include "frame/data_module.h"
#include "frame/integracao.h"
#include "frame/library.h"
#include "frame/sefaz.h"
#include "frame/terminal.h"
#include "frame/text_routines.h"

namespace korva::frame {
namespace {

// The search continues after the text just inserted. In "aaaa" the pairs at 0 and 2 each become
// "a", giving "aa"; scanning the result again would shrink it to "a". With "a" replaced by "aa",
// rescanning would never finish.
TEST(SubstituiTexto, ReplacesEachOccurrenceOnceAndNeverRescansTheInsertedText) {
    struct Case {
        const char *text, *old_text, *new_text, *expected;
    } cases[] = {
        {"banana", "a", "aa", "baanaanaa"},  // doubling a letter ends
        {"aaa", "a", "aa", "aaaaaa"},
        {"/* MARCA */ AND X = 1", "/* MARCA */", "AND Y = 2", "AND Y = 2 AND X = 1"},
        {"abc", "", "x", "abc"},           // empty old text: unchanged
        {"ABC abc", "abc", "-", "ABC -"},  // case-sensitive
        {"aaaa", "aa", "a", "aa"},         // resumes after each replacement
        {"", "a", "b", ""},
        {"xyz", "q", "w", "xyz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SubstituiTexto(c.text, c.old_text, c.new_text), c.expected) << c.text;
}

// Each character takes four digits, low byte first, and comes back as UTF-8. "AC20" is the bytes
// AC 20, the unit 20AC, the euro sign. "3DD800DE" gives D83D and DE00, which join into one
// character, while D83D alone becomes the replacement character U+FFFD. In the last case the B
// after ZZ is never reached.
TEST(HexParaTexto, ReadsLittleEndianUtf16AndIgnoresWhatIsLeftOver) {
    struct Case {
        const char *hex, *expected;
    } cases[] = {
        {"4100", "A"},
        {"41004200", "AB"},
        {"410", ""},  // odd length: the last digit is ignored, one byte is no character
        {"4100410", "A"},
        {"410042", "A"},  // six digits: one character, the last byte ignored
        {"41004", "A"},
        {"", ""},
        {"4", ""},
        {"e900", "\xC3\xA9"},  // é, lower-case digits
        {"E900", "\xC3\xA9"},
        {"AC20", "\xE2\x82\xAC"},          // €
        {"3DD800DE", "\xF0\x9F\x98\x80"},  // a surrogate pair
        {"3DD8", "\xEF\xBF\xBD"},          // a lone surrogate
        {"4100ZZ004200", "A"},             // decoding stops at a pair that is not hex
    };
    for (const auto& c : cases)
        EXPECT_EQ(HexParaTexto(c.hex), c.expected) << c.hex;
}

// The client's name is passed over when it has fewer than four characters after trimming, when its
// trimmed text is exactly Console, when it is MS Sans Serif, or when it holds a question mark or
// ÿ. The computer's name then takes its place, in upper case as well. Trimming serves the checks
// only: an accepted name keeps its blanks.
TEST(NomeTerminal, UsesTheClientNameOnlyWhenItIsUsable) {
    // The literals are split after the hexadecimal escapes because an escape takes every hex digit
    // that follows, so the 01 would otherwise become part of it.
    struct Case {
        const char *client, *expected;
    } cases[] = {
        {"estacao01", "ESTACAO01"},   // lower case comes back upper case
        {"  doca4  ", "  DOCA4  "},   // keeps its surrounding blanks
        {"abc", "PC-EXPEDICAO"},      // three characters
        {"  abc  ", "PC-EXPEDICAO"},  // trimmed before counting
        {"abcd", "ABCD"},
        {"", "PC-EXPEDICAO"},
        {"   ", "PC-EXPEDICAO"},
        {"Console", "PC-EXPEDICAO"},
        {" Console ", "PC-EXPEDICAO"},
        {"console", "CONSOLE"},  // exact comparison
        {"MS Sans Serif", "PC-EXPEDICAO"},
        {"DOCA?01", "PC-EXPEDICAO"},
        {"DOCA\xC3\xBF"
         "01",
         "PC-EXPEDICAO"},  // ÿ
        {"DOCA\xFF"
         "01",
         "PC-EXPEDICAO"},
        {"doçaria", "DOçARIA"},  // a-z only
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscolheNomeTerminal(c.client, "pc-expedicao"), c.expected) << c.client;
}

// The variable belongs to the whole process. Removing it before the last check tests the unset
// case and also keeps the value from tests that run later.
TEST(NomeTerminal, ReadsClientNameFromTheEnvironment) {
    setenv("ClientName", "term-xyz", 1);
    EXPECT_EQ(NomeTerminal(), "TERM-XYZ");
    setenv("ClientName", "Console", 1);
    // The computer's name differs from machine to machine, so it is checked only for not being the
    // refused client name and not being empty. It then serves as the expected value once the
    // variable is gone.
    std::string computer = NomeTerminal();
    EXPECT_NE(computer, "CONSOLE");
    EXPECT_FALSE(computer.empty());
    unsetenv("ClientName");
    EXPECT_EQ(NomeTerminal(), computer);
}

TEST(PastaTemporaria, IsAPrivateFolderWithATrailingSeparator) {
    std::string p = PastaTemporaria();
    // Has to stop the test here, because back() on an empty string is undefined.
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.back(), '/');
}

TEST(IntegracaoProtheus, ResourceNamesAndOperationLetters) {
    using R = TRecursoIntegracaoProtheus;
    // The resource name is the enumerator's name without its "ri" prefix.
    EXPECT_EQ(NomeRecurso(R::riROMANEIOEXPEDICAO), "ROMANEIOEXPEDICAO");
    EXPECT_EQ(NomeRecurso(R::riGRUPO), "GRUPO");
    EXPECT_EQ(NomeRecurso(R::riRECEPCAOPRODUTO), "RECEPCAOPRODUTO");
    // The numbers are fixed as well as the names, so an enumerator inserted ahead of these and
    // shifting them is noticed.
    EXPECT_EQ(static_cast<int>(R::riROMANEIOEXPEDICAO), 11);
    EXPECT_EQ(static_cast<int>(R::riRECEPCAOPRODUTO), 13);
    EXPECT_EQ(LetraOperacao(0), "I");
    EXPECT_EQ(LetraOperacao(1), "U");
    EXPECT_EQ(LetraOperacao(2), "D");
    // Numbers outside 0 to 2 give an empty text instead of raising.
    EXPECT_EQ(LetraOperacao(3), "");
    EXPECT_EQ(LetraOperacao(-1), "");
}

// A name passes with two or three parts joined by single dots. Letter case is free, and digits, $,
// # and _ may appear inside a part, but a part cannot be empty or start with a digit. Quotes,
// blanks, parentheses and semicolons fail, so nothing can follow the name as extra SQL.
TEST(IntegracaoProtheus, OnlyQualifiedRoutineNamesPass) {
    struct Case {
        const char* name;
        bool ok;
    } cases[] = {
        {"KORVA_MAT.PRC_ROMANEIO", true},
        {"korva_mat.pkg_protheus.romaneio", true},
        {"SCH.PKG$X.P#1", true},
        {"PRC_ROMANEIO", false},  // not qualified
        {"a.b.c.d", false},
        {"KORVA_MAT.PRC(1); DROP TABLE X; --", false},
        {"KORVA_MAT.PRC --", false},
        {"KORVA_MAT..PRC", false},
        {"KORVA_MAT.1PRC", false},
        {"\"KORVA_MAT\".PRC", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NomeRotinaQualificado(c.name), c.ok) << c.name;
}

// The flag cannot be built from the process name: ENTIDADE maps to CADASTRO, and FATSAIDA gains an
// underscore. A name in another case or with a trailing blank gives null.
TEST(ConsultaSefaz, ProcessNamesAndTheirFlagsAreExact) {
    struct Case {
        const char *processo, *flag;
    } cases[] = {
        {"ENTIDADE", "CONSULTAR_SEFAZ_CADASTRO"},
        {"PEDIDO", "CONSULTAR_SEFAZ_PEDIDO"},
        {"ROMANEIO", "CONSULTAR_SEFAZ_ROMANEIO"},
        {"EXPEDICAO", "CONSULTAR_SEFAZ_EXPEDICAO"},
        {"FATSAIDA", "CONSULTAR_SEFAZ_FAT_SAIDA"},
        {"OCORIGINACAO", "CONSULTAR_SEFAZ_OC_ORIGINACAO"},
        {"FATORIGINACAO", "CONSULTAR_SEFAZ_FAT_ORIGINACAO"},
        {"expedicao", nullptr},
        {"EXPEDICAO ", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const char* flag = FlagConsultaSefaz(c.processo);
        // EXPECT_STREQ compares the characters, not the addresses; an unknown process is checked
        // as a null pointer.
        if (c.flag)
            EXPECT_STREQ(flag, c.flag) << c.processo;
        else
            EXPECT_EQ(flag, nullptr) << c.processo;
    }
}

// Text that cannot be read as a number falls back to 1 in both functions.
TEST(ParametrosHost, LanguageAndDefaultCompanyReadings) {
    EXPECT_EQ(IdiomaParametro("2"), 2);
    EXPECT_EQ(IdiomaParametro("3"), 3);
    EXPECT_EQ(IdiomaParametro(""), 1);
    EXPECT_EQ(IdiomaParametro("dois"), 1);
    // The whole text has to be an integer; the leading 2 is not taken on its own.
    EXPECT_EQ(IdiomaParametro("2.5"), 1);
    EXPECT_EQ(IdiomaParametro("2x"), 1);
    EXPECT_EQ(EmpresaPadrao("2"), 2);
    EXPECT_EQ(EmpresaPadrao(""), 1);
    EXPECT_EQ(EmpresaPadrao("abc"), 1);
    EXPECT_EQ(EmpresaPadrao("2,5"), 2.5);  // the locale's decimal comma
    // With the comma as decimal separator, a point makes the text unreadable, so the default comes
    // back rather than 2.5 or 25.
    EXPECT_EQ(EmpresaPadrao("2.5"), 1);
}

}  // namespace
}  // namespace korva::frame
