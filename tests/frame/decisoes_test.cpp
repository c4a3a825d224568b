/*
 * Tests decisions taken from database rows: whether SEFAZ is to be consulted for a process, and
 * whether a weighing may be used by a load. Each fixture inserts one parameter row per company,
 * chosen so that the companies differ in the flags under test, and the tests add weighings and
 * loads through db before they call the functions with session. The current company is state of
 * that session, set by a package call, and stands in where company 0 is passed. The weighing check
 * answers with its messages as text, empty when it has no objection, so order and line breaks are
 * part of the expected result.
 */
#include <gtest/gtest.h>

#include "frame/pesagem.h"
#include "frame/sefaz.h"
#include "tests/support/sessao_teste.h"

namespace korva::frame {
namespace {

// Company 3 and entity 99 are left without rows on purpose: the tests use them for the answer to
// missing data.
class DeveConsultarSefazTest : public teste::RotinasTest {
protected:
    void SetUp() override {
        // Company 1: every flag but the order's on; company 2: only the shipping flag, as 2.
        db.exec(
            "INSERT INTO korva_ven.parametros (codigo_empresa, consultar_sefaz_cadastro, "
            "consultar_sefaz_pedido, consultar_sefaz_romaneio, consultar_sefaz_expedicao, "
            "consultar_sefaz_fat_saida, consultar_sefaz_oc_originacao, "
            "consultar_sefaz_fat_originacao) VALUES (1, 1, 0, 1, 1, 1, 1, 1), "
            "(2, NULL, NULL, NULL, 2, NULL, NULL, NULL)");
        // Entity 10 is not exempt, 11 is, and 12 has a null flag.
        db.exec(
            "INSERT INTO korva_ven.entidade (id_entidade, ignorar_consulta_sefaz) VALUES "
            "(10, 0), (11, 1), (12, NULL)");
    }
};

// The process name picks one flag of the company, the flag must be exactly 1, and the entity must
// not be exempt. FATORIGINACAO for company 1 and entity 11 passes the flag but stops at the
// exemption; OUTRO matches no flag at all.
TEST_F(DeveConsultarSefazTest, DecisionTable) {
    // The rows with company 0 depend on this call: they read company 1's flags, where EXPEDICAO is
    // 1 and PEDIDO is 0.
    sessao.executa("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;");
    struct Case {
        const char* processo;
        double empresa;
        double entidade;
        bool expected;
    } cases[] = {
        {"EXPEDICAO", 0, 0, true},  // the current company, no particular entity
        {"EXPEDICAO", 1, 10, true},    {"EXPEDICAO", 1, 11, false},  // an exempt entity
        {"EXPEDICAO", 1, 12, true},                                  // null counts as not exempt
        {"EXPEDICAO", 1, 99, true},  // an unknown entity is not exempt
        {"expedicao", 0, 0, false},  // exact spelling
        {"PEDIDO", 0, 0, false},     // flag 0
        {"ENTIDADE", 1, 10, true},     {"ROMANEIO", 1, 10, true},       {"FATSAIDA", 1, 10, true},
        {"OCORIGINACAO", 1, 10, true}, {"FATORIGINACAO", 1, 11, false}, {"OUTRO", 1, 10, false},
        {"EXPEDICAO", 2, 10, false},  // flag 2 is not 1
        {"ENTIDADE", 2, 10, false},   // null flag
        {"EXPEDICAO", 3, 10, false},  // no parameter row
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeveConsultarSefaz(session, c.processo, c.empresa, c.entidade), c.expected)
            << c.processo << " " << c.empresa << " " << c.entidade;
}

// The same call in the same session changes its answer with the company: ENTIDADE is null for
// company 2 and 1 for company 1. The session's company must therefore be read at each call and not
// remembered.
TEST_F(DeveConsultarSefazTest, CompanyZeroMeansTheSessionsCompany) {
    sessao.executa("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(2); END;");
    EXPECT_FALSE(DeveConsultarSefaz(session, "ENTIDADE", 0, 0));
    sessao.executa("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;");
    EXPECT_TRUE(DeveConsultarSefaz(session, "ENTIDADE", 0, 0));
}

TEST_F(DeveConsultarSefazTest, IgnoraConsultaSefaz) {
    EXPECT_TRUE(IgnoraConsultaSefaz(session, 11));
    EXPECT_FALSE(IgnoraConsultaSefaz(session, 10));
    EXPECT_FALSE(IgnoraConsultaSefaz(session, 12));
    EXPECT_FALSE(IgnoraConsultaSefaz(session, 99));
    // The row exists and its flag is set, so the false below comes from the key 0 itself and not
    // from a missing row.
    db.exec("INSERT INTO korva_ven.entidade (id_entidade, ignorar_consulta_sefaz) VALUES (0, 1)");
    EXPECT_FALSE(IgnoraConsultaSefaz(session, 0));  // key 0 is never exempt
}

// Company 1 runs the full check, company 2 allows a weighing on several loads, and company 3 has
// the scale switched off. Category 1 is meant for shipping, category 2 is not.
class ValidaPesagemTest : public teste::RotinasTest {
protected:
    void SetUp() override {
        db.exec(
            "INSERT INTO korva_pec.categoria_pesagem VALUES (1, 'Expedição', 1), "
            "(2, 'Outra', 0)");
        db.exec(
            "INSERT INTO korva_ven.parametros (codigo_empresa, desabilitar_pesagem_balancao, "
            "permite_pesagem_mult_romaneio) VALUES (1, 0, 0), (2, 0, 1), (3, 1, 0)");
    }
    // A weighing created `dias` days before today at the given time of day.
    void pesagem(int id, int empresa, int categoria, const char* tara, int cancelado, double dias,
                 const char* hora = "00:00:01") {
        // tara goes into the statement as it stands, so "NULL" makes a null and "0" a zero. The
        // creation time is counted from midnight: 3 days with "08:00:00" is eight in the morning
        // three days ago, whatever the time of the test run.
        db.exec(
            "INSERT INTO korva_pec.pesagem (id_pesagem, codigo_empresa, id_categoria_pesagem, "
            "peso_bruto, tara, cancelado, data_criacao) VALUES (" +
            std::to_string(id) + ", " + std::to_string(empresa) + ", " + std::to_string(categoria) +
            ", 30000, " + tara + ", " + std::to_string(cancelado) + ", current_date - " +
            std::to_string(dias) + " * interval '1 day' + time '" + hora + "')");
    }
    // mestre is text for the same reason as tara: "NULL" makes a load without a master. A pesagem
    // of 0 matches none of the weighings inserted here.
    void romaneio(int seq, const char* mestre, int pesagem) {
        db.exec(
            "INSERT INTO korva_ven.romaneio (sequencial_romaneio, sequencial_romaneio_mestre, "
            "id_pesagem) VALUES (" +
            std::to_string(seq) + ", " + mestre + ", " + std::to_string(pesagem) + ")");
    }
};

// The messages are joined in a fixed order, and all but the category message end in a line break.
// Weighing 7 shows three at once: cancelled, without tare, wrong category.
TEST_F(ValidaPesagemTest, TheSixMessages) {
    namespace m = mensagem_pesagem;
    const std::string nl = "\n";
    pesagem(1, 1, 1, "12000", 0, 0, "23:59:00");  // fine, made late today
    // Four days is too old, while weighing 4 at three days still passes for its own load 500.
    pesagem(2, 1, 1, "12000", 0, 4);              // too old
    pesagem(3, 1, 1, "12000", 1, 1);              // cancelled
    pesagem(4, 1, 1, "12000", 0, 3, "08:00:00");  // three days ago, used by load 500
    pesagem(5, 1, 1, "0", 0, 2);                  // without tare
    pesagem(6, 1, 2, "12000", 0, 0);              // category not for shipping
    pesagem(7, 1, 2, "NULL", 1, 0);               // cancelled, no tare, category
    // This weighing and the next were made today, yet they get the message for old ones: a missing
    // parameter or category row leads to the same answer.
    pesagem(8, 9, 1, "12000", 0, 0);              // company without parameters
    pesagem(9, 1, 9, "12000", 0, 0);              // missing category
    pesagem(10, 3, 2, "12000", 0, 0);             // category ignored where the scale is off
    // The missing tare is not reported here, because use by another load ends the check.
    pesagem(11, 1, 1, "0", 1, 0);                 // cancelled, used elsewhere: stops there
    // Only loads 500 and 501 get rows. Load 100, which most cases ask for, has none and does not
    // need one.
    romaneio(500, "NULL", 4);
    romaneio(501, "NULL", 11);

    struct Case {
        int pesagem;
        int romaneio;
        std::string expected;
    } cases[] = {
        {1, 100, ""},
        {99, 100, m::kNaoCadastrada + nl},
        {2, 100, m::kMaisDeTresDias + nl},
        {3, 100, m::kCancelada + nl},
        {4, 100, std::string(m::kRelacionadaInicio) + "500" + m::kRelacionadaFim + nl},
        {4, 500, ""},  // its own load
        {5, 100, m::kSemTara + nl},
        {6, 100, m::kCategoria},
        {7, 100, m::kCancelada + nl + m::kSemTara + nl + m::kCategoria},
        {8, 100, m::kMaisDeTresDias + nl},
        {9, 100, m::kMaisDeTresDias + nl},
        {10, 100, ""},
        {11, 100, m::kCancelada + nl + m::kRelacionadaInicio + "501" + m::kRelacionadaFim + nl},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValidaPesagemRomaneio(session, c.pesagem, c.romaneio), c.expected)
            << "pesagem " << c.pesagem;
}

TEST_F(ValidaPesagemTest, LoadsOfTheSameMasterShareAWeighing) {
    pesagem(1, 1, 1, "12000", 0, 0);
    romaneio(600, "NULL", 1);  // the master uses it
    // Does not use the weighing itself, so it can be accepted only by way of its master 600.
    romaneio(601, "600", 0);
    romaneio(602, "600", 1);  // a child uses it too
    // A load outside the family of 600, for which the weighing counts as taken.
    romaneio(700, "NULL", 0);
    EXPECT_EQ(ValidaPesagemRomaneio(session, 1, 601), "");  // its master uses it
    EXPECT_EQ(ValidaPesagemRomaneio(session, 1, 600), "");  // one of its children uses it
    // Loads 600 and 602 both use the weighing, but the message names only 600.
    EXPECT_EQ(ValidaPesagemRomaneio(session, 1, 700),
              std::string(mensagem_pesagem::kRelacionadaInicio) + "600" +
                  mensagem_pesagem::kRelacionadaFim + "\n");
}

TEST_F(ValidaPesagemTest, ACompanyThatAllowsSeveralLoadsSkipsTheCheck) {
    pesagem(1, 2, 1, "12000", 0, 0);
    // With company 1 this would bring the message that the weighing is used by load 800.
    romaneio(800, "NULL", 1);
    EXPECT_EQ(ValidaPesagemRomaneio(session, 1, 100), "");
}

}  // namespace
}  // namespace korva::frame
