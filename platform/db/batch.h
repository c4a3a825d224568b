#pragma once
// Commands sent to the server together and answered together: one round trip (libpq's pipeline
// mode). After a command fails, the server skips the rest of the batch.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/db/connection.h"

struct pg_conn;

namespace korva::db {

class Batch {
public:
    explicit Batch(pg_conn* conn);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // Each returns the command's index; the command is queued at once.
    size_t prepare(const std::string& name, const std::string& sql,
                   const std::vector<unsigned>& types);
    size_t exec(const std::string& name, int count, const char* const* values, const int* lengths,
                const int* formats);

    // Ends a part of the batch: a failure skips the rest of its own part only. Outside a
    // transaction each part is a transaction of its own.
    void sync();

    // Sends what is queued and reads every answer. False when the connection broke.
    bool run();

    size_t size() const { return results_.size(); }
    Result& result(size_t i) { return results_.at(i); }
    bool succeeded(size_t i) const;
    // Index of the first command that failed of its own (not skipped); size() when none.
    size_t first_failure() const { return first_failure(results_.size()); }
    // The same among the first `count` commands; count when none.
    size_t first_failure(size_t count) const;

private:
    void queued(bool sent);
    pg_conn* conn_;
    std::vector<Result> results_;
    bool broken_ = false;
    bool done_ = false;
    int syncs_ = 0;
};

}  // namespace korva::db
