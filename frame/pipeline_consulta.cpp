/*
 * Passes a report's row-by-row reading on to a query it holds by reference, which must outlive it.
 * A query that is not active counts as having no rows, so first() leaves it alone and eof() is
 * true at once.
 */
#include "frame/pipeline_consulta.h"

#include "platform/db/query.h"

namespace korva::frame {

void PipelineConsulta::first() {
    if (query_.active()) query_.first();
}

bool PipelineConsulta::eof() const {
    return !query_.active() || query_.eof();
}

void PipelineConsulta::next() {
    query_.next();
}

core::Value PipelineConsulta::field(std::string_view name) const {
    return query_.field_by_name(name).value();
}

}  // namespace korva::frame
