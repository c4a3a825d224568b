/*
 * Runs several datasets and one-line queries as one request to the database. The whole list is
 * prepared first, each member's statement being rewritten and its parameters gathered, up to the
 * first failure. The statements gathered by then are executed together and their results handed
 * out in list order. An error caught on the way waits until the answers that did arrive are
 * delivered.
 */
#include "platform/db/together.h"

#include <algorithm>
#include <exception>

#include "platform/db/query.h"

namespace korva::db {

void LineQuery::require_answered() const {
    if (!answered_) throw core::Error("The query was not answered: " + sql_);
}

struct OpenTogether {
    struct Member {
        Query* query = nullptr;
        LineQuery* line = nullptr;
        Params params;  // a line's binds
    };

    // The member's statement, once its before-open handler ran; nullptr for a dataset
    // already open.
    static const oracle::Rewritten* request(Member& m, Connection*& conn, const Params*& ps) {
        Database* db = nullptr;
        std::string sql;
        if (m.query) {
            if (!m.query->begin_open()) return nullptr;
            db = &m.query->database();
            sql = m.query->sql().text();
            ps = &m.query->params();
        } else {
            db = &m.line->database();
            sql = m.line->sql();
        }
        Connection& c = db->connection();
        if (conn && conn != &c)
            throw core::Error("Statements opened together share one connection");
        conn = &c;
        const oracle::Rewritten& rw = c.rewriter().rewrite(sql);
        if (m.line) {
            // The binds are stored in the member because ps points to them and is still used after
            // this function returns.
            m.params = one_line::bound(rw, m.line->binds());
            ps = &m.params;
        }
        return &rw;
    }

    static void answer(Member& m, Result r) {
        if (m.line) {
            m.line->take(r);
            // Set only after take() returns, so a result that cannot be read leaves the query
            // unanswered.
            m.line->answered_ = true;
            return;
        }
        if (m.query->active()) {
            const std::string& name = m.query->name;
            throw core::Error((name.empty() ? "A dataset" : name) +
                              " was opened by a handler while it was opened together");
        }
        m.query->end_open(std::move(r));
    }

    static void open(const std::vector<Openable>& given) {
        std::vector<Member> members;
        for (const Openable& o : given) {
            // A dataset named twice opens once, as a second open() does nothing.
            if (o.query && std::any_of(members.begin(), members.end(),
                                       [&](const Member& m) { return m.query == o.query; }))
                continue;
            // Forgets an earlier run's answer, so a query not reached after a failure raises when
            // read instead of giving old values.
            if (o.line) o.line->answered_ = false;
            members.push_back(Member{o.query, o.line, {}});
        }
        // What each member sends; a member that cannot send stops the list there, and its
        // error follows the answers of those before it.
        Connection* conn = nullptr;
        // Points into members, which must not grow from here on; sending[i] and statements[i]
        // belong to the same member.
        std::vector<Member*> sending;
        std::vector<Connection::Together> statements;
        std::exception_ptr failed;
        for (Member& m : members) {
            try {
                const Params* ps = nullptr;
                if (const oracle::Rewritten* rw = request(m, conn, ps)) {
                    sending.push_back(&m);
                    statements.push_back(Connection::Together{rw, ps, {}, false});
                }
            } catch (...) {
                failed = std::current_exception();
                break;
            }
        }
        if (!statements.empty()) {
            try {
                conn->execute_together(statements);
            } catch (...) {
                // Replaces an error kept from preparation: the statements sent belong to members
                // before the one that failed there.
                failed = std::current_exception();
            }
        }
        // Stops at the first statement that did not run: if the first two of three ran, those two
        // are answered. An error from answer() leaves at once, ahead of the one in failed.
        for (size_t i = 0; i < sending.size() && statements[i].ran; ++i)
            answer(*sending[i], std::move(statements[i].result));
        if (failed) std::rethrow_exception(failed);
    }
};

void open_together(const std::vector<Openable>& members) {
    OpenTogether::open(members);
}

void open_together(std::initializer_list<Openable> members) {
    OpenTogether::open(std::vector<Openable>(members));
}

}  // namespace korva::db
