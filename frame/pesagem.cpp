/*
 * Checks a weighing against a load in a fixed order and gathers the reasons for refusing it. An
 * unknown weighing or one that the main query does not return ends the check with a single
 * message. After that, messages add up, except that a link to another load ends the list early.
 * The function only reads, and an empty result means acceptance.
 */
#include "frame/pesagem.h"

#include "frame/data_base.h"
#include "platform/db/database.h"
#include "platform/db/one_line.h"
#include "platform/db/query.h"

namespace korva::frame {

std::string ValidaPesagemRomaneio(db::Session& session, double id_pesagem,
                                  double sequencial_romaneio) {
    namespace m = mensagem_pesagem;
    const std::string nl = "\n";
    if (!db::query_value(session, kDataBase,
                         " SELECT P.ID_PESAGEM \n"
                         "   FROM KORVA_PEC.PESAGEM P \n"
                         "  WHERE P.ID_PESAGEM = :ID_PESAGEM\n",
                         id_pesagem))
        return m::kNaoCadastrada + nl;

    // The window is made of whole days on the server's clock: on the 10th it runs from 00:00 on
    // the 7th up to, but not including, 00:00 on the 11th.
    db::Query q(session, kDataBase);
    q.sql().add(
        " SELECT NVL(P.TARA,0) TARA, NVL(P.CANCELADO,0) CANCELADO, C.CONFERE_FATURAMENTO, ");
    q.sql().add(
        "        P.PESO_BRUTO, PR.DESABILITAR_PESAGEM_BALANCAO, PR.PERMITE_PESAGEM_MULT_ROMANEIO ");
    q.sql().add(
        "   FROM KORVA_PEC.PESAGEM P, KORVA_PEC.CATEGORIA_PESAGEM C, KORVA_VEN.PARAMETROS PR ");
    q.sql().add("  WHERE P.ID_CATEGORIA_PESAGEM = C.ID_CATEGORIA_PESAGEM ");
    q.sql().add("    AND P.CODIGO_EMPRESA = PR.CODIGO_EMPRESA ");
    // A weighing of today counts whatever its time; the three days before it too.
    q.sql().add(
        "    AND P.DATA_CRIACAO >= trunc(SYSDATE) - 3 AND P.DATA_CRIACAO < trunc(SYSDATE) + 1 ");
    q.sql().add("    AND P.ID_PESAGEM = :ID_PESAGEM ");
    q.param_by_name("ID_PESAGEM").set_as_float(id_pesagem);
    q.open();
    // The weighing is known to exist by now, so no row is taken as too old. The inner joins also
    // drop a weighing without a matching category or company parameters, and it gets the same
    // message.
    if (q.eof()) return m::kMaisDeTresDias + nl;

    std::string out;
    if (q.field_by_name("CANCELADO").as_float() == 1.0) out += m::kCancelada + nl;

    // Looks for another load on this weighing unless the company allows sharing. A load may share
    // with its master or its children: if load 20 has master 10 and both use weighing 7, the
    // second NOT EXISTS suppresses the conflict. Both subqueries test only the load asked about,
    // so one such relative lifts the restriction for the other loads too.
    if (q.field_by_name("PERMITE_PESAGEM_MULT_ROMANEIO").as_float() == 0.0) {
        // Parameters in order of first appearance: ID_PESAGEM, then SEQUENCIAL_ROMANEIO.
        auto outro = db::query_value<std::string>(
            session, kDataBase,
            " SELECT R.SEQUENCIAL_ROMANEIO \n"
            "   FROM KORVA_VEN.ROMANEIO R \n"
            "  WHERE R.ID_PESAGEM = :ID_PESAGEM \n"
            "    AND R.SEQUENCIAL_ROMANEIO <> :SEQUENCIAL_ROMANEIO \n"
            "    AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.ROMANEIO F \n"
            "                     WHERE F.SEQUENCIAL_ROMANEIO_MESTRE = :SEQUENCIAL_ROMANEIO \n"
            "                       AND F.ID_PESAGEM = :ID_PESAGEM) \n"
            "    AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.ROMANEIO A, KORVA_VEN.ROMANEIO M \n"
            "                     WHERE A.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO \n"
            "                       AND M.SEQUENCIAL_ROMANEIO = A.SEQUENCIAL_ROMANEIO_MESTRE \n"
            "                       AND M.ID_PESAGEM = :ID_PESAGEM) \n"
            "  ORDER BY R.SEQUENCIAL_ROMANEIO \n",
            id_pesagem, sequencial_romaneio);
        if (outro) {
            out += m::kRelacionadaInicio + *outro + m::kRelacionadaFim + nl;
            // Tare and category are not examined after this conflict, but a cancellation message
            // already gathered is kept.
            return out;
        }
    }

    // NVL in the query makes a missing tare count as zero.
    if (q.field_by_name("TARA").as_float() == 0.0) out += m::kSemTara + nl;

    // Either flag being nonzero is enough to skip this message: the category's own setting or the
    // company's switch.
    if (q.field_by_name("CONFERE_FATURAMENTO").as_float() == 0.0 &&
        q.field_by_name("DESABILITAR_PESAGEM_BALANCAO").as_float() == 0.0)
        out += m::kCategoria;
    return out;
}

}  // namespace korva::frame
