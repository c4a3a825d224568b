/*
 * Records one barcode read by running a PL/SQL block that inserts the row and commits it in a
 * single call. The caller supplies the terminal, barcode, key and process as bound text; the row
 * id, user and time come from the database.
 */
#include "frame/log_etiqueta.h"

#include <string>

#include "frame/data_base.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace korva::frame {

const char* NomeProcesso(TLogEtiquetaProcesso processo) {
    switch (processo) {
        case TLogEtiquetaProcesso::EXPEDICAO:
            return "EXPEDICAO";
        case TLogEtiquetaProcesso::RECEPCAO:
            return "RECEPCAO";
        case TLogEtiquetaProcesso::DEVOLUCAO:
            return "DEVOLUCAO";
    }
    // Reached only by a value outside the enumeration, for example one made by a cast; Oracle
    // would then store the empty text as null.
    return "";
}

void GravaLogLeituraEtiqueta(db::Session& session, std::string_view chave, std::string_view codbar,
                             std::string_view terminal, TLogEtiquetaProcesso processo) {
    db::Query q(session, kDataBase);
    q.sql().add("BEGIN");
    q.sql().add("  INSERT INTO korva.log_leitura_etiqueta");
    q.sql().add("    (id_log_leitura_etiqueta, usuario, data, terminal, codbar, chave, processo)");
    q.sql().add("  VALUES");
    q.sql().add("    (korva.sq_log_leitura_etiqueta.nextval, trim(user), sysdate,");
    q.sql().add("     :terminal, :codbar, :chave, :processo);");
    // An insert that raises leaves the block before this line, so a failed log write commits
    // nothing of the session's pending work.
    q.sql().add("  COMMIT;");
    q.sql().add("END;");
    q.param_by_name("terminal").set_as_string(std::string(terminal));
    q.param_by_name("codbar").set_as_string(std::string(codbar));
    q.param_by_name("chave").set_as_string(std::string(chave));
    q.param_by_name("processo").set_as_string(NomeProcesso(processo));
    q.execute();
}

}  // namespace korva::frame
