/*
 * Turns a sequence value into the printed box number, following the format a company has
 * configured. The settings are read once by company and passed to each numbering call, so one
 * weighing numbers its boxes alike. The plant code is appended only when the settings ask for it.
 */
#include "shipping/station/weighing/numero_caixa.h"

#include "frame/lookups.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "shipping/station/reading/grava_item_lote.h"
#include "shipping/station/weighing/quadros_balanca.h"

namespace korva::shipping {

namespace {

// The left join keeps the format usable when the company has no row of its own; SIF is then null.
constexpr const char* kParametroNumeroEtiqueta = R"(SELECT /*PRG #7843*/
       PE.FORMATO_NUMERO_CAIXA, NVL(PE.IMPRIME_EMPRESA, 0) IMPRIME_EMPRESA, EM.SIF
  FROM KORVA_PCP.PARAMETRO_NUMERO_ETIQUETA PE
  LEFT JOIN KORVA_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = PE.CODIGO_EMPRESA
 WHERE PE.CODIGO_EMPRESA = :CODIGO_EMPRESA)";

}  // namespace

ParametroNumeroEtiqueta Q_ParametroNumeroEtiqueta(db::Database& banco, double codigo_empresa) {
    db::Params ps;
    ps.add("CODIGO_EMPRESA").set_as_float(codigo_empresa);
    const db::Result r = banco.connection().execute(kParametroNumeroEtiqueta, ps);
    ParametroNumeroEtiqueta p;
    // A company without settings gets the default structure, not an error.
    if (r.rows() == 0) return p;
    p.formato_numero_caixa = CelulaResultado(r, 0, 0).as_text();
    p.imprime_empresa = CelulaResultado(r, 0, 1).as_float() == 1;
    p.sif = CelulaResultado(r, 0, 2);
    return p;
}

// With no format set, 1234 becomes 00001234; with the company printed and plant code 7, it becomes
// 00001234007.
std::string FormaNumeroCaixa(double n, const ParametroNumeroEtiqueta& parametro,
                             const std::string& codigo_fabrica) {
    const std::string formato =
        parametro.formato_numero_caixa.empty() ? "00000000" : parametro.formato_numero_caixa;
    std::string numero = db::format_float(formato, n);
    if (parametro.imprime_empresa) {
        const std::string fabrica = core::trim(codigo_fabrica);
        // A blank or non-numeric plant code stops the numbering, but only when the company is
        // printed.
        if (!TestaReal(fabrica))
            throw core::ConversionError("'" + fabrica + "' não é um valor inteiro válido");
        numero += db::format_float("000", ValorReal(fabrica));
    }
    return numero;
}

std::string ProximoNumeroCaixa(db::Session& sessao, const ParametroNumeroEtiqueta& parametro,
                               const std::string& codigo_fabrica) {
    return FormaNumeroCaixa(frame::ProximoSequencial(sessao, "KORVA_PCP.SQ_NUMERO_CAIXA"),
                            parametro, codigo_fabrica);
}

}  // namespace korva::shipping
