#pragma once
// How the reading units read their own queries: a query on the station's database with its
// name and statement, and a field of its current row as the original read it (no row, no
// field or null: null, 0 as a number, empty as text).
#include <string>

#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

namespace korva::shipping {

inline void PreparaConsulta(db::Query& q, db::Database& banco, const char* nome,
                            const std::string& sql) {
    q.name = nome;
    q.set_database(&banco);
    q.sql().set_text(sql);
}

inline bool TemLinha(const db::Query& q) {
    return q.active() && !q.is_empty();
}

inline core::Value CampoConsulta(db::Query& q, const char* nome) {
    return q.field_as<core::Value>(nome, {});
}

inline double NumeroConsulta(db::Query& q, const char* nome) {
    return q.field_as<double>(nome, 0);
}

inline std::string TextoConsulta(db::Query& q, const char* nome) {
    return CampoConsulta(q, nome).as_text();
}

}  // namespace korva::shipping
