// The statements of the search dialogs and of the filter builder, without a database.
#include <gtest/gtest.h>

#include "frame/search/filtro_sql.h"
#include "frame/search/pesquisa_campos.h"
#include "frame/search/pesquisa_global.h"

namespace korva::frame {
namespace {

// Checks how an operator chosen in a search dialog becomes a comparison and a bound value. The
// percent signs go into the value and not into the statement, which holds just the parameter.
// Outer blanks are removed while inner ones stay, so "  ab c " with Contendo gives "%ab c%".
TEST(Predicado, OperatorsOfBothListsWithTheValueTrimmed) {
    struct Case {
        const char* operador;
        const char* comparacao;
        const char* valor;
    } cases[] = {
        {"Contendo", "LIKE :VALOR_PESQUISA", "%ab c%"},
        {"Iniciado", "LIKE :VALOR_PESQUISA", "ab c%"},
        {"Finalizado", "LIKE :VALOR_PESQUISA", "%ab c"},
        {"=", "= :VALOR_PESQUISA", "ab c"},
        {"<", "< :VALOR_PESQUISA", "ab c"},
        {"<=", "<= :VALOR_PESQUISA", "ab c"},
        {">", "> :VALOR_PESQUISA", "ab c"},
        {">=", ">= :VALOR_PESQUISA", "ab c"},
        {"<>", "<> :VALOR_PESQUISA", "ab c"},
    };
    for (const auto& c : cases) {
        ComparacaoPesquisa p = Predicado(c.operador, "  ab c ");
        EXPECT_EQ(p.comparacao, c.comparacao) << c.operador;
        EXPECT_EQ(p.valor, c.valor) << c.operador;
    }
    // The two dialogs offer lists that begin with different operators, so they cannot be swapped
    // for one another.
    EXPECT_EQ(OperadoresPesquisaGlobal2().front(), "Contendo");
    EXPECT_EQ(OperadoresPesquisa5().front(), "Iniciado");
}

// The case mode must act on the column and on the value together, or the two sides would never
// match. Here accented letters are converted as well, so São becomes SÃO. A quote inside a column
// name is doubled, which keeps it within the quoted identifier.
TEST(MontaLinhaWhere, CaseModesAndQuotedNames) {
    struct Case {
        const char* campo;
        ModoCaixa modo;
        const char* linha;
        const char* valor;
    } cases[] = {
        {"NOME", ModoCaixa::Maiusculas, "WHERE Upper(\"NOME\") LIKE :VALOR_PESQUISA", "%SÃO%"},
        {"NOME", ModoCaixa::Minusculas, "WHERE Lower(\"NOME\") LIKE :VALOR_PESQUISA", "%são%"},
        {"NOME", ModoCaixa::Identico, "WHERE \"NOME\" LIKE :VALOR_PESQUISA", "%São%"},
        {"A\"B", ModoCaixa::Identico, "WHERE \"A\"\"B\" LIKE :VALOR_PESQUISA", "%São%"},
    };
    for (const auto& c : cases) {
        LinhaWhere w = MontaLinhaWhere(c.campo, c.modo, "Contendo", "São");
        EXPECT_EQ(w.linha, c.linha);
        EXPECT_EQ(w.valor, c.valor);
    }
}

TEST(TrocaLinhaWhere, TwoSearchesLeaveOneWhereLineAndTheOrderStays) {
    db::SqlLines sql;
    // The two marker lines stay in the statement for good and tell the functions where the
    // condition and the order belong.
    sql.assign({"SELECT * FROM (", "select 1 a from dual", ")", kClausulaWhere, kClausulaOrderBy});
    TrocaLinhaWhere(sql, "WHERE a = 1");
    TrocaOrdem(sql, "A");
    // The second pair must replace what the first wrote: the line after each marker changes from a
    // = 1 to a = 2 and from A to B"C. Adding instead would leave two WHERE lines and an invalid
    // statement.
    TrocaLinhaWhere(sql, "WHERE a = 2");
    TrocaOrdem(sql, "B\"C");
    EXPECT_EQ(sql.lines(), (std::vector<std::string>{"SELECT * FROM (", "select 1 a from dual", ")",
                                                     kClausulaWhere, "WHERE a = 2",
                                                     kClausulaOrderBy, "ORDER BY \"B\"\"C\""}));
}

// Covers sorting by a clicked column title. The statement is cut at its own where and order by,
// then joined again with the new order, so blanks at the joins may double and the outer where
// comes out in lower case. The trailing ORDER ASC or ORDER DESC comment records the direction for
// the next click. Keywords nested in subqueries, literals or comments must not be taken as cutting
// points.
TEST(OrdenaPorTitulo, CutsAtTheStatementsOwnKeywordsOnly) {
    struct Case {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"select a from t\n", "select a from t order by \"NOME\" ASC /* ORDER ASC */"},
        {"select a from t\nwhere a like :w\n",
         "select a from t\n where a like :w order by \"NOME\" ASC /* ORDER ASC */"},
        {"select a from t order by a\n", "select a from t  order by \"NOME\" ASC /* ORDER ASC */"},
        {"select a from t where a = 1 order by b, c\n",
         "select a from t  where a = 1 order by \"NOME\" ASC /* ORDER ASC */"},
        // Words inside literals, comments, longer names and subqueries are not clauses.
        {"select 'where' w, nowhere, order_by from (select x from y where z = 1) /* where */\n",
         "select 'where' w, nowhere, order_by from (select x from y where z = 1) /* where */ "
         "order by \"NOME\" ASC /* ORDER ASC */"},
        {"SELECT a FROM t WHERE a IN (SELECT b FROM u WHERE c = 'order by')\n",
         "SELECT a FROM t  where a IN (SELECT b FROM u WHERE c = 'order by') order by \"NOME\" "
         "ASC /* ORDER ASC */"},
        // The statement's own order by the same quoted column: no order at all.
        {"select a from t order by \"NOME\"\n", "select a from t "},
        // Ordered ascending by it already: descending, and back.
        {"select a from t order by \"NOME\" ASC /* ORDER ASC */\n",
         "select a from t  order by \"NOME\" DESC /* ORDER DESC */"},
        {"select a from t order by \"NOME\" DESC /* ORDER DESC */\n",
         "select a from t  order by \"NOME\" ASC /* ORDER ASC */"},
        // A last line ending in a line comment: the order goes on a line of its own, and the
        // next click finds it there.
        {"select a from t --\n", "select a from t --\n order by \"NOME\" ASC /* ORDER ASC */"},
        {"select a from t -- the list\n order by \"NOME\" ASC /* ORDER ASC */\n",
         "select a from t -- the list\n  order by \"NOME\" DESC /* ORDER DESC */"},
        {"select a from t where a = 1 -- one\n",
         "select a from t  where a = 1 -- one\n order by \"NOME\" ASC /* ORDER ASC */"},
    };
    // Each case is one click on NOME. Feeding a result back in acts as the next click, which is
    // why the inputs that already carry an ORDER comment come back with the direction turned.
    for (const auto& c : cases)
        EXPECT_EQ(OrdenaPorTitulo(c.sql, "NOME"), c.expected) << c.sql;
}

TEST(FiltroSql, ConditionAndOrderList) {
    // Blank parts vanish, so two blank parts give an empty condition and no WHERE is needed. Each
    // remaining part gets its own parentheses: without them A = 1 OR A = 3 AND B = 2 would bind
    // the AND first and let in rows with A = 1 whatever B is.
    EXPECT_EQ(CondicaoFiltro("", " "), "");
    EXPECT_EQ(CondicaoFiltro("A = 1", ""), "(A = 1)");
    EXPECT_EQ(CondicaoFiltro("  ", "B = 2"), "(B = 2)");
    EXPECT_EQ(CondicaoFiltro("A = 1 OR A = 3", "B = 2"), "(A = 1 OR A = 3) AND (B = 2)");

    ui::StringList ordem;
    EXPECT_EQ(ListaOrdemFiltro(ordem), "");
    // Only an ending desc, in either case, is taken as a direction. "DATA ENTRADA DESC" therefore
    // splits into the name and DESC, while "VALOR TOTAL" is quoted whole and a plain CODIGO stays
    // unquoted.
    ordem.add("NOME desc");
    ordem.add("CODIGO");
    ordem.add("DATA ENTRADA DESC");
    ordem.add("VALOR TOTAL");
    EXPECT_EQ(ListaOrdemFiltro(ordem),
              "\"NOME\" desc,CODIGO,\"DATA ENTRADA\" DESC,\"VALOR TOTAL\"");
}

// The check is the same statement with 1 = 0 added, so the database has to accept the condition
// and the order but returns no rows. With no condition it opens the where clause, otherwise it
// joins with and. It relies on the condition arriving in parentheses, since a bare OR would escape
// the added term. The order, when present, follows its marker comment in both forms.
TEST(FiltroSql, StatementAndItsCheck) {
    const std::string base = "select * from t";
    struct Case {
        const char* condicao;
        const char* ordem;
        const char* comando;
        const char* verificacao;
    } cases[] = {
        {"", "", "SELECT * FROM ( select * from t) X",
         "SELECT * FROM ( select * from t) X where 1 = 0"},
        {" (A = 1) ", "", "SELECT * FROM ( select * from t) X where (A = 1)",
         "SELECT * FROM ( select * from t) X where (A = 1) and 1 = 0"},
        {"", "\"NOME\" desc",
         "SELECT * FROM ( select * from t) X/* Clausula ORDER BY */ order by \"NOME\" desc",
         "SELECT * FROM ( select * from t) X where 1 = 0/* Clausula ORDER BY */ order by \"NOME\" "
         "desc"},
        {"(A = 1)", "B",
         "SELECT * FROM ( select * from t) X where (A = 1)/* Clausula ORDER BY */ order by B",
         "SELECT * FROM ( select * from t) X where (A = 1) and 1 = 0/* Clausula ORDER BY */ order "
         "by B"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ComandoFiltro(base, c.condicao, c.ordem), c.comando);
        EXPECT_EQ(ComandoVerificacaoFiltro(base, c.condicao, c.ordem), c.verificacao);
    }
}

// These values are written into the statement's text and not bound, so each class has its own
// strict form, and a value that does not fit gives nullopt.
TEST(FiltroSql, LiteralsByClassOfField) {
    EXPECT_EQ(ClasseDoCampo(db::DataType::String), ClasseLiteral::Texto);
    EXPECT_EQ(ClasseDoCampo(db::DataType::DateTime), ClasseLiteral::Data);
    EXPECT_EQ(ClasseDoCampo(db::DataType::Date), ClasseLiteral::Data);
    EXPECT_EQ(ClasseDoCampo(db::DataType::Float), ClasseLiteral::Numero);
    EXPECT_EQ(ClasseDoCampo(db::DataType::Integer), ClasseLiteral::Numero);
    struct Case {
        ClasseLiteral classe;
        const char* valor;
        // Text doubles its quotes and keeps its blanks, since they may be part of the value. Dates
        // are parsed and written again with two digits, so 1/2/2024 becomes 01/02/2024 and month
        // 13 is refused. Numbers lose outer blanks and turn a decimal comma into a point: "1,5"
        // gives 1.5, while "1.000,5" is refused because of its thousands separator, as are a lone
        // sign and a trailing comma.
        std::optional<std::string> literal;
    } cases[] = {
        {ClasseLiteral::Texto, "O'Brien", "'O''Brien'"},
        {ClasseLiteral::Texto, " a ", "' a '"},
        {ClasseLiteral::Data, "31/12/2024", "TO_DATE('31/12/2024', 'DD-MM-YYYY')"},
        {ClasseLiteral::Data, "1/2/2024", "TO_DATE('01/02/2024', 'DD-MM-YYYY')"},
        {ClasseLiteral::Data, "31/13/2024", std::nullopt},
        {ClasseLiteral::Data, "", std::nullopt},
        {ClasseLiteral::Numero, "12", "12"},
        {ClasseLiteral::Numero, " -3 ", "-3"},
        {ClasseLiteral::Numero, "1,5", "1.5"},
        {ClasseLiteral::Numero, "2.25", "2.25"},
        {ClasseLiteral::Numero, "1 or 1=1", std::nullopt},
        {ClasseLiteral::Numero, "1,", std::nullopt},
        {ClasseLiteral::Numero, "1.000,5", std::nullopt},
        {ClasseLiteral::Numero, "", std::nullopt},
        {ClasseLiteral::Numero, "-", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LiteralFiltro(c.classe, c.valor), c.literal) << c.valor;
}

}  // namespace
}  // namespace korva::frame
