#pragma once
// The shipping station: the screen on which the dock ships the boxes of one load into its
// order items, by reading labels or by weighing. It holds the station's state, its datasets,
// the transaction finisher and the input queue; its controls, toolbar, popup and timers are
// made in the order of the original's layout, and later units bind their handlers.
#include <functional>
#include <memory>
#include <string>

#include "peripherals/saida_impressora.h"
#include "platform/io/packet_framer.h"
#include "platform/io/serial_names.h"
#include "platform/io/serial_port.h"
#include "platform/io/tcp_client.h"
#include "platform/ui/button.h"
#include "platform/ui/check_box.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/db_text.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/group_box.h"
#include "platform/ui/label.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/panel.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/radio_button.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/timer.h"
#include "platform/ui/toggle_switch.h"
#include "shipping/station/base_estacao.h"
#include "shipping/station/datasets_estacao.h"
#include "shipping/station/estado_estacao.h"
#include "shipping/station/fila_entrada.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/reading/contexto_leitura.h"
#include "shipping/station/transacao_estacao.h"

namespace korva::db {
class Session;
}

namespace korva::shipping {

struct DatasetsLeitura;

// The station's state comes first, so that the datasets and the finisher find it built.
struct PosseEstadoEstacao {
    EstadoEstacao estado;
};

// A sound of the station: its file and whether it may play.
struct PlayerEstacao {
    std::string FileName;
    bool Enabled = false;
};

class TF_ExpedicaoNovoDetalhe : public BaseEstacao,
                                public PosseEstadoEstacao,
                                public DatasetsEstacao,
                                public TransacaoEstacao {
public:
    TF_ExpedicaoNovoDetalhe(ui::Component* owner, db::Session& session);
    ~TF_ExpedicaoNovoDetalhe() override;
    std::string class_name() const override { return "TF_ExpedicaoNovoDetalhe"; }

    db::Session& Sessao() const { return session_; }

    // What the station reads of the list of loads it was opened from.
    bool ImprimePesoBrutoRomaneio() const;
    int VersaoControleEstoque() const;

    // Creation, destruction, close query, close and leave.
    void FormCreate(ui::Component& sender) override;
    void FormDestroy(ui::Component& sender) override;
    void FormCloseQuery(ui::Component& sender, bool& can_close);
    void FormClose(ui::Component& sender, ui::CloseAction& action);
    void B_SairClick(ui::Component& sender) override;

    // Boarding mode switches and display events.
    void DefineGravarDataAbate();
    void ConfiguraSelecaoBalanca();
    void DBGrid2DrawColumnCell(ui::DBGrid& sender, ui::Canvas& canvas, const ui::Rect& rect,
                               int data_col, ui::Column& column, ui::DrawState state);
    void Q_Totalizacao_RomaneioAfterOpen(db::Query& dataset);
    void Q_DadosVeiculoAfterOpen(db::Query& dataset);
    // The box is looked up for the current item while the composition is shown, else for any.
    void Q_LocalizaBeforeOpen(db::Query& dataset);

    // Small checks.
    bool validaTaraProduto(double vTara);
    bool exigeExpedirTodasEtiquetas();
    void CarregaDataAbateEtiqueta(const std::string& texto);
    void btnContadorClick(ui::Component& sender);

    // Runs fn as a modal step of the station: the input queue waits until it ends.
    template <class Fn>
    auto PassoModal(Fn&& fn) {
        FilaEntrada::Ocupacao ocupada(Fila);
        return fn();
    }

    // --- devices --------------------------------------------------------------------------
    io::SerialNames NomesSeriais;
    io::SerialPort ComPortLeitor;
    io::PacketFramer ComDataPacket1;
    io::SerialPort ComPortBalanca;
    io::PacketFramer ComDataPacketBalanca;
    io::TcpClient ssClientBalanca;
    PlayerEstacao PlayerOK;
    PlayerEstacao PlayerPedido;
    // Reader packets and scale frames, one at a time.
    FilaEntrada Fila;

    // --- timers ---------------------------------------------------------------------------
    ui::Timer* ComPortLafrim;
    ui::Timer* TmrPesoConfirmado;
    ui::Timer* TimerEtiquetaLida;
    ui::Timer* TimerLeitorUSB;
    ui::Timer* TimerRFID;

    // --- toolbar and popup ----------------------------------------------------------------
    ui::SpeedButton* b_detalhe;
    ui::SpeedButton* SpeedButton1;
    ui::SpeedButton* b_impressora;
    ui::SpeedButton* B_EstoqueFisico;
    ui::SpeedButton* B_Manual;
    ui::SpeedButton* B_Encerra;
    ui::SpeedButton* B_Processo;
    ui::SpeedButton* btnPalletsGanchos;
    ui::SpeedButton* btnEtiquetaCliente;
    ui::SpeedButton* B_Porta_Balanca;
    ui::SpeedButton* B_Porta;
    ui::SpeedButton* B_Paralisacao;
    ui::SpeedButton* B_UltimaEtiqueta;
    ui::MenuItem* Detalhes1;
    ui::MenuItem* Informacoes1;
    ui::MenuItem* Impressora1;
    ui::MenuItem* EstoqueFisico1;
    ui::MenuItem* Manual1;
    ui::MenuItem* EncerraItem1;
    ui::MenuItem* Estornar1;
    ui::MenuItem* PalletsGanchos1;
    ui::MenuItem* EtiquetaCliente1;

    // --- orders, items and composition ----------------------------------------------------
    ui::DBGrid* DBGrid2;  // orders
    ui::DBGrid* DBGrid1;  // items
    ui::GroupBox* GB_Composicao;
    ui::DBGrid* DBGrid3;  // composition

    // --- reading --------------------------------------------------------------------------
    ui::Panel* Panel5;
    ui::Label* Label12;
    ui::Edit* EditCodBarra;
    ui::Panel* panel_rastreabilidade;
    ui::Panel* pnlCheckBoxManual;
    ui::CheckBox* CheckBoxManual;
    ui::CheckBox* CheckBox_LerEtiqueta;
    ui::Label* lblCarcaca;
    ui::Edit* Edit_Carcaca;

    // --- weighing -------------------------------------------------------------------------
    ui::Label* Label13;
    TNumEdit* NumEdit1;  // lot
    ui::SpeedButton* SpeedButton2;
    ui::Label* Label15;
    ui::DateEdit* AdrockDateTimeEdit1;  // production date
    ui::Label* Label16;
    TNumEdit* NumEdit2;  // tare
    ui::Label* Label14;
    TNumEdit* NumEdit3;  // product
    ui::SpeedButton* SpeedButton3;
    ui::Label* Label18;
    ui::Label* Label17;
    TNumEdit* NumEdit4;  // pieces
    ui::Label* lblFatorPesagem;
    TNumEdit* nedtFatorPesagem;
    ui::CheckBox* chktarafixa;
    ui::Label* Label19;
    ui::Label* Label20;
    ui::Label* Label21;
    ui::Label* Label22;  // gross
    ui::Label* Label23;  // tare
    ui::Label* Label24;  // net
    ui::Label* LblPesoConfirmado;
    ui::ToggleSwitch* b_Liga;
    ui::ToggleSwitch* LedConfirma;
    ui::Button* B_Confirma;
    ui::Button* B_Desativa;
    TLabel3D* Label3D3;
    TLabel3D* Label3D4;
    TLabel3D* Label3D5;
    ui::Label* lblBalanca;
    ui::ComboBox* cmbBalanca;
    ui::Label* lblLinhaProducao;
    ui::DBLookupComboBox* DBLookupLinhaProducao;

    // --- modes and options ----------------------------------------------------------------
    ui::GroupBox* AdrockGroupBox1;
    ui::RadioButton* rbEmbarqueLeitor;
    ui::RadioButton* rbEmbarqueBalanca;
    ui::CheckBox* cbImprimeEtqAut;
    ui::CheckBox* cbPesaAutomatico;
    ui::CheckBox* cbLeituraDePallets;
    ui::CheckBox* cbImprimeEtiquetaCliente;

    // --- load totals and vehicle ----------------------------------------------------------
    ui::GroupBox* GroupBox5;
    ui::DBText* DBTextPesoLiquido;
    ui::DBText* DBTextPesoBruto;
    ui::DBText* DBTextQuantidade;
    ui::GroupBox* gbCapacidadeVeiculo;
    ui::DBText* DBTextCapacidade;
    ui::Label* Label5;
    ui::DBText* DBText10;
    ui::DBText* DBTextRestante;

    // --- panels ---------------------------------------------------------------------------
    ui::Panel* panel_liberarfaturamento;
    ui::Button* b_liberar_faturamento;
    ui::Panel* pnlEstorno;
    ui::Panel* pnlEtiquetaExpedida;
    ui::Panel* pnlArquivoArmazem;
    ui::SpeedButton* SpnArquivoArmazem;
    ui::Panel* pnlImportacao;
    ui::Label* LbImportacao;
    ui::ProgressBar* GaugeImportacao;
    ui::Panel* pnlContador;
    ui::Label* lblContador;
    ui::Label* txtContador;
    ui::Button* btnContador;

    // === Units of the station. Each unit adds its members right under its own heading. ===

    // --- opening and the reader ---------------------------------------------------------
    // Binds the handlers of the opening and the reader (at creation).
    void LigaEventosAbertura();
    // The opening sequence, run once when the station shows.
    void FormShow(ui::Component& sender) override;
    // Shows the barcode entry for the reader type and the mode, opens the serial reader when
    // needed, enables the sounds and runs the product entry once.
    void ConfiguraModoLeitura();
    // Configures and opens a serial barcode reader from the station's reader parameters; a
    // failure leaves it closed and shows nothing.
    void abrirConexaoLeitor(io::SerialPort& porta, io::PacketFramer& pacote);
    // The bracket of a modal step: what the serial reader sent in between and the port still
    // holds is thrown away when it closes.
    void SuspendeLeitorSerial();
    void LiberaLeitorSerial();
    void SomOK();
    void B_PortaClick(ui::Component& sender);
    void Q_ParametrosBeforeOpen(db::Query& dataset);
    // The database user may type barcodes by hand.
    bool PermiteCodigoBarrasManual();
    // The weighing set-up made when the station opens (filled by the weighing unit).
    void PreparaModoPesagem();
    // The product entry: the exit of the product edit (filled by the reading-input unit).
    void NumEdit3Exit(ui::Component* sender);

    // --- barcode layouts ----------------------------------------------------------------

    // --- read-box rules -----------------------------------------------------------------
    // The weight confirmation of tendal boxes for the product (sets v_confirma_peso_expedicao).
    void DefineConfirmacaoPesoTendal(const std::string& CodigoProduto);
    void Q_DetalhesProdutoAfterOpen(db::Query& dataset);
    // True (after its message) when a laboratory analysis bars the box from the destination of
    // the order's export.
    bool CaixaBloqueadaAnaliseLaboratorial(const std::string& NumeroCaixa, double SequencialPedido);
    // The destination's name when the slaughter batch is declassified for it, else empty.
    void VerificaDesclassificacaoDestino(int32_t IdLoteAbate, int32_t IdDestinoAbate,
                                         std::string& Resultado);
    // The order category asks that the customer be a company of the group.
    bool GeraConsistenciaEntrada(double SequencialCategoriaPedido);
    // A company of the group has this tax number (digits only on both sides).
    bool EmpresaDoGrupo(const std::string& Cgc);
    // False (after its message, with the scale switch off) when a running FIFO campaign holds
    // the box for its own sales.
    bool ValidaCampanhaFIFO(const std::string& NumeroCaixa, double CodigoEmpresa,
                            double SequencialPedido, double SequencialItemPedido,
                            double SequencialProduto);
    // List the boxes the campaigns hold (key 97) before the oldest-date queries open.
    void Q_MenorDataProducaoBeforeOpen(db::Query& dataset);
    void Q_MenorDataValidadeBeforeOpen(db::Query& dataset);
    // False (after its message, with vErro and the finisher) when the box read belongs to a
    // product that moves without labels.
    bool ValidaProdutoSemEtiqueta();
    bool AlmoxarifadoTerceiros(double CodigoAlmoxarifado);
    // True (after its message) when the stock entry went out in a load that is no re-delivery.
    bool EtiquetaJaExpedida(const std::string& IdLoteEntrada);
    // The day of the production date edit while the operator may set it, else Data.
    core::DateTime DataProducaoTela(core::DateTime Data);
    void Q_LoteEntradaAfterOpen(db::Query& dataset);
    // Sets the rules' datasets up and binds their events; run while the station is built.
    void PreparaRegrasCaixa();

    db::Query Q_ParametroExpedicaoTendal;
    db::Query Q_CampanhaFIFO_Vigente;
    db::Query Q_ItemCampanhaFifo;
    db::Query Q_MenorDataProducao;
    db::Query Q_MenorDataValidade;

private:
    struct PreparoRegrasCaixa {
        explicit PreparoRegrasCaixa(TF_ExpedicaoNovoDetalhe& e) { e.PreparaRegrasCaixa(); }
    } preparo_regras_caixa_{*this};

public:
    // --- label file and services --------------------------------------------------------
    // Where the station's labels go: the module's printer output unless a test gives its own.
    peripherals::SaidaImpressora* SaidaEtiqueta = &peripherals::SaidaImpressoraModulo();
    // Sends the label file, its lines joined, to the printer port ("TSPRN" the default
    // printer). Problems are shown to the operator, never raised.
    void ImprimirArquivoEtiqueta(const std::string& arquivo, const std::string& porta);
    // The tare of one box of the product with that many pieces; sets the station's tares.
    double CalculaTaraProduto(const std::string& codigo_produto, int pecas);
    // The tare of the weighing: the tare edit times the tare factor, shown beside the weight.
    void CalculaValorTara();
    // One row of the order item's log; commits nothing of its own.
    void GravaLogItemPedido(const std::string& descricao, const std::string& usuario,
                            bool liberacao, double sequencial_item_pedido);
    // The list's company exports to the European Union.
    bool verifica_habilitado_ue();

    // --- orders, items and item closing -------------------------------------------------
    void Q_PedidosAfterScroll(db::Query& dataset);
    // Reopens the load's totals; run after every change of the load's contents.
    void AtualizaTotalizacaoRomaneio();
    void Q_ItensAfterScroll(db::Query& dataset);
    void Q_ItensAfterOpen(db::Query& dataset);
    void Q_ComposicaoAfterOpen(db::Query& dataset);
    // Quantities of weight items with three decimals, of the others with two.
    std::string FormataQuantidadeItem(const db::Field& campo);
    void DBGrid1DrawColumnCell(ui::DBGrid& sender, ui::Canvas& canvas, const ui::Rect& rect,
                               int data_col, ui::Column& column, ui::DrawState state);
    void DBGrid3DrawColumnCell(ui::DBGrid& sender, ui::Canvas& canvas, const ui::Rect& rect,
                               int data_col, ui::Column& column, ui::DrawState state);
    // Reopens the items of the current order (unless several labels or a carcass pallet are
    // being read), then the load's totals.
    void AbreItensPedido();
    // After an order was completed: reopens the orders on it and, when it is shipped, moves to
    // the next one with the order sound. Nothing while a carcass label is being typed.
    void AvancaPedidoExpedido(double sequencial_pedido);
    void SomPedido();
    // Closes the current item by hand, within its weight tolerance.
    void B_EncerraClick(ui::Component& sender);
    void b_detalheClick(ui::Component& sender);
    void SpeedButton1Click(ui::Component& sender);
    void B_ParalisacaoClick(ui::Component& sender);
    // The user may ship by hand (PERMITE_EXPEDICAO_MANUAL of the database user's employee).
    bool PermiteExpedicaoManual();
    // Binds the grids', datasets' and buttons' handlers of this unit.
    void LigaPedidosItens();
    // Seams. The product of the current item or composition row (filled by the carcass and
    // product entry).
    void ExibeProdutoItem();
    void ExibeProdutoComposicao();
    // The boxes shipped into the item, the load's shipped volumes (filled by the small station
    // dialogs) and the order's stoppages (filled by the shipping report and stoppages).
    void MostraDetalhesItens(double sequencial_item_pedido);
    void MostraExpedidos(double sequencial_romaneio);
    void MostraParalisacao(double sequencial_pedido);

    // --- box-label core -----------------------------------------------------------------
    // The read in progress: cleared at the start of every box-label read.
    ContextoLeitura Contexto;
    // The shipping record writer: writes the box of the read context into its item (accept)
    // and closes the item (close). A database error is shown and ends the read as not recorded;
    // it never reaches the caller.
    void GravaItemPedidoLote(bool Aceita, bool Encerra);
    // Marks the item shipped and updates its totals, in the station's current transaction (no
    // commit of its own); then Q_Itens stands on the item.
    void EncerraItemPedido(double SequencialItemPedido);
    // Hides "Etiqueta Expedida" and stops its timer.
    void TimerEtiquetaLidaTimer(ui::Component& sender);
    // Turns the label in CodBarra into a shipped or reversed box: entry checks, the shipping
    // or reversal course, the customer label and the refresh. Refusals show their message and
    // end in the finisher; database errors leave through it with the edits and peso cleared.
    void ProcessaLeituraEtiqueta();
    // The box's newest uncancelled stock entry of the list's company hangs on a hook.
    bool EtiquetaPertenceGancheira(const std::string& numero_caixa);
    // A reader packet (or a code typed with the manual right): decoded and handed on.
    void ComDataPacket1Packet(const std::string& Str);
    // The ordered steps of the shipping course; each answers false when it ended the read.
    bool VerificaCaixaExpedicao();
    bool VerificaEstoqueCaixa();
    bool LocalizaItemCaixa();
    bool ValidaProdutoItem();
    void DecideQuantidadeCaixa();
    // The reversal of the box read (completed with the reversal).
    void EstornaCaixaLida();
    // The customer label of a shipped box (completed with the box labels at weighing).
    void ImprimirEtiquetaCliente(const std::string& pCodigoCliente,
                                 const std::string& pNomeFantasia,
                                 const std::string& pQuantidadeEtiqueta, double pSequencialPedido,
                                 const core::DateTime& pDataProducao,
                                 const std::string& pCodigoProduto, const std::string& pNumeroCaixa,
                                 double pTara, int32_t pIdLoteEntrada, double pQuantidadePecas);
    // Puts Q_Composicao on the composition child the label's product stands for (completed
    // with the composition lookups).
    void localizaComposicaoSimilar(const std::string& codigo_produto_lido,
                                   double sequencial_item_pedido);
    // The company whose stock the station ships (the list's).
    double EmpresaDaLista() const;
    // The common refusal: the message, the weighing switch off when weighing from a file, the
    // finisher with false. Answers false, for the step to return.
    bool RecusaLeitura(const std::string& texto, int tamanho, bool multilinha = false,
                       bool detalhes = false);
    // The customer label step and the common refresh that end a read.
    void EtiquetaClienteLeitura();
    void AtualizacaoLeitura();
    // The queries of the core, made on first use.
    DatasetsLeitura& DadosLeitura();
    std::shared_ptr<DatasetsLeitura> dados_leitura_;
    // The box is in the goods receipt of the invoice the current order returns.
    bool CaixaRecepcaoDevolucao();
    // === End of the units. ===

protected:
    void before_destruction() override;

private:
    void CriaControles();
    void CriaBarraFerramentas();
    void CriaTemporizadores();
    db::Session& session_;
};

// The station while one is open.
extern TF_ExpedicaoNovoDetalhe* F_ExpedicaoNovoDetalhe;

}  // namespace korva::shipping
