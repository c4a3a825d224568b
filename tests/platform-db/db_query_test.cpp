// Queries on a real PostgreSQL: SQL lines and parameters, fields and their types, navigation,
// locate, bookmarks and the order of events.
#include <gtest/gtest.h>

#include "platform/core/format_settings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "tests/support/erp_database.h"

namespace korva::db {
namespace {

// Three rows with fewer values each time: row 1 is full, row 2 has no alterado, foto, obs or
// criado, and row 3 has just its code, description and sigla. The tests rely on these gaps for
// their null cases.
class QueryTest : public test::ErpDatabaseTest {
protected:
    void SetUp() override {
        // validade names pg_catalog.date and criado the plain date. They are different types here:
        // the first becomes a Date field, the second a DateTime that keeps 10:11:12.
        db.exec(
            "CREATE TABLE public.produto (codigo integer PRIMARY KEY, descricao varchar(60), "
            "sigla char(3), peso numeric(12,3), qtd smallint, total bigint, validade "
            "pg_catalog.date, "
            "alterado timestamp, foto bytea, obs text, criado date)");
        db.exec(
            "INSERT INTO public.produto VALUES "
            "(1, 'Picanha', 'PIC', 1.250, 3, 10000000000, '2026-12-31', '2026-01-02 03:04:05', "
            "'\\x00ff10', 'fresca', '2026-01-02 10:11:12'),"
            "(2, 'Alcatra', 'ALC', 2.5, 1, 7, '2027-01-15', NULL, NULL, NULL, NULL),"
            "(3, 'alcatra miolo', 'ALM', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
        database.set_params({"SERVER NAME=" + db.conninfo()});
        database.open();
    }
    Database database{"Data_Base"};
};

TEST_F(QueryTest, FieldsComeWithOracleNamesFixedTypesAndTypedReads) {
    Query q(database);
    q.sql().add(
        "SELECT codigo, descricao, sigla, peso, qtd, total, validade, alterado, foto, obs,");
    // The statement is built from several lines, and the three together are run as one.
    q.sql().add("       criado");
    q.sql().add("  FROM public.produto ORDER BY codigo");
    q.open();
    ASSERT_EQ(q.field_count(), 11u);
    // Names come back in upper case although the SQL spells them in lower case.
    EXPECT_EQ(q.field_names(),
              (std::vector<std::string>{"CODIGO", "DESCRICAO", "SIGLA", "PESO", "QTD", "TOTAL",
                                        "VALIDADE", "ALTERADO", "FOTO", "OBS", "CRIADO"}));
    struct Case {
        const char* field;
        DataType type;
        int ordinal;
    };
    // The ordinal column pins the numeric value of each DataType as well as its name, so
    // reordering or renumbering the enum fails here.
    for (const Case& c :
         {Case{"codigo", DataType::Integer, 3}, Case{"Descricao", DataType::String, 1},
          Case{"sigla", DataType::FixedChar, 23}, Case{"peso", DataType::Float, 6},
          Case{"qtd", DataType::SmallInt, 2}, Case{"total", DataType::LargeInt, 25},
          Case{"validade", DataType::Date, 9}, Case{"alterado", DataType::DateTime, 11},
          Case{"foto", DataType::Blob, 15}, Case{"obs", DataType::String, 1},
          // Oracle's DATE (the ERP's date columns) carries the time of day.
          Case{"criado", DataType::DateTime, 11}}) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(q.field_by_name(c.field).data_type(), c.type);
        EXPECT_EQ(static_cast<int>(q.field_by_name(c.field).data_type()), c.ordinal);
    }
    // The size is the declared length of the varchar, not the length of the text in the current
    // row.
    EXPECT_EQ(q.field_by_name("descricao").size(), 60);
    EXPECT_EQ(q.field_by_name("CODIGO").as_integer(), 1);
    EXPECT_DOUBLE_EQ(q.field_by_name("peso").as_float(), 1.25);
    // Above the 32-bit range, so the value must travel as a 64-bit integer.
    EXPECT_EQ(q.field_by_name("total").as_integer(), 10000000000LL);
    EXPECT_EQ(q.field_by_name("validade").as_date_time(), core::DateTime::from_date(2026, 12, 31));
    EXPECT_EQ(q.field_by_name("validade").as_string(), "31/12/2026");
    EXPECT_EQ(q.field_by_name("alterado").as_date_time(),
              core::DateTime::from_parts(2026, 1, 2, 3, 4, 5));
    // The length is given explicitly because the first byte is zero: a string built from the bare
    // literal would end there and be empty.
    EXPECT_EQ(q.field_by_name("foto").as_blob().bytes, std::string("\x00\xff\x10", 3));
    EXPECT_EQ(q.field_by_name("criado").as_date_time(),
              core::DateTime::from_parts(2026, 1, 2, 10, 11, 12));
    EXPECT_EQ(q.field_by_name("peso").as_string(), "1,25") << "numbers in the locale's notation";
    q.field_by_name("peso").display_format = "#,##0.000";
    // The format pads to three decimals, so 1.25 shows as "1,250" where as_string gave "1,25".
    EXPECT_EQ(q.field_by_name("peso").display_text(), "1,250");
    // In this pattern mm is the month and nn the minutes, so 03:04:05 shows as 03:04.
    q.field_by_name("alterado").display_format = "dd/mm/yyyy hh:nn";
    EXPECT_EQ(q.field_by_name("alterado").display_text(), "02/01/2026 03:04");

    // Row 2 has null in alterado and foto: the text reads as "" and the blob as no bytes, without
    // an error.
    q.next();
    EXPECT_TRUE(q.field_by_name("alterado").is_null());
    EXPECT_EQ(q.field_by_name("alterado").as_string(), "");
    EXPECT_EQ(q.field_by_name("foto").as_blob().bytes, "");
    // For a name that is not there, field_by_name raises and find_field returns a null pointer,
    // which its caller must check.
    EXPECT_THROW(q.field_by_name("nope"), core::Error);
    EXPECT_EQ(q.find_field("nope"), nullptr);
}

TEST_F(QueryTest, ATypedReadWithADefaultGivesTheDefaultForNullNoRowAndNoSuchColumn) {
    Query q(database);
    EXPECT_DOUBLE_EQ(q.field_as<double>("peso", -1), -1) << "never opened: no columns yet";
    q.sql().add("SELECT codigo, descricao, peso, qtd FROM public.produto WHERE codigo >= :c");
    q.sql().add(" ORDER BY codigo");
    // Starting at 2 leaves two rows: Alcatra with a weight of 2.5, then alcatra miolo with null in
    // peso and qtd.
    q.param_by_name("c").set_value(core::Value(int64_t{2}));
    q.open();
    // Indexing by name and field_as are two spellings of the same read: each takes the value to
    // give back when there is none.
    EXPECT_DOUBLE_EQ(q["peso"].as<double>(0), 2.5);
    EXPECT_EQ(q["descricao"].as<std::string>(""), "Alcatra");
    EXPECT_EQ(q.field_as<int64_t>("qtd", -1), 1);
    EXPECT_EQ(q.field_as<std::string>("peso", ""), "2,5") << "numbers in the locale's notation";
    // A missing column gives the default even while the query is open, so a misspelt name goes
    // unnoticed with this read. field_by_name_as is the one that raises.
    EXPECT_EQ(q.field_as<std::string>("nope", "-"), "-");
    q.next();
    EXPECT_DOUBLE_EQ(q["peso"].as<double>(-1), -1) << "null";
    EXPECT_EQ(q.field_as<int64_t>("qtd", 0), 0);
    EXPECT_TRUE(q.field_as<core::Value>("peso", {}).is_null());
    EXPECT_EQ(q.field_as<std::string>("descricao", ""), "alcatra miolo");

    q.close();
    // No code reaches 9, so the query opens with its columns known but no row to read. The default
    // then stands in for the missing row, as it did for null.
    q.param_by_name("c").set_value(core::Value(int64_t{9}));
    q.open();
    ASSERT_TRUE(q.is_empty());
    EXPECT_DOUBLE_EQ(q.field_as<double>("peso", 7), 7) << "no row";
    EXPECT_EQ(q["descricao"].as<std::string>("none"), "none");
    q.close();
    EXPECT_DOUBLE_EQ(q.field_as<double>("peso", 7), 7) << "closed";
}

TEST_F(QueryTest, AReadOfAColumnThatMustBeThereRaisesForAMisspeltOneAndGivesTheFallbackClosed) {
    // Where the dataset stands when it is read.
    enum class Where { NeverOpened, FirstRow, NullRow, NoRows, Closed };
    // Indexed by the numeric value of Where, so this list and the enum must keep the same order.
    const char* const where_names[] = {"never opened", "first row", "null row", "no rows",
                                       "closed"};
    struct Case {
        Where where;
        const char* column;
        double expected;    // the reading, when it does not raise
        const char* error;  // the raised text, or null
    };
    // A wrong name can be noticed once the columns are known. "pesso" therefore raises on a row,
    // on a null and in an empty result, but gives -1 before the first open and after close, just
    // as "peso" does.
    const Case cases[] = {
        {Where::FirstRow, "peso", 2.5, nullptr},
        {Where::FirstRow, "PESO", 2.5, nullptr},
        {Where::FirstRow, "pesso", 0, "Q_Produto: Field 'pesso' not found"},
        {Where::NullRow, "peso", -1, nullptr},
        {Where::NullRow, "pesso", 0, "Q_Produto: Field 'pesso' not found"},
        {Where::NoRows, "peso", -1, nullptr},
        {Where::NoRows, "pesso", 0, "Q_Produto: Field 'pesso' not found"},
        {Where::NeverOpened, "peso", -1, nullptr},
        {Where::NeverOpened, "pesso", -1, nullptr},
        {Where::Closed, "peso", -1, nullptr},
        {Where::Closed, "pesso", -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + ", " + where_names[static_cast<int>(c.where)]);
        Query q(database);
        // The query's name opens the expected error texts, so each of them depends on this
        // assignment.
        q.name = "Q_Produto";
        q.sql().add("SELECT codigo, peso FROM public.produto WHERE codigo >= :c ORDER BY codigo");
        // 9 matches no row. 2 gives row 2 with a peso of 2.5 and then row 3 with null, which one
        // next() reaches.
        q.param_by_name("c").set_value(core::Value(int64_t{c.where == Where::NoRows ? 9 : 2}));
        if (c.where != Where::NeverOpened) q.open();
        if (c.where == Where::NullRow) q.next();
        // Runs after the open above, so Closed means a query that once had columns, unlike
        // NeverOpened.
        if (c.where == Where::Closed) q.close();
        if (c.error == nullptr) {
            // The fallback is -1, which no row holds, so it cannot be mistaken for a stored
            // weight.
            EXPECT_DOUBLE_EQ(q.field_by_name_as<double>(c.column, -1), c.expected);
            continue;
        }
        try {
            (void)q.field_by_name_as<double>(c.column, -1);
            // Reached when nothing was thrown; without it a read that wrongly succeeds would pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const core::Error& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
        EXPECT_DOUBLE_EQ(q.field_as<double>(c.column, -1), -1)
            << "the lenient read keeps its fallback";
    }
}

TEST_F(QueryTest, ChangingTheSqlClosesTheQueryAndKeepsValuesOfParametersOfTheSameName) {
    Query q(database);
    q.sql().add("SELECT descricao FROM public.produto");
    q.sql().add("WHERE codigo = :Codigo");
    // Parameters are found as the SQL lines change, before the query is opened. Each keeps the
    // spelling of the text but is looked up without regard to case.
    ASSERT_EQ(q.param_count(), 1u);
    EXPECT_EQ(q.param(0).name(), "Codigo");
    q.param_by_name("CODIGO").set_as_integer(2);
    q.open();
    EXPECT_EQ(q.field(0).as_string(), "Alcatra");
    EXPECT_TRUE(q.active());

    // The colon inside quotes and the one after the comment mark are not parameters, so the count
    // goes from one to two with :sigla alone.
    q.sql().add("AND ':x' <> :sigla -- :not_a_param");
    EXPECT_FALSE(q.active()) << "a change of the SQL closes the query";
    ASSERT_EQ(q.param_count(), 2u);
    EXPECT_EQ(q.param(0).as_integer(), 2) << "the value of a parameter kept by name";
    q.param_by_name("sigla").set_as_string("XYZ");
    q.open();
    // The literal ':x' differs from 'XYZ', so the added condition is true and Alcatra remains the
    // single row.
    EXPECT_EQ(q.record_count(), 1);

    // Lines count from zero: this replaces the WHERE line, and the next call removes the AND line
    // together with its parameter sigla.
    q.sql().set(1, "WHERE codigo > :codigo");
    q.sql().remove(2);
    q.param(0).set_as_integer(0);
    q.open();
    // With the parameter at 0, the codes 1, 2 and 3 pass the new comparison.
    EXPECT_EQ(q.record_count(), 3);
    // text() puts a line break after each line, the last one included.
    EXPECT_EQ(q.sql().text(), "SELECT descricao FROM public.produto\nWHERE codigo > :codigo\n");
    EXPECT_THROW(q.param_by_name("sigla"), core::Error);
}

TEST_F(QueryTest, StatementsWithoutRowsExecuteAndCannotBeOpened) {
    Query q(database);
    q.sql().add("UPDATE public.produto SET qtd = codigo");
    // open() needs a statement that returns rows. The refusal leaves the query closed but usable,
    // so execute() can run the same text.
    EXPECT_THROW(q.open(), core::Error);
    EXPECT_FALSE(q.active());
    q.execute();
    EXPECT_EQ(q.rows_affected(), 3);
    // qtd held 3, 1 and null, a sum of 4. The update sets it to 1, 2 and 3, so 6 shows that it
    // reached the server.
    EXPECT_EQ(db.scalar("SELECT sum(qtd) FROM public.produto"), "6");

    q.sql().clear();
    q.sql().add("SELECT * FROM public.produto WHERE codigo < 0");
    q.open();
    EXPECT_TRUE(q.is_empty());
    // With no rows, bof and eof are both true, so a loop in either direction ends at once. The
    // fields still exist and read as null.
    EXPECT_TRUE(q.eof());
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(q.record_count(), 0);
    EXPECT_TRUE(q.field_by_name("descricao").is_null());
}

TEST_F(QueryTest, NavigationLocateAndBookmarks) {
    Query q(database);
    q.sql().add("SELECT codigo, descricao, peso FROM public.produto ORDER BY codigo");
    std::vector<int> scrolled_to;
    // Set before open() so that the scroll made by opening is recorded too.
    q.after_scroll = [&](Query& self) {
        scrolled_to.push_back(static_cast<int>(self.field(0).as_integer()));
    };
    q.open();
    EXPECT_TRUE(q.bof());
    EXPECT_FALSE(q.eof());
    EXPECT_EQ(q.record_count(), 3);

    std::vector<int64_t> seen;
    // Moving past the last row raises eof without leaving that row. Test eof before using a row,
    // as here, or the last one is handled twice.
    for (q.first(); !q.eof(); q.next())
        seen.push_back(q.field(0).as_integer());
    EXPECT_EQ(seen, (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(q.rec_no(), 3) << "next at the last row sets eof and stays";

    seen.clear();
    // The mirror image: prior() on the first row sets bof and stays there.
    for (q.last(); !q.bof(); q.prior())
        seen.push_back(q.field(0).as_integer());
    EXPECT_EQ(seen, (std::vector<int64_t>{3, 2, 1}));

    // Without partial_key the whole value must match, so "ALCATRA" finds row 2 and not "alcatra
    // miolo". The next search uses the beginning of the text and does respect case.
    EXPECT_TRUE(q.locate("descricao", core::Value("ALCATRA"), {.case_insensitive = true}));
    EXPECT_EQ(q.field(0).as_integer(), 2);
    EXPECT_TRUE(q.locate("descricao", core::Value("alcatra m"), {.partial_key = true}));
    EXPECT_EQ(q.field(0).as_integer(), 3);
    // The text differs from row 3 in case alone, which is enough to fail when no option is given.
    EXPECT_FALSE(q.locate("descricao", core::Value("Alcatra Miolo")));
    EXPECT_EQ(q.field(0).as_integer(), 3) << "a failed locate does not move";
    // Fields separated by semicolons pair with the values in order, and both must match. The text
    // "1" matches the integer 1.
    EXPECT_TRUE(q.locate("codigo;peso", {core::Value("1"), core::Value(1.25)}));
    EXPECT_EQ(q.rec_no(), 1);
    EXPECT_TRUE(q.locate("peso", core::Value()));
    EXPECT_EQ(q.field(0).as_integer(), 3) << "null matches null";

    // Record numbers start at 1, so 2 is the row with codigo 2.
    q.set_rec_no(2);
    Bookmark b = q.bookmark();
    q.first();
    q.goto_bookmark(b);
    EXPECT_EQ(q.field(0).as_integer(), 2);
    EXPECT_EQ(scrolled_to.front(), 1) << "opening scrolls to the first row";
    EXPECT_EQ(scrolled_to.back(), 2);

    q.close();
    q.open();
    // The rows and their order are unchanged, yet the old bookmark is refused: take a new one
    // after each open.
    EXPECT_FALSE(q.bookmark_valid(b)) << "a bookmark does not survive reopening";
    EXPECT_THROW(q.goto_bookmark(b), core::Error);
}

TEST_F(QueryTest, EventsFireAroundOpenPostInsertDeleteAndClose) {
    Query q(database);
    std::vector<std::string> log;
    q.before_open = [&](Query&) { log.push_back("before_open"); };
    q.after_open = [&](Query& s) {
        // The count is already 1 when after_open runs, so a handler can rely on the rows being
        // there.
        log.push_back("after_open " + std::to_string(s.record_count()));
    };
    q.after_scroll = [&](Query&) { log.push_back("after_scroll"); };
    q.before_post = [&](Query&) { log.push_back("before_post"); };
    q.after_post = [&](Query&) { log.push_back("after_post"); };
    q.after_insert = [&](Query&) { log.push_back("after_insert"); };
    q.after_delete = [&](Query&) { log.push_back("after_delete"); };
    q.before_close = [&](Query&) { log.push_back("before_close"); };
    q.after_close = [&](Query&) { log.push_back("after_close"); };
    q.sql().add("SELECT codigo FROM public.produto WHERE codigo = 1");
    q.cached_updates = true;
    q.open();
    q.append();
    q.field(0).set_as_integer(9);
    q.post();
    q.delete_record();
    q.close();
    // Opening scrolls after after_open. append() fires after_insert but no scroll, while deleting
    // the new row puts the cursor back on row 1 and does scroll.
    EXPECT_EQ(log,
              (std::vector<std::string>{"before_open", "after_open 1", "after_scroll",
                                        "after_insert", "before_post", "after_post", "after_delete",
                                        "after_scroll", "before_close", "after_close"}));

    // A handler that raises stops the operation.
    q.before_open = [](Query&) { throw core::Error("no"); };
    // The error from the handler reaches the caller of open(), and the query stays closed.
    EXPECT_THROW(q.open(), core::Error);
    EXPECT_FALSE(q.active());
}

TEST_F(QueryTest, WritingNeedsEditStateAndNavigationPostsAPendingEdit) {
    Query q(database);
    q.sql().add("SELECT codigo, descricao FROM public.produto ORDER BY codigo");
    q.open();
    // In browse state the field refuses the write; edit() or insert() must come first.
    EXPECT_THROW(q.field(1).set_as_string("x"), core::Error);
    q.edit();
    EXPECT_EQ(q.state(), DataSetState::Edit);
    q.field(1).set_as_string("Picanha Maturada");
    q.next();  // posts
    // Back in browse state, which shows that next() posted the change before moving. Returning to
    // the first row finds the new text.
    EXPECT_EQ(q.state(), DataSetState::Browse);
    q.first();
    EXPECT_EQ(q.field(1).as_string(), "Picanha Maturada");
    EXPECT_EQ(db.scalar("SELECT descricao FROM public.produto WHERE codigo = 1"), "Picanha")
        << "without an update object changes stay in the dataset";

    q.edit();
    q.field(1).set_as_string("discarded");
    q.cancel();
    // Cancel goes back to the value last posted in the dataset, not to the "Picanha" still stored
    // on the server.
    EXPECT_EQ(q.field(1).as_string(), "Picanha Maturada");

    q.insert();  // before the current row
    EXPECT_EQ(q.state(), DataSetState::Insert);
    // Moving away from a new row posts it when a field was assigned. This one is untouched, so it
    // is dropped and the count stays at 3.
    q.first();  // nothing assigned: cancelled, not posted
    EXPECT_EQ(q.record_count(), 3);
}

}  // namespace
}  // namespace korva::db
