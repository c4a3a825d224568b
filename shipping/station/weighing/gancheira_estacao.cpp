#include "shipping/station/weighing/gancheira_estacao.h"

#include <string>
#include <string_view>

#include "frame/data_base.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/reading/campos_consulta.h"
#include "shipping/station/reading/layout_codigo_barras.h"

namespace korva::shipping {

namespace {

// One row per box; the count is over the whole result, repeated on every row.
constexpr const char* kEtiquetasGancheira = R"(SELECT /*PRG #7843*/ LE.NUMERO_CAIXA,
       LE.PESO_LIQUIDO PESO, COUNT(*) OVER () QTDE_ETIQUETA
  FROM KORVA_PCP.LOTE_ENTRADA LE
 WHERE NVL(LE.EXPEDIDO, 0) = :EXPEDIDO
   AND LE.ID_GANCHEIRA = :ID_GANCHEIRA
 GROUP BY LE.ID_LOTE_ENTRADA, LE.NUMERO_CAIXA, LE.PESO_LIQUIDO
 ORDER BY LE.ID_LOTE_ENTRADA)";

}  // namespace

LeituraGancheira::LeituraGancheira(const PartesPesagem& partes, TF_ExpedicaoNovoDetalhe& estacao,
                                   LeituraCaixa& leitura, EstornoCaixa& reversao,
                                   EtiquetasCliente& etiquetas)
    : Q_EtiquetasGancheira(estacao.Sessao(), frame::kDataBase),
      p_(partes),
      e_(estacao),
      leitura_(leitura),
      reversao_(reversao),
      etiquetas_(etiquetas) {
    PreparaConsulta(Q_EtiquetasGancheira, e_.BancoEstacao(), "Q_EtiquetasGancheira",
                    kEtiquetasGancheira);
}

ResultadoPesagem LeituraGancheira::lerEtiquetaGancheira(const PesagemGancheira& g) {
    EstadoEstacao& e = e_.estado;
    const double peso = g.peso;
    // The mode the hook is read in, whatever the count does to the station's on the way.
    const bool estorno = e.Estorno;
    e.gancheiraEmCurso = true;
    reparte_ = peso != 0;
    struct Limpa {
        EstadoEstacao& e;
        bool& reparte;
        ~Limpa() {
            e.gancheiraEmCurso = false;
            reparte = false;
        }
    } limpa{e, reparte_};

    const std::string texto = core::trim(g.codigo);
    // Raises a conversion error before anything is written.
    const double gancheira = core::Value(std::string_view(texto).substr(1)).as_float();
    Q_EtiquetasGancheira.reopen({{"EXPEDIDO", estorno ? 1.0 : 0.0}, {"ID_GANCHEIRA", gancheira}});
    if (Q_EtiquetasGancheira.is_empty()) {
        MensagemAviso("Etiqueta de Gancheira não Localizada!", 19, true, false);
        e_.DesligaPesagemArquivo();
        return ResultadoPesagem::Recusa();
    }

    const int total = static_cast<int>(NumeroConsulta(Q_EtiquetasGancheira, "QTDE_ETIQUETA"));
    // A reversal takes the whole hook or nothing: not more boxes than remain to be reversed.
    if (estorno && total > e_.Reversao.RestamEstornar()) {
        MensagemAviso("A gancheira possui " + std::to_string(total) + " caixas e restam " +
                          std::to_string(e_.Reversao.RestamEstornar()) + " a estornar!",
                      19, true, false);
        e_.DesligaPesagemArquivo();
        e.gravou = false;
        return ResultadoPesagem::Recusa();
    }
    const int contador = e.contador_caixas;
    const int estornadas = e.quantidadeEstornada;
    int gravadas = 0;
    auto encerra = [&] {
        // All boxes of the hook, or none of them, with their counts; a box taken back with its
        // hook is not told as shipped.
        if (gravadas != total) {
            e.contador_caixas = contador;
            e_.txtContador->set_caption(db::format_float("000000", e.contador_caixas));
            if (estorno) e_.Reversao.DevolveEstornos(estornadas);
            e_.pnlEtiquetaExpedida->set_visible(false);
        }
        ReabrePedidos();
        if (!estorno && e_.cbImprimeEtiquetaCliente->checked())
            e_.Etiquetas.ImprimirEtiquetaGancheira(gancheira);
    };
    try {
        TransacaoEstacao::Retencao retencao(e_);
        gravadas = ExpedeCaixas(peso);
        retencao.Encerra(gravadas == total);
        e.gravou = gravadas == total;
    } catch (...) {
        e.gravou = false;
        gravadas = -1;
        try {
            encerra();
        } catch (...) {
        }
        throw;
    }
    encerra();
    if (gravadas == total) return ResultadoPesagem::Expedidas(total);
    // Each box's read clears the entry edits; a weighed hook refused keeps its label there, so
    // the operator confirms it again.
    if (reparte_) e_.Edit_Carcaca->set_text(g.carcaca);
    return ResultadoPesagem::Recusa();
}

bool LeituraGancheira::RepartePeso() const {
    return reparte_;
}

int LeituraGancheira::ExpedeCaixas(double peso) {
    EstadoEstacao& e = e_.estado;
    db::Query& q = Q_EtiquetasGancheira;
    int gravadas = 0;
    for (q.first(); !q.eof(); q.next()) {
        e.peso = peso / NumeroConsulta(q, "QTDE_ETIQUETA");
        e.CodBarra = TextoConsulta(q, "NUMERO_CAIXA");
        if (!ExisteLayoutCodigo(e_, e.CodBarra)) {
            MensagemAviso(TextoLayoutInexistente(e_), 19, true, false);
            e_.DesligaPesagemArquivo();
            break;
        }
        // The box counts as the core answers it; the hook stops at the first not shipped.
        if (!e_.Leitura.ProcessaLeituraEtiqueta().Expediu()) break;
        ++gravadas;
        e.CodBarra.clear();
    }
    return gravadas;
}

void LeituraGancheira::ReabrePedidos() {
    const core::Value pedido = e_.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").value();
    e_.Q_Pedidos.close();
    e_.Q_Pedidos.open();
    e_.Q_Pedidos.locate("SEQUENCIAL_PEDIDO", pedido);
}

}  // namespace korva::shipping
