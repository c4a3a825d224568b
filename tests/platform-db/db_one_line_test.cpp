// One-line queries: a single value in the caller's type, a statement without rows, typed field
// reads; null as an empty optional, exact whole numbers, values that do not fit raise.
#include <gtest/gtest.h>

#include <optional>
#include <tuple>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/one_line.h"
#include "platform/db/query.h"
#include "tests/support/erp_database.h"

namespace korva::db {
namespace {

// Row 1 has a value in each column and row 2 has nothing but its id, so the same queries can be
// tried on values and on nulls.
class OneLineTest : public test::ErpDatabaseTest {
protected:
    void SetUp() override {
        db.exec(
            "CREATE TABLE public.produto (id integer PRIMARY KEY, nome varchar(20), "
            "codigo numeric(18), peso numeric(12,3), validade date)");
        // The 18-digit codigo is above 2^53 (9007199254740992), so a path through double could not
        // keep each of its digits.
        db.exec(
            "INSERT INTO public.produto VALUES (1, 'Picanha', 123456789012345678, 1.25, "
            "'2026-03-01'), (2, NULL, NULL, NULL, NULL)");
        database.set_params({"SERVER NAME=" + db.conninfo()});
        database.open();
        session.add(database);
    }
    Database database{"Data_Base"};
    // Declared after the database, so it is destroyed before the database that was added to it.
    Session session;
};

TEST_F(OneLineTest, ASingleValueInTheCallersTypeWithNullAndNoRowAsEmpty) {
    const char* by_id = "select %s from public.produto where id = :id";
    // The column name is pasted into the text because a parameter can carry a value but not an
    // identifier. The 128 bytes are enough for the template with the longest column used here.
    auto sql = [&](const char* column) {
        char buf[128];
        std::snprintf(buf, sizeof buf, by_id, column);
        return std::string(buf);
    };
    // The session finds the database registered as "Data_Base" without regard to case. The
    // trailing argument is the value for :id.
    EXPECT_EQ(query_value<std::string>(session, "DATA_BASE", sql("nome"), 1), "Picanha");
    EXPECT_EQ(query_value<int64_t>(database, sql("codigo"), 1), 123456789012345678);
    EXPECT_EQ(query_value<std::string>(database, sql("codigo"), 1), "123456789012345678");
    EXPECT_DOUBLE_EQ(*query_value<double>(database, sql("peso"), 1), 1.25);
    EXPECT_EQ(query_value<core::DateTime>(database, sql("validade"), 1)->to_date_string(),
              "01/03/2026");
    EXPECT_EQ(query_value<std::string>(database, sql("validade"), 1), "01/03/2026");
    EXPECT_EQ(query_value<int32_t>(database, sql("id"), 1), 1);
    EXPECT_EQ(query_value<core::Value>(database, sql("nome"), 1), core::Value("Picanha"));
    // Row 2 exists but holds null, while id 99 matches no row. Both give an empty optional, so a
    // caller cannot tell them apart from the result.
    EXPECT_FALSE(query_value<std::string>(database, sql("nome"), 2).has_value());
    EXPECT_FALSE(query_value<int64_t>(database, sql("codigo"), 2).has_value());
    EXPECT_FALSE(query_value<int64_t>(database, sql("id"), 99).has_value()) << "no row";

    // 123456789012345678 is above the int32_t limit of 2147483647, and 1.25 has a fraction that
    // int64_t cannot hold: both raise instead of wrapping or rounding.
    EXPECT_THROW(query_value<int32_t>(database, sql("codigo"), 1), core::ConversionError);
    EXPECT_THROW(query_value<int64_t>(database, sql("peso"), 1), core::ConversionError);
    EXPECT_THROW(query_value<int64_t>(database, sql("id")), core::Error) << "a bind missing";
    // A name that was not added to the session raises rather than giving an empty optional.
    EXPECT_THROW(query_value<int64_t>(session, "Outra", sql("id"), 1), core::Error);
}

TEST_F(OneLineTest, AStatementWithoutRowsReturnsTheRowsItChanged) {
    // Arguments go to the parameters in order of appearance: 2.5 to :p and 1 to :id. Both rows
    // have id >= 1, hence 2.
    EXPECT_EQ(execute(session, "Data_Base", "update public.produto set peso = :p where id >= :id",
                      2.5, 1),
              2);
    execute(database, "begin delete from public.produto where id = :id; end;", 2);
    // Row 1 is left, with the peso of 2.5 set above; numeric(12,3) prints it as 2.500.
    EXPECT_EQ(db.scalar("SELECT count(*) || ' ' || max(peso) FROM public.produto"), "1 2.500");
}

TEST_F(OneLineTest, RowsInTheCallersTypesInTheServersOrder) {
    using Linha = std::tuple<int32_t, std::string, std::optional<int64_t>, double>;
    // Types pair with columns by position. In row 2 the nulls become "" for a plain string and 0.0
    // for a double, while the optional stays empty, so ask for an optional where null must differ
    // from zero.
    const auto lidas = rows<int32_t, std::string, std::optional<int64_t>, double>(
        session, "Data_Base",
        "select id, nome, codigo, peso from public.produto where id >= :id order by id desc", 1);
    EXPECT_EQ(lidas, (std::vector<Linha>{{2, "", std::nullopt, 0.0},
                                         {1, "Picanha", 123456789012345678, 1.25}}));
    double total = 0;
    for (auto [id, peso] : rows<int64_t, double>(database, "select id, peso from public.produto"))
        total += static_cast<double>(id) + peso;
    // The ids give 1 + 2 and the weights 1.25 + 0, as the null peso of row 2 reads as zero: 4.25.
    EXPECT_DOUBLE_EQ(total, 4.25);
    EXPECT_TRUE(rows<int32_t>(database, "select id from public.produto where id = :1", 9).empty());
    // Fewer columns than asked for.
    EXPECT_THROW((rows<int32_t, int32_t>(database, "select id from public.produto")), core::Error);
    // The conversion rule for single values holds for rows too: codigo does not fit an int32_t.
    EXPECT_THROW(rows<int32_t>(database, "select codigo from public.produto"),
                 core::ConversionError);
}

TEST_F(OneLineTest, ReopeningSetsTheNamedParametersAndKeepsTheOthers) {
    Query q(database);
    q.sql().add("select count(*) n from public.produto where id >= :de and id <= :ate");
    // Names are matched without regard to case. The range goes from 1..1 (one row) to 1..2 (two
    // rows, DE still 1) and then to 2..2 (one row).
    q.reopen({{"DE", 1}, {"ATE", 1}});
    EXPECT_EQ(q.field_by_name("N").as<int32_t>(), 1);
    q.reopen({{"ate", 2}});
    EXPECT_EQ(q.field_by_name("N").as<int32_t>(), 2) << "DE kept its value";
    q.param_by_name("DE").set_value(2);
    // Without arguments it runs the query again with the values the parameters hold at that
    // moment.
    q.reopen();
    EXPECT_EQ(q.field_by_name("N").as<int32_t>(), 1);
    // A name that is not a parameter of the SQL raises instead of being ignored.
    EXPECT_THROW(q.reopen({{"NENHUM", 1}}), core::Error);
}

TEST_F(OneLineTest, TypedFieldReads) {
    Query q(database);
    q.sql().add("select id, nome, codigo, peso from public.produto order by id");
    q.open();
    EXPECT_EQ(q.field_by_name("codigo").as<int64_t>(), 123456789012345678);
    EXPECT_EQ(q.field_by_name("nome").as<std::string>(), "Picanha");
    EXPECT_EQ(q.field_by_name("id").as<int32_t>(), 1);
    EXPECT_THROW(q.field_by_name("peso").as<int64_t>(), core::ConversionError);
    q.next();
    // On row 2 a plain int64_t reads null as 0; the optional on the next line is what tells null
    // from a stored zero.
    EXPECT_EQ(q.field_by_name("codigo").as<int64_t>(), 0);
    EXPECT_FALSE(q.field_by_name("codigo").as<std::optional<int64_t>>().has_value());
    EXPECT_FALSE(q.field_by_name("nome").as<std::optional<std::string>>().has_value());
}

}  // namespace
}  // namespace korva::db
