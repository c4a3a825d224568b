#pragma once
// The language a label layout prints in.

namespace korva::db {
class Database;
}

namespace korva::shipping {

// The layout's language (ID_IDIOMA of LAYOUT_EXP); 0 when it has none or there is no such
// layout.
double IdiomaLayout(db::Database& banco, double id_layout_exp);

}  // namespace korva::shipping
