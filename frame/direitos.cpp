/*
 * Reads the three record rights in one query over DUAL and turns each into a flag that is true
 * when the right is missing.
 */
#include "frame/direitos.h"

#include "frame/data_base.h"
#include "platform/db/query.h"

namespace korva::frame {

DireitosRegistro LeDireitosRegistro(db::Session& session) {
    db::Query q(session, kDataBase);
    q.sql().add(
        "SELECT NVL(korva.pkg_korva.get_NO_INSERT,0) NO_INSERT, "
        "NVL(korva.pkg_korva.get_NO_UPDATE,0) NO_UPDATE, "
        "NVL(korva.pkg_korva.get_NO_DELETE,0) NO_DELETE from DUAL");
    q.open();
    // A null or a value other than 1 leaves the right granted.
    auto lacks = [&q](const char* field) {
        const core::Value v = q.field_by_name(field).value();
        return !v.is_null() && v.as_float() == 1.0;
    };
    DireitosRegistro d;
    d.NO_Insert = lacks("NO_INSERT");
    d.NO_Update = lacks("NO_UPDATE");
    d.NO_Delete = lacks("NO_DELETE");
    return d;
}

}  // namespace korva::frame
