#include "platform/db/connection.h"

namespace korva::db {

void Connection::ask_ahead(std::string_view, const Params&) {}

void Connection::forget_ahead() {}

size_t Connection::kept_ahead() const {
    return 0;
}

}  // namespace korva::db
