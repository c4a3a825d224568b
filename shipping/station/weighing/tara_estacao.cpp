/*
 * Works out the tare of a product from its record and the station parameters, and the tare of a
 * weighing from the tare edit and the weighing factor. Both leave their parts in the station
 * state, where the rest of the weighing reads them. CalculaTaraProduto returns its total without
 * touching the edit, so carrying it there is up to the caller.
 */
#include "shipping/station/weighing/tara_estacao.h"

#include "frame/data_base.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "platform/db/query.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"

namespace korva::shipping {

namespace {

// The left join keeps a product that has no packaging, whose PESO_EMBALAGEM then reads 0.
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

}  // namespace

// With trolley 5 and hook 2 in the parameters, a CCO product with TARA_CARRETILHA 6, hook in use,
// TARA_GANCHEIRA 0 and TARA_TOTAL 1.5 gives 6 + 2 + 1.5 = 9.5. taraCaixa and taraEmbalagem are
// stored but not added to the result.
double TaraEstacao::CalculaTaraProduto(const std::string& codigo_produto, int pecas) {
    // Cleared first, so a product of another classification does not keep the trolley and hook of
    // the one before.
    e_.estado.p_pesoCarretilha = 0;
    e_.estado.p_pesoGancheira = 0;
    e_.estado.tara_produto = 0;

    db::Query Q_Tara(e_.Sessao(), frame::kDataBase);
    Q_Tara.name = "Q_Tara";
    Q_Tara.sql().set_text(kQ_Tara);
    Q_Tara.param_by_name("P_CODIGO_PRODUTO").set_as_string(core::trim(codigo_produto));
    Q_Tara.param_by_name("P_QTD_PC").set_as_float(pecas);
    Q_Tara.param_by_name("P_QTD_CX").set_as_float(1);
    Q_Tara.open();

    if (!Q_Tara.is_empty() && Q_Tara.field_by_name("TIPO_CLASSIFICACAO").as_string() == "CCO") {
        if (!e_.Q_Parametros.active()) {
            e_.Q_Parametros.reopen({{"CODIGO_EMPRESA", ChaveEmpresaLista()}});
        }
        // The station's parameters name the trolley and hook tares PESO_CARRETILHA and
        // PESO_GANCHEIRA.
        e_.estado.p_pesoCarretilha = e_.Q_Parametros.field_as<double>("PESO_CARRETILHA", 0);
        // The product's own tare replaces the station's only when above zero; 0 means the
        // station's stands.
        if (Q_Tara.field_as<double>("TARA_CARRETILHA", 0) > 0)
            e_.estado.p_pesoCarretilha = Q_Tara.field_as<double>("TARA_CARRETILHA", 0);
        if (Q_Tara.field_as<double>("UTILIZA_GANCHEIRA", 0) == 1) {
            e_.estado.p_pesoGancheira = e_.Q_Parametros.field_as<double>("PESO_GANCHEIRA", 0);
            if (Q_Tara.field_as<double>("TARA_GANCHEIRA", 0) > 0)
                e_.estado.p_pesoGancheira = Q_Tara.field_as<double>("TARA_GANCHEIRA", 0);
        }
    }
    e_.estado.taraCaixa = Q_Tara.field_as<double>("PESO_EMBALAGEM", 0);
    // Individual packaging counts per piece, collective once: 0.02 for 10 pieces plus 0.3 gives
    // 0.5.
    e_.estado.taraEmbalagem = Q_Tara.field_as<double>("EMBALAGEM_INDIVIDUAL", 0) * pecas +
                              Q_Tara.field_as<double>("EMBALAGEM_COLETIVA", 0);
    e_.estado.tara_produto = Q_Tara.field_as<double>("TARA_TOTAL", 0);
    return e_.estado.tara_produto + e_.estado.p_pesoCarretilha + e_.estado.p_pesoGancheira;
}

void TaraEstacao::CalculaValorTara() {
    const double tara = ValorNumEdit(*e_.NumEdit2);
    if (tara < 0)
        MensagemAviso("Valor Tara (" + db::format_float("###,###,##0.00", tara) +
                          ") não pode ser menor que zero!",
                      18, false, false);
    // A tare of 2.5 with factor 4 takes off 10.
    e_.estado.valorTara = tara * ValorNumEdit(*e_.nedtFatorPesagem);
    MostraValorTara();
}

void TaraEstacao::MostraValorTara() {
    // Two decimals: the tare shown is the tare the net takes off.
    e_.Label23->set_caption(db::format_float("#000.00", e_.estado.valorTara));
}

}  // namespace korva::shipping
