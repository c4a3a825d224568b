// Cached updates as the record screens use them: post to the cache, apply inside the caller's
// transaction, commit the cache; roll back on an error with the row back in edit state.
#include <gtest/gtest.h>

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "tests/support/erp_database.h"

namespace korva::db {
namespace {

// The fixture seeds two rows and opens q over them with its posts going to the cache, and one
// update object carries the insert, modify and delete statements. Tests change q, let save() or
// their own transaction apply the cache, then compare rows(), which reads through db, a different
// connection, and so sees committed data only.
class CachedUpdatesTest : public test::ErpDatabaseTest {
protected:
    void SetUp() override {
        db.exec(
            "CREATE TABLE public.carga (numero integer PRIMARY KEY, placa varchar(8) NOT NULL, "
            "peso numeric(12,3), foto bytea)");
        db.exec(
            "INSERT INTO public.carga VALUES (1, 'ABC1234', 100.5, '\\x0102'), (2, 'XYZ9876', 7, "
            "NULL)");
        database.set_params({"SERVER NAME=" + db.conninfo()});
        database.open();
        // The statement writes the key from :numero but finds the row by :OLD_numero. A row whose
        // key was edited from 1 to 10 is still looked up under 1, where the table has it.
        update.modify_sql.add("UPDATE public.carga SET numero = :numero, placa = :placa,");
        update.modify_sql.add("       peso = :peso, foto = :foto WHERE numero = :OLD_numero");
        update.insert_sql.add("INSERT INTO public.carga (numero, placa, peso, foto)");
        update.insert_sql.add("VALUES (:numero, :placa, :peso, :foto)");
        // The parameter is spelled OLD_NUMERO here and OLD_numero above, while the field is
        // numero, so the deletes in these tests work only if parameter names match fields without
        // regard to case.
        update.delete_sql.add("DELETE FROM public.carga WHERE numero = :OLD_NUMERO");
        q.cached_updates = true;
        q.update_object = &update;
        q.sql().add("SELECT numero, placa, peso, foto FROM public.carga ORDER BY numero");
        q.open();
    }

    // What the record screens do to save: post, apply, hook, commit; on error roll back and
    // go back to edit state.
    void save(const std::function<void()>& on_commit = {}) {
        // A transaction that is already running is joined, but the commit or rollback below ends
        // it either way.
        if (!database.in_transaction()) database.start_transaction();
        try {
            // The post stands inside the try so that an error raised by it takes the same rollback
            // path as one from the apply.
            q.post();
            q.apply_updates();
            if (on_commit) on_commit();
            database.commit();
        } catch (...) {
            // By now the post may already have ended the edit, so after the rollback edit() opens
            // the current row again. The user can correct it and call save() once more; the error
            // still reaches the caller.
            database.rollback();
            q.edit();
            throw;
        }
        // This is reached only after the database commit went through. Done earlier, it would drop
        // the pending changes even when the commit raised, and nothing would be left to apply
        // again.
        q.commit_updates();
    }

    std::string rows() {
        // Without the coalesce a null peso would make the whole concatenation null and string_agg
        // would skip the row. With it the row shows as 3:INS0003:-.
        return db.scalar(
            "SELECT string_agg(numero || ':' || placa || ':' || coalesce(peso::text, '-'), ' ' "
            "ORDER BY numero) FROM public.carga");
    }

    // Members are destroyed in reverse order, so q goes first, while the database and the update
    // object it points to still exist.
    Database database{"Data_Base"};
    UpdateSql update;
    Query q{database};
};

TEST_F(CachedUpdatesTest, ChangesStayInTheCacheUntilAppliedAndOldParamsFindTheRowAfterAKeyChange) {
    q.edit();
    q.field_by_name("numero").set_as_integer(10);  // the key itself
    q.field_by_name("placa").set_as_string("NEW0001");
    q.post();
    EXPECT_TRUE(q.updates_pending());
    EXPECT_EQ(q.update_status(), UpdateStatus::Modified);
    EXPECT_EQ(rows(), "1:ABC1234:100.500 2:XYZ9876:7.000") << "nothing written before apply";

    q.last();
    q.delete_record();
    q.append();
    q.field_by_name("numero").set_as_integer(3);
    q.field_by_name("placa").set_as_string("INS0003");
    q.post();
    EXPECT_EQ(q.update_status(), UpdateStatus::Inserted);

    database.start_transaction();
    q.apply_updates();
    database.commit();
    q.commit_updates();
    EXPECT_FALSE(q.updates_pending());
    // The new row never got a peso, hence the dash. The other weight prints as 100.500 because the
    // column is numeric(12,3).
    EXPECT_EQ(rows(), "3:INS0003:- 10:NEW0001:100.500");

    // After the cache was committed, OLD_ values are the applied ones.
    q.first();
    // The row with key 10 is still first, although ORDER BY numero would put 3 before it:
    // committing the cache does not fetch or sort the rows again.
    ASSERT_EQ(q.field_by_name("numero").as_integer(), 10);
    q.edit();
    q.field_by_name("peso").set_as_float(1.5);
    save();
    EXPECT_EQ(rows(), "3:INS0003:- 10:NEW0001:1.500");
}

TEST_F(CachedUpdatesTest, AFailureRollsBackEverythingAndLeavesTheRowInEditState) {
    q.edit();
    q.field_by_name("peso").set_as_float(55);
    q.post();
    q.next();
    q.edit();
    q.field_by_name("placa").set_value(core::Value());  // NOT NULL in the table
    EXPECT_THROW(save(), DatabaseError);
    EXPECT_EQ(q.state(), DataSetState::Edit);
    EXPECT_FALSE(database.in_transaction());
    EXPECT_TRUE(q.field_by_name("placa").is_null()) << "the user's change is still there";
    EXPECT_EQ(rows(), "1:ABC1234:100.500 2:XYZ9876:7.000")
        << "the first row's applied update was rolled back with the failing one";
    EXPECT_TRUE(q.updates_pending());

    // An error raised by the commit hook also rolls everything back.
    q.field_by_name("placa").set_as_string("FIX0002");
    // The hook runs after both rows were applied and before the commit, so the rollback has real
    // writes to undo.
    EXPECT_THROW(save([] { throw core::Error("hook failed"); }), core::Error);
    EXPECT_EQ(rows(), "1:ABC1234:100.500 2:XYZ9876:7.000");
    EXPECT_EQ(q.state(), DataSetState::Edit);

    // Neither row is entered again, yet both 55 and FIX0002 are written: the cache kept the first
    // row pending through two rollbacks.
    save();
    EXPECT_EQ(rows(), "1:ABC1234:55.000 2:FIX0002:7.000");
}

TEST_F(CachedUpdatesTest, ARowChangedElsewhereFailsTheUpdate) {
    q.edit();
    q.field_by_name("placa").set_as_string("LOST");
    // The key moves away on another connection, so the update for OLD_numero = 1 matches no row.
    // The server does not count that as an error; the exception comes from the database layer
    // noticing that nothing was updated.
    db.exec("UPDATE public.carga SET numero = 99 WHERE numero = 1");
    EXPECT_THROW(save(), core::Error);
    EXPECT_EQ(q.state(), DataSetState::Edit);
}

TEST_F(CachedUpdatesTest, OldAndNewValuesAndTheBlobModifiedFlag) {
    q.edit();
    Field& placa = q.field_by_name("placa");
    Field& foto = q.field_by_name("foto");
    EXPECT_FALSE(placa.modified());
    EXPECT_FALSE(foto.modified());
    placa.set_as_string("OTHER");
    EXPECT_EQ(placa.old_value(), core::Value("ABC1234"));
    EXPECT_EQ(placa.new_value(), core::Value("OTHER"));
    placa.set_as_string("ABC1234");  // changed back
    EXPECT_EQ(placa.old_value().as_text(), placa.new_value().as_text())
        << "a field changed and changed back compares as unchanged";

    foto.set_as_blob(core::Blob{"\x01\x02"});  // the same bytes
    EXPECT_TRUE(foto.modified()) << "a blob counts by its modified flag, not its value";
    EXPECT_EQ(foto.old_value(), foto.new_value());
    q.cancel();
    EXPECT_FALSE(foto.modified());

    // In the cache, old values stay those of the fetched row across edits.
    q.edit();
    placa.set_as_string("CHG0001");
    q.post();
    q.edit();
    // The table still holds ABC1234 at this point, so an OLD_ parameter must carry that value and
    // not the one from the previous post.
    EXPECT_EQ(placa.old_value(), core::Value("ABC1234"));
    EXPECT_EQ(placa.value(), core::Value("CHG0001"));
    q.cancel();

    // An inserted row has no old values.
    q.append();
    EXPECT_TRUE(placa.old_value().is_null());
    EXPECT_TRUE(q.field_by_name("numero").is_null());
    q.cancel();
}

TEST_F(CachedUpdatesTest, CancelUpdatesBringsBackTheRowsAsFetched) {
    q.edit();
    q.field_by_name("placa").set_as_string("CHANGED");
    q.post();
    q.last();
    q.delete_record();
    q.append();
    q.field_by_name("numero").set_as_integer(5);
    q.post();
    // Two fetched rows, less the deleted one, plus the appended one. The count is 2 again after
    // the cancel, which is why the values are checked as well.
    EXPECT_EQ(q.record_count(), 2);
    q.cancel_updates();
    EXPECT_FALSE(q.updates_pending());
    ASSERT_EQ(q.record_count(), 2);
    q.first();
    EXPECT_EQ(q.field_by_name("placa").as_string(), "ABC1234");
    q.next();
    EXPECT_EQ(q.field_by_name("placa").as_string(), "XYZ9876");
}

TEST_F(CachedUpdatesTest, AnUpdateObjectWithoutStatementsKeepsChangesLocal) {
    UpdateSql empty;
    Query ticks(database);
    ticks.cached_updates = true;
    ticks.update_object = &empty;
    // SEL is a constant column that exists in the query and not in the table, so there is nowhere
    // to write it. The empty update object lets such a tick be posted and applied without any
    // statement.
    ticks.sql().add("SELECT 0 SEL, V.* FROM (SELECT numero, placa FROM public.carga) V");
    ticks.open();
    for (ticks.first(); !ticks.eof(); ticks.next()) {
        ticks.edit();
        ticks.field_by_name("SEL").set_as_integer(1);
        ticks.post();
    }
    database.start_transaction();
    ticks.apply_updates();
    database.commit();
    ticks.first();
    EXPECT_EQ(ticks.field_by_name("sel").as_integer(), 1);
    EXPECT_EQ(rows(), "1:ABC1234:100.500 2:XYZ9876:7.000");
}

TEST_F(CachedUpdatesTest, WithoutCachedUpdatesEachPostRunsItsStatement) {
    Query live(database);
    live.update_object = &update;
    live.sql().add("SELECT numero, placa, peso, foto FROM public.carga WHERE numero = 2");
    live.open();
    live.edit();
    live.field_by_name("peso").set_as_float(8);
    live.post();
    // No transaction and no apply are involved, yet db already sees the new weight, so the post
    // itself ran and committed the modify statement.
    EXPECT_EQ(rows(), "1:ABC1234:100.500 2:XYZ9876:8.000");
    live.delete_record();
    EXPECT_EQ(rows(), "1:ABC1234:100.500");
    EXPECT_TRUE(live.is_empty());
}

}  // namespace
}  // namespace korva::db
