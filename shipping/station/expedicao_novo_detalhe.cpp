#include "shipping/station/expedicao_novo_detalhe.h"

#include "platform/ui/application.h"
#include "platform/ui/builder.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/tool_bar.h"
#include "shipping/station/leitura_etiqueta_dialogo.h"
#include "shipping/station/mensagem_expedicao_novo.h"

namespace korva::shipping {

TF_ExpedicaoNovoDetalhe* F_ExpedicaoNovoDetalhe = nullptr;

namespace {

// A caption beside its control.
ui::Label* rotulo(ui::Control& parent, const std::string& nome, ui::Bounds b,
                  const std::string& texto) {
    return ui::add<ui::Label>(parent, nome, b, texto);
}

ui::MenuItem* item_menu(ui::PopupMenu& menu, const std::string& nome, const std::string& texto) {
    auto* item = ui::make<ui::MenuItem>(menu.owner());
    item->set_name(nome);
    item->set_caption(texto);
    menu.add(item);
    return item;
}

// The toolbar's speed button with its twin in the popup menu: both click the same handler.
ui::SpeedButton* botao(ui::Control& barra, const std::string& nome, int& esquerda,
                       const std::string& texto) {
    auto* b = ui::add<ui::SpeedButton>(barra, nome, {esquerda, 0, 70, 26}, texto);
    b->flat = true;
    esquerda += 70;
    return b;
}

void gemeos(ui::MenuItem* item, ui::SpeedButton* b) {
    item->on_click = [b](ui::Component&) {
        if (b->enabled() && b->on_click) b->on_click(*b);
    };
}

}  // namespace

TF_ExpedicaoNovoDetalhe::TF_ExpedicaoNovoDetalhe(ui::Component* owner, db::Session& session)
    : BaseEstacao(owner),
      DatasetsEstacao(session, estado),
      TransacaoEstacao(estado, session),
      ComPortLeitor(app().loop(), NomesSeriais),
      ComPortBalanca(app().loop(), NomesSeriais),
      ssClientBalanca(app().loop()),
      Fila(app(), this),
      session_(session) {
    set_name("F_ExpedicaoNovoDetalhe");
    set_caption("Detalhes da Expedição");
    set_key_preview(true);
    set_bounds(0, 0, 1024, 740);
    PlayerOK.FileName = "c:\\work\\ok.wav";
    PlayerPedido.FileName = "c:\\work\\chimes.wav";
    // Reader packets end with CR LF and have no start string.
    ComDataPacket1.set_format(io::PacketFormat{"", "\r\n"});
    ComPortLeitor.on_data = [this](const std::string& bytes) { ComDataPacket1.feed(bytes); };
    ComDataPacket1.on_packet = [this](const std::string& pacote) {
        Fila.entrega(OrigemEntrada::Leitor, pacote);
    };
    ComPortBalanca.on_data = [this](const std::string& bytes) { ComDataPacketBalanca.feed(bytes); };
    ComDataPacketBalanca.on_packet = [this](const std::string& quadro) {
        Fila.entrega(OrigemEntrada::Balanca, quadro);
    };
    // A modal form of the station (a dialog a button opened) keeps the queue waiting.
    Fila.ocupada_fora = [this] {
        ui::Form* modal = app().modal_form();
        return modal != nullptr && modal != this;
    };
    // A reader packet takes the reader's route.
    Fila.on_leitor = [this](const std::string& pacote) { ComDataPacket1Packet(pacote); };

    CriaBarraFerramentas();
    CriaControles();
    CriaTemporizadores();

    DBGrid2->on_draw_column_cell = [this](ui::DBGrid& g, ui::Canvas& c, const ui::Rect& r, int col,
                                          ui::Column& column, ui::DrawState s) {
        DBGrid2DrawColumnCell(g, c, r, col, column, s);
    };
    Q_Totalizacao_Romaneio.after_open = [this](db::Query& q) {
        Q_Totalizacao_RomaneioAfterOpen(q);
    };
    Q_DadosVeiculo.after_open = [this](db::Query& q) { Q_DadosVeiculoAfterOpen(q); };
    Q_Localiza.before_open = [this](db::Query& q) { Q_LocalizaBeforeOpen(q); };
    btnContador->on_click = [this](ui::Component& s) { btnContadorClick(s); };
    rbEmbarqueLeitor->on_click = [this](ui::Component&) {
        DefineGravarDataAbate();
        ConfiguraSelecaoBalanca();
    };
    rbEmbarqueBalanca->on_click = rbEmbarqueLeitor->on_click;

    LigaPedidosItens();
    LigaEventosAbertura();

    on_close_query = [this](ui::Component& s, bool& can_close) { FormCloseQuery(s, can_close); };
    on_close = [this](ui::Component& s, ui::CloseAction& a) { FormClose(s, a); };
}

TF_ExpedicaoNovoDetalhe::~TF_ExpedicaoNovoDetalhe() {
    // The controls go while the datasets they show are still there.
    destroy_components();
}

void TF_ExpedicaoNovoDetalhe::before_destruction() {
    BaseEstacao::before_destruction();
    if (F_ExpedicaoNovoDetalhe == this) F_ExpedicaoNovoDetalhe = nullptr;
}

void TF_ExpedicaoNovoDetalhe::CriaBarraFerramentas() {
    ui::Control* barra = ToolBar1;
    ui::PopupMenu* menu = PopupMenu3;
    int esquerda = B_Sair->left() + B_Sair->width();
    b_detalhe = botao(*barra, "b_detalhe", esquerda, "&Detalhes");
    SpeedButton1 = botao(*barra, "SpeedButton1", esquerda, "&Informações");
    b_impressora = botao(*barra, "b_impressora", esquerda, "I&mpressora");
    B_EstoqueFisico = botao(*barra, "B_EstoqueFisico", esquerda, "Estoque &Físico");
    B_Manual = botao(*barra, "B_Manual", esquerda, "&Manual");
    B_Manual->set_enabled(false);
    B_Encerra = botao(*barra, "B_Encerra", esquerda, "&Encerra Item");
    B_Processo = botao(*barra, "B_Processo", esquerda, "E&stornar");
    btnPalletsGanchos = botao(*barra, "btnPalletsGanchos", esquerda, "Pallet's / Ganchos");
    btnEtiquetaCliente = botao(*barra, "btnEtiquetaCliente", esquerda, "E&tiqueta Cliente");
    B_Porta_Balanca = botao(*barra, "B_Porta_Balanca", esquerda, "&Balança");
    B_Porta = botao(*barra, "B_Porta", esquerda, "&Leitor");
    B_Paralisacao = botao(*barra, "B_Paralisacao", esquerda, "&Paralização");
    B_UltimaEtiqueta = botao(*barra, "B_UltimaEtiqueta", esquerda, "&Última Etiqueta");

    item_menu(*menu, "N1", "-");
    gemeos(Detalhes1 = item_menu(*menu, "Detalhes1", "Detalhes"), b_detalhe);
    gemeos(Informacoes1 = item_menu(*menu, "Informacoes1", "Informações"), SpeedButton1);
    gemeos(Impressora1 = item_menu(*menu, "Impressora1", "Impressora"), b_impressora);
    item_menu(*menu, "N2", "-");
    gemeos(EstoqueFisico1 = item_menu(*menu, "EstoqueFisico1", "Estoque Físico"), B_EstoqueFisico);
    gemeos(Manual1 = item_menu(*menu, "Manual1", "Manual"), B_Manual);
    gemeos(EncerraItem1 = item_menu(*menu, "EncerraItem1", "Encerra Item"), B_Encerra);
    gemeos(Estornar1 = item_menu(*menu, "Estornar1", "Estornar"), B_Processo);
    gemeos(PalletsGanchos1 = item_menu(*menu, "PalletsGanchos1", "Pallet`s / Ganchos"),
           btnPalletsGanchos);
    item_menu(*menu, "N3", "-");
    gemeos(EtiquetaCliente1 = item_menu(*menu, "EtiquetaCliente1", "Etiqueta Cliente"),
           btnEtiquetaCliente);
}

void TF_ExpedicaoNovoDetalhe::CriaControles() {
    using ui::add;
    // Orders, items and the composition of the current item.
    DBGrid2 = add<ui::DBGrid>(*this, "DBGrid2", {4, 34, 500, 180});
    DBGrid2->set_data_source(&DS_Pedidos);
    DBGrid2->row_select = true;
    DBGrid2->editing = false;
    DBGrid2->add_column("ORDEM_CARREGAMENTO", "Ordem");
    DBGrid2->add_column("NUMERO_PEDIDO", "Número Pedido");
    DBGrid2->add_column("CODIGO_CLIENTE", "Código");
    DBGrid2->add_column("CLIENTE", "Cliente");
    DBGrid2->add_column("REPRESENTANTE", "Representante");
    DBGrid1 = add<ui::DBGrid>(*this, "DBGrid1", {4, 218, 500, 200});
    DBGrid1->set_data_source(&DS_Itens);
    DBGrid1->row_select = true;
    DBGrid1->editing = false;
    GB_Composicao = add<ui::GroupBox>(*this, "GB_Composicao", {4, 422, 500, 120}, "Composição");
    GB_Composicao->set_visible(false);
    DBGrid3 = add<ui::DBGrid>(*GB_Composicao, "DBGrid3", {4, 16, 492, 100});
    DBGrid3->set_data_source(&DS_Composicao);
    DBGrid3->editing = false;

    // Barcode entry and the carcass traceability panel.
    Panel5 = add<ui::Panel>(*this, "Panel5", {510, 34, 500, 50});
    Label12 = rotulo(*Panel5, "Label12", {8, 4, 120, 13}, "Código de Barra");
    EditCodBarra = add<ui::Edit>(*Panel5, "EditCodBarra", {8, 20, 484, 24});
    EditCodBarra->set_char_case(ui::CharCase::Upper);
    panel_rastreabilidade = add<ui::Panel>(*this, "panel_rastreabilidade", {510, 88, 500, 50});
    panel_rastreabilidade->set_visible(false);
    pnlCheckBoxManual =
        add<ui::Panel>(*panel_rastreabilidade, "pnlCheckBoxManual", {4, 4, 110, 20});
    CheckBoxManual =
        add<ui::CheckBox>(*pnlCheckBoxManual, "CheckBoxManual", {2, 2, 104, 17}, "Manual <F10>");
    CheckBox_LerEtiqueta = add<ui::CheckBox>(*panel_rastreabilidade, "CheckBox_LerEtiqueta",
                                             {120, 6, 180, 17}, "Leitura de Etiqueta <F4>");
    lblCarcaca = rotulo(*panel_rastreabilidade, "lblCarcaca", {4, 30, 50, 13}, "Carcaça");
    Edit_Carcaca = add<ui::Edit>(*panel_rastreabilidade, "Edit_Carcaca", {60, 26, 240, 21});

    // Weighing.
    Label13 = rotulo(*this, "Label13", {510, 146, 40, 13}, "Lote");
    NumEdit1 = add<TNumEdit>(*this, "NumEdit1", {560, 142, 80, 21});
    SpeedButton2 = add<ui::SpeedButton>(*this, "SpeedButton2", {642, 142, 22, 21});
    Label15 = rotulo(*this, "Label15", {670, 146, 50, 13}, "Produção");
    AdrockDateTimeEdit1 = add<ui::DateEdit>(*this, "AdrockDateTimeEdit1", {724, 142, 100, 21});
    Label16 = rotulo(*this, "Label16", {830, 146, 30, 13}, "Tara");
    NumEdit2 = add<TNumEdit>(*this, "NumEdit2", {864, 142, 60, 21});
    chktarafixa = add<ui::CheckBox>(*this, "chktarafixa", {930, 144, 60, 17}, "Fixar");
    Label14 = rotulo(*this, "Label14", {510, 172, 50, 13}, "Produto");
    NumEdit3 = add<TNumEdit>(*this, "NumEdit3", {560, 168, 80, 21});
    SpeedButton3 = add<ui::SpeedButton>(*this, "SpeedButton3", {642, 168, 22, 21});
    Label18 = rotulo(*this, "Label18", {670, 172, 250, 13}, "");
    Label17 = rotulo(*this, "Label17", {510, 198, 50, 13}, "Peças");
    NumEdit4 = add<TNumEdit>(*this, "NumEdit4", {560, 194, 60, 21});
    lblFatorPesagem = rotulo(*this, "lblFatorPesagem", {630, 198, 60, 13}, "Fator Tara");
    nedtFatorPesagem = add<TNumEdit>(*this, "nedtFatorPesagem", {694, 194, 60, 21});
    Label19 = rotulo(*this, "Label19", {510, 226, 100, 13}, "Peso Bruto");
    Label20 = rotulo(*this, "Label20", {680, 226, 100, 13}, "Tara");
    Label21 = rotulo(*this, "Label21", {850, 226, 100, 13}, "Líquido");
    Label22 = rotulo(*this, "Label22", {510, 242, 160, 40}, "000.0");
    Label23 = rotulo(*this, "Label23", {680, 242, 160, 40}, "000.0");
    Label24 = rotulo(*this, "Label24", {850, 242, 160, 40}, "000.0");
    LblPesoConfirmado = rotulo(*this, "LblPesoConfirmado", {510, 286, 200, 20}, "Peso Confirmado!");
    b_Liga = add<ui::ToggleSwitch>(*this, "b_Liga", {720, 286, 40, 20});
    LedConfirma = add<ui::ToggleSwitch>(*this, "LedConfirma", {766, 286, 40, 20});
    B_Confirma = add<ui::Button>(*this, "B_Confirma", {510, 310, 120, 30}, "Confirmar");
    B_Desativa = add<ui::Button>(*this, "B_Desativa", {636, 310, 120, 30}, "Desativar - F6");
    Label3D3 = add<TLabel3D>(*this, "Label3D3", {762, 316, 40, 16}, "<F2>");
    Label3D4 = add<TLabel3D>(*this, "Label3D4", {806, 316, 40, 16}, "<F8>");
    Label3D5 = add<TLabel3D>(*this, "Label3D5", {850, 316, 40, 16}, "<F9>");
    lblBalanca = rotulo(*this, "lblBalanca", {510, 348, 50, 13}, "Balança");
    cmbBalanca = add<ui::ComboBox>(*this, "cmbBalanca", {564, 344, 200, 21});
    cmbBalanca->style = ui::ComboStyle::DropDownList;
    lblLinhaProducao = rotulo(*this, "lblLinhaProducao", {770, 348, 40, 13}, "Linha");
    DBLookupLinhaProducao =
        add<ui::DBLookupComboBox>(*this, "DBLookupLinhaProducao", {814, 344, 196, 21});
    DBLookupLinhaProducao->set_list_source(&DS_LinhaProducao);
    DBLookupLinhaProducao->key_field = "ID_LINHA_PRODUCAO";
    DBLookupLinhaProducao->list_field = "DESCRICAO";

    // Boarding mode and options.
    AdrockGroupBox1 =
        add<ui::GroupBox>(*this, "AdrockGroupBox1", {510, 372, 160, 64}, "Modo Embarque");
    rbEmbarqueLeitor =
        add<ui::RadioButton>(*AdrockGroupBox1, "rbEmbarqueLeitor", {8, 18, 140, 17}, "Leitor");
    rbEmbarqueLeitor->set_checked(true);
    rbEmbarqueBalanca =
        add<ui::RadioButton>(*AdrockGroupBox1, "rbEmbarqueBalanca", {8, 40, 140, 17}, "Balança");
    cbImprimeEtqAut =
        add<ui::CheckBox>(*this, "cbImprimeEtqAut", {680, 376, 160, 17}, "Imprimir Etiqueta");
    cbPesaAutomatico =
        add<ui::CheckBox>(*this, "cbPesaAutomatico", {680, 396, 160, 17}, "Pesagem Automática");
    cbLeituraDePallets =
        add<ui::CheckBox>(*this, "cbLeituraDePallets", {850, 376, 160, 17}, "Leitura de Pallets");
    cbImprimeEtiquetaCliente = add<ui::CheckBox>(*this, "cbImprimeEtiquetaCliente",
                                                 {850, 396, 160, 17}, "Imprime Etq. Cliente");

    // The load's totals and its vehicle.
    GroupBox5 = add<ui::GroupBox>(*this, "GroupBox5", {510, 444, 250, 90}, "Romaneio (total)");
    DBTextPesoLiquido = add<ui::DBText>(*GroupBox5, "DBTextPesoLiquido", {8, 18, 230, 16});
    DBTextPesoLiquido->set_data_source(&DS_Totalizacao_Romaneio);
    DBTextPesoLiquido->set_data_field("PESO_LIQUIDO_TOTAL_ROMANEIO");
    DBTextPesoBruto = add<ui::DBText>(*GroupBox5, "DBTextPesoBruto", {8, 40, 230, 16});
    DBTextPesoBruto->set_data_source(&DS_Totalizacao_Romaneio);
    DBTextPesoBruto->set_data_field("PESO_BRUTO_TOTAL_ROMANEIO");
    DBTextQuantidade = add<ui::DBText>(*GroupBox5, "DBTextQuantidade", {8, 62, 230, 16});
    DBTextQuantidade->set_data_source(&DS_Totalizacao_Romaneio);
    DBTextQuantidade->set_data_field("QUANTIDADE_TOTAL_ROMANEIO");
    gbCapacidadeVeiculo =
        add<ui::GroupBox>(*this, "gbCapacidadeVeiculo", {764, 444, 246, 90}, "Placa ");
    DBTextCapacidade = add<ui::DBText>(*gbCapacidadeVeiculo, "DBTextCapacidade", {8, 18, 230, 16});
    DBTextCapacidade->set_data_source(&DS_DadosVeiculo);
    DBTextCapacidade->set_data_field("CAPACIDADE_CARGA");
    Label5 = rotulo(*gbCapacidadeVeiculo, "Label5", {8, 40, 70, 13}, "Carregado");
    DBText10 = add<ui::DBText>(*gbCapacidadeVeiculo, "DBText10", {80, 40, 150, 16});
    DBText10->set_data_source(&DS_DadosVeiculo);
    DBText10->set_data_field("CARREGADO_CARGA");
    DBTextRestante = add<ui::DBText>(*gbCapacidadeVeiculo, "DBTextRestante", {8, 62, 230, 16});
    DBTextRestante->set_data_source(&DS_DadosVeiculo);
    DBTextRestante->set_data_field("RESTANTE_CARGA");

    // Panels shown by the modes and the routines.
    panel_liberarfaturamento = add<ui::Panel>(*this, "panel_liberarfaturamento", {4, 546, 250, 40});
    panel_liberarfaturamento->set_visible(false);
    b_liberar_faturamento = add<ui::Button>(*panel_liberarfaturamento, "b_liberar_faturamento",
                                            {4, 4, 240, 30}, "Liberar Faturamento");
    pnlEstorno = add<ui::Panel>(*this, "pnlEstorno", {260, 546, 244, 40}, "Modo Estorno");
    pnlEstorno->set_visible(false);
    pnlEtiquetaExpedida =
        add<ui::Panel>(*this, "pnlEtiquetaExpedida", {510, 540, 500, 50}, "Etiqueta Expedida");
    pnlEtiquetaExpedida->set_color(ui::colors::lime);
    pnlEtiquetaExpedida->set_visible(false);
    pnlArquivoArmazem = add<ui::Panel>(*this, "pnlArquivoArmazem", {4, 590, 250, 40});
    pnlArquivoArmazem->set_visible(false);
    SpnArquivoArmazem = add<ui::SpeedButton>(*pnlArquivoArmazem, "SpnArquivoArmazem",
                                             {4, 4, 240, 30}, "Arquivo Armazém");
    pnlImportacao = add<ui::Panel>(*this, "pnlImportacao", {260, 590, 500, 40});
    pnlImportacao->set_visible(false);
    LbImportacao = rotulo(*pnlImportacao, "LbImportacao", {4, 4, 490, 13}, "");
    GaugeImportacao = add<ui::ProgressBar>(*pnlImportacao, "GaugeImportacao", {4, 20, 490, 16});
    pnlContador = add<ui::Panel>(*this, "pnlContador", {764, 590, 246, 40});
    lblContador = rotulo(*pnlContador, "lblContador", {4, 12, 90, 13}, "Etiquetas Lidas ");
    txtContador = rotulo(*pnlContador, "txtContador", {96, 12, 60, 13}, "000000");
    btnContador = add<ui::Button>(*pnlContador, "btnContador", {160, 6, 80, 26}, "&Zerar Contador");
}

void TF_ExpedicaoNovoDetalhe::CriaTemporizadores() {
    auto temporizador = [this](const std::string& nome, int intervalo, bool ligado) {
        auto* t = ui::make<ui::Timer>(this);
        t->set_name(nome);
        if (intervalo > 0) t->set_interval(intervalo);
        t->set_enabled(ligado);
        return t;
    };
    ComPortLafrim = temporizador("ComPortLafrim", 500, false);
    TmrPesoConfirmado = temporizador("TmrPesoConfirmado", 5000, true);
    TimerEtiquetaLida = temporizador("TimerEtiquetaLida", 3000, false);
    TimerLeitorUSB = temporizador("TimerLeitorUSB", 620, false);
    TimerRFID = temporizador("TimerRFID", 0, false);
    TmrPesoConfirmado->set_on_timer([this](ui::Component&) {
        LblPesoConfirmado->set_visible(false);
        TmrPesoConfirmado->set_enabled(false);
    });
    TimerEtiquetaLida->set_on_timer([this](ui::Component& s) { TimerEtiquetaLidaTimer(s); });
}

}  // namespace korva::shipping
