// The module's own statements, verbatim, through the database layer on a real database:
// the rows, column names and nulls Oracle would give.
#include <gtest/gtest.h>

#include <regex>

#include "tests/platform-db/oracle_db_fixture.h"

namespace korva::db::oracle::test {
namespace {

using Lines = std::vector<std::string>;

struct Case {
    // Also used as the test's name, so it has to be unique in the suite and made of characters
    // gtest accepts there, such as letters and digits.
    const char* name;
    // These run in order on the session that later runs the query, which matters for state kept
    // there: SET_EMPRESA(3) is what lets CompanyOfSession read 3 back. NextSequential draws from
    // its sequence once here, so the query itself gets 2.
    std::vector<std::string> before;  // Oracle SQL run first
    // The column titles are checked along with the rows, so the way a column is written counts: a
    // plain alias nome comes back as NOME, and an expression without an alias is titled by its own
    // text, as in COUNT(*).
    std::string sql;
    // One set serves the statements of before and the query, so it may hold names that one of them
    // does not use: CompanyLogo needs empresa for its block, while its query has no parameter.
    // Names match without regard to case, as with ID_LAYOUT_EXP for :id_layout_exp.
    Binds binds;
    // Fields are joined by tabs and a null prints as nothing, so the session row "*BDE*2\t1\t"
    // ends in a tab for its null C_VALUE. A query that finds no row still gives its header, as
    // FilterCheck shows with 1 = 0.
    Lines expected;  // header, then rows; empty: the statement returns no rows
};

// Rows the cases read.
const std::vector<const char*> kData = {
    "insert into korva.korva_session (name, n_value) values ('*BDE*1', 2)",
    "insert into korva.korva_session (name, n_value) values ('*BDE*2', 1)",
    "insert into korva.korva_session (name, n_value) values ('OUTRA', 0)",
    "insert into KORVA_FIS.EMPRESA (codigo_empresa, razao_social) values (1, 'Frigorífico Sul')",
    "insert into KORVA_FIS.EMPRESA (codigo_empresa, razao_social, logotipo) values (3, 'Norte', "
    "'\\x4243')",
    "insert into korva_ven.entidade values (7, 1, 0)",
    "insert into korva_ven.entidade values (8, NULL, 1)",
    "insert into KORVA_MAT.INTEGRACAO_API values (1, 'Api Protheus', 'http://127.0.0.1:1')",
    "insert into KORVA_MAT.INTEGRACAO_API values (2, 'Outra', NULL)",
    "insert into KORVA_MAT.INTEGRACAO_RECURSO values ('ROMANEIO', 1, 'korva.recusa')",
    "insert into KORVA_MAT.INTEGRACAO_RECURSO values ('ROMANEIO', 2, 'korva.nada')",
    "insert into KORVA_PEC.PESAGEM values (10, 5.5, NULL, sysdate - 1, 1)",
    "insert into KORVA_PEC.PESAGEM values (11, NULL, 1, sysdate - 10, 1)",
    "insert into KORVA_RH.FUNCIONARIO values ('KORVA', 1, 0)",
};

// gtest finds this function through the namespace of Case, so it has to stay beside the type.
// Without it a failing case would be printed as raw bytes instead of by name.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Joins the database fixture with gtest's parameter, so a test body can use run and rows together
// with GetParam.
class CorpusTest : public OracleDatabaseTest, public ::testing::WithParamInterface<Case> {};

TEST_P(CorpusTest, GivesOraclesRows) {
    // The common rows go in before the case's own statements, since some of those act on them:
    // SessionDelete removes the two *BDE* sessions and must leave OUTRA alone.
    for (const char* sql : kData)
        run(sql);
    // The case's whole set of binds goes with each statement. CityAndPostalCode passes seven
    // values to two inserts, and both use :id, which ties the postal code to its city.
    for (const std::string& sql : GetParam().before)
        run(sql, GetParam().binds);
    // Lines are compared in order and exactly, so a case that expects several rows needs an ORDER
    // BY in its statement. The SQL is printed on a mismatch because the name alone does not show
    // which construct failed.
    EXPECT_EQ(rows(GetParam().sql, GetParam().binds), GetParam().expected) << GetParam().sql;
}

// Puts a statement together from its lines as the module writes it, with line breaks and trailing
// blanks kept, because the layer has to read comments and clauses laid out that way.
std::string lines(std::initializer_list<const char*> ls) {
    std::string out;
    // The line break goes before each line but the first, so the text does not end in one.
    // ReportSearchWrapper therefore adds its own before ORDER BY.
    for (const char* l : ls)
        out += std::string(out.empty() ? "" : "\n") + l;
    return out;
}

// The inner query that the wrapper cases enclose. They refer to its unquoted alias as "NOME" in
// capitals, so the layer must make it reachable under that name, where PostgreSQL by itself would
// fold it to lower case. In ReportSearchWrapper, ORDER BY 2 DESC sorts by codigo_empresa, which
// puts company 3 ahead of company 1.
const std::string kCallerSql = "select razao_social nome, codigo_empresa from korva_fis.empresa";

// Expected values follow from the common rows. RowLimitBounds counts three sessions: below 2.5 and
// up to 2.5 both give 2, below 1e3 and up to 1e30 give 3, and = 1.0 gives 1. WeighingOfLastDays
// keeps weighing 10, made yesterday, and drops 11, made ten days ago. IntegerDivisionIsExact wants
// 3.5 for 7 / 2, where PostgreSQL's own integer division gives 3. DayArithmetic cuts 13:45 off 15
// January and adds 1.5 days, reaching noon on the 16th. The function at the end names each test
// after its case.
INSTANTIATE_TEST_SUITE_P(
    Module, CorpusTest,
    ::testing::Values(
        Case{"SessionRows",
             {},
             "select * from korva.korva_session where name like '*BDE*%' order by n_value",
             {},
             {"NAME\tN_VALUE\tC_VALUE", "*BDE*2\t1\t", "*BDE*1\t2\t"}},
        Case{"SessionDelete",
             {"delete korva.korva_session where name like '*BDE*%'"},
             "select name from korva.korva_session",
             {},
             {"NAME", "OUTRA"}},
        Case{"RoleKeepsLoginUser",
             {"SET ROLE KORVA_USER IDENTIFIED BY segredo"},
             "select user \"USER\" from dual",
             {},
             {"USER", "KORVA"}},
        Case{"CompanyOfSession",
             {"BEGIN KORVA.SET_NLS_PARAMETERS; END;",
              "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"},
             "select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual",
             {{"empresa", 3.0}},
             {"EMPRESA", "3"}},
        Case{"CompanyUnset",
             {},
             "select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual",
             {},
             {"EMPRESA", ""}},
        Case{"ErrorMessage",
             {},
             "select korva.pkg_erro.mensagem_erro(:1) mensagem from dual",
             {{"1", "falhou"}},
             {"MENSAGEM", "Erro: falhou"}},
        Case{"AccountingInconsistency",
             {"BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"},
             "select count(*) from KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO",
             {},
             {"COUNT(*)", "1"}},
        Case{"AccountingInconsistencyCleared",
             {"BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;",
              "BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
              "KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"},
             "select count(*) qtd from KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO",
             {},
             {"QTD", "0"}},
        Case{"CompanyName",
             {},
             "select RAZAO_SOCIAL NOME from KORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa",
             {{"empresa", 1.0}},
             {"NOME", "Frigorífico Sul"}},
        Case{"CompanyLogo",
             {"BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"},
             lines({"SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA",
                    " WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA"}),
             {{"empresa", 3.0}},
             {"LOGOTIPO", "\\x4243"}},
        Case{"Configuration",
             {"insert into KORVA.CONFIG_KORVA values (1, 'C:\\etiquetas')"},
             "SELECT USA_BALANCA FROM KORVA.CONFIG_KORVA",
             {},
             {"USA_BALANCA", "1"}},
        Case{"LookupByKey",
             {},
             "SELECT RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :1",
             {{"1", int64_t{3}}},
             {"RAZAO_SOCIAL", "Norte"}},
        Case{"ScratchListNumber",
             {"DELETE KORVA.CLAUSULA_IN WHERE CHAVE = :Chave",
              lines({"INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , ", "NUMERO ) ",
                     "VALUES ( :CHAVE , :DADOS )"})},
             "select chave, numero, data, caracter from korva.clausula_in",
             {{"Chave", int64_t{5}}, {"DADOS", "12.5"}},
             {"CHAVE\tNUMERO\tDATA\tCARACTER", "5\t12.5\t\t"}},
        Case{"ScratchListDayMonthYear",
             {lines({"INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , ", "DATA )",
                     "VALUES ( :CHAVE , :DADOS )"})},
             "select data from korva.clausula_in",
             {{"CHAVE", int64_t{5}}, {"DADOS", "03/02/2021"}},
             {"DATA", "2021-02-03 00:00:00"}},
        Case{"ScratchListEmptyTextIsNull",
             {lines({"INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , ", "CARACTER ) ",
                     "VALUES ( :CHAVE , :DADOS )"})},
             "select count(*) n from korva.clausula_in where caracter is null",
             {{"CHAVE", int64_t{5}}, {"DADOS", ""}},
             {"N", "1"}},
        Case{"LayoutUsed",
             {lines({" begin ",
                     "   korva_ven.pkg_layout_exp.setar_data_utilizacao(:id_layout_exp); ",
                     " end; "})},
             "select current_setting('korva.layout_usado') usado from dual",
             {{"ID_LAYOUT_EXP", 42.0}},
             {"USADO", "42"}},
        Case{"ScalePort",
             {lines({" begin  ",
                     "   "
                     "korva_pcp.pkg_parametro_balanca_item.setar_porta_serial_balanca(:p_id_"
                     "parametro_balanca_item, ",
                     ":p_porta); ", " end; "})},
             "select current_setting('korva.porta') porta from dual",
             {{"p_id_parametro_balanca_item", 4.0}, {"p_porta", "COM3"}},
             {"PORTA", "4=COM3"}},
        Case{"EntityActive",
             {},
             lines({" select ativa ", "   from korva_ven.entidade ",
                    "  where id_entidade = :id_entidade "}),
             {{"id_entidade", 7.0}},
             {"ATIVA", "1"}},
        Case{"EntityNullColumn",
             {},
             lines({" select ativa ", "   from korva_ven.entidade ",
                    "  where id_entidade = :id_entidade "}),
             {{"id_entidade", 8.0}},
             {"ATIVA", ""}},
        Case{"IntegrationActive",
             {},
             lines({" SELECT 1 ", "   FROM KORVA_MAT.INTEGRACAO_API I ",
                    "  WHERE UPPER(I.NOME) LIKE '%PROTHEUS%'  ", "    AND I.URL IS NOT NULL "}),
             {},
             {"1", "1"}},
        Case{"IntegrationResource",
             {},
             lines({" SELECT IR.STORED_PROCEDURE ",
                    "   FROM KORVA_MAT.INTEGRACAO_RECURSO IR, KORVA_MAT.INTEGRACAO_API IA ",
                    "  WHERE IR.NOME_RECURSO = :NOME_RECURSO ",
                    "    AND IR.ID_INTEGRACAO_API = IA.ID_INTEGRACAO_API ",
                    "    AND UPPER(IA.NOME) LIKE '%PROTHEUS%' ", "    AND IA.URL IS NOT NULL "}),
             {{"NOME_RECURSO", "ROMANEIO"}},
             {"STORED_PROCEDURE", "korva.recusa"}},
        Case{"WeighingByKey",
             {},
             lines({" SELECT P.ID_PESAGEM ", "   FROM KORVA_PEC.PESAGEM P ",
                    "  WHERE P.ID_PESAGEM = :ID_PESAGEM"}),
             {{"ID_PESAGEM", 10.0}},
             {"ID_PESAGEM", "10"}},
        Case{"WeighingOfLastDays",
             {},
             "SELECT NVL(P.TARA,0) TARA, NVL(P.CANCELADO,0) CANCELADO FROM KORVA_PEC.PESAGEM P "
             "WHERE P.DATA_CRIACAO BETWEEN trunc(SYSDATE) - 3 AND trunc(SYSDATE) + 1 "
             "AND CODIGO_EMPRESA = DECODE(NVL(:CODIGO_EMPRESA, 0), 0, "
             "KORVA.PKG_KORVA.Get_Empresa, :CODIGO_EMPRESA)",
             {{"CODIGO_EMPRESA", 1.0}},
             {"TARA\tCANCELADO", "5.5\t0"}},
        Case{"IntegerDivisionIsExact",
             {},
             "SELECT 7 / 2 MEIO, COUNT(*) / 4 QUARTO, "
             "CASE WHEN P.DATA_CRIACAO < P.DATA_CRIACAO + 1 / 8640 THEN 1 ELSE 0 END DEZ_SEGUNDOS "
             "FROM KORVA_PEC.PESAGEM P WHERE P.ID_PESAGEM = 10 GROUP BY P.DATA_CRIACAO",
             {},
             {"MEIO\tQUARTO\tDEZ_SEGUNDOS", "3.5\t0.25\t1"}},
        Case{"Rights",
             {},
             "SELECT NVL(korva.pkg_korva.get_NO_INSERT,0) NO_INSERT, "
             "NVL(korva.pkg_korva.get_NO_UPDATE,0) NO_UPDATE, "
             "NVL(korva.pkg_korva.get_NO_DELETE,0) NO_DELETE from DUAL",
             {},
             {"NO_INSERT\tNO_UPDATE\tNO_DELETE", "1\t0\t0"}},
        Case{"ReloadRow",
             {},
             "SELECT * FROM ( " + kCallerSql + " )\n WHERE CODIGO_EMPRESA = :pChaveUnica",
             {{"pChaveUnica", 3.0}},
             {"NOME\tCODIGO_EMPRESA", "Norte\t3"}},
        Case{"HarmlessUpdate",
             {"UPDATE DUAL SET DUMMY = DUMMY"},
             "SELECT /*PRG #4760*/ * FROM DUAL",
             {},
             {"DUMMY", "X"}},
        Case{"EmployeeRight",
             {},
             lines({"SELECT /*PRG #4760*/ ENCERRAR_ITEM_EXPEDICAO", "  FROM KORVA_RH.FUNCIONARIO",
                    " WHERE USERNAME = :USUARIO"}),
             {{"USUARIO", "KORVA"}},
             {"ENCERRAR_ITEM_EXPEDICAO", "1"}},
        Case{"OrderByTitle",
             {},
             "SELECT * FROM (" + kCallerSql + ") X\n/* Clausula ORDER BY */\nORDER BY \"NOME\"",
             {},
             {"NOME\tCODIGO_EMPRESA", "Frigorífico Sul\t1", "Norte\t3"}},
        Case{"SearchWrapper",
             {},
             lines({"SELECT * FROM (", kCallerSql.c_str(), ")", "/* Clausula WHERE */",
                    " WHERE UPPER(\"NOME\") LIKE '%NOR%'", "/* Clausula ORDER BY */",
                    "ORDER BY \"CODIGO_EMPRESA\""}),
             {},
             {"NOME\tCODIGO_EMPRESA", "Norte\t3"}},
        Case{"MultiSelectWrapper",
             {},
             lines({"SELECT 0 SEL, V.* FROM (", "SELECT * FROM (", kCallerSql.c_str(), ")) V",
                    "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY V.\"NOME\""}),
             {},
             {"SEL\tNOME\tCODIGO_EMPRESA", "0\tFrigorífico Sul\t1", "0\tNorte\t3"}},
        Case{"ReportSearchWrapper",
             {},
             lines({"SELECT T.*  FROM (", kCallerSql.c_str(), ") T ", "/* Clausula WHERE */",
                    "/* Clausula ORDER BY */"}) +
                 "\nORDER BY 2 DESC",
             {},
             {"NOME\tCODIGO_EMPRESA", "Norte\t3", "Frigorífico Sul\t1"}},
        Case{"FilterCheck",
             {},
             "SELECT * FROM ( " + kCallerSql + ") X where 1 = 0",
             {},
             {"NOME\tCODIGO_EMPRESA"}},
        Case{"FilterDateLiteral",
             {"insert into korva.clausula_in (chave, data) values (1, TO_DATE('25/12/2020', "
              "'DD-MM-YYYY'))"},
             "SELECT * FROM ( select chave, data from korva.clausula_in) X where  \"DATA\" = "
             "TO_DATE('25/12/2020', 'DD-MM-YYYY')",
             {},
             {"CHAVE\tDATA", "1\t2020-12-25 00:00:00"}},
        Case{"ItemBalancaInBothForms",
             {},
             "SELECT /*ROTINASBALANCA*/ NVL(NULL, 'G') ROTINA FROM DUAL WHERE 1 = 1 "
             "AND :ITEM_BALANCA = :ITEM_BALANCA",
             {{"ITEM_BALANCA", int64_t{0}}},
             {"ROTINA", "G"}},
        Case{"NextSequential",
             {"SELECT KORVA_FIN.SQ_CIDADE.NEXTVAL SEQUENCIAL FROM DUAL"},
             "SELECT KORVA_FIN.SQ_CIDADE.NEXTVAL SEQUENCIAL FROM DUAL",
             {},
             {"SEQUENCIAL", "2"}},
        Case{"CityAndPostalCode",
             {"insert into KORVA_FIN.CIDADE (id_cidade, codigo, descricao, uf, "
              "codigo_municipio_ibge) values (:id, :id, :municipio, :uf, :ibge)",
              "insert into KORVA_FIN.CEP (cep, logradouro, codigo_cidade, bairro) values (:cep, "
              ":endereco, :id, :bairro)"},
             "select c.descricao, p.cep, p.bairro from korva_fin.cidade c join korva_fin.cep p "
             "on p.codigo_cidade = c.id_cidade",
             {{"id", 9.0},
              {"municipio", "Chapecó"},
              {"uf", "SC"},
              {"ibge", 4204202.0},
              {"cep", "89800-000"},
              {"endereco", "Rua A"},
              {"bairro", ""}},
             {"DESCRICAO\tCEP\tBAIRRO", "Chapecó\t89800-000\t"}},
        Case{"TaxRegisterCache",
             {"insert into korva.cache_cadastro (cnpj, uf, xml, data) values ('1', 'SC', 'velho', "
              "sysdate - 5)",
              "BEGIN delete korva.cache_cadastro where data <= trunc(sysdate-2); delete "
              "korva.cache_cadastro where cnpj = :cnpj and uf = :uf; insert into "
              "korva.cache_cadastro (cnpj, uf, xml) values (:cnpj, :uf, :xml); END;"},
             "select cnpj, uf, xml, trunc(data) - trunc(sysdate) dias from korva.cache_cadastro",
             {{"cnpj", "2"}, {"uf", "PR"}, {"xml", "<x/>"}},
             {"CNPJ\tUF\tXML\tDIAS", "2\tPR\t<x/>\t0"}},
        // Oracle's value semantics the module relies on.
        Case{"DayArithmetic",
             {},
             "select sysdate - (sysdate - 2.5) dias, trunc(to_date('15/01/2021 13:45', "
             "'DD/MM/YYYY HH24:MI')) + 1.5 depois, to_date('15/01/2021', 'DD/MM/YYYY') - "
             "to_date('10/01/2021', 'DD/MM/YYYY') diferenca from dual",
             {},
             {"DIAS\tDEPOIS\tDIFERENCA", "2.5\t2021-01-16 12:00:00\t5"}},
        Case{"ConcatenationWithNull",
             {},
             "select 'a' || NULL || 'b' ab, NULL || '' nada, 'n' || 5 n5, nvl('', 'vazio') v from "
             "dual",
             {},
             {"AB\tNADA\tN5\tV", "ab\t\tn5\tvazio"}},
        Case{"TextFunctions",
             {},
             "select to_char(to_date('05/03/2021 07:08:09', 'DD/MM/YYYY HH24:MI:SS'), "
             "'DD/MM/YYYY HH24:MI:SS') t, to_number('12.50') + 1 n, substr('abcdef', 2, 3) s, "
             "instr('abcabc', 'c', 1, 2) i from dual",
             {},
             {"T\tN\tS\tI", "05/03/2021 07:08:09\t13.5\tbcd\t6"}},
        Case{"RowLimit",
             {},
             "select * from (select codigo_empresa from korva_fis.empresa order by "
             "codigo_empresa desc) where rownum = 1",
             {},
             {"CODIGO_EMPRESA", "3"}},
        // Bounds that are not whole numbers, or beyond any count, count rows as Oracle does.
        Case{"RowLimitBounds",
             {},
             "select (select count(*) from (select name from korva.korva_session where rownum < "
             "2.5)) a, (select count(*) from (select name from korva.korva_session where rownum <= "
             "2.5)) b, (select count(*) from (select name from korva.korva_session where rownum < "
             "1e3)) c, (select count(*) from (select name from korva.korva_session where 1e30 >= "
             "rownum)) d, (select count(*) from (select name from korva.korva_session where rownum "
             "= 1.0)) e from dual",
             {},
             {"A\tB\tC\tD\tE", "2\t2\t3\t3\t1"}},
        // A long first argument is written once when every search value is a literal.
        Case{"DecodeOfALongExpression",
             {},
             "select decode(substr(name || '" + std::string(300, 'x') +
                 "', 1, 6), '*BDE*1', 'um', '*BDE*2', 'dois', 'outro') d, decode(decode(n_value, "
                 "0, NULL, n_value), NULL, 'nulo', 1, 'um', 'outro') e from korva.korva_session "
                 "order by n_value",
             {},
             {"D\tE", "outro\tnulo", "dois\tum", "um\toutro"}},
        // Operator-written criteria: a parameter only tested for null, which the server
        // cannot type by itself.
        Case{"ParameterOnlyTestedForNull",
             {},
             "select count(*) n from korva_fis.empresa where :x is null or codigo_empresa = :c",
             {{"x", core::Value()}, {"c", int64_t{3}}},
             {"N", "2"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST_F(OracleDatabaseTest, ServerClockAndUserCode) {
    // The quoted alias has to keep its mixed case, unlike the unquoted ones, which come back in
    // capitals.
    Lines r = rows("SELECT SYSDATE \"Data\" FROM DUAL");
    // A header and one row. This has to stop the test when it fails, as both lines are read by
    // index below.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0], "Data");
    // The clock cannot be known beforehand, so only the shape is checked: a date and a time to the
    // second, with no fraction and no time zone.
    EXPECT_TRUE(std::regex_match(r[1], std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)"))) << r[1];
    // Oracle's uid is answered with the oid of the role korva. That number differs from server to
    // server, so the expected one is read from pg_roles through db.
    EXPECT_EQ(
        rows("select uid \"CODIGO_USER\" from dual"),
        (Lines{"CODIGO_USER", db.scalar("select oid from pg_roles where rolname = 'korva'")}));
}

TEST_F(OracleDatabaseTest, MissingSequenceFailsAsOracle) {
    // The sequence does not exist, and the failure must carry Oracle's number and text and not
    // PostgreSQL's message about a missing relation.
    std::string e = error_of("SELECT KORVA_FIN.SQ_NAO_EXISTE.NEXTVAL SEQUENCIAL FROM DUAL");
    // rfind with position 0 can match only at the start, so this checks how the text begins and
    // lets more follow. The other error checks use it the same way.
    EXPECT_EQ(e.rfind("ORA-02289: sequence does not exist", 0), 0u) << e;
    // This sequence exists, but the session has drawn nothing from it yet, so currval has no value
    // to give. A nextval earlier in this test would make the statement succeed.
    e = error_of("select korva_fin.sq_cidade.currval from dual");
    EXPECT_EQ(e.rfind("ORA-08002", 0), 0u) << e;
}

// A block runs atomically up to each COMMIT: a failure after the COMMIT undoes only what came
// after it.
TEST_F(OracleDatabaseTest, BlockRollsBackOnlyAfterItsCommit) {
    // Company 20 is committed in the middle of the block. The second 20 then collides with it and
    // takes 21 along, as both come after the COMMIT.
    std::string e = error_of(
        "BEGIN insert into korva_fis.empresa (codigo_empresa) values (20); COMMIT; insert into "
        "korva_fis.empresa (codigo_empresa) values (21); insert into korva_fis.empresa "
        "(codigo_empresa) values (20); END;");
    EXPECT_EQ(e.rfind("ORA-00001", 0), 0u) << e;
    // Read through db, so what counts is what was really committed and not what the block's own
    // session might still see.
    EXPECT_EQ(db.scalar("select string_agg(codigo_empresa::text, ',' order by 1) from "
                        "korva_fis.empresa where codigo_empresa >= 20"),
              "20");
    // Without a COMMIT the whole block goes.
    e = error_of(
        "BEGIN insert into korva_fis.empresa (codigo_empresa) values (22); insert into "
        "korva_fis.empresa (codigo_empresa) values (20); END;");
    // The second insert fails because company 20 is still there from the first block, so this part
    // depends on the one above having kept it.
    EXPECT_EQ(e.rfind("ORA-00001", 0), 0u) << e;
    // Company 22 was valid by itself, but it shares the block with the failing insert and no
    // COMMIT stands between them.
    EXPECT_EQ(db.scalar("select count(*) from korva_fis.empresa where codigo_empresa = 22"), "0");
}

TEST_F(OracleDatabaseTest, BlockCommitInsideExplicitTransaction) {
    // Opened by the caller and not by the block, so the COMMIT inside the block acts on a
    // transaction that already holds work.
    conn->start_transaction();
    run("insert into korva_fis.empresa (codigo_empresa) values (30)");
    // The COMMIT keeps 31 and also 30, which the caller wrote before the block. The transaction
    // then goes on, so 32 is still open when the block ends.
    run("BEGIN insert into korva_fis.empresa (codigo_empresa) values (31); COMMIT; insert into "
        "korva_fis.empresa (codigo_empresa) values (32); END;");
    // Undoes what came after the block's COMMIT, which is company 32 alone.
    conn->rollback();
    EXPECT_EQ(db.scalar("select string_agg(codigo_empresa::text, ',' order by 1) from "
                        "korva_fis.empresa where codigo_empresa >= 30"),
              "30,31");
}

// PostgreSQL's errors reach the module as Oracle's texts; the server's own message and detail
// are kept beside them, and follow them in the full text.
TEST_F(OracleDatabaseTest, ErrorsAsOracleTexts) {
    struct ErrorCase {
        const char* sql;
        // What the short text must begin with. The rest is left open, so a constraint's name can
        // follow without being spelled out here.
        const char* starts;
        // Looked for anywhere in the full text: a piece of the server's own message or the
        // remainder of Oracle's line.
        const char* also;
        // The number after ORA- without its leading zeros, so ORA-00942 is 942.
        int code;
    };
    // Each statement breaks one rule given the rows loaded below: company 1 exists, a city needs a
    // description, there is no city 99, and integration 1 still has a resource that refers to it.
    // The last two raise the same kind of refusal from a block and from a query, and both must
    // give the same form of text.
    const ErrorCase cases[] = {
        {"insert into korva_fis.empresa (codigo_empresa) values (1)",
         "ORA-00001: unique constraint (KORVA_FIS.EMPRESA_PKEY) violated", "already exists", 1},
        {"insert into korva_fin.cidade (id_cidade) values (1)",
         "ORA-01400: cannot insert NULL into (\"KORVA_FIN\".\"CIDADE\".\"DESCRICAO\")",
         "null value", 1400},
        {"insert into korva_fin.cep (cep, codigo_cidade) values ('1', 99)",
         "ORA-02291: integrity constraint", "parent key not found", 2291},
        {"delete korva_mat.integracao_api where id_integracao_api = 1",
         "ORA-02292: integrity constraint", "child record found", 2292},
        {"select * from korva.nao_existe", "ORA-00942: table or view does not exist", "nao_existe",
         942},
        {"BEGIN korva.recusa('Carga já encerrada'); END;", "ORA-20005: Carga já encerrada", "",
         20005},
        {"select korva.recusa('Sem permissão') from dual", "ORA-20005: Sem permissão", "", 20005},
    };
    // Loaded first because the duplicate company and the integration with a child need rows to run
    // into. Without them those statements would succeed.
    for (const char* sql : kData)
        run(sql);
    // Gives the city table a row, so the postal code fails because city 99 in particular is
    // missing.
    run("insert into korva_fin.cidade values (1, 1, 'X', 'SC', 1)");
    // The cases share one session, so a failed statement must leave it able to run the next.
    for (const ErrorCase& c : cases) {
        try {
            run(c.sql);
            // Records the failure without throwing, so the remaining cases still run.
            ADD_FAILURE() << "no error: " << c.sql;
        } catch (const DatabaseError& e) {
            // The short text is what a caller gets from what(). The checks below compare the
            // longer text with it.
            std::string text = e.what();
            EXPECT_EQ(text.rfind(c.starts, 0), 0u) << text;
            EXPECT_EQ(text.find('\n'), std::string::npos) << "the Oracle line alone: " << text;
            const std::string full = e.full_text();
            // The full text has to begin with the short one unchanged, so the two never disagree
            // on Oracle's line.
            EXPECT_EQ(full.rfind(text, 0), 0u) << full;
            // The short text is a single line, so the server's own wording, such as "already
            // exists" for the duplicate company, has to be found here.
            EXPECT_NE(full.find(c.also), std::string::npos) << full;
            // Callers can branch on the number without reading the text. Refusals raised by
            // korva.recusa carry 20005 whatever their message says.
            EXPECT_EQ(e.ora_code(), c.code) << text;
        }
    }
}

}  // namespace
}  // namespace korva::db::oracle::test
