// The station's opening: the sequence that runs when it shows, the rights it reads and the
// production parameters' scale flag.
#include <vector>

#include "frame/data_base.h"
#include "frame/dataset_routines.h"
#include "frame/lookups.h"
#include "frame/terminal.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "platform/db/one_line.h"
#include "platform/db/param.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"

namespace korva::shipping {

namespace {

// FormShow turns a result with no row into an empty vBancoConectado, so a missing name does not
// stop the opening.
constexpr const char* kBanco = " SELECT /*DB #971*/ NAME BANCO  FROM SYS.V_$DATABASE ";

constexpr const char* kPermiteExpedicaoManual =
    "SELECT /*PRG #7843*/ PERMITE_EXPEDICAO_MANUAL FROM KORVA_RH.FUNCIONARIO"
    " WHERE USERNAME = :USERNAME";

// USER is resolved by the server, so this statement binds nothing, while the rights above and
// below take the name from UsuarioBanco.
constexpr const char* kEncerrarItem =
    "SELECT /*PRG #7843*/ ENCERRAR_ITEM_EXPEDICAO FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = USER";

constexpr const char* kCodBarManual =
    "SELECT /*PRG #7843*/ CODBAR_MANUAL_EXPEDICAO FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = :1";

// Releases granted at an earlier opening of the load must be granted again.
constexpr const char* kLimpaLiberacoes =
    "UPDATE /*PRG #7843*/ /*+ index(LOG, VEN0778_0004) */ KORVA_VEN.ITEM_PEDIDO_LOG LOG"
    "   SET LIBERACAO = 0"
    " WHERE LOG.LIBERACAO = 1"
    "   AND LOG.SEQUENCIAL_ITEM_PEDIDO IN (SELECT IP.SEQUENCIAL_ITEM_PEDIDO"
    "                                        FROM KORVA_VEN.ITEM_PEDIDO IP, KORVA_VEN.PEDIDO PE"
    "                                       WHERE IP.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO"
    "                                         AND PE.SEQUENCIAL_ROMANEIO = :1"
    "                                         AND NVL(PE.REENTREGA, 0) <> 1)";

std::string texto_configuracao(db::Session& s, const char* coluna) {
    return frame::LerConfiguracao(s, coluna).as_text();
}

// The cast drops a fraction instead of rounding it: a setting of 1.9 would give 1.
int32_t inteiro_configuracao(db::Session& s, const char* coluna) {
    return static_cast<int32_t>(NumeroCampo(frame::LerConfiguracao(s, coluna)));
}

}  // namespace

// The right needs a value of exactly 1; a query that gives no value refuses it, as does any other
// number.
bool TF_ExpedicaoNovoDetalhe::PermiteCodigoBarrasManual() {
    auto valor = db::query_value<double>(Sessao(), frame::kDataBase, kCodBarManual,
                                         frame::UsuarioBanco(Sessao()));
    return valor && *valor == 1;
}

// The flag is fixed from qryBalanca as it stands at this moment, and a closed or empty dataset
// gives 0. FormShow reopens Q_Parametros before qryBalanca, so scales read later in the opening do
// not change a flag that is already bound.
void TF_ExpedicaoNovoDetalhe::Q_ParametrosBeforeOpen(db::Query& q) {
    bool possui = qryBalanca.active() && !qryBalanca.is_empty();
    q.param_by_name("POSSUIBALANCA").set_value(possui ? 1 : 0);
}

// The steps depend on their order: the configuration is read before the orders it sorts, the mode
// radios are settled before the branch that lays out each mode's controls, and the scales are read
// before the peripherals that take the first scale's id. The handler of the current order runs
// near the end, once those settings are in place. Before moving a step, check which later one
// reads its result.
void TF_ExpedicaoNovoDetalhe::FormShow(ui::Component& sender) {
    EstadoEstacao& e = estado;
    ConfiguracaoEstacao& c = e.ConfiguracaoAbertura();
    db::Session& s = Sessao();
    // Load and company are copied from the list once, so the steps that use these values work on
    // the same pair. The load may be null, which is why the clearing of releases tests it first.
    const core::Value romaneio = CampoRomaneio("SEQUENCIAL_ROMANEIO");
    const core::Value empresa = CampoEmpresaLista("CODIGO_EMPRESA");
    const bool tipo_l = CampoParametrosLista("TIPO_EXPEDICAO").as_text() == "L";

    // A reader that does not open is told once, at the end of the opening.
    struct Abrindo {
        // Holding a reference to AbrindoEstacao lets the destructor lower it on every way out, so
        // a query that throws halfway does not leave the station marked as opening.
        bool& f;
        explicit Abrindo(bool& flag) : f(flag) { f = true; }
        ~Abrindo() { f = false; }
    } abrindo{AbrindoEstacao};

    // 1-3. Base show, read markers, manual barcodes.
    BaseEstacao::FormShow(sender);
    e.LeuTag = false;
    e.terminal_utiliza_rfid = false;
    EncerraPesagemPendente(e.pendente);
    e.vExpedidoPesandoCapoteSemEtiqueta = false;
    e.vNaoImprimirEtiqueta = false;
    TimerRFID->set_enabled(false);
    e.EtiquetaClienteUnica = false;
    e.vPermiteLiberarProdutoVencido = false;
    c.PermiteCodBarManual = PermiteCodigoBarrasManual();

    // 4. Vehicle capacity.
    if (ValidaCapacidadeCarga()) {
        // The vehicle is read only when capacity is validated. GroupBox5 shrinks from 350 to 175
        // while gbCapacidadeVeiculo is shown and takes the full width otherwise.
        Q_DadosVeiculo.reopen({{"SEQUENCIAL_ROMANEIO", romaneio}});
        gbCapacidadeVeiculo->set_visible(true);
        GroupBox5->set_width(175);
    } else {
        gbCapacidadeVeiculo->set_visible(false);
        GroupBox5->set_width(350);
    }

    // 5-7. Connected database, counters, configuration.
    c.vBancoConectado =
        db::query_value<std::string>(s, frame::kDataBase, kBanco).value_or(std::string());
    e.ExpedicaoManual = false;
    e.ExpedicaoPesando = false;
    e.imprimiuEtiqueta = false;
    e.ArquivoImportacao = false;
    e.old_produto = 0;
    e.valorTara = 0;
    e.contador_caixas = 0;
    c.metodo = texto_configuracao(s, "Calculo_Faturamento");
    c.ordem_carregamento_romaneio = inteiro_configuracao(s, "ordem_carregamento_romaneio");
    c.contrato_exportacao = texto_configuracao(s, "contrato_exportacao");
    c.v_forma_faturamento = texto_configuracao(s, "forma_faturamento");

    // 8. Manual shipping: with no employee row the button keeps its layout state.
    {
        db::Query q(s, frame::kDataBase);
        q.sql().set_text(kPermiteExpedicaoManual);
        q.param_by_name("USERNAME").set_as_string(frame::UsuarioBanco(s));
        q.open();
        // Without a row c.PermiteExpedicaoManual is left as it was too, so the flag and the button
        // are changed together or not at all.
        if (!q.is_empty()) {
            c.PermiteExpedicaoManual = q.field_by_name("PERMITE_EXPEDICAO_MANUAL").as_float() == 1;
            B_Manual->set_enabled(c.PermiteExpedicaoManual);
        }
    }

    // 9-11. Quantities, parameters of the company, quarter labels.
    e.xquantidade = 1.0;
    e.gerou_quarteio = false;
    e.v_expediu_quarteio = false;
    // These go by the company chosen in the list and must be open before the client label options
    // and the cold loss setting are read from them below.
    Q_Parametro_Venda.reopen({{"CODIGO_EMPRESA", empresa}});
    Q_Parametros.reopen({{"CODIGO_EMPRESA", empresa}});
    Q_ParametroExportacao.reopen({{"CODIGO_EMPRESA", empresa}});
    // Q_CarneComOsso takes its whole statement from the company's parameter; with no row or a null
    // it keeps the text it has. It is closed before the text is swapped and is not reopened in
    // this step.
    if (!Q_Parametros.is_empty() && !Q_Parametros.field_by_name("SQL_CARNE_COM_OSSO").is_null()) {
        Q_CarneComOsso.close();
        Q_CarneComOsso.sql().set_text(Q_Parametros.field_by_name("SQL_CARNE_COM_OSSO").as_string());
    }
    c.ProcessoEtiqueta = NumeroCampo(frame::LerConfiguracao(s, "imprimir_etq_quarteio")) != 0;

    // 12. On its own: no station transaction is held at show.
    if (!romaneio.is_null()) db::execute(s, frame::kDataBase, kLimpaLiberacoes, romaneio);

    // 13-14. Orders of the load, descending only when the configuration asks for it.
    frame::SubstituiTextoSQL(Q_Pedidos, "/*FILTRO*/",
                             c.ordem_carregamento_romaneio == 1
                                 ? "ORDER BY P.ORDEM_CARREGAMENTO DESC"
                                 : "ORDER BY P.ORDEM_CARREGAMENTO");
    // Opened only after the ORDER BY has replaced the marker, since the statement must be complete
    // when it runs. The items follow the orders, and the load's totals are refreshed after both.
    Q_Pedidos.reopen({{"SEQUENCIAL_ROMANEIO", romaneio}});
    Q_Itens.close();
    Q_Itens.open();
    Pedidos.AtualizaTotalizacaoRomaneio();
    ConfiguraModoLeitura();

    // 15-16. The box lookup's statement; the user's tendal lines.
    e.SQL_Localiza = Q_Localiza.sql().text();
    Q_LinhaProducao.close();
    Q_LinhaProducao.open();
    // The default line goes by the load's own CODIGO_EMPRESA, not by the list's company used for
    // the parameters above. With no default row the lookup's key is not touched.
    Q_LinhaPadrao.reopen({{"CODIGO_EMPRESA", CampoRomaneio("CODIGO_EMPRESA")}});
    if (!Q_LinhaPadrao.is_empty())
        DBLookupLinhaProducao->set_key_value(
            Q_LinhaPadrao.field_by_name("ID_LINHA_PRODUCAO").value());

    // 17. Weighing controls by the kind of shipping.
    const std::vector<ui::Control*> pesagem = {
        Label13,  NumEdit1,   SpeedButton2, Label15,         AdrockDateTimeEdit1,
        Label16,  NumEdit2,   Label14,      NumEdit3,        SpeedButton3,
        Label18,  Label17,    NumEdit4,     lblFatorPesagem, nedtFatorPesagem,
        Label19,  Label20,    Label21,      Label22,         Label23,
        Label24,  B_Confirma, B_Desativa,   Label3D3,        Label3D4,
        Label3D5, lblFatorX};
    // Type "L" hides the weighing controls together with the choice of mode; any other type shows
    // them, and the stock control version then decides whether the operator may choose.
    if (!tipo_l) {
        // Version 2 leaves no choice: the reader is checked and both radios are hidden, so step 22
        // takes the reader branch.
        if (VersaoControleEstoque() == 2) {
            rbEmbarqueLeitor->set_checked(true);
            rbEmbarqueLeitor->set_visible(false);
            rbEmbarqueBalanca->set_visible(false);
            AdrockGroupBox1->set_caption("");
        } else {
            rbEmbarqueLeitor->set_visible(true);
            rbEmbarqueBalanca->set_visible(true);
        }
        AdrockGroupBox1->set_visible(true);
        for (ui::Control* c : pesagem)
            c->set_visible(true);
        // Being visible and being usable are set apart: the weighing controls are in view, but the
        // entry group starts disabled.
        for (ui::Control* c : GrupoEntradaPesagem())
            c->set_enabled(false);
        Label3D3->set_visible(true);
    } else {
        AdrockGroupBox1->set_visible(false);
        rbEmbarqueLeitor->set_visible(false);
        rbEmbarqueBalanca->set_visible(false);
        for (ui::Control* c : pesagem)
            c->set_visible(false);
        Label3D3->set_visible(false);
    }

    // 18-19. Reading set-up again; the item-closing right.
    ConfiguraModoLeitura();
    b_Liga->set_visible(false);
    c.V_ENCERRAR_ITEM_EXPEDICAO =
        db::query_value<double>(s, frame::kDataBase, kEncerrarItem).value_or(0);
    // A missing employee row counts as 0, that is, no right, and disables the button. With the
    // right, the current order must also be in state "A"; if it is not, the button keeps the state
    // it had.
    if (c.V_ENCERRAR_ITEM_EXPEDICAO != 0) {
        if (!Q_Pedidos.is_empty() && Q_Pedidos.field_by_name("SITUACAO").as_string() == "A")
            B_Encerra->set_enabled(true);
    } else {
        B_Encerra->set_enabled(false);
    }

    // 20-21. Boxes only: reader mode.
    if (EspecieEmbarqueLista() == 0 && rbEmbarqueLeitor->enabled() &&
        VersaoControleEstoque() == 1) {
        rbEmbarqueLeitor->set_enabled(true);
        rbEmbarqueBalanca->set_enabled(true);
        // Checking the reader before step 22 is what makes that step lay out the reader's controls
        // instead of the scale's.
        rbEmbarqueLeitor->set_checked(true);
        panel_rastreabilidade->set_visible(false);
    }
    // Replaces the 0 given with the counters, so the steps from here on start from -1.
    e.old_produto = -1;

    // 22. The controls of the mode.
    if (rbEmbarqueLeitor->checked()) {
        B_UltimaEtiqueta->set_enabled(false);
        cbImprimeEtqAut->set_visible(false);
        cbImprimeEtqAut->set_enabled(false);
        cbImprimeEtqAut->set_checked(false);
        cbPesaAutomatico->set_visible(false);
        cbLeituraDePallets->set_top(46);
        cbLeituraDePallets->set_left(47);
        // The company's client label counts only when its parameter row exists and names a layout.
        // A missing row also leaves imprime empty, which is neither "N" nor "U".
        const bool layout_venda =
            !Q_Parametro_Venda.is_empty() &&
            !Q_Parametro_Venda.field_by_name("LAYOUT_ETQ_CLIENTE_EXPEDICAO").is_null();
        const std::string imprime =
            Q_Parametro_Venda.is_empty()
                ? std::string()
                : Q_Parametro_Venda.field_by_name("IMPRIME_ETQ_CLIENTE_EXPEDICAO").as_string();
        const bool c1 = layout_venda && imprime != "N";
        const bool c2 = layout_venda && imprime == "U";
        const bool c3 = !Q_Pedidos.is_empty() &&
                        !Q_Pedidos.field_by_name("LAYOUT_ETQ_CLIENTE_EXPEDICAO").is_null();
        // Either the company's option (c1) or the current order's own layout (c3) is enough to
        // show the label controls. With a company layout and "U" they appear ticked; with "N" and
        // no order layout they stay hidden.
        cbImprimeEtiquetaCliente->set_visible(c1 || c3);
        btnEtiquetaCliente->set_visible(c1 || c3);
        EtiquetaCliente1->set_visible(c1 || c3);
        cbImprimeEtiquetaCliente->set_checked(c2 || c3);
        // Only "U" lets the operator change the tick. For example, "N" with an order that has its
        // own layout gives c1 false and c3 true: the box is shown, ticked and locked.
        cbImprimeEtiquetaCliente->set_enabled(imprime == "U");
        cbImprimeEtiquetaCliente->set_top(62);
        cbImprimeEtiquetaCliente->set_left(47);
        lblLinhaProducao->set_visible(false);
        DBLookupLinhaProducao->set_visible(false);
    } else {
        B_UltimaEtiqueta->set_enabled(true);
        cbImprimeEtqAut->set_visible(true);
        cbImprimeEtqAut->set_enabled(false);
        cbPesaAutomatico->set_visible(true);
        cbLeituraDePallets->set_visible(false);
        cbImprimeEtiquetaCliente->set_visible(false);
        btnEtiquetaCliente->set_visible(false);
        EtiquetaCliente1->set_visible(false);
        lblLinhaProducao->set_visible(true);
        DBLookupLinhaProducao->set_visible(true);
        // Q_LinhaProducao was reopened in step 16, so an empty result here is current. It only
        // warns; the opening goes on without a line to choose.
        if (DBLookupLinhaProducao->visible() && Q_LinhaProducao.is_empty())
            MensagemAviso("\r\nUsuário sem permissão nas Linhas de Produção do Tipo Tendal! ", 20,
                          true, false);
    }

    // 23-26. Automatic weighing, invoicing release, confirmation, slaughter date.
    cbPesaAutomatico->set_checked(
        !ParametrosListaCarregados() ||
        NumeroCampo(CampoParametrosLista("IMPRESSAO_ETIQUETA_AUTOMATICO")) == 1);
    // The panel needs both conditions: invoicing form "P" and a station that is not reversing.
    // Estorno must therefore be set before the station is shown.
    panel_liberarfaturamento->set_visible(!e.Estorno && c.v_forma_faturamento == "P");
    LblPesoConfirmado->set_visible(false);
    TmrPesoConfirmado->set_enabled(false);
    if (rbEmbarqueLeitor->checked()) B_Confirma->set_enabled(false);
    DefineGravarDataAbate();

    // 27. Scale framing from the parameters held before they are reloaded below.
    ComDataPacketBalanca.set_format(Pesagem.FormatoQuadro());

    // 28-31. The station's scales, the default one chosen, its device parameters.
    const std::string estacao = frame::NomeTerminal();
    qryBalanca.reopen({{"NOME_ESTACAO", estacao}, {"CODIGO_EMPRESA", empresa}});
    Regras.DefineConfirmacaoPesoTendal(NumEdit3->text());
    // Stays 0 when the terminal has no scale for the company, and that 0 is then passed on as the
    // scale item when the peripherals are loaded.
    double item_balanca = 0;
    cmbBalanca->items.clear();
    if (!qryBalanca.is_empty()) {
        // Descriptions are added in cursor order, so a combo position matches the row at the same
        // position in qryBalanca. The cursor then goes back to the first row, so that item_balanca
        // and index 0 stand for the same scale.
        for (qryBalanca.first(); !qryBalanca.eof(); qryBalanca.next())
            cmbBalanca->items.add(qryBalanca.field_by_name("DESCRICAO_BALANCA").as_string());
        qryBalanca.first();
        item_balanca = qryBalanca.field_by_name("ID_PARAMETRO_BALANCA_ITEM").as_float();
        cmbBalanca->set_item_index(0);
    }
    ConfiguraSelecaoBalanca();
    e.parametroPeriferico = peripherals::CarregaParametrizacaoPeriferico(
        s, static_cast<int32_t>(NumeroCampo(empresa)), estacao, static_cast<int32_t>(item_balanca));

    // 32-36. Reversal panel, cold loss, station name, weighing set-up, the first order.
    pnlEstorno->set_visible(false);
    // The company's setting; at version 2 a confirmed tendal box adds to it per product
    // (EstadoEstacao::UtilizaQuebraFrio), not by whatever product the opening shows.
    const bool quebra_frio =
        !Q_Parametros.is_empty() &&
        Q_Parametros.field_by_name("UTILIZA_QUEBRA_FRIO_EXPEDICAO").as_float() == 1;
    c.utiliza_quebra_frio = quebra_frio ? 1 : 0;
    c.nomeTerminal = estacao;
    Balanca.PreparaModoPesagem();
    // Called by hand because no later step moves the cursor to set it off. It has to come before
    // the focus test below, which needs the barcode edit already enabled.
    if (!Q_Pedidos.is_empty()) Pedidos.Q_PedidosAfterScroll(Q_Pedidos);
    // The order enables the barcode edit only now, after the reading set-up could focus it: a
    // keyboard-wedge reader types its first scan into it.
    if (rbEmbarqueLeitor->checked() && EditCodBarra->showing() && EditCodBarra->enabled() &&
        EditCodBarra->can_focus())
        EditCodBarra->set_focus();

    // A serial reader that did not open is said once: the station cannot read without it.
    AbrindoEstacao = false;
    // The flag is lowered by hand just above because the guard lives until the function returns
    // and would still hold it raised during this call.
    AvisaLeitorIndisponivel();
}

}  // namespace korva::shipping
