#pragma once
// Rows of a dataset as JSON objects, one pair per column named by the column in lower case:
// numbers as numbers (null as 0), text as strings (null as ""), date-and-time columns as
// "yyyy-mm-dd hh:nn:ss" and dates as "yyyy-mm-dd" (null as null).
#include "platform/net/json.h"

namespace korva::db {
class Query;
}

namespace korva::integration {

// The current row.
net::Json LinhaJson(db::Query& q);
// Every row from the first, as an array; the dataset is left after its last row.
net::Json LinhasJson(db::Query& q);

}  // namespace korva::integration
