// Ordering a grid's list by a clicked column title.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/forms/clique_titulo_grid.h"
#include "platform/db/data_source.h"
#include "platform/ui/application.h"
#include "platform/ui/builder.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form.h"
#include "tests/support/sessao_teste.h"

namespace korva::frame {
namespace {

// A grid bound to a small query, with no table needed. The destructor frees the form and grid
// while the source and the query still exist.
class CliqueTituloGridTest : public teste::RotinasTest {
protected:
    CliqueTituloGridTest() : q(session, "Data_Base"), source(&q) {
        form = ui::make<ui::Form>(&app);
        grid = ui::add<ui::DBGrid>(*form, "DBGrid1");
        grid->set_data_source(&source);
        // The rows arrive as 2a, 1c, 3b, so neither column starts out sorted and each ordering is
        // visible.
        q.sql().add("SELECT 2 AS N, 'a' AS T FROM DUAL");
        q.sql().add("UNION ALL SELECT 1, 'c' FROM DUAL");
        q.sql().add("UNION ALL SELECT 3, 'b' FROM DUAL");
        q.open();
    }
    ~CliqueTituloGridTest() override { app.destroy_components(); }
    // Joins one column's values in row order, so an ordering reads as a short string such as
    // "123".
    std::string coluna(const char* nome) {
        std::string r;
        for (q.first(); !q.eof(); q.next())
            r += q.field_by_name(nome).as_string();
        return r;
    }
    // Returns the grid's own column, not a copy, and throws when no column has that field.
    ui::Column& titulo(const char* nome) {
        for (int i = 0; i < grid->column_count(); ++i)
            if (grid->column(i).field_name == nome) return grid->column(i);
        throw std::runtime_error(nome);
    }

    db::Query q;
    db::DataSource source;
    ui::Application app;
    ui::Form* form;
    ui::DBGrid* grid;
};

TEST_F(CliqueTituloGridTest, WrapsOnceThenCutsAtTheMarker) {
    // Kept before the first click, as the click rewrites the query's SQL.
    const std::string original = q.sql().text();
    CliqueTituloGrid(nullptr, titulo("N"));
    EXPECT_EQ(coluna("N"), "123");
    EXPECT_EQ(q.sql().text(),
              "SELECT * FROM (" + original + ") X\n/* Clausula ORDER BY */\nORDER BY \"N\"\n");
    // The marker is already there, so the text is cut at it and given a new ORDER BY. Without
    // that, each click would nest one more SELECT.
    CliqueTituloGrid(nullptr, titulo("T"));
    EXPECT_EQ(coluna("T"), "abc");
    EXPECT_EQ(q.sql().text(),
              "SELECT * FROM (" + original + ") X\n/* Clausula ORDER BY */\nORDER BY \"T\"\n");
    CliqueTituloGrid(nullptr, titulo("T"));
    EXPECT_EQ(coluna("T"), "abc") << "always ascending";
    EXPECT_EQ(app.cursor(), ui::Application::Cursor::Default);
}

TEST_F(CliqueTituloGridTest, AnErrorReopeningPropagatesAndTheCursorComesBack) {
    ui::Column& n = titulo("N");
    // The clicked column supplies the ORDER BY name, so an unknown field makes the reopening fail.
    // The cursor must be restored on that path too.
    n.field_name = "NAO_EXISTE";
    EXPECT_THROW(CliqueTituloGrid(nullptr, n), std::exception);
    EXPECT_EQ(app.cursor(), ui::Application::Cursor::Default);
}

// Inside a quoted SQL identifier a double quote is written twice; otherwise the one in A"B would
// end the name early.
TEST(NomeCampoEntreAspas, QuotesAreDoubled) {
    EXPECT_EQ(NomeCampoEntreAspas("NOME"), "\"NOME\"");
    EXPECT_EQ(NomeCampoEntreAspas("A\"B"), "\"A\"\"B\"");
}

}  // namespace
}  // namespace korva::frame
