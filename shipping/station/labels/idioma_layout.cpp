/*
 * Reads the language of a label layout by its key, in one query run straight on the database's
 * connection, and gives 0 both for a layout without a language and for an unknown key.
 */
#include "shipping/station/labels/idioma_layout.h"

#include "platform/db/database.h"
#include "platform/db/param.h"
#include "shipping/station/reading/grava_item_lote.h"

namespace korva::shipping {

namespace {

constexpr const char* kIdiomaLayout = R"(SELECT /*PRG#7794*/ NVL(LE.ID_IDIOMA, 0) ID_IDIOMA
  FROM KORVA_VEN.LAYOUT_EXP LE
 WHERE LE.ID_LAYOUT_EXP = :ID_LAYOUT_EXP)";

}  // namespace

double IdiomaLayout(db::Database& banco, double id_layout_exp) {
    db::Params ps;
    ps.add("ID_LAYOUT_EXP").set_as_float(id_layout_exp);
    const db::Result r = banco.connection().execute(kIdiomaLayout, ps);
    if (r.rows() == 0) return 0;
    return CelulaResultado(r, 0, 0).as_float();
}

}  // namespace korva::shipping
