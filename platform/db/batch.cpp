/*
 * Queues commands on a libpq connection in pipeline mode and gathers their answers by index. The
 * constructor enters the mode, prepare and exec add one result slot each, and run sends a last
 * sync and fills the slots in order. Once broken_ is set nothing more is sent, so callers may
 * queue on and check only what run returns.
 */
#include "platform/db/batch.h"

#include <libpq-fe.h>

namespace korva::db {

namespace {

bool ok_status(ExecStatusType s) {
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_EMPTY_QUERY;
}

}  // namespace

Batch::Batch(pg_conn* conn) : conn_(conn) {
    broken_ = PQenterPipelineMode(conn_) == 0;
}

Batch::~Batch() {
    // Commands queued but not run are still sent and their answers read, because libpq does not
    // leave pipeline mode while answers are outstanding.
    if (!done_ && !broken_) run();
    if (PQpipelineStatus(conn_) != PQ_PIPELINE_OFF) PQexitPipelineMode(conn_);
}

// A slot is added even when sending failed, so the index returned to the caller is valid.
void Batch::queued(bool sent) {
    results_.emplace_back();
    if (!sent) broken_ = true;
}

size_t Batch::prepare(const std::string& name, const std::string& sql,
                      const std::vector<unsigned>& types) {
    const bool sent =
        !broken_ && PQsendPrepare(conn_, name.c_str(), sql.c_str(), static_cast<int>(types.size()),
                                  types.empty() ? nullptr : types.data()) != 0;
    queued(sent);
    return results_.size() - 1;
}

size_t Batch::exec(const std::string& name, int count, const char* const* values,
                   const int* lengths, const int* formats) {
    // The last argument, 0, asks for results in text format.
    const bool sent = !broken_ && PQsendQueryPrepared(conn_, name.c_str(), count, values, lengths,
                                                      formats, 0) != 0;
    queued(sent);
    return results_.size() - 1;
}

void Batch::sync() {
    if (broken_ || PQpipelineSync(conn_) == 0) {
        broken_ = true;
        return;
    }
    ++syncs_;
}

bool Batch::run() {
    done_ = true;
    if (broken_ || PQpipelineSync(conn_) == 0) {
        broken_ = true;
        return false;
    }
    // Each command's answer ends with a null; the sync's answer ends the batch.
    size_t k = 0;
    int nulls = 0;
    int syncs = 0;
    for (;;) {
        pg_result* r = PQgetResult(conn_);
        if (!r) {
            // Stops at the third null in a row, so the loop ends even if the expected sync does
            // not come.
            if (PQstatus(conn_) == CONNECTION_BAD || ++nulls > 2) break;
            ++k;
            continue;
        }
        nulls = 0;
        if (PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
            PQclear(r);
            // The sync sent by run comes on top of those queued by sync(): after two of them, the
            // third ends the batch.
            if (++syncs > syncs_) break;
            continue;
        }
        if (k < results_.size())
            results_[k] = Result(r);
        else
            PQclear(r);
    }
    if (PQstatus(conn_) == CONNECTION_BAD) broken_ = true;
    if (!broken_) PQexitPipelineMode(conn_);
    return !broken_;
}

bool Batch::succeeded(size_t i) const {
    const Result& r = results_.at(i);
    return r && ok_status(PQresultStatus(r.get()));
}

// Skipped commands are passed over, as they only follow from an earlier failure: for success,
// error, skipped the answer is 1. A command without any answer counts as failed.
size_t Batch::first_failure(size_t count) const {
    for (size_t i = 0; i < count && i < results_.size(); ++i) {
        const Result& r = results_[i];
        if (!r) return i;
        auto s = PQresultStatus(r.get());
        if (!ok_status(s) && s != PGRES_PIPELINE_ABORTED) return i;
    }
    return count;
}

}  // namespace korva::db
