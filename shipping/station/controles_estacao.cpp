#include "shipping/station/controles_estacao.h"

#include "platform/ui/builder.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/tool_bar.h"
#include "shipping/station/datasets_estacao.h"

namespace korva::shipping {

namespace {

// A caption beside its control.
ui::Label* rotulo(ui::Control& parent, const std::string& nome, ui::Bounds b,
                  const std::string& texto) {
    return ui::add<ui::Label>(parent, nome, b, texto);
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

ControlesEstacao::ControlesEstacao(BaseEstacao& form, DatasetsEstacao& ds) {
    CriaBarraFerramentas(form);
    CriaControles(form, ds);
    CriaTemporizadores(form);
}

void ControlesEstacao::CriaBarraFerramentas(BaseEstacao& form) {
    ui::Control* barra = form.ToolBar1;
    ui::PopupMenu* menu = form.PopupMenu3;
    int esquerda = form.B_Sair->left() + form.B_Sair->width();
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

    ui::add_item(*menu, "N1", "-");
    gemeos(Detalhes1 = ui::add_item(*menu, "Detalhes1", "Detalhes"), b_detalhe);
    gemeos(Informacoes1 = ui::add_item(*menu, "Informacoes1", "Informações"), SpeedButton1);
    gemeos(Impressora1 = ui::add_item(*menu, "Impressora1", "Impressora"), b_impressora);
    ui::add_item(*menu, "N2", "-");
    gemeos(EstoqueFisico1 = ui::add_item(*menu, "EstoqueFisico1", "Estoque Físico"),
           B_EstoqueFisico);
    gemeos(Manual1 = ui::add_item(*menu, "Manual1", "Manual"), B_Manual);
    gemeos(EncerraItem1 = ui::add_item(*menu, "EncerraItem1", "Encerra Item"), B_Encerra);
    gemeos(Estornar1 = ui::add_item(*menu, "Estornar1", "Estornar"), B_Processo);
    gemeos(PalletsGanchos1 = ui::add_item(*menu, "PalletsGanchos1", "Pallet`s / Ganchos"),
           btnPalletsGanchos);
    ui::add_item(*menu, "N3", "-");
    gemeos(EtiquetaCliente1 = ui::add_item(*menu, "EtiquetaCliente1", "Etiqueta Cliente"),
           btnEtiquetaCliente);
}

void ControlesEstacao::CriaControles(BaseEstacao& form, DatasetsEstacao& ds) {
    using ui::add;
    // Orders, items and the composition of the current item.
    DBGrid2 = add<ui::DBGrid>(form, "DBGrid2", {4, 34, 500, 180});
    DBGrid2->set_data_source(&ds.DS_Pedidos);
    DBGrid2->row_select = true;
    DBGrid2->editing = false;
    DBGrid2->add_column("ORDEM_CARREGAMENTO", "Ordem");
    DBGrid2->add_column("NUMERO_PEDIDO", "Número Pedido");
    DBGrid2->add_column("CODIGO_CLIENTE", "Código");
    DBGrid2->add_column("CLIENTE", "Cliente");
    DBGrid2->add_column("REPRESENTANTE", "Representante");
    DBGrid1 = add<ui::DBGrid>(form, "DBGrid1", {4, 218, 500, 200});
    DBGrid1->set_data_source(&ds.DS_Itens);
    DBGrid1->row_select = true;
    DBGrid1->editing = false;
    GB_Composicao = add<ui::GroupBox>(form, "GB_Composicao", {4, 422, 500, 120}, "Composição");
    GB_Composicao->set_visible(false);
    DBGrid3 = add<ui::DBGrid>(*GB_Composicao, "DBGrid3", {4, 16, 492, 100});
    DBGrid3->set_data_source(&ds.DS_Composicao);
    DBGrid3->editing = false;

    // Barcode entry and the carcass traceability panel.
    Panel5 = add<ui::Panel>(form, "Panel5", {510, 34, 500, 50});
    Label12 = rotulo(*Panel5, "Label12", {8, 4, 120, 13}, "Código de Barra");
    EditCodBarra = add<ui::Edit>(*Panel5, "EditCodBarra", {8, 20, 484, 24});
    EditCodBarra->set_char_case(ui::CharCase::Upper);
    panel_rastreabilidade = add<ui::Panel>(form, "panel_rastreabilidade", {510, 88, 500, 50});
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
    Label13 = rotulo(form, "Label13", {510, 146, 40, 13}, "Lote");
    NumEdit1 = add<TNumEdit>(form, "NumEdit1", {560, 142, 80, 21});
    SpeedButton2 = add<ui::SpeedButton>(form, "SpeedButton2", {642, 142, 22, 21});
    Label15 = rotulo(form, "Label15", {670, 146, 50, 13}, "Produção");
    AdrockDateTimeEdit1 = add<ui::DateEdit>(form, "AdrockDateTimeEdit1", {724, 142, 100, 21});
    Label16 = rotulo(form, "Label16", {830, 146, 30, 13}, "Tara");
    NumEdit2 = add<TNumEdit>(form, "NumEdit2", {864, 142, 60, 21});
    chktarafixa = add<ui::CheckBox>(form, "chktarafixa", {930, 144, 60, 17}, "Fixar");
    Label14 = rotulo(form, "Label14", {510, 172, 50, 13}, "Produto");
    NumEdit3 = add<TNumEdit>(form, "NumEdit3", {560, 168, 80, 21});
    SpeedButton3 = add<ui::SpeedButton>(form, "SpeedButton3", {642, 168, 22, 21});
    Label18 = rotulo(form, "Label18", {670, 172, 250, 13}, "");
    Label17 = rotulo(form, "Label17", {510, 198, 50, 13}, "Peças");
    NumEdit4 = add<TNumEdit>(form, "NumEdit4", {560, 194, 60, 21});
    lblFatorPesagem = rotulo(form, "lblFatorPesagem", {630, 198, 60, 13}, "Fator Tara");
    lblFatorX = rotulo(form, "lblFatorX", {684, 198, 8, 13}, "x");
    nedtFatorPesagem = add<TNumEdit>(form, "nedtFatorPesagem", {694, 194, 60, 21});
    Label19 = rotulo(form, "Label19", {510, 226, 100, 13}, "Peso Bruto");
    Label20 = rotulo(form, "Label20", {680, 226, 100, 13}, "Tara");
    Label21 = rotulo(form, "Label21", {850, 226, 100, 13}, "Líquido");
    Label22 = rotulo(form, "Label22", {510, 242, 160, 40}, "000.0");
    Label23 = rotulo(form, "Label23", {680, 242, 160, 40}, "000.0");
    Label24 = rotulo(form, "Label24", {850, 242, 160, 40}, "000.0");
    LblPesoConfirmado = rotulo(form, "LblPesoConfirmado", {510, 286, 200, 20}, "Peso Confirmado!");
    b_Liga = add<ui::ToggleSwitch>(form, "b_Liga", {720, 286, 40, 20});
    LedConfirma = add<ui::ToggleSwitch>(form, "LedConfirma", {766, 286, 40, 20});
    B_Confirma = add<ui::Button>(form, "B_Confirma", {510, 310, 120, 30}, "Confirmar");
    B_Desativa = add<ui::Button>(form, "B_Desativa", {636, 310, 120, 30}, "Desativar - F6");
    ui::Font vermelha = B_Desativa->font();
    vermelha.color = ui::colors::red;
    B_Desativa->set_font(vermelha);
    label_pesagem_desativada = rotulo(form, "label_pesagem_desativada", {636, 290, 160, 16}, "");
    Label3D3 = add<TLabel3D>(form, "Label3D3", {762, 316, 40, 16}, "<F2>");
    Label3D4 = add<TLabel3D>(form, "Label3D4", {806, 316, 40, 16}, "<F8>");
    Label3D5 = add<TLabel3D>(form, "Label3D5", {850, 316, 40, 16}, "<F9>");
    lblBalanca = rotulo(form, "lblBalanca", {510, 348, 50, 13}, "Balança");
    cmbBalanca = add<ui::ComboBox>(form, "cmbBalanca", {564, 344, 200, 21});
    cmbBalanca->style = ui::ComboStyle::DropDownList;
    lblLinhaProducao = rotulo(form, "lblLinhaProducao", {770, 348, 40, 13}, "Linha");
    DBLookupLinhaProducao =
        add<ui::DBLookupComboBox>(form, "DBLookupLinhaProducao", {814, 344, 196, 21});
    DBLookupLinhaProducao->set_list_source(&ds.DS_LinhaProducao);
    DBLookupLinhaProducao->key_field = "ID_LINHA_PRODUCAO";
    DBLookupLinhaProducao->list_field = "DESCRICAO";

    // Boarding mode and options.
    AdrockGroupBox1 =
        add<ui::GroupBox>(form, "AdrockGroupBox1", {510, 372, 160, 64}, "Modo Embarque");
    rbEmbarqueLeitor =
        add<ui::RadioButton>(*AdrockGroupBox1, "rbEmbarqueLeitor", {8, 18, 140, 17}, "Leitor");
    rbEmbarqueLeitor->set_checked(true);
    rbEmbarqueBalanca =
        add<ui::RadioButton>(*AdrockGroupBox1, "rbEmbarqueBalanca", {8, 40, 140, 17}, "Balança");
    cbImprimeEtqAut =
        add<ui::CheckBox>(form, "cbImprimeEtqAut", {680, 376, 160, 17}, "Imprimir Etiqueta");
    cbPesaAutomatico =
        add<ui::CheckBox>(form, "cbPesaAutomatico", {680, 396, 160, 17}, "Pesagem Automática");
    cbLeituraDePallets =
        add<ui::CheckBox>(form, "cbLeituraDePallets", {850, 376, 160, 17}, "Leitura de Pallets");
    cbImprimeEtiquetaCliente = add<ui::CheckBox>(form, "cbImprimeEtiquetaCliente",
                                                 {850, 396, 160, 17}, "Imprime Etq. Cliente");

    // The load's totals and its vehicle.
    GroupBox5 = add<ui::GroupBox>(form, "GroupBox5", {510, 444, 250, 90}, "Romaneio (total)");
    DBTextPesoLiquido = add<ui::DBText>(*GroupBox5, "DBTextPesoLiquido", {8, 18, 230, 16});
    DBTextPesoLiquido->set_data_source(&ds.DS_Totalizacao_Romaneio);
    DBTextPesoLiquido->set_data_field("PESO_LIQUIDO_TOTAL_ROMANEIO");
    DBTextPesoBruto = add<ui::DBText>(*GroupBox5, "DBTextPesoBruto", {8, 40, 230, 16});
    DBTextPesoBruto->set_data_source(&ds.DS_Totalizacao_Romaneio);
    DBTextPesoBruto->set_data_field("PESO_BRUTO_TOTAL_ROMANEIO");
    DBTextQuantidade = add<ui::DBText>(*GroupBox5, "DBTextQuantidade", {8, 62, 230, 16});
    DBTextQuantidade->set_data_source(&ds.DS_Totalizacao_Romaneio);
    DBTextQuantidade->set_data_field("QUANTIDADE_TOTAL_ROMANEIO");
    gbCapacidadeVeiculo =
        add<ui::GroupBox>(form, "gbCapacidadeVeiculo", {764, 444, 246, 90}, "Placa ");
    DBTextCapacidade = add<ui::DBText>(*gbCapacidadeVeiculo, "DBTextCapacidade", {8, 18, 230, 16});
    DBTextCapacidade->set_data_source(&ds.DS_DadosVeiculo);
    DBTextCapacidade->set_data_field("CAPACIDADE_CARGA");
    Label5 = rotulo(*gbCapacidadeVeiculo, "Label5", {8, 40, 70, 13}, "Carregado");
    DBText10 = add<ui::DBText>(*gbCapacidadeVeiculo, "DBText10", {80, 40, 150, 16});
    DBText10->set_data_source(&ds.DS_DadosVeiculo);
    DBText10->set_data_field("CARREGADO_CARGA");
    DBTextRestante = add<ui::DBText>(*gbCapacidadeVeiculo, "DBTextRestante", {8, 62, 230, 16});
    DBTextRestante->set_data_source(&ds.DS_DadosVeiculo);
    DBTextRestante->set_data_field("RESTANTE_CARGA");

    // Panels shown by the modes and the routines.
    panel_liberarfaturamento = add<ui::Panel>(form, "panel_liberarfaturamento", {4, 546, 250, 40});
    panel_liberarfaturamento->set_visible(false);
    b_liberar_faturamento = add<ui::Button>(*panel_liberarfaturamento, "b_liberar_faturamento",
                                            {4, 4, 240, 30}, "Liberar Faturamento");
    pnlEstorno = add<ui::Panel>(form, "pnlEstorno", {260, 546, 244, 40}, "Modo Estorno");
    pnlEstorno->set_visible(false);
    pnlEtiquetaExpedida =
        add<ui::Panel>(form, "pnlEtiquetaExpedida", {510, 540, 500, 50}, "Etiqueta Expedida");
    pnlEtiquetaExpedida->set_color(ui::colors::lime);
    pnlEtiquetaExpedida->set_visible(false);
    pnlArquivoArmazem = add<ui::Panel>(form, "pnlArquivoArmazem", {4, 590, 250, 40});
    pnlArquivoArmazem->set_visible(false);
    SpnArquivoArmazem = add<ui::SpeedButton>(*pnlArquivoArmazem, "SpnArquivoArmazem",
                                             {4, 4, 240, 30}, "Arquivo Armazém");
    pnlImportacao = add<ui::Panel>(form, "pnlImportacao", {260, 590, 500, 40});
    pnlImportacao->set_visible(false);
    LbImportacao = rotulo(*pnlImportacao, "LbImportacao", {4, 4, 490, 13}, "");
    GaugeImportacao = add<ui::ProgressBar>(*pnlImportacao, "GaugeImportacao", {4, 20, 490, 16});
    pnlContador = add<ui::Panel>(form, "pnlContador", {764, 590, 246, 40});
    lblContador = rotulo(*pnlContador, "lblContador", {4, 12, 90, 13}, "Etiquetas Lidas ");
    txtContador = rotulo(*pnlContador, "txtContador", {96, 12, 60, 13}, "000000");
    btnContador = add<ui::Button>(*pnlContador, "btnContador", {160, 6, 80, 26}, "&Zerar Contador");
}

std::vector<ui::Control*> ControlesEstacao::GrupoEntradaPesagem() const {
    // The production date goes with its label: a box read takes the edit's date only while
    // it is on, so in reader mode it stays off until F2 turns it on with the server's date.
    return {Label13,   NumEdit1,        SpeedButton2, Label15,  AdrockDateTimeEdit1,
            Label16,   NumEdit2,        Label14,      NumEdit3, SpeedButton3,
            Label18,   Label17,         NumEdit4,     Label19,  Label22,
            Label20,   Label23,         Label21,      Label24,  lblFatorPesagem,
            lblFatorX, nedtFatorPesagem};
}

void ControlesEstacao::CriaTemporizadores(BaseEstacao& form) {
    auto temporizador = [&form](const std::string& nome, int intervalo, bool ligado) {
        auto* t = ui::make<ui::Timer>(&form);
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
}

}  // namespace korva::shipping
