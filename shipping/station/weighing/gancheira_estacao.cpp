#include "shipping/station/weighing/gancheira_estacao.h"

#include <string>
#include <string_view>

#include "frame/data_base.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "shipping/station/labels/etiqueta_cliente.h"
#include "shipping/station/reading/campos_consulta.h"
#include "shipping/station/reading/estorno_caixa.h"
#include "shipping/station/reading/layout_codigo_barras.h"
#include "shipping/station/reading/leitura_caixa.h"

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

LeituraGancheira::LeituraGancheira(const PartesPesagem& partes, LeituraCaixa& leitura,
                                   EstornoCaixa& reversao, EtiquetasCliente& etiquetas)
    : Q_EtiquetasGancheira(partes.sessao, frame::kDataBase),
      p_(partes),
      leitura_(leitura),
      reversao_(reversao),
      etiquetas_(etiquetas) {
    PreparaConsulta(Q_EtiquetasGancheira, p_.banco, "Q_EtiquetasGancheira", kEtiquetasGancheira);
}

ResultadoPesagem LeituraGancheira::lerEtiquetaGancheira(const PesagemGancheira& g) {
    EstadoEstacao& e = p_.estado;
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
        p_.avisos.Avisa("Etiqueta de Gancheira não Localizada!", 19, true, false);
        p_.avisos.DesligaArquivo();
        return ResultadoPesagem::Recusa();
    }

    const int total = static_cast<int>(NumeroConsulta(Q_EtiquetasGancheira, "QTDE_ETIQUETA"));
    // A reversal takes the whole hook or nothing: not more boxes than remain to be reversed.
    if (estorno && total > reversao_.RestamEstornar()) {
        p_.avisos.Avisa("A gancheira possui " + std::to_string(total) + " caixas e restam " +
                            std::to_string(reversao_.RestamEstornar()) + " a estornar!",
                        19, true, false);
        p_.avisos.DesligaArquivo();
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
            p_.tela.MostraContador(e.contador_caixas);
            if (estorno) reversao_.DevolveEstornos(estornadas);
            p_.tela.EscondeExpedida();
        }
        ReabrePedidos();
        if (!estorno && p_.tela.ImprimeEtiquetaCliente())
            etiquetas_.ImprimirEtiquetaGancheira(gancheira);
    };
    try {
        TransacaoEstacao::Retencao retencao(p_.transacao);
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
    if (reparte_) p_.tela.PoeCarcaca(g.carcaca);
    return ResultadoPesagem::Recusa();
}

bool LeituraGancheira::RepartePeso() const {
    return reparte_;
}

int LeituraGancheira::ExpedeCaixas(double peso) {
    EstadoEstacao& e = p_.estado;
    db::Query& q = Q_EtiquetasGancheira;
    int gravadas = 0;
    for (q.first(); !q.eof(); q.next()) {
        e.peso = peso / NumeroConsulta(q, "QTDE_ETIQUETA");
        e.CodBarra = TextoConsulta(q, "NUMERO_CAIXA");
        if (!ExisteLayoutCodigo(p_.dados, e.CodBarra)) {
            p_.avisos.Avisa(TextoLayoutInexistente(p_.dados), 19, true, false);
            p_.avisos.DesligaArquivo();
            break;
        }
        // The box counts as the core answers it; the hook stops at the first not shipped.
        if (!leitura_.ProcessaLeituraEtiqueta().Expediu()) break;
        ++gravadas;
        e.CodBarra.clear();
    }
    return gravadas;
}

void LeituraGancheira::ReabrePedidos() {
    const core::Value pedido = p_.dados.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").value();
    p_.dados.Q_Pedidos.close();
    p_.dados.Q_Pedidos.open();
    p_.dados.Q_Pedidos.locate("SEQUENCIAL_PEDIDO", pedido);
}

}  // namespace korva::shipping
