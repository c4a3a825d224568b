#pragma once
// Scratch IN-lists in KORVA.CLAUSULA_IN: rows by key, read by later queries of the session
// through a subquery on the key.
#include <cstdint>

#include "platform/core/value.h"

namespace korva::db {
class Session;
}

namespace korva::frame {

// Empties the list of the key.
void LimpaClausulaIn(db::Session& session, int32_t chave);

// Adds one value to the list: numbers (32-bit integers and floats) go to NUMERO, date-times
// to DATA, texts to CARACTER. Any other kind (null, blob, integers beyond 32 bits) raises
// "Tipo de dado inválido!" before anything is executed.
void InsereClausulaIn(db::Session& session, int32_t chave, const core::Value& valor);
// A Boolean is no value for a list: raises "Tipo de dado inválido!".
void InsereClausulaIn(db::Session& session, int32_t chave, bool valor);

}  // namespace korva::frame
