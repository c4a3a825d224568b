#pragma once
// What a report reads its rows from. A dataset of the database layer is adapted to this by
// its user; the report layer knows nothing of databases.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/value.h"

namespace korva::report {

class Pipeline {
public:
    virtual ~Pipeline() = default;
    virtual void first() = 0;
    virtual bool eof() const = 0;
    virtual void next() = 0;
    // A field of the current row, by name without regard to case. Raises core::Error for a
    // name the dataset does not have.
    virtual core::Value field(std::string_view name) const = 0;
};

// Rows held in memory.
class RowsPipeline : public Pipeline {
public:
    RowsPipeline(std::vector<std::string> columns, std::vector<std::vector<core::Value>> rows)
        : columns_(std::move(columns)), rows_(std::move(rows)) {}

    void first() override { at_ = 0; }
    bool eof() const override { return at_ >= rows_.size(); }
    void next() override {
        if (at_ < rows_.size()) ++at_;
    }
    core::Value field(std::string_view name) const override;

private:
    std::vector<std::string> columns_;
    std::vector<std::vector<core::Value>> rows_;
    size_t at_ = 0;
};

}  // namespace korva::report
