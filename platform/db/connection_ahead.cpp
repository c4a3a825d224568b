// Questions asked ahead: queued, sent after a request's own commands, kept, taken once.
#include <libpq-fe.h>

#include <cctype>
#include <optional>

#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/core/wait_epoch.h"
#include "platform/db/batch.h"
#include "platform/db/connection.h"
#include "platform/db/connection_bound.h"

namespace korva::db {

namespace {

// Used by send_ahead inside a transaction. PostgreSQL refuses every further command in a
// transaction after one error, so each question gets a savepoint to fall back to.
const std::string kSavepointAhead = "SAVEPOINT korva_ahead";
const std::string kUndoAhead = "ROLLBACK TO SAVEPOINT korva_ahead";
const std::string kReleaseAhead = "RELEASE SAVEPOINT korva_ahead";

// Finds word only where no letter, digit or underscore touches it: "update" is found in "for
// update" but not in "last_update". The text must be in lower case already.
bool has_word(const std::string& lower, std::string_view word) {
    // The search goes on one character after a rejected hit, so a longer word such as "updated"
    // does not hide a real "update" behind it.
    for (size_t at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1)) {
        const bool before = at == 0 || !(std::isalnum(static_cast<unsigned char>(lower[at - 1])) ||
                                         lower[at - 1] == '_');
        const size_t after = at + word.size();
        const bool behind =
            after >= lower.size() ||
            !(std::isalnum(static_cast<unsigned char>(lower[after])) || lower[after] == '_');
        if (before && behind) return true;
    }
    return false;
}

}  // namespace

// Judges by text alone and errs towards refusing: a listed word inside a literal or a comment also
// turns the statement down, as does a comment before the first keyword.
bool Connection::plain_select(const oracle::Statement& st) {
    if (st.lock_wait_ms >= 0) return false;
    const std::string lower = core::lower(st.sql);
    size_t i = 0;
    while (i < lower.size() &&
           (std::isspace(static_cast<unsigned char>(lower[i])) || lower[i] == '('))
        ++i;
    const std::string_view head(lower.data() + i, lower.size() - i);
    if (!(head.substr(0, 6) == "select" || head.substr(0, 4) == "with")) return false;
    // A WITH may carry a writing part, as in "with x as (delete ...) select", so the whole text is
    // searched and not just its head. FOR UPDATE and FOR SHARE take locks, and nextval and setval
    // move a sequence.
    for (std::string_view w : {"update", "share", "nextval", "setval", "insert", "delete"})
        if (has_word(lower, w)) return false;
    return true;
}

// Walks backwards from every opening parenthesis over a name, a dot and a schema, with spaces
// allowed between them. "pkg.calc (1)" yields the schema "pkg" and so true; "compat.nvl(x)" and
// the unqualified "count(x)" do not.
bool Connection::calls_application_routine(const oracle::Statement& st) {
    // A routine of the application's schemas may write (a package's procedure behind a
    // SELECT); the dialect's own (compat) and the server's do not.
    const std::string& sql = st.sql;
    auto word = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
    };
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    for (size_t at = sql.find('('); at != std::string::npos; at = sql.find('(', at + 1)) {
        size_t i = at;
        while (i > 0 && space(sql[i - 1]))
            --i;
        const size_t name_end = i;
        while (i > 0 && word(sql[i - 1]))
            --i;
        // No name stands before this parenthesis, as with the inner one of "((".
        if (i == name_end) continue;
        while (i > 0 && space(sql[i - 1]))
            --i;
        if (i == 0 || sql[i - 1] != '.') continue;
        --i;
        while (i > 0 && space(sql[i - 1]))
            --i;
        const size_t schema_end = i;
        while (i > 0 && word(sql[i - 1]))
            --i;
        const std::string schema = core::lower(sql.substr(i, schema_end - i));
        if (!schema.empty() && schema != "compat" && schema != "pg_catalog") return true;
    }
    return false;
}

// One step that fails the test spoils the whole group; a group without steps passes.
bool Connection::reads_only(const Group& group) {
    for (size_t k = 0; k < group.count; ++k) {
        const oracle::Step& step = group.steps[k];
        if (step.kind != oracle::Step::Kind::Execute || !plain_select(step.statement) ||
            calls_application_routine(step.statement))
            return false;
    }
    return true;
}

// Identifies a question by its SQL and its values; send_ahead and serve_kept must build it alike
// for an answer to be found. The values "ab" and null append NUL, "T2:ab", NUL and "N". The length
// in front keeps bytes that look like a separator from blurring two keys, and an empty text
// ("T0:") stays apart from null.
std::string Connection::ahead_key(const oracle::Statement& st, const Bound& b) {
    std::string key = st.sql;
    for (size_t i = 0; i < b.values.size(); ++i) {
        key += '\0';
        if (!b.values[i]) {
            key += 'N';
            continue;
        }
        key += b.formats[i] ? 'B' : 'T';
        key += std::to_string(b.lengths[i]);
        key += ':';
        key.append(b.values[i], static_cast<size_t>(b.lengths[i]));
    }
    return key;
}

// Nothing is sent here: the question is checked and queued. The check for a single Execute step is
// what lets send_ahead take steps[0] without looking.
void Connection::ask_ahead(std::string_view oracle_sql, const Params& params) {
    check_open();
    const oracle::Rewritten& rw = rewriter_.rewrite(oracle_sql);
    if (rw.steps.size() != 1 || rw.steps[0].kind != oracle::Step::Kind::Execute ||
        !plain_select(rw.steps[0].statement))
        throw core::Error("Only a plain SELECT can be asked ahead: " + std::string(oracle_sql));
    // Has to come before the push: going stale empties the queue too, and a later check would
    // sweep out the new question with the old ones.
    drop_stale_ahead();
    AheadQuestion q{std::string(oracle_sql), {}};
    q.params.assign(params);
    ahead_.push_back(std::move(q));
}

void Connection::forget_ahead() {
    ahead_.clear();
    kept_.clear();
}

size_t Connection::kept_ahead() const {
    return kept_.size();
}

// Queue and answers hold for one wait epoch. The first call that sees another epoch clears both
// and notes the new one.
void Connection::drop_stale_ahead() {
    const uint64_t now = core::wait_epoch();
    if (now == ahead_epoch_) return;
    forget_ahead();
    ahead_epoch_ = now;
}

// Answers what it can from kept_, runs the other groups through run_groups and merges both in the
// order of the chain. False means nothing was taken or run and the groups are untouched. bound
// needs an entry for each group before end.
bool Connection::serve_kept(std::vector<Group>& groups, size_t end,
                            const std::vector<std::vector<Bound>>& bound,
                            std::exception_ptr refused, bool ends_request) {
    std::vector<std::optional<KeptAnswer>> served(end);
    bool any = false;
    size_t stop = end;
    for (size_t g = 0; g < end; ++g) {
        const Group& group = groups[g];
        // What follows a statement that may write must see what it wrote.
        if (!reads_only(group)) break;
        // A key covers one statement, so a longer group goes to the server, but groups behind it
        // may still be served.
        if (group.count != 1) continue;
        auto it = kept_.find(ahead_key(group.steps[0].statement, bound[g][0]));
        if (it == kept_.end()) continue;
        // Taken out at once: a second identical question in the same chain finds nothing here and
        // is run.
        served[g] = std::move(it->second);
        kept_.erase(it);
        any = true;
        // A kept failure ends the chain at this group, just as a fresh one would, so nothing from
        // here on is run.
        if (served[g]->error) {
            stop = g;
            break;
        }
    }
    if (!any) return false;
    std::vector<Group> rest;
    for (size_t g = 0; g < stop; ++g)
        if (!served[g])
            rest.push_back(Group{groups[g].steps,
                                 groups[g].count,
                                 groups[g].params,
                                 {},
                                 false,
                                 false,
                                 groups[g].all});
    std::exception_ptr failed;
    try {
        // The request does not end with these groups while a kept error or a refusal is still to
        // be raised. An exception is held back until the results before it are merged.
        if (!rest.empty()) run_groups(rest, ends_request && stop == end && !refused);
    } catch (...) {
        failed = std::current_exception();
    }
    // Answers behind a group that did not run are withheld. With groups 0 and 2 kept and 1 sent,
    // group 0 gets its answer, but group 2 gets none if 1 comes back with ran false.
    bool reached = true;
    for (size_t g = 0, r = 0; g < stop; ++g) {
        Group& group = groups[g];
        if (!served[g]) {
            Group& done = rest[r++];
            group.last = std::move(done.last);
            group.have_rows = done.have_rows;
            group.ran = done.ran;
            reached = reached && done.ran;
            continue;
        }
        if (!reached) continue;
        if (group.all) {
            group.all->push_back(std::move(served[g]->result));
        } else {
            // Asked before the move on the next line, which takes the result away.
            group.have_rows = served[g]->result.has_rows();
            group.last = std::move(served[g]->result);
        }
        group.ran = true;
    }
    // Errors are raised in chain order: one from the groups before stop, then the kept one at
    // stop, then the refusal passed in.
    if (failed) std::rethrow_exception(failed);
    if (stop < end) std::rethrow_exception(served[stop]->error);
    if (refused) std::rethrow_exception(refused);
    return true;
}

// Adds the questions to the batch and returns, for each one sent, its position and key, which
// keep_ahead needs to collect the answers from the same batch.
std::vector<Connection::AheadRun> Connection::send_ahead(
    const std::vector<AheadQuestion>& asked, Batch& batch, bool in_tx,
    const std::function<std::string(const std::string&)>& name_of) {
    std::vector<AheadRun> runs;
    if (asked.empty()) return runs;
    auto text = [&](const std::string& sql) {
        batch.exec(name_of(sql), 0, nullptr, nullptr, nullptr);
    };
    // Apart from the request's own commands: a failure of theirs or of a question asked
    // ahead stops only its own part.
    batch.sync();
    for (const AheadQuestion& q : asked) {
        const oracle::Statement& st = rewriter_.rewrite(q.sql).steps[0].statement;
        Bound b;
        try {
            b.bind(st, &q.params);
        } catch (...) {
            continue;  // the chain meets the missing bind itself, if it asks
        }
        std::string key = ahead_key(st, b);
        // Only answers already kept are skipped; a question queued twice is sent twice, and the
        // later answer replaces the earlier.
        if (kept_.count(key)) continue;
        if (in_tx) text(kSavepointAhead);
        const size_t i = batch.exec(name_of(st.sql), static_cast<int>(b.values.size()),
                                    b.values.data(), b.lengths.data(), b.formats.data());
        runs.push_back(AheadRun{i, std::move(key)});
        // After an error the server skips commands up to the next sync, so the rollback below must
        // lie behind it to be carried out.
        batch.sync();
        // A question asked ahead changes nothing; the rollback only clears its failure.
        if (in_tx) {
            text(kUndoAhead);
            text(kReleaseAhead);
        }
    }
    return runs;
}

// Moves the answers into kept_. A failure is stored as an exception and raised when the chain
// reaches that question, not here.
void Connection::keep_ahead(std::vector<AheadRun>& runs, Batch& batch) {
    for (AheadRun& run : runs) {
        Result& r = batch.result(run.exec);
        if (!r) continue;
        const ExecStatusType s = PQresultStatus(r.get());
        if (s == PGRES_TUPLES_OK || s == PGRES_COMMAND_OK) {
            kept_.insert_or_assign(run.key, KeptAnswer{std::move(r), nullptr});
        } else if (s == PGRES_FATAL_ERROR) {
            // A plan gone stale is the chain's to mend, as it would alone.
            const char* state = PQresultErrorField(r.get(), PG_DIAG_SQLSTATE);
            // PostgreSQL reports 0A000 when the result type of a cached plan has changed.
            if (state && std::string_view(state) == "0A000") continue;
            kept_.insert_or_assign(
                run.key,
                KeptAnswer{{}, std::make_exception_ptr(oracle::error_from_result(r.get()))});
        }
        // A question skipped (its statement not prepared) is simply asked again.
    }
    // Stamped after the answers are in, so an epoch that moved on while they were awaited does not
    // make them stale at the next check.
    ahead_epoch_ = core::wait_epoch();
}

}  // namespace korva::db
