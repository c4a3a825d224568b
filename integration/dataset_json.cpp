/*
 * Builds JSON from query rows: LinhasJson walks the cursor and hands each row to LinhaJson, which
 * names the pairs and lets valor pick the JSON type from the column's data type.
 */
#include "integration/dataset_json.h"
#include <nlohmann/json.hpp>

#include <cmath>

#include "platform/core/text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

namespace korva::integration {
namespace {

// Whole numbers are written without a fraction, as the peers read them.
net::Json numero(double v) {
    constexpr double kExato = 9007199254740992.0;  // 2^53: beyond it doubles skip integers
    // 12.0 goes out as 12 and 12.5 stays 12.5; NaN and infinity fail the first test, so the cast
    // gets a value int64_t can hold.
    if (std::isfinite(v) && std::trunc(v) == v && std::fabs(v) < kExato)
        return static_cast<int64_t>(v);
    return v;
}

net::Json valor(const db::Field& f) {
    using db::DataType;
    const core::Value v = f.value();
    switch (f.data_type()) {
        case DataType::SmallInt:
        case DataType::Integer:
        case DataType::Word:
        case DataType::LargeInt:
            return v.is_null() ? 0 : f.as_integer();
        case DataType::Float:
        case DataType::Currency:
        case DataType::BCD:
            return numero(v.is_null() ? 0.0 : f.as_float());
        case DataType::Boolean:
            return v.is_null() ? false : f.as_boolean();
        case DataType::DateTime:
            if (v.is_null()) return nullptr;
            return f.as_date_time().to_iso();
        case DataType::Date:
            if (v.is_null()) return nullptr;
            return f.as_date_time().to_iso().substr(0, 10);
        default:
            return v.is_null() ? std::string() : f.as_string();
    }
}

}  // namespace

net::Json LinhaJson(db::Query& q) {
    net::Json linha = net::Json::object();
    for (size_t i = 0; i < q.field_count(); ++i) {
        const db::Field& f = q.field(i);
        // Two columns whose names differ only in case share one key, and the later column's value
        // stays.
        linha[core::lower(f.field_name())] = valor(f);
    }
    return linha;
}

net::Json LinhasJson(db::Query& q) {
    net::Json linhas = net::Json::array();
    // Rewinding first includes rows already passed; an empty result gives an empty array.
    for (q.first(); !q.eof(); q.next())
        linhas.push_back(LinhaJson(q));
    return linhas;
}

}  // namespace korva::integration
