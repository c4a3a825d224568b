#pragma once
// A statement's parameters as sent: text (bytes for a blob), null where the value is null.
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/oracle/rewrite.h"

namespace korva::db {

struct Connection::Bound {
    std::vector<std::string> texts;
    std::vector<const char*> values;
    std::vector<int> lengths, formats;

    void bind(const oracle::Statement& st, const Params* params) {
        const size_t n = st.params.size();
        texts.assign(n, {});
        values.assign(n, nullptr);
        lengths.assign(n, 0);
        formats.assign(n, 0);
        for (size_t i = 0; i < n; ++i) {
            const Param* p = params ? params->find_param(st.params[i]) : nullptr;
            if (!p) throw oracle::not_all_bound_error();
            if (p->wire_null()) continue;
            texts[i] = p->wire_text();
            values[i] = texts[i].c_str();
            lengths[i] = static_cast<int>(texts[i].size());
            // Bytes go as they are: PostgreSQL reads a binary untyped value as bytea.
            formats[i] = p->value().kind() == core::ValueKind::Blob ? 1 : 0;
        }
    }
};

}  // namespace korva::db
