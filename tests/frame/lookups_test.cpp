/*
 * Tests the small lookup routines that screens share: company name, single-column lookups,
 * configuration, session values, sequences, permissions and the company logo. RotinasDemoTest is
 * used where rows of the demo data are expected, and RotinasTest where a test brings its own or
 * needs none. The routines run through session, mostly with Oracle-style statements in the direct
 * calls, while db prepares and checks data on its own connection. Company selection is state of
 * the session, so the order of the SET_EMPRESA calls matters in the tests that use it.
 */
#include <gtest/gtest.h>

#include "frame/clausula_in.h"
#include "frame/lookups.h"
#include "platform/db/database.h"
#include "tests/support/sessao_teste.h"
#include "tests/support/test_images.h"

namespace korva::frame {
namespace {

using teste::RotinasDemoTest;
using teste::RotinasTest;

TEST(NomeEmpresa, AllCompaniesWithoutTouchingTheDatabase) {
    // A session whose "Data_Base" is not connected: any query would raise.
    db::Session session;
    db::Database database("Data_Base");
    session.add(database);
    EXPECT_EQ(NomeEmpresa(session, 0), "<Todas>");
    EXPECT_EQ(NomeEmpresa(session, -1), "<Todas>");
    // A positive code does need a query, and the error it raises confirms that the two answers
    // above came without one.
    EXPECT_ANY_THROW(NomeEmpresa(session, 1));
    // The database is destroyed before the session, being declared after it, so it is taken out
    // first.
    session.remove(database);
}

TEST_F(RotinasDemoTest, NomeEmpresaIsUpperCaseOfTheAsciiLettersOnly) {
    // The accented í keeps its lower case because only the letters a to z are converted.
    EXPECT_EQ(NomeEmpresa(session, 1), "FRIGORíFICO MODELO LTDA");
    EXPECT_EQ(NomeEmpresa(session, 99), "");
}

// Creates a small table whose rows cover a repeated key, a null flag, a null name and a date key.
class ConsultaValorCampoTest : public RotinasTest {
protected:
    void SetUp() override {
        db.exec(
            "CREATE TABLE korva.teste_lookup (codigo numeric, nome varchar(30), "
            "cancelado numeric, data timestamp(0))");
        db.exec(
            "INSERT INTO korva.teste_lookup VALUES (1, 'UM', 1, '2026-01-05'), "
            "(1, 'UM ATIVO', 0, NULL), (2, 'DOIS', NULL, '2026-02-10'), "
            "(3, NULL, 0, NULL)");
    }
};

TEST_F(ConsultaValorCampoTest, KeysConditionsAndNulls) {
    // The key may be an integer, a floating number or text and still find the same numeric row.
    // The condition, when given, narrows the match: key 1 has a cancelled and an active row, and
    // nvl(cancelado,0) = 0 leaves "UM ATIVO". For key 2 the flag is null, which nvl turns into 0,
    // so the row stays.
    struct Case {
        const char* field;
        const char* key_column;
        const char* condition;
        core::Value key;
        core::Value expected;
    } cases[] = {
        {"nome", "codigo", " nvl(cancelado,0)  = 0 ", core::Value(1), core::Value("UM ATIVO")},
        {"nome", "codigo", "", core::Value(2), core::Value("DOIS")},
        {"nome", "codigo", "", core::Value(2.0), core::Value("DOIS")},
        {"nome", "codigo", "", core::Value("2"), core::Value("DOIS")},
        {"nome", "codigo", "", core::Value(), core::Value()},   // null key: no row
        {"nome", "codigo", "", core::Value(9), core::Value()},  // no row
        {"nome", "codigo", "", core::Value(3), core::Value()},  // null column
        {"nome", "data", "", core::Value(core::DateTime::from_date(2026, 2, 10)),
         core::Value("DOIS")},
        {"nome", "codigo", " nvl(cancelado,0)  = 0 ", core::Value(2), core::Value("DOIS")},
    };
    for (const auto& c : cases) {
        core::Value got = ConsultaValorCampo(session, "korva.teste_lookup", c.field, c.key_column,
                                             c.condition, c.key);
        EXPECT_EQ(got.as_text(), c.expected.as_text()) << c.key.as_text() << " " << c.condition;
        // Compared apart from the text, so that an empty text cannot pass for a null.
        EXPECT_EQ(got.is_null(), c.expected.is_null()) << c.key.as_text();
    }
    // Two rows for the key: the first the database gives.
    core::Value first =
        ConsultaValorCampo(session, "korva.teste_lookup", "nome", "codigo", core::Value(1));
    // No order is asked for, so either row is a correct answer and the test must not depend on one
    // of them.
    EXPECT_TRUE(first.as_text() == "UM" || first.as_text() == "UM ATIVO");
    EXPECT_EQ(
        ConsultaValorCampo(session, "korva.teste_lookup", "codigo", "nome", core::Value("DOIS"))
            .as_int(),
        2);
}

TEST_F(ConsultaValorCampoTest, ErrorsOfTheStatementPropagate) {
    // A missing row gives null, but a statement that fails must reach the caller, so the two
    // cannot be confused.
    EXPECT_ANY_THROW(ConsultaValorCampo(session, "korva.nao_existe", "x", "y", core::Value(1)));
}

TEST_F(RotinasDemoTest, LerConfiguracaoReadsAColumnOfTheConfigurationRow) {
    EXPECT_EQ(LerConfiguracao(session, "forma_faturamento").as_text(), "P");
    EXPECT_EQ(LerConfiguracao(session, "SOLICITA_SENHA_EXPEDICAO").as_int(), 1);
    // A column that is null in the existing row gives null, while an unknown column raises an
    // error.
    EXPECT_TRUE(LerConfiguracao(session, "arquivo_balanca_expedicao").is_null());
    EXPECT_ANY_THROW(LerConfiguracao(session, "coluna_que_nao_existe"));
}

TEST_F(RotinasTest, LerConfiguracaoWithoutARowIsNull) {
    // The table has no configuration row in this fixture, and that reads the same as a null
    // column; callers cannot tell the two apart by the value.
    EXPECT_TRUE(LerConfiguracao(session, "forma_faturamento").is_null());
}

TEST_F(RotinasTest, SessionValuesOfTheDatabase) {
    EXPECT_EQ(EmpresaAtual(session).as_int(), 0);  // no company selected
    sessao.executa("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(3); END;");
    core::Value empresa = EmpresaAtual(session);
    // The kind is checked as well as the value, since a caller may depend on getting an integer
    // rather than text.
    EXPECT_EQ(empresa.kind(), core::ValueKind::Integer);
    EXPECT_EQ(empresa.as_int(), 3);

    EXPECT_EQ(UsuarioBanco(session), "KORVA");
    // The user's code is the oid of its database role, so it differs between servers and cannot be
    // written as a constant.
    EXPECT_EQ(CodigoUsuarioBanco(session),
              std::stoi(db.scalar("SELECT oid FROM pg_roles WHERE rolname = 'korva'")));

    core::DateTime server = DataHoraServidor(session);
    // Dates differ in days, so 1.0 / 24 / 60 is one minute of tolerance between the two clocks.
    EXPECT_LT(std::abs(server - core::DateTime::now()), 1.0 / 24 / 60);
}

// Oracle keeps a package variable set inside a transaction that is later rolled back.
TEST_F(RotinasTest, TheCompanyChosenInARolledBackTransactionStaysChosen) {
    const std::vector<std::pair<std::string, bool>> cases = {{"rolled back", false},
                                                             {"failed, then rolled back", true}};
    // Each case sets one company outside the transaction and the next one inside it: 3 then 4, and
    // in the second case 5 then 6. Finding 4 and 6 afterwards shows that the choice made inside
    // survived, since a rollback would have brought back 3 and 5.
    int empresa = 3;
    for (const auto& [name, fails] : cases) {
        SCOPED_TRACE(name);
        sessao.executa("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(" + std::to_string(empresa) + "); END;");
        ++empresa;
        {
            // Leaves its block without a commit, which rolls it back. The row inserted in it
            // disappears while the selected company must stay.
            db::Transaction t(sessao.database);
            sessao.executa("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(" + std::to_string(empresa) +
                           "); END;");
            InsereClausulaIn(session, 1, core::Value(empresa));
            // After an error PostgreSQL refuses further statements until the rollback, so the
            // company must be kept by some means that does not need the broken transaction.
            if (fails) {
                EXPECT_ANY_THROW(sessao.executa("SELECT 1 / 0 FROM DUAL"));
            }
        }
        EXPECT_EQ(sessao.valor("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN"), "0");  // data undone
        EXPECT_EQ(EmpresaAtual(session).as_int(), empresa);
        ++empresa;
    }
    // The state is the session's own.
    teste::SessaoTeste outra(db.conninfo_as("operador", "operador"));
    EXPECT_EQ(EmpresaAtual(outra.session).as_int(), 0);
}

TEST_F(RotinasTest, ProximoSequencialTrimsTheNameAndNamesAMissingSequence) {
    db.exec("CREATE SEQUENCE korva.sq_teste START 41");
    // The first value is the START value itself, and the second call, in another case and without
    // blanks, continues the same sequence.
    EXPECT_EQ(ProximoSequencial(session, "  korva.sq_teste  "), 41);
    EXPECT_EQ(ProximoSequencial(session, "KORVA.SQ_TESTE"), 42);
    // Catches the error by hand to compare its exact text, which holds the trimmed name in the
    // case it was given.
    try {
        ProximoSequencial(session, "  korva.sq_nao_existe ");
        FAIL() << "no error";
    } catch (const core::Error& e) {
        EXPECT_STREQ(e.what(), "Sequence korva.sq_nao_existe não existe!");
    }
}

TEST_F(RotinasTest, SetarDataUtilizacaoLayoutAndEntidadeAtiva) {
    db.exec("INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao) VALUES (7, 'Caixa')");
    SetarDataUtilizacaoLayout(session, "data_base", 7);
    EXPECT_EQ(db.scalar("SELECT data_utilizacao IS NOT NULL FROM korva_ven.layout_exp"), "t");

    // Null and a missing entity both read as 0, while other values come back unchanged: 5 stays 5
    // and is not reduced to 1.
    db.exec(
        "INSERT INTO korva_ven.entidade (id_entidade, ativa) VALUES (1, 1), (2, 0), "
        "(3, NULL), (4, 5)");
    EXPECT_EQ(EntidadeAtiva(session, 1), 1);
    EXPECT_EQ(EntidadeAtiva(session, 2), 0);
    EXPECT_EQ(EntidadeAtiva(session, 3), 0);
    EXPECT_EQ(EntidadeAtiva(session, 4), 5);
    EXPECT_EQ(EntidadeAtiva(session, 99), 0);
}

TEST_F(RotinasDemoTest, PermissaoAcessoAnswersForTheCurrentUserAndFalseOnFailure) {
    EXPECT_TRUE(PermissaoAcesso(session, "print", "F_RelatorioExpedicao"));  // KORVA: every right
    // The same question from a restricted user, so the answer depends on who is connected and on
    // the name of the screen.
    teste::SessaoTeste operador(db.conninfo_as("operador", "operador"));
    EXPECT_TRUE(PermissaoAcesso(operador.session, "print", "F_RelatorioExpedicao"));
    EXPECT_FALSE(PermissaoAcesso(operador.session, "print", "F_OutroRelatorio"));
    // Removing the function makes the query itself fail; the answer must be a refusal rather than
    // an error or a grant.
    db.exec("DROP FUNCTION korva.pkg_korva_permissao_acesso(text, text)");
    EXPECT_FALSE(PermissaoAcesso(session, "print", "F_RelatorioExpedicao"));
}

TEST_F(RotinasDemoTest, LogotipoEmpresaOfTheCurrentCompany) {
    EXPECT_EQ(LogotipoEmpresa(session), nullptr);  // no company selected
    sessao.executa("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;");
    EXPECT_EQ(LogotipoEmpresa(session), nullptr);  // no logo

    // Writes the bytes as a hexadecimal bytea literal, two digits each, so 0xFF becomes ff. The
    // loop variable is unsigned because a negative char would index outside the digits.
    auto store = [&](const std::string& bytes) {
        std::string hex;
        static const char* digits = "0123456789abcdef";
        for (unsigned char c : bytes) {
            hex += digits[c >> 4];
            hex += digits[c & 15];
        }
        db.exec("UPDATE korva_fis.empresa SET logotipo = '\\x" + hex +
                "' WHERE codigo_empresa = 1");
    };
    store(test::solid_jpeg(20, 10, 0, 0, 255));
    auto logo = LogotipoEmpresa(session);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->width(), 20);
    EXPECT_EQ(logo->height(), 10);

    // A second picture format through the same column, told apart by its content since no type is
    // stored with it here.
    store(test::bmp_24(5, 4));
    logo = LogotipoEmpresa(session);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->width(), 5);

    // Bytes that cannot be decoded give the same null as an absent logo, so a caller needs only
    // one check.
    store("not a picture");
    EXPECT_EQ(LogotipoEmpresa(session), nullptr);
}

}  // namespace
}  // namespace korva::frame

namespace korva::frame {
namespace {

// Checks the database-side routines that the application's statements call under their Oracle
// names: the error text, the digits-only filter and the per-user restriction flags.
TEST_F(RotinasDemoTest, StandInRoutinesOfTheErp) {
    EXPECT_EQ(sessao.valor("select korva.pkg_erro.mensagem_erro('ORA-20001: Falhou') mensagem "
                           "from dual"),
              "ORA-20001: Falhou");
    EXPECT_EQ(sessao.valor("SELECT KORVA.SO_NUMERO('12.345.678/0001-90') FROM DUAL"),
              "12345678000190");
    EXPECT_EQ(sessao.valor("SELECT NVL(korva.pkg_korva.get_NO_INSERT,0) NO_INSERT, "
                           "NVL(korva.pkg_korva.get_NO_DELETE,0) NO_DELETE from DUAL"),
              "0");
    // The flags depend on the login: operador is barred from deleting but not from updating,
    // whereas the session above has no such restriction.
    teste::SessaoTeste operador(db.conninfo_as("operador", "operador"));
    EXPECT_EQ(operador.valor("SELECT NVL(korva.pkg_korva.get_NO_DELETE,0) NO_DELETE from DUAL"),
              "1");
    EXPECT_EQ(operador.valor("SELECT NVL(korva.pkg_korva.get_NO_UPDATE,0) NO_UPDATE from DUAL"),
              "0");
}

}  // namespace
}  // namespace korva::frame
