// In-memory datasets with declared fields, and data sources telling data-aware controls.
#include <gtest/gtest.h>

#include "platform/db/data_source.h"
#include "platform/db/query.h"

namespace korva::db {
namespace {

// Indices follow the order of declaration, so field(0) to field(3) in the test below are CODIGO,
// NOME, VALOR and DATA. create_dataset comes after the definitions and leaves the dataset open
// with no rows.
void declare(Query& t) {
    t.add_field_def("CODIGO", DataType::Integer);
    t.add_field_def("NOME", DataType::String, 40);
    t.add_field_def("VALOR", DataType::Currency);
    t.add_field_def("DATA", DataType::Date);
    t.create_dataset();
}

TEST(MemoryDataset, DeclaredFieldsConvertWhatIsWrittenToThem) {
    Query t;
    declare(t);
    EXPECT_TRUE(t.active());
    EXPECT_TRUE(t.is_empty());
    t.append();
    // Fields were declared in upper case and are found in lower case: the lookup ignores case.
    t.field_by_name("codigo").set_as_string("12");
    t.field_by_name("nome").set_as_string("Fulano");
    // Text is read with a decimal comma and day-first dates, so "1234,56" becomes 1234.56 and
    // "15/12/2026" becomes 15 December 2026.
    t.field_by_name("valor").set_as_string("1234,56");
    t.field_by_name("data").set_as_string("15/12/2026");
    t.post();
    // Comparing with an int64_t Value shows that the text "12" was stored as an integer, not kept
    // as a string.
    EXPECT_EQ(t.field(0).value(), core::Value(int64_t{12}));
    EXPECT_DOUBLE_EQ(t.field(2).as_float(), 1234.56);
    EXPECT_EQ(t.field(3).as_date_time(), core::DateTime::from_date(2026, 12, 15));
    t.field(2).display_format = "#,##0.00";
    EXPECT_EQ(t.field(2).display_text(), "1.234,56");

    t.edit();
    // The refused text leaves the row in edit state, so the next assignment needs no second
    // edit().
    EXPECT_THROW(t.field(0).set_as_string("abc"), core::ConversionError);
    t.field(0).set_as_string("");
    EXPECT_TRUE(t.field(0).is_null()) << "empty text clears a number";
    // Cancelling brings back the posted 12 in place of the null just assigned.
    t.cancel();
    EXPECT_EQ(t.field(0).as_integer(), 12);

    t.insert();
    t.field(0).set_as_integer(11);
    t.post();
    std::vector<int64_t> order;
    for (t.first(); !t.eof(); t.next())
        order.push_back(t.field(0).as_integer());
    EXPECT_EQ(order, (std::vector<int64_t>{11, 12})) << "insert goes before the current row";
    t.first();
    // With rows 11 and 12 and the cursor on 11, the row that follows takes the deleted one's
    // place, so field(0) then reads 12.
    t.delete_record();
    EXPECT_EQ(t.record_count(), 1);
    EXPECT_EQ(t.field(0).as_integer(), 12);
}

TEST(MemoryDataset, DisplayFormats) {
    struct Case {
        const char* pattern;
        double value;
        const char* text;
    };
    // In a pattern the comma asks for grouping and the point marks the decimals, while the output
    // uses the opposite signs. Halves round away from zero (2.5 gives "3"), a negative that rounds
    // to zero loses its sign (-0.001 gives "0,00"), and semicolons separate the positive, negative
    // and zero sections. A comma inside quotes is plain text and asks for no grouping.
    for (const Case& c :
         {Case{"#,##0.00", 1234567.891, "1.234.567,89"}, Case{"0.000", 2.5, "2,500"},
          Case{"#,##0.00", -0.001, "0,00"}, Case{"#,##0.00", -12.5, "-12,50"}, Case{"0", 2.5, "3"},
          Case{"#.##", 0.5, ",5"}, Case{"0.00;(0.00);zero", -3, "(3,00)"},
          Case{"0.00;(0.00);zero", 0, "zero"}, Case{"0.0 kg", 12.34, "12,3 kg"},
          Case{",0.000", 20750, "20.750,000"}, Case{"Total:,0", 3, "Total:3"},
          Case{"Total:,0", 4321, "Total:4.321"}, Case{"'a,b' 0", 7, "a,b 7"}}) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(format_float(c.pattern, c.value), c.text);
    }
}

// Turns each notification into a line of text in order of arrival, so a test can compare whole
// sequences and not just counts.
struct Recorder : DataLink {
    std::vector<std::string> log;
    void active_changed() override { log.push_back("active"); }
    void dataset_changed() override { log.push_back("changed"); }
    void dataset_scrolled() override { log.push_back("scrolled"); }
    void record_changed(Field* f) override { log.push_back("field " + f->field_name()); }
    void editing_changed() override { log.push_back("state"); }
    void update_data() override { log.push_back("update"); }
};

TEST(DataSourceLinks, ControlsHearOfOpenScrollFieldAndStateChanges) {
    Query t;
    t.add_field_def("CODIGO", DataType::Integer);
    DataSource ds(&t);
    Recorder r;
    ds.add_link(&r);
    t.create_dataset();
    t.append();
    t.field(0).set_as_integer(1);
    t.post();
    t.append();
    t.field(0).set_as_integer(2);
    t.post();
    // Drops what opening and filling the dataset logged. The cursor is now on the second row, so
    // first() really moves and gives one "scrolled".
    r.log.clear();

    t.first();
    EXPECT_EQ(r.log, (std::vector<std::string>{"scrolled"}));
    r.log.clear();
    ASSERT_TRUE(ds.edit()) << "auto edit";
    t.field(0).set_as_integer(5);
    t.post();
    // edit() gives the first "state", the assignment gives "field CODIGO", and post() gives the
    // rest: links are asked for pending data before the state changes back.
    EXPECT_EQ(r.log,
              (std::vector<std::string>{"state", "field CODIGO", "update", "state", "changed"}));

    r.log.clear();
    t.disable_controls();
    // The move is not reported while controls are disabled; enabling them sends a single "changed"
    // in place of the "scrolled".
    t.next();
    t.enable_controls();
    EXPECT_EQ(r.log, (std::vector<std::string>{"changed"}));

    ds.auto_edit = false;
    EXPECT_FALSE(ds.edit());
    r.log.clear();
    ds.enabled = false;
    t.prior();
    EXPECT_TRUE(r.log.empty());
    // Setting enabled logs nothing by itself, so the one entry checked below comes from close().
    ds.enabled = true;
    t.close();
    EXPECT_EQ(r.log, (std::vector<std::string>{"active"}));
    ds.remove_link(&r);
    t.create_dataset();
    EXPECT_EQ(r.log.size(), 1u);
}

TEST(DataSourceLinks, ADatasetGoingAwayLeavesTheSourceEmpty) {
    DataSource ds;
    Recorder r;
    ds.add_link(&r);
    {
        // The query is destroyed at the end of this block while the source still points to it, so
        // its destruction has to reset the source's pointer.
        Query t;
        ds.set_dataset(&t);
        EXPECT_EQ(ds.dataset(), &t);
    }
    EXPECT_EQ(ds.dataset(), nullptr);
    {
        // The same the other way round: a link destroyed while still attached takes itself off the
        // list, which leaves just r.
        Recorder gone;
        ds.add_link(&gone);
    }
    EXPECT_EQ(ds.links().size(), 1u);
}

}  // namespace
}  // namespace korva::db
