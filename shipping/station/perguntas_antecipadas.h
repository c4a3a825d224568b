#pragma once
// The station's questions asked ahead (platform/db/ahead.h): only the statements of this list,
// each a plain SELECT that takes no lock, draws no sequence and reads neither session state nor
// the clock (the tests check each against the ERP). A question asked ahead rides after the
// next request and is taken by the dataset or query that asks the same text with the same
// binds; the station forgets what is left at the end of every read.
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/value.h"
#include "platform/db/ahead.h"

namespace korva::db {
class Database;
class Query;
}  // namespace korva::db

namespace korva::shipping {

// The statements that may be asked ahead.
const std::vector<std::string_view>& PerguntasAntecipaveis();

// Asks ahead a statement of the list (raises for any other).
void PerguntaAntes(db::Database& banco, std::string_view sql, const db::Params& params);
void PerguntaAntes(db::Query& q,
                   std::initializer_list<std::pair<std::string_view, core::Value>> valores = {});
template <class... Binds>
void PerguntaAntesCom(db::Database& banco, std::string_view sql, const Binds&... binds);

// Raises "A station statement not on the list of questions asked ahead: ..." for one that is
// not.
void ExigeAntecipavel(std::string_view sql);

template <class... Binds>
void PerguntaAntesCom(db::Database& banco, std::string_view sql, const Binds&... binds) {
    ExigeAntecipavel(sql);
    db::ask_ahead_with(banco, sql, binds...);
}

}  // namespace korva::shipping
