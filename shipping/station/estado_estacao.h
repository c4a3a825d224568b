#pragma once
// The station's state that outlives one read: the operator's modes, switches and position on
// load, order and item; the counters; the scale's readings; and a pending weighing
// (weighing/pesagem_pendente.h), which a refused confirmation leaves and the weighing's end
// (shipped, or dropped by the operator) clears. Its configuration, read at the opening and not
// written after it, is a part of its own (configuracao_estacao.h). One object, owned by the
// station; everything else uses it through the station, never a copy. What belongs to one read is
// the box-label core's Contexto; what belongs to one confirmation is its ContextoConfirmacao
// (weighing/contexto_confirmacao.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "peripherals/balanca.h"
#include "peripherals/parametrizacao_periferico.h"
#include "platform/core/date_time.h"
#include "platform/core/value.h"
#include "shipping/station/configuracao_estacao.h"
#include "shipping/station/weighing/pesagem_pendente.h"

namespace korva::io {
class SerialPort;
}

namespace korva::shipping {

// The product of a box of a hook, several labels or a pallet: one entry of the traceability
// list.
struct TProdutoGancheira {
    double sequencialProduto = 0;
    std::string codigoProduto;
    std::string numeroEtiqueta;
    double percentualComposicao = 0;
    double pesoLiquido = 0;
};

// The list owns its entries.
using TListaEtiquetaRastreabilidade = std::vector<std::unique_ptr<TProdutoGancheira>>;

// The serial ports of the station's scales.
using TListaDeBalanca = std::vector<std::unique_ptr<io::SerialPort>>;

struct EstadoEstacao {
private:
    ConfiguracaoEstacao configuracao_;  // declared first: the view below refers to it

public:
    EstadoEstacao();
    ~EstadoEstacao();
    EstadoEstacao(const EstadoEstacao&) = delete;
    EstadoEstacao& operator=(const EstadoEstacao&) = delete;

    // The configuration, read-only; the opening writes it through ConfiguracaoAbertura.
    const ConfiguracaoEstacao& configuracao = configuracao_;
    ConfiguracaoEstacao& ConfiguracaoAbertura() { return configuracao_; }

    // ---- The code in hand and what the last read or weighing left for the next steps.
    std::string CodBarra;         // the code being processed (a label, then its box number); held
                                  // for a pending weighing until its confirmation ends
    std::string codigo_barra;     // the barcode of the last box label composed
    std::string numero_etiqueta;  // the label number of the box being labelled
    std::string numero_pallet;    // the pallet label's number, while its boxes are read
    std::string numero_caixa_rastreabilidade;  // box number drawn for a weighed carcass part
    double id_lote_entrada_pesagem = 0;        // the stock entry the weighing made last
    std::string vEmpresaEtiqueta;              // plant code the weighed box numbers carry
    std::string historico_estoque;             // stock history text of a weighed carcass
    std::string v_sexo_produto;                // the carcass's sex ("MACHO", "FEMEA")
    std::string origemOp;                      // origin of the box's production order ("T" tendal)
    std::string CodigoComposicao;        // composition child last shipped, to stand on after a read
    core::DateTime v_dataAbateEtiqueta;  // slaughter date to print on the label, none when 0
    double id_registro_abate = 0;        // the carcass label's slaughter record
    double id_carcaca_pesagem = 0;       // the carcass's weighing
    int32_t tipo_peca = 0;               // piece of a carcass: 1 hind, 2 shoulder, 3 fore quarter
    int32_t banda = 0;                   // side of a carcass, from the label's 15th character
    int32_t id_endereco_almox = 0;       // warehouse address of the weighing
    int32_t codigo_almox = 0;            // warehouse of the weighing
    double tipo_movimento_entrada = 0;   // stock movement of a production entry
    double tipo_movimento_saida = 0;     // stock movement of an entry's reversal

    // ---- The scale: its readings, limits and switch.
    double peso_maximo = 0;  // the product's weight band shown at the station
    double peso_minimo = 0;
    // 1 from when the scale-file poll is switched on until the scale first reads at or below
    // the weight limit.
    int32_t ligou = 0;
    bool Nova_Pesagem = false;      // the scale was emptied since the last confirmed weighing
    bool imprimiuEtiqueta = false;  // the label of the pass in progress was composed
    bool pesagemAtiva = false;      // scale frames are taken (false while a confirmation runs)
    // The opening set the boarding mode up (PreparaModoPesagem); before it, choosing a mode
    // only records it.
    bool modoPreparado = false;
    // A hook's boxes are being shipped: set by lerEtiquetaGancheira for the length of its call
    // and clear on every way out of it.
    bool gancheiraEmCurso = false;
    double nPeso1 = 0, nPeso2 = 0, nPeso3 = 0;  // the last stable readings compared
    double peso_bruto_estabilizado = 0;         // the scale's stable gross reading
    double peso_liquido_estabilizado = 0;       // that reading less the tare (0 for a manual entry)
    double peso = 0;                            // the weight the box in hand is shipped with
    double vPesoBrutoLE = 0;                    // the box's gross weight
    double p_pesoCarretilha = 0;                // the trolley's weight of a carcass weighing
    double p_pesoGancheira = 0;                 // the hook's own weight of a carcass weighing
    double valorTara = 0;                       // the weighing's tare: tare edit times tare factor
    double taraCaixa = 0;                       // the product's box tare
    double taraEmbalagem = 0;                   // the product's packaging tare
    double tara_produto = 0;                    // the product's total tare for the pieces
    double v_confirma_peso_expedicao = 0;  // 1: tendal boxes of the product confirm their weight
    // The chilling loss of the product at hand: the company's, or at stock version 2 a tendal
    // box whose weight is confirmed, as the product asks it.
    bool UtilizaQuebraFrio(int versao_estoque) const {
        return configuracao_.utiliza_quebra_frio == 1 ||
               (versao_estoque == 2 && v_confirma_peso_expedicao == 1);
    }
    std::unique_ptr<peripherals::TBalanca> objBalanca;           // the scale's parser
    peripherals::TParametrizacaoPeriferico parametroPeriferico;  // the scale in use
    std::unique_ptr<TListaDeBalanca> FListaDeBalanca;            // the station's scale ports

    // ---- The operator's modes and switches.
    bool Estorno = false;                        // reversal mode
    bool ExpedicaoManual = false;                // the manual entry is open
    bool ExpedicaoPesando = false;               // the core ships a box a weighing made
    bool LeuProdutoCompostoBalanca = false;      // a composed box received was read at the scale
    bool ArquivoImportacao = false;              // a warehouse file is being imported
    bool gravarDataabateLoteEntrada = false;     // new boxes record the slaughter date
    bool vComposicaoCapote = false;              // the current item is a capote composition
    bool vNaoImprimirEtiqueta = false;           // no label file is sent (a capote's later parts)
    bool EtiquetaClienteUnica = false;           // one customer label for the weighing's boxes
    bool vPermiteLiberarProdutoVencido = false;  // the expired box may be released
    // The product last typed in the manual entry is an outside supplier's: boxes produced
    // today may go (kept for the labels read afterwards).
    int32_t vProdutoTerceiro = 0;

    // ---- A pending weighing: what a read left for the confirmation; EncerraPesagemPendente
    // ends it when the weighing ships or is dropped.
    PesagemPendente pendente;
    // The parts of a capote weighed without labels are being shipped (its route's scope).
    bool vExpedidoPesandoCapoteSemEtiqueta = false;

    // ---- Outcomes of the last read or weighing.
    bool gravou = false;              // the last recording succeeded
    bool vErro = false;               // an error was told to the operator
    bool etiqueta_lida = false;       // the weighing may go on to recording
    bool gerou_quarteio = false;      // the weighing made (or took) the box it ships
    bool v_expediu_quarteio = false;  // the writer recorded the weighing's box
    // Message boxes shown so far: a route that tells "not found" tells it only when the read
    // told nothing else.
    int32_t mensagens_exibidas = 0;

    // ---- Reversal: how many labels were chosen, how many reversed, why, by whom.
    int32_t quantidadeEstorno = 0;
    int32_t quantidadeEstornada = 0;
    int32_t codigoMotivoEstorno = 0;
    std::string UsuarioEstorno;

    // ---- The composed box received from a third party (read at the carcass entry).
    std::string V_TIPO_MOVIMENTO_COMPOSTO;
    std::string V_NUMERO_CAIXA_COMPOSICAO;
    std::string V_ESPECIE_MOVIMENRO_COMPOSICAO;
    double V_ID_LOTE_ENTRADA_COMPOSTO = 0;
    double V_PESO_COMPOSICAO = 0;
    double V_ID_PARAMETRO_LOTE_COMPOSICAO = 0;
    double V_QUANTIDADE_COMPOSICAO = 0;
    double V_CODIGO_ALMOXARIFADO_COMPOSICAO = 0;

    // ---- What the opening sets up and later steps change.
    std::string SQL_Localiza;          // Q_Localiza's statement as loaded, kept at show
    std::string TempSQL;               // the label statement being composed; empty between labels
    std::string porta_impressora;      // the label printer's port
    int32_t FeedBackLeitorSerial = 0;  // 1: the serial reader beeps for every message (reader
                                       // mode's set-up reads it again)
    double xquantidade = 1.0;          // pieces of the box read: the quantity its record carries
    double old_produto = -1;  // product code last entered; -1 so that the first is processed

    // ---- Counters.
    int32_t contadorLafrim = 0;  // readings of the scale-file poll
    int32_t contadorLider = 0;   // frames compared, per model
    int32_t contadorToledo = 0;
    int32_t contadorDigitron = 0;
    int32_t contador_caixas = 0;  // boxes shipped since the counter was reset

    // ---- The message box's product and date.
    std::string codigo_produto_msg;
    core::DateTime data_base_msg;

    // ---- RFID: nothing at the station sets a tag, so the scale waits for none.
    bool terminal_utiliza_rfid = false;
    bool LeuTag = false;

    // ---- The traceability labels read, and the entry of the hook being shipped (an entry of
    // the list, or none).
    TListaEtiquetaRastreabilidade ListaEtiquetaRastreabilidade;
    TProdutoGancheira* vPProdutoGancheira = nullptr;

    // ---- The current order's remittance flag.
    int32_t RemessaArmazenagem = 0;  // the current order's storage-remittance flag

    // The multi-box markers: while one is set, a unit of several boxes holds the transaction.
    bool MarcadorMultiCaixa() const {
        return gancheiraEmCurso || pendente.multiplas_etiquetas || pendente.vLendoPalletTendal ||
               vExpedidoPesandoCapoteSemEtiqueta;
    }
};

// Appends one entry to the list.
void AdicionaEtiquetaRastreabilidade(EstadoEstacao& estado, const std::string& codigoProduto,
                                     const std::string& numeroEtiqueta, double sequencialProduto,
                                     double percentualComposicao, double pesoLiquido);
// Frees the entries, last first; the list ends empty. The hook entry, when it was one of
// them, is cleared too.
void LimparListaEtiquetaRastreabilidade(EstadoEstacao& estado,
                                        TListaEtiquetaRastreabilidade& lista);

}  // namespace korva::shipping
