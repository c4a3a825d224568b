#pragma once
// One Oracle statement's tokens made PostgreSQL's, and the blocks built from them.
#include <string>
#include <vector>

#include "platform/db/oracle/rewrite.h"
#include "platform/db/oracle/tokenizer.h"

namespace korva::db::oracle {

// Rewrites one statement (no trailing ';'). all_params collects every distinct name in order.
// name_columns: give expressions in select lists the column names Oracle gives them.
Statement translate_statement(std::vector<Token> tokens, std::vector<std::string>& all_params,
                              bool name_columns = true);

// Rewrites an anonymous block BEGIN ... END; into its steps.
Rewritten translate_block(const std::vector<Token>& tokens);

// Index of the next significant token at or after i (tokens.size() when none).
size_t next_significant(const std::vector<Token>& tokens, size_t i);

}  // namespace korva::db::oracle
