// The station's questions asked ahead, each checked against the ERP: a statement the ERP takes,
// a plain SELECT that takes no lock, draws no sequence, reads no clock and calls no routine
// that reads or sets session state (a package's routine, or one whose body reaches the
// session's state, a sequence, the clock or a write). A statement off the list is refused.
#include "shipping/station/perguntas_antecipadas.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/core/text.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "tests/support/erp_database.h"
#include "tests/support/erro_de.h"

namespace korva::shipping {
namespace {

// This is a plain substring search, so a word inside a longer name counts as a hit. The words are
// in lower case, and the text must be lowered before it comes here.
bool contains_any(const std::string& lower, const std::vector<std::string>& words) {
    for (const std::string& w : words)
        if (lower.find(w) != std::string::npos) return true;
    return false;
}

const std::vector<std::string> kClock = {
    "sysdate", "systimestamp",    "current_date",        "current_timestamp",     "localtimestamp",
    "now()",   "clock_timestamp", "statement_timestamp", "transaction_timestamp", "timeofday"};
// The write words end in a space so that a name such as "updated_at" is not taken for "update ".
// The list is searched in the statement itself and in the body of each routine it calls.
const std::vector<std::string> kSessionOrWrite = {
    "estado_pacote", "current_setting", "set_config", "nextval",     "setval",
    "insert ",       "update ",         "delete ",    "pg_advisory", "random("};

class PerguntasAntecipadasTest : public test::ErpDatabaseTest {
protected:
    void SetUp() override {
        // The parameters must be set before open(); they point this database object at the same
        // server as the fixture's own db, which refusal() uses for the catalogue.
        database.set_params({"SERVER NAME=" + db.conninfo()});
        database.open();
    }

    // Why the statement may not be asked ahead; empty when it may.
    std::string refusal(std::string_view sql) {
        // Before "::" the name db can only be the namespace; with a dot, as in db.scalar below, it
        // is the fixture's object.
        db::Connection& c = database.connection();
        const db::oracle::Rewritten& rw = c.rewriter().rewrite(sql);
        if (rw.steps.size() != 1) return "not one statement";
        const std::string pg = core::lower(rw.steps[0].statement.sql);
        // The first check that fails gives the reason, so the order matters: an UPDATE is reported
        // as "no SELECT" before the search for "update " is reached.
        if (!std::regex_search(pg, std::regex(R"(^\s*\(?\s*(select|with)\b)"))) return "no SELECT";
        if (std::regex_search(pg, std::regex(R"(\bfor\s+(update|share)\b)"))) return "a lock";
        if (contains_any(pg, kClock)) return "the clock";
        if (contains_any(pg, kSessionOrWrite)) return "session state, a sequence or a write";
        try {
            // Here the ERP itself judges the statement: an unknown table raises an exception,
            // which becomes the reason.
            c.prepare(sql);
        } catch (const std::exception& e) {
            return std::string("the ERP refuses it: ") + e.what();
        }
        // Every routine it calls, as the ERP resolves its name.
        static const std::regex call(R"(([a-z_][a-z0-9_$]*)\s*\()");
        // The set looks each name up once, however often it is called. The pattern takes the word
        // right before the parenthesis, so "x.f(" gives "f" without its qualifier.
        std::set<std::string> names;
        for (std::sregex_iterator it(pg.begin(), pg.end(), call), end; it != end; ++it)
            names.insert((*it)[1]);
        for (const std::string& name : names) {
            if (name.rfind("pkg_", 0) == 0) return "a package's routine: " + name;
            // The lookup goes by bare name, so overloads and namesakes in other schemas come back
            // together, joined by "~", each as volatility|language|body. The name fits between the
            // quotes because the pattern admits just letters, digits, "_" and "$".
            const std::string found = db.scalar(
                "SELECT string_agg(p.provolatile::text || '|' || l.lanname || '|' || "
                "coalesce(lower(p.prosrc), ''), '~') FROM pg_proc p "
                "JOIN pg_language l ON l.oid = p.prolang "
                "JOIN pg_namespace n ON n.oid = p.pronamespace WHERE p.proname = '" +
                name + "' AND n.nspname <> 'information_schema'");
            if (found.empty() || found == "<null>") continue;  // a keyword, not a routine
            for (const std::string& def : core::split(found, '~')) {
                // PostgreSQL marks a volatile routine with "v", so "v|plpgsql|..." is refused
                // without reading its body; stable and immutable ones go on to the word search.
                if (def.rfind("v|", 0) == 0) return "a volatile routine: " + name;
                if (contains_any(def, kClock) || contains_any(def, kSessionOrWrite))
                    return "a routine that reaches session state or the clock: " + name;
            }
        }
        return {};
    }

    db::Database database{"Data_Base"};
};

TEST_F(PerguntasAntecipadasTest, EveryStatementOnTheListIsSafeToAskAhead) {
    for (std::string_view sql : PerguntasAntecipaveis()) {
        SCOPED_TRACE(std::string(sql));
        EXPECT_EQ(refusal(sql), "");
    }
}

// Each case expects the start of the reason, because some reasons go on with a routine's name or
// the server's message.
TEST_F(PerguntasAntecipadasTest, TheCheckRefusesWhatItNames) {
    struct Case {
        const char* sql;
        const char* why;
    };
    const Case cases[] = {
        {"SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL", "a package's routine"},
        {"SELECT SYSDATE FROM DUAL", "the clock"},
        {"SELECT CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA FOR UPDATE", "a lock"},
        {"UPDATE KORVA_FIS.EMPRESA SET RAZAO_SOCIAL = 'X'", "no SELECT"},
        {"SELECT CODIGO_EMPRESA FROM KORVA_FIS.TABELA_QUE_NAO_EXISTE", "the ERP refuses it"},
        {"SELECT CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const std::string why = refusal(c.sql);
        // An empty expectation needs its own branch: rfind("", 0) is 0 for any string, so the
        // prefix check would accept every refusal.
        if (*c.why == 0)
            EXPECT_EQ(why, "");
        else
            EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
    }
}

// The same statement passes refusal() in the test above, so what turns it away here is its absence
// from the list.
TEST_F(PerguntasAntecipadasTest, AStatementOffTheListIsNotAskedAhead) {
    EXPECT_EQ(test::erro_de([&] {
                  PerguntaAntesCom(database, "SELECT CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA");
              }),
              "A station statement not on the list of questions asked ahead: SELECT "
              "CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA");
}

}  // namespace
}  // namespace korva::shipping
