// One statement rewritten: the passes run in order, then the tokens written out as one text.
#include "platform/db/oracle/statement.h"

#include "platform/db/oracle/passes.h"

namespace korva::db::oracle {

Statement translate_statement(std::vector<Token> t, std::vector<std::string>& all_params,
                              bool name_columns) {
    Statement st;
    passes::reject_untranslatable(t);
    if (!passes::rewrite_set_role(t)) {
        passes::add_delete_from(t);
        passes::rewrite_for_update_wait(t, st);
        passes::alias_subqueries(t);
        // Names first: Oracle names a column by the text as written.
        if (name_columns) passes::alias_select_items(t);
        passes::rewrite_rownum(t);
        passes::rewrite_functions(t);
        passes::rewrite_tokens(t, st, all_params);
    }
    size_t total = 0;
    for (const Token& tok : t)
        total += tok.text.size();
    st.sql.reserve(total);
    const Token* previous = nullptr;
    for (const Token& tok : t) {
        if (tok.text.empty()) continue;
        // Text placed after a -- comment must not become part of it.
        if (previous && passes::is_line_comment(*previous) && tok.text[0] != '\n') st.sql += '\n';
        st.sql += tok.text;
        previous = &tok;
    }
    return st;
}

}  // namespace korva::db::oracle
