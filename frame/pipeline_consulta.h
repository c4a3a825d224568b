#pragma once
// A dataset read by a report, row by row, from its first row; the dataset's position moves
// with the report, as a report's data pipeline moves its dataset.
#include "platform/report/pipeline.h"

namespace korva::db {
class Query;
}

namespace korva::frame {

class PipelineConsulta : public report::Pipeline {
public:
    explicit PipelineConsulta(db::Query& query) : query_(query) {}
    void first() override;
    bool eof() const override;
    void next() override;
    // Raises for a field the dataset does not have.
    core::Value field(std::string_view name) const override;

private:
    db::Query& query_;
};

}  // namespace korva::frame
