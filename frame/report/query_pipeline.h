#pragma once
// A report's rows read from a dataset of the database layer.
#include <string_view>

#include "platform/db/query.h"
#include "platform/report/pipeline.h"

namespace korva::frame {

class QueryPipeline : public report::Pipeline {
public:
    explicit QueryPipeline(db::Query& query) : query_(query) {}
    void first() override { query_.first(); }
    bool eof() const override { return query_.eof(); }
    void next() override { query_.next(); }
    core::Value field(std::string_view name) const override {
        return query_.field_by_name(name).value();
    }

private:
    db::Query& query_;
};

}  // namespace korva::frame
