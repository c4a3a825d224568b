// The tares of the station: the tare of one box of a product and the tare applied to a
// weighing.
#include "frame/data_base.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "platform/db/query.h"
#include "shipping/loads/ex_f_expedicao_novo.h"
#include "shipping/loads/u_expedicao_novo.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/mensagem_expedicao_novo.h"

namespace korva::shipping {

namespace {

// The left join keeps a product that has no packaging record, with PESO_EMBALAGEM as 0. TARA_TOTAL
// comes from a database function that is given the pieces and boxes, so both parameters must be
// set before opening.
constexpr const char* kQ_Tara = R"(SELECT /*PRG#7794*/ P.TIPO_CLASSIFICACAO,
       NVL(P.UTILIZA_GANCHEIRA, 0) UTILIZA_GANCHEIRA, NVL(P.TARA_GANCHEIRA, 0) TARA_GANCHEIRA,
       NVL(P.TARA_CARRETILHA, 0) TARA_CARRETILHA,
       NVL(P.EMBALAGEM_INDIVIDUAL, 0) EMBALAGEM_INDIVIDUAL,
       NVL(P.EMBALAGEM_COLETIVA, 0) EMBALAGEM_COLETIVA,
       KORVA_VEN.PESO_BRUTO_PRODUTO(P.SEQUENCIAL_PRODUTO, 0, :P_QTD_PC, :P_QTD_CX) TARA_TOTAL,
       NVL(E.PESO, 0) PESO_EMBALAGEM
  FROM KORVA_VEN.PRODUTO P
  LEFT JOIN KORVA_VEN.EMBALAGEM E ON E.ID_EMBALAGEM = P.ID_EMBALAGEM
 WHERE P.CODIGO_PRODUTO = :P_CODIGO_PRODUTO)";

// A column of the tare row, 0 when the product is unknown or the value null.
double valor(db::Query& q, const char* campo) {
    // Also used on Q_Parametros, so a missing parameter row gives 0 too.
    if (q.is_empty()) return 0;
    db::Field& f = q.field_by_name(campo);
    return f.is_null() ? 0 : f.as_float();
}

}  // namespace

// Returns the whole tare and leaves its parts in estado. The three parts are cleared first, so
// that trolley and hook tares of an earlier product do not stay for one that uses neither. An
// unknown product gives 0.
double TF_ExpedicaoNovoDetalhe::CalculaTaraProduto(const std::string& codigo_produto, int pecas) {
    estado.p_pesoCarretilha = 0;
    estado.p_pesoGancheira = 0;
    estado.tara_produto = 0;

    db::Query Q_Tara(Sessao(), frame::kDataBase);
    Q_Tara.name = "Q_Tara";
    Q_Tara.sql().set_text(kQ_Tara);
    Q_Tara.param_by_name("P_CODIGO_PRODUTO").set_as_string(core::trim(codigo_produto));
    Q_Tara.param_by_name("P_QTD_PC").set_as_float(pecas);
    Q_Tara.param_by_name("P_QTD_CX").set_as_float(1);
    Q_Tara.open();

    if (!Q_Tara.is_empty() && Q_Tara.field_by_name("TIPO_CLASSIFICACAO").as_string() == "CCO") {
        // Opened only when needed; a query that is already open is used as it stands. Without the
        // main form the company is null.
        if (!Q_Parametros.active()) {
            Q_Parametros.param_by_name("CODIGO_EMPRESA")
                .set_value(F_ExpedicaoNovo != nullptr ? F_ExpedicaoNovo->combo_empresas->key_value()
                                                      : core::Value());
            Q_Parametros.open();
        }
        // The station's parameters name the trolley and hook tares PESO_CARRETILHA and
        // PESO_GANCHEIRA.
        estado.p_pesoCarretilha = valor(Q_Parametros, "PESO_CARRETILHA");
        // The product's own trolley tare replaces the station's only when positive: 2.4 wins over
        // 3.0, and 0 leaves 3.0.
        if (valor(Q_Tara, "TARA_CARRETILHA") > 0)
            estado.p_pesoCarretilha = valor(Q_Tara, "TARA_CARRETILHA");
        // The hook counts only for products that use one; otherwise its tare stays at the 0 set
        // above.
        if (valor(Q_Tara, "UTILIZA_GANCHEIRA") == 1) {
            estado.p_pesoGancheira = valor(Q_Parametros, "PESO_GANCHEIRA");
            if (valor(Q_Tara, "TARA_GANCHEIRA") > 0)
                estado.p_pesoGancheira = valor(Q_Tara, "TARA_GANCHEIRA");
        }
    }
    estado.taraCaixa = valor(Q_Tara, "PESO_EMBALAGEM");
    // Individual packaging counts per piece, collective once: 0.02 for 10 pieces plus 0.3 gives
    // 0.5. This and taraCaixa are stored but not added to the result.
    estado.taraEmbalagem =
        valor(Q_Tara, "EMBALAGEM_INDIVIDUAL") * pecas + valor(Q_Tara, "EMBALAGEM_COLETIVA");
    estado.tara_produto = valor(Q_Tara, "TARA_TOTAL");
    return estado.tara_produto + estado.p_pesoCarretilha + estado.p_pesoGancheira;
}

void TF_ExpedicaoNovoDetalhe::CalculaValorTara() {
    const double tara = ValorNumEdit(*NumEdit2);
    if (tara < 0)
        MensagemAviso("Valor Tara (" + db::format_float("###,###,##0.00", tara) +
                          ") não pode ser menor que zero!",
                      18, false, false);
    estado.valorTara = tara * ValorNumEdit(*nedtFatorPesagem);
    // Only the caption is rounded: 10.04 shows as 010.0, while estado.valorTara keeps 10.04.
    Label23->set_caption(db::format_float("#000.0", estado.valorTara));
}

}  // namespace korva::shipping
