// The boarding modes: the set-up of the scale and reader modes, and the one made when the
// station opens.
#include <cmath>

#include "frame/lookups.h"
#include "platform/db/field.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/reading/campos_consulta.h"
#include "shipping/station/weighing/conexao_balanca.h"

namespace korva::shipping {

namespace {

constexpr const char* kSemPortaLeitor =
    "\r\nÉ necessário configurar a porta do Leitor no Parâmetros de Produção! ";
constexpr const char* kSemLinhaProducao =
    "\r\nUsuário sem permissão nas Linhas de Produção do Tipo Tendal! ";
constexpr const char* kSemLotes = "É necessário cadastrar os lotes antes de dar início à Pesagem! ";

// A control that is disabled or cannot take the focus is passed over quietly, so callers need not
// test it first.
void foca(ui::Control& c) {
    if (c.enabled() && c.can_focus()) c.set_focus();
}

}  // namespace

// Reader type "L" passes without a port. For other types a missing port gives a warning and false,
// and the callers then skip the scale set-up.
bool ConexaoBalanca::VerificaPortaLeitor() {
    if (!CampoParametroBalancaLista("PORTA_LEITOR").is_null() || TipoLeitorEstacao() == "L")
        return true;
    MensagemAviso(kSemPortaLeitor, 20, true, false);
    return false;
}

// Opens the port only for reader type "S" and only when it is not already connected, so it can be
// called again on every change of mode.
void ConexaoBalanca::AbreLeitorPesagem() {
    // A reader without its port is told by the reading set-up that follows, once.
    if (!e_.ComPortLeitor.connected() && TipoLeitorEstacao() == "S" &&
        !CampoParametroBalancaLista("PORTA_LEITOR").is_null())
        e_.abrirConexaoLeitor(e_.ComPortLeitor, e_.ComDataPacket1);
}

void ConexaoBalanca::HabilitaEntradaPesagem(bool habilita) {
    for (ui::Control* c : e_.GrupoEntradaPesagem())
        c->set_enabled(habilita);
}

// Fills in the lot, the production day and the scale selection, then enables the entry controls.
// Only the operator's choice of mode passes nova_pesagem as true; even then a weighing is armed
// only when there is a production line.
void ConexaoBalanca::PreparaEntradaPesagem(bool nova_pesagem) {
    EstadoEstacao& s = e_.estado;
    const core::Value empresa = CampoEmpresaLista("CODIGO_EMPRESA");
    const bool linha = TemLinha(e_.Q_LinhaProducao);
    // Scale mode holds the serial reader back; EstadoModoLeitor releases it when the station goes
    // to reader mode.
    e_.SuspendeLeitorSerial();

    Q_BuscaLote.reopen({{"CODIGO_EMPRESA", empresa}});
    if (!Q_BuscaLote.is_empty()) {
        e_.NumEdit1->SetValue(Q_BuscaLote.field_by_name("Número do Lote").as_float());
    } else {
        // A missing lot is reported but does not stop the set-up. When weighing by file, the
        // switch is turned off and disabled as well, so weighing cannot be started from it.
        e_.PassoModal([&] {
            return ui::message_box(e_.app(), kSemLotes, "", ui::mbx::icon_error | ui::mbx::ok);
        });
        if (PesaPorArquivo()) {
            e_.b_Liga->set_enabled(false);
            e_.b_Liga->set_on(false);
        }
        foca(*e_.NumEdit1);
    }

    // The production day starts at hora_inicio_dia: before it, it is still yesterday's.
    e_.Q_Parametros.reopen({{"CODIGO_EMPRESA", empresa}});
    core::DateTime dia = frame::DataHoraServidor(e_.Sessao()).date();
    const std::string inicio = TextoConsulta(e_.Q_Parametros, "HORA_INICIO_DIA");
    // The two times are compared as text, which gives the right order only if both have the same
    // zero-padded form: "03:20" is less than "05:00", so the day becomes yesterday.
    if (!inicio.empty() && TextoConsulta(e_.Q_Parametros, "HORA_TRANSACAO") < inicio) dia = dia - 1;
    e_.AdrockDateTimeEdit1->set_date(dia);

    // Weighing by file only shows the b_Liga switch and leaves pesagemAtiva as it is. A directly
    // connected scale is selected and loaded first and pesagemAtiva is set last, because the
    // weighing routines take no readings until it is true.
    if (PesaPorArquivo()) {
        e_.b_Liga->set_visible(true);
    } else {
        e_.b_Liga->set_visible(false);
        CarregaListaBalancas();
        if (TemLinha(e_.qryBalanca)) {
            // The query's first row and the list's index 0 are set together so that the scale
            // loaded next is the one shown.
            e_.qryBalanca.first();
            e_.cmbBalanca->set_item_index(0);
        }
        CarregaBalancaSelecionada();
        s.pesagemAtiva = true;
    }

    HabilitaEntradaPesagem(linha);
    if (linha && nova_pesagem) s.Nova_Pesagem = true;
}

void ConexaoBalanca::ReabrePedidos() {
    // The loading order was put in the statement when the station opened.
    const core::Value pedido = CampoConsulta(e_.Q_Pedidos, "SEQUENCIAL_PEDIDO");
    e_.Q_Pedidos.reopen({{"SEQUENCIAL_ROMANEIO", CampoRomaneio("SEQUENCIAL_ROMANEIO")}});
    if (!pedido.is_null()) e_.Q_Pedidos.locate("SEQUENCIAL_PEDIDO", pedido);
}

// Stands in for the full mode change while modoPreparado is false: a click made before then does
// only these two steps, and PreparaModoPesagem does the set-up later.
void ConexaoBalanca::RegistraModo() {
    e_.DefineGravarDataAbate();
    e_.ConfiguraSelecaoBalanca();
}

// When the reader port check fails, the set-up in the middle is skipped, but the reading mode, the
// confirm button and the scale selection below are still brought up to date.
void ConexaoBalanca::rbEmbarqueBalancaClick(ui::Component*) {
    if (!e_.estado.modoPreparado) return RegistraModo();
    // Held until the handler returns, so scale frames and labels that arrive during the change
    // wait in the queue and do not meet a half-changed station.
    FilaEntrada::Ocupacao ocupada(e_.Fila);
    // A weighing pending in the other mode is dropped with it.
    e_.Portao.Descarta();
    if (VerificaPortaLeitor()) {
        // Labels are read alongside the scale only when the traceability parameter is 1. Otherwise
        // a connected serial reader is closed below.
        const bool rastreia = e_.rbEmbarqueBalanca->checked() &&
                              NumeroConsulta(e_.Q_Parametro_Venda, "UTILIZA_ETIQUETA_RAST") == 1;
        e_.panel_rastreabilidade->set_visible(rastreia);
        e_.Panel5->set_visible(false);
        if (rastreia) {
            e_.CheckBox_LerEtiqueta->set_checked(true);
            e_.lblCarcaca->set_caption(e_.estado.Estorno ? "Etiqueta" : "Carcaça");
            AbreLeitorPesagem();
        } else if (e_.ComPortLeitor.connected() && TipoLeitorEstacao() == "S") {
            e_.ComPortLeitor.close();
        }

        e_.B_UltimaEtiqueta->set_enabled(true);
        for (ui::Control* c : std::initializer_list<ui::Control*>{
                 e_.cbLeituraDePallets, e_.cbImprimeEtiquetaCliente, e_.btnEtiquetaCliente})
            c->set_visible(false);
        e_.EtiquetaCliente1->set_visible(false);
        for (ui::Control* c :
             std::initializer_list<ui::Control*>{e_.cbImprimeEtqAut, e_.cbPesaAutomatico,
                                                 e_.lblLinhaProducao, e_.DBLookupLinhaProducao})
            c->set_visible(true);

        // Told when the operator chooses the scale; the opening of a version-2 station does not.
        if (!TemLinha(e_.Q_LinhaProducao)) MensagemAviso(kSemLinhaProducao, 20, true, false);
        PreparaEntradaPesagem(true);
        // The product shown was set up for reading, without tare or weight bounds: the next
        // exit of the product edit sets it up again for weighing.
        e_.estado.old_produto = -1;
        ReabrePedidos();

        // The product edit may not hold a usable number; a value that is not finite is passed on
        // as product "0".
        const double produto = ValorNumEdit(*e_.NumEdit3);
        e_.Entrada.ConfiguraImpressaoEtiqueta(
            std::isfinite(produto) ? db::format_float("0", produto) : std::string("0"));
        if (TemLinha(e_.Q_LinhaProducao)) foca(*e_.NumEdit3);
    }
    e_.ConfiguraModoLeitura();
    e_.DefineGravarDataAbate();
    // A weight accepted before the change must not be confirmed in the new mode; the next accepted
    // reading enables the button again.
    e_.B_Confirma->set_enabled(false);
    e_.ConfiguraSelecaoBalanca();
}

// The work is split in two so that PreparaModoPesagem can apply the state alone, without laying
// out the controls again.
void ConexaoBalanca::PassosModoLeitor(bool sai_pecas) {
    ControlesModoLeitor();
    EstadoModoLeitor(sai_pecas);
}

void ConexaoBalanca::ControlesModoLeitor() {
    e_.B_UltimaEtiqueta->set_enabled(false);
    e_.cbImprimeEtqAut->set_visible(false);
    e_.cbPesaAutomatico->set_visible(false);
    e_.cbLeituraDePallets->set_top(46);
    e_.cbLeituraDePallets->set_left(47);

    // A layout on either the sales parameters or the current order is enough to offer the customer
    // label.
    const bool layout =
        !CampoConsulta(e_.Q_Parametro_Venda, "LAYOUT_ETQ_CLIENTE_EXPEDICAO").is_null() ||
        !CampoConsulta(e_.Q_Pedidos, "LAYOUT_ETQ_CLIENTE_EXPEDICAO").is_null();
    e_.cbImprimeEtiquetaCliente->set_visible(layout);
    e_.btnEtiquetaCliente->set_visible(layout);
    e_.EtiquetaCliente1->set_visible(layout);
    e_.cbImprimeEtiquetaCliente->set_top(62);
    e_.cbImprimeEtiquetaCliente->set_left(47);

    e_.lblLinhaProducao->set_visible(false);
    e_.DBLookupLinhaProducao->set_visible(false);
}

// pesagemAtiva goes off first, so the weighing routines refuse readings before the reader is
// opened and released.
void ConexaoBalanca::EstadoModoLeitor(bool sai_pecas) {
    e_.estado.pesagemAtiva = false;
    e_.b_Liga->set_enabled(false);
    e_.b_Liga->set_on(false);

    AbreLeitorPesagem();
    e_.LiberaLeitorSerial();

    HabilitaEntradaPesagem(false);
    e_.NumEdit2->SetValue(0);
    e_.NumEdit4->SetValue(1);
    // Setting the value from code is not the operator leaving the field, so its exit handler is
    // called by hand when the caller wants its effects.
    if (sai_pecas) e_.Chave.NumEdit4Exit(e_.NumEdit4);
    e_.Label23->set_caption("0,00");
}

// Unlike the scale mode, this one does not depend on the port check: PassosModoLeitor runs either
// way, and AbreLeitorPesagem simply opens nothing when no port is set.
void ConexaoBalanca::rbEmbarqueLeitorClick(ui::Component*) {
    if (!e_.estado.modoPreparado) return RegistraModo();
    FilaEntrada::Ocupacao ocupada(e_.Fila);
    // Labels that waited for the scale are dropped with it.
    e_.Portao.Descarta();
    PassosModoLeitor(true);
    ReabrePedidos();
    e_.ConfiguraModoLeitura();
    e_.DefineGravarDataAbate();
    e_.ConfiguraSelecaoBalanca();
    e_.panel_rastreabilidade->set_visible(false);
}

void ConexaoBalanca::PreparaModoPesagem() {
    FilaEntrada::Ocupacao ocupada(e_.Fila);
    // From here on, a click on either mode does its full set-up and no longer goes through
    // RegistraModo.
    e_.estado.modoPreparado = true;
    // Any version other than 2 needs work only when reader mode is checked; version 2 goes on to
    // prepare the station for the scale.
    if (VersaoControleEstoque() != 2) {
        // The opening laid the mode's controls out already (FormShow step 22); a scale mode
        // chosen before it keeps its set-up.
        if (e_.rbEmbarqueLeitor->checked()) {
            EstadoModoLeitor(false);
            e_.panel_rastreabilidade->set_visible(false);
        }
        return;
    }
    if (VerificaPortaLeitor()) {
        // The reader stays as the opening left it, opened when traceability reads labels.
        if (NumeroConsulta(e_.Q_Parametro_Venda, "UTILIZA_ETIQUETA_RAST") == 1) AbreLeitorPesagem();
        e_.cbImprimeEtiquetaCliente->set_top(12);
        e_.cbImprimeEtiquetaCliente->set_left(47);
        e_.cbLeituraDePallets->set_top(28);
        e_.cbLeituraDePallets->set_left(47);
        e_.B_UltimaEtiqueta->set_enabled(true);
        e_.cbPesaAutomatico->set_visible(true);
        e_.lblLinhaProducao->set_visible(true);
        e_.DBLookupLinhaProducao->set_visible(true);
        // Passing false leaves Nova_Pesagem as it was, so opening the station does not itself arm
        // a weighing.
        PreparaEntradaPesagem(false);
    }
    e_.B_Confirma->set_enabled(false);
    e_.cmbBalanca->set_visible(true);
    e_.lblBalanca->set_visible(true);
    // With a single scale there is nothing to choose, so the list stays visible but disabled and
    // takes the button-face colour.
    const bool varias = e_.qryBalanca.active() && e_.qryBalanca.record_count() > 1;
    e_.cmbBalanca->set_enabled(varias);
    e_.cmbBalanca->set_color(varias ? ui::colors::window : ui::colors::btn_face);
}

}  // namespace korva::shipping
