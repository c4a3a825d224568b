#pragma once
// The station's state: everything the station and its dialogs, units and message box read or
// write about the read in progress, the modes, the outcomes, the reversal, the composed box,
// the configuration and the counters. One object, owned by the station; everything else uses
// it through the station, never a copy.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "peripherals/balanca.h"
#include "peripherals/parametrizacao_periferico.h"
#include "platform/core/date_time.h"
#include "platform/core/value.h"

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
    EstadoEstacao();
    ~EstadoEstacao();
    EstadoEstacao(const EstadoEstacao&) = delete;
    EstadoEstacao& operator=(const EstadoEstacao&) = delete;

    // The read in progress.
    std::string CodBarra;      // the code being processed (a label, then its box number)
    std::string codigo_barra;  // the barcode of the last box label composed
    std::string vProdutoGancheira;
    std::string numero_etiqueta;  // the label number of the box being labelled
    std::string numero_pallet;
    std::string numero_caixa_rastreabilidade;  // box number drawn for a weighed carcass part
    double id_lote_entrada_pesagem = 0;        // the stock entry the weighing made last
    std::string vEmpresaEtiqueta;              // plant code the weighed box numbers carry
    std::string historico_estoque;             // stock history text of a weighed carcass
    std::string v_mensagens_motivos;           // no routine here reads or writes it
    std::string v_tipo_recepcao;
    std::string v_sexo_produto;    // the carcass's sex ("MACHO", "FEMEA")
    std::string origemOp;          // origin of the box's production order ("T" tendal)
    std::string CodigoComposicao;  // composition child last shipped, to stand on after a read
    core::DateTime v_dataAbateEtiqueta;
    double id_registro_abate = 0;
    double id_carcaca_pesagem = 0;
    int32_t tipo_peca = 0;          // piece of a carcass: 1 hind, 2 shoulder, 3 fore quarter
    int32_t banda = 0;              // side of a carcass, from the label's 15th character
    int32_t id_endereco_almox = 0;  // warehouse address of the weighing
    int32_t codigo_almox = 0;       // warehouse of the weighing
    double tipo_movimento_entrada = 0;
    double tipo_movimento_saida = 0;

    // Weighing and scale readings.
    double peso_maximo = 0;
    double peso_minimo = 0;
    double campo = 0;     // no routine here reads it; kept with the original's fields
    double contador = 0;  // no routine here reads it; 0 at show
    // 1 from when the scale-file poll is switched on until the scale first reads at or below
    // the weight limit.
    int32_t ligou = 0;
    bool Nova_Pesagem = false;  // the scale was emptied since the last confirmed weighing
    bool imprimiuEtiqueta = false;
    bool pesagemAtiva = false;
    // The opening set the boarding mode up (PreparaModoPesagem); before it, choosing a mode
    // only records it.
    bool modoPreparado = false;
    bool pesandoGancheira = false;
    double nPeso1 = 0, nPeso2 = 0, nPeso3 = 0, nPeso4 = 0, nPeso5 = 0;  // last readings
    double peso_bruto_estabilizado = 0;
    double peso_liquido_estabilizado = 0;
    double peso_anterior = 0;  // no routine here reads it
    double peso = 0;           // the weight the box is shipped with
    double vPesoBrutoLE = 0;   // the box's gross weight
    double p_pesoCarretilha = 0;
    double p_pesoGancheira = 0;
    double valorTara = 0;
    double taraCaixa = 0;
    double taraEmbalagem = 0;
    double tara_produto = 0;
    double v_confirma_peso_expedicao = 0;  // 1: tendal boxes of the product confirm their weight
    core::Value fixarTara;                 // configuration "fixar_tara_expedicao"
    std::string BufferString;              // scale receive buffer
    std::unique_ptr<peripherals::TBalanca> objBalanca;
    peripherals::TParametrizacaoPeriferico parametroPeriferico;
    std::unique_ptr<TListaDeBalanca> FListaDeBalanca;

    // Modes.
    bool Estorno = false;
    bool ExpedicaoManual = false;
    bool ExpedicaoPesando = false;
    bool LeuProdutoCompostoBalanca = false;
    bool LendoMultiplasEtiquetas = false;
    bool ArquivoImportacao = false;
    bool gravarDataabateLoteEntrada = false;
    bool vComposicaoCapote = false;
    bool vNaoImprimirEtiqueta = false;
    bool EtiquetaClienteUnica = false;
    bool vPermiteLiberarProdutoVencido = false;
    // The product last typed in the manual entry is an outside supplier's: boxes produced
    // today may go (kept for the labels read afterwards).
    int32_t vProdutoTerceiro = 0;

    // The four multi-box markers: a hook, several labels for one weighing, a tendal pallet,
    // the parts of a capote weighed without labels.
    bool multiplas_etiquetas = false;
    bool vLendoPalletTendal = false;
    bool vExpedidoPesandoCapoteSemEtiqueta = false;
    // (pesandoGancheira, with the weighing state above, is the fourth.)

    // Outcomes.
    bool gravou = false;
    bool vErro = false;
    bool etiqueta_lida = false;
    bool gerou_quarteio = false;
    bool v_expediu_quarteio = false;
    bool quarteio_recusado = false;  // the quarter cut at shipping refused the weighed label
    bool quarteio_gerado = false;    // the weighed label's quarter and box were just recorded
    // Message boxes shown so far: a route that tells "not found" tells it only when the read
    // told nothing else.
    int32_t mensagens_exibidas = 0;

    // Reversal.
    int32_t quantidadeEstorno = 0;
    int32_t quantidadeEstornada = 0;
    int32_t codigoMotivoEstorno = 0;
    std::string UsuarioEstorno;

    // The composed box received from a third party (read at the carcass entry).
    std::string V_TIPO_MOVIMENTO_COMPOSTO;
    std::string V_NUMERO_CAIXA_COMPOSICAO;
    std::string V_ESPECIE_MOVIMENRO_COMPOSICAO;
    double V_ID_LOTE_ENTRADA_COMPOSTO = 0;
    double V_PESO_COMPOSICAO = 0;
    double V_ID_PARAMETRO_LOTE_COMPOSICAO = 0;
    double V_QUANTIDADE_COMPOSICAO = 0;
    double V_CODIGO_ALMOXARIFADO_COMPOSICAO = 0;

    // Configuration read at show.
    std::string contrato_exportacao;
    std::string nomeTerminal;
    std::string SQL_LayOut;       // SQL of the label layout being printed
    std::string SQL_Localiza;     // Q_Localiza's statement as loaded, kept at show
    std::string TempSQL;          // the label statement being composed; empty between labels
    std::string vBancoConectado;  // name of the connected database
    std::string metodo;           // configuration "Calculo_Faturamento" ("METODO_E", "METODO_J")
    std::string sql_totalizacao;  // no routine here reads it
    std::string v_forma_faturamento;  // configuration "forma_faturamento" ("P": by order)
    std::string porta_impressora;
    int32_t ordem_carregamento_romaneio = 0;  // 1: orders by descending loading order
    int32_t v_utiliza_rastreabilidade = 0;
    int32_t utiliza_quebra_frio = 0;       // 1: the chilling loss is applied to the weight
    int32_t habilita_botao = 0;            // no routine here reads it
    int32_t FeedBackLeitorSerial = 0;      // 1: the serial reader beeps for every message
    double V_ENCERRAR_ITEM_EXPEDICAO = 0;  // the user may close items by hand
    bool ProcessoEtiqueta = false;         // configuration "imprimir_etq_quarteio" is not 0
    double xquantidade = 1.0;  // pieces of the box read: the quantity its record carries
    double old_produto = -1;   // product code last entered; -1 so that the first is processed

    // Counters.
    int32_t contadorLafrim = 0;
    int32_t contadorLider = 0;
    int32_t contadorToledo = 0;
    int32_t contadorDigitron = 0;
    int32_t contador_caixas = 0;

    // The message box's product and date.
    std::string codigo_produto_msg;
    core::DateTime data_base_msg;

    // RFID: nothing at the station sets these.
    core::Value UltimaTag;
    bool terminal_utiliza_rfid = false;
    bool produto_utiliza_rfid = false;
    bool LeuTag = false;

    // The traceability labels read, and the entry of the hook being shipped (an entry of the
    // list, or none).
    TListaEtiquetaRastreabilidade ListaEtiquetaRastreabilidade;
    TProdutoGancheira* vPProdutoGancheira = nullptr;

    // What the original kept at unit level: the user may type barcodes by hand; the current
    // order's storage-remittance flag.
    bool PermiteCodBarManual = false;
    // The user may ship by hand (read when the station opens).
    bool PermiteExpedicaoManual = false;
    int32_t RemessaArmazenagem = 0;

    // The multi-box markers: while one is set, a unit of several boxes holds the transaction.
    bool MarcadorMultiCaixa() const {
        return pesandoGancheira || multiplas_etiquetas || vLendoPalletTendal ||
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
