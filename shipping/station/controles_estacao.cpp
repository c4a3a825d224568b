/*
 * Builds the station's screen in one pass of the constructor: the toolbar and its popup entries,
 * then the grids, edits and panels, then the timers. Controls are placed at fixed bounds inside
 * their parent, and the ones the station works with are kept in the struct's pointer members.
 * Controls that show data receive the address of a data source in DatasetsEstacao and pick their
 * values by field name, so the column aliases in its SQL and the names used here must agree.
 * Handlers are left to the station, except in the popup entries, which forward to their buttons,
 * and in the timer that hides the weight confirmation.
 */
#include "shipping/station/controles_estacao.h"

#include <tuple>

#include "frame/forms/toolbar_strip.h"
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
// Each is as wide as its caption: the station has many.
ui::SpeedButton* botao(ui::Control& barra, const std::string& nome, int& esquerda,
                       const std::string& texto) {
    // The width of 70 is provisional: AjustaLarguraBotao sets the real one from the caption, so it
    // has to run after the caption is given and before the width is read.
    auto* b = ui::add<ui::SpeedButton>(barra, nome, {esquerda, 0, 70, 26}, texto);
    b->flat = true;
    frame::AjustaLarguraBotao(*b, 48);
    // The caller's running position moves past this button, so the order of the calls is the order
    // on the bar. A button placed at 60 that ends up 84 wide puts the next one at 144.
    esquerda += b->width();
    return b;
}

// A grid's columns: field, title, width and alignment.
struct Coluna {
    const char* campo;
    const char* titulo;
    int largura;
    // Text columns leave this out and stay on the left; quantity and weight columns pass Right so
    // that their digits line up.
    ui::Alignment alinhamento = ui::Alignment::Left;
};

// Appends the columns in the order of the list, after any the grid already has, so a second call
// on the same grid would add to them rather than replace them.
void colunas(ui::DBGrid& grid, std::initializer_list<Coluna> lista) {
    for (const Coluna& c : lista) {
        ui::Column& coluna = grid.add_column(c.campo, c.titulo);
        coluna.width = c.largura;
        coluna.alignment = c.alinhamento;
        // The title follows its column, so a right-aligned figure has its heading above it and not
        // at the other edge.
        coluna.title.alignment = c.alinhamento;
    }
}

// Captures the button and not its handler, which is looked up at the moment of the click. The
// station can therefore bind or replace the button's handler after this call and the menu entry
// follows without being touched.
void gemeos(ui::MenuItem* item, ui::SpeedButton* b) {
    item->on_click = [b](ui::Component&) {
        // Calling on_click directly does not pass through the button's own mouse handling, so the
        // enabled state is tested here. The entry itself is not greyed: while B_Manual is
        // disabled, choosing Manual1 simply does nothing. A button without a handler is skipped in
        // the same way.
        if (b->enabled() && b->on_click) b->on_click(*b);
    };
}

}  // namespace

// The pointer members have no initial value, so none may be read before the step that fills it.
// The form must already have its toolbar, popup menu and exit button, and both the form and the
// datasets are used by reference and have to outlive the controls bound to them.
ControlesEstacao::ControlesEstacao(BaseEstacao& form, DatasetsEstacao& ds) {
    CriaBarraFerramentas(form);
    CriaControles(form, ds);
    CriaTemporizadores(form);
}

// Works in two halves: all the buttons first, then the menu entries, since each entry needs the
// pointer of a button that already exists.
void ControlesEstacao::CriaBarraFerramentas(BaseEstacao& form) {
    ui::Control* barra = form.ToolBar1;
    ui::PopupMenu* menu = form.PopupMenu3;
    // The exit button comes from the base form and is resized first, because its final right edge
    // is where the station's own buttons begin.
    frame::AjustaLarguraBotao(*form.B_Sair, 48);
    int esquerda = form.B_Sair->left() + form.B_Sair->width();
    b_detalhe = botao(*barra, "b_detalhe", esquerda, "&Detalhes");
    SpeedButton1 = botao(*barra, "SpeedButton1", esquerda, "&Informações");
    b_impressora = botao(*barra, "b_impressora", esquerda, "I&mpressora");
    B_EstoqueFisico = botao(*barra, "B_EstoqueFisico", esquerda, "Estoque &Físico");
    B_Manual = botao(*barra, "B_Manual", esquerda, "&Manual");
    // Starts disabled, which also makes its popup entry Manual1 inert until the button is enabled.
    B_Manual->set_enabled(false);
    B_Encerra = botao(*barra, "B_Encerra", esquerda, "&Encerra Item");
    B_Processo = botao(*barra, "B_Processo", esquerda, "E&stornar");
    btnPalletsGanchos = botao(*barra, "btnPalletsGanchos", esquerda, "Pallet's / Ganchos");
    btnEtiquetaCliente = botao(*barra, "btnEtiquetaCliente", esquerda, "E&tiqueta Cliente");
    // This button and the three after it have no entry in the popup menu; the nine before them do.
    B_Porta_Balanca = botao(*barra, "B_Porta_Balanca", esquerda, "&Balança");
    B_Porta = botao(*barra, "B_Porta", esquerda, "&Leitor");
    B_Paralisacao = botao(*barra, "B_Paralisacao", esquerda, "&Paralização");
    B_UltimaEtiqueta = botao(*barra, "B_UltimaEtiqueta", esquerda, "&Última Etiqueta");

    ui::add_item(*menu, "N1", "-");
    // The assignment inside the call stores the new entry in its member and passes the same
    // pointer on to gemeos.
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

// Bounds are relative to the parent passed to add: a control on the form uses the form's
// coordinates, while one inside a panel or group box starts again from that container's corner.
// Moving a container therefore moves its contents, and hiding it hides them.
void ControlesEstacao::CriaControles(BaseEstacao& form, DatasetsEstacao& ds) {
    using ui::add;
    // Orders, items and the composition of the current item.
    DBGrid2 = add<ui::DBGrid>(form, "DBGrid2", {4, 46, 500, 150});
    // The grid keeps the address of the data source, so the datasets object must stay where it is
    // for as long as the grid is shown.
    DBGrid2->set_data_source(&ds.DS_Pedidos);
    DBGrid2->row_select = true;
    // The grid is there to choose an order, not to change one: the whole row is selected and the
    // cells take no typing.
    DBGrid2->editing = false;
    colunas(*DBGrid2, {
                          {"ORDEM_CARREGAMENTO", "Ordem", 40},
                          {"NUMERO_PEDIDO", "Número Pedido", 86},
                          {"CODIGO_CLIENTE", "Código", 45},
                          {"CLIENTE", "Cliente", 148},
                          {"REPRESENTANTE", "Representante", 178},
                      });
    // The orders' colours, as the orders grid draws them.
    int x = 4;
    // Each label is 90 wide and the step is 96, so the five start at 4, 100, 196, 292 and 388 and
    // the last ends at 478, inside the 500 of the grid above. A sixth would start at 484 and run
    // past the grid's edge.
    for (auto [nome, texto, cor] : {
             std::tuple{"lblLegendaPendente", "Pendente", ui::colors::window_text},
             std::tuple{"lblLegendaProcesso", "Em processo", ui::colors::blue},
             std::tuple{"lblLegendaConcluido", "Concluído", ui::colors::green},
             std::tuple{"lblLegendaLiberado", "Liberado", ui::colors::maroon},
             std::tuple{"lblLegendaRestricao", "Com Restrição", ui::colors::red},
         }) {
        // These labels have no member; after this loop they can be reached only through the form,
        // by name.
        auto* l = rotulo(form, nome, {x, 198, 90, 14}, texto);
        // The font is taken as a copy, so the new colour has no effect until set_font hands it
        // back.
        ui::Font f = l->font();
        f.color = cor;
        l->set_font(f);
        x += 96;
    }
    DBGrid1 = add<ui::DBGrid>(form, "DBGrid1", {4, 214, 500, 206});
    DBGrid1->set_data_source(&ds.DS_Itens);
    DBGrid1->row_select = true;
    DBGrid1->editing = false;
    // Pedido, Expedido and Restante are in the item's own unit: the query sums weight into PESADO
    // for items sold by weight and pieces for the others. Peso is the shipped weight in both
    // cases.
    colunas(*DBGrid1, {
                          {"CODIGO_PRODUTO", "Código", 50},
                          {"DESCRICAO_PRODUTO", "Produto", 166},
                          {"UNIDADE", "Unidade", 44},
                          {"QUANTIDADE_PEDIDO", "Pedido", 58, ui::Alignment::Right},
                          {"PESADO", "Expedido", 58, ui::Alignment::Right},
                          {"RESTANTE", "Restante", 58, ui::Alignment::Right},
                          {"PESO_TOTAL", "Peso", 62, ui::Alignment::Right},
                      });
    GB_Composicao = add<ui::GroupBox>(form, "GB_Composicao", {4, 424, 500, 110}, "Composição");
    GB_Composicao->set_visible(false);
    DBGrid3 = add<ui::DBGrid>(*GB_Composicao, "DBGrid3", {4, 16, 492, 90});
    DBGrid3->set_data_source(&ds.DS_Composicao);
    DBGrid3->editing = false;
    // The last four fields are aliases that the composition query adds beside its own QUANTIDADE,
    // EXPEDIDA, RESTANTE and PESO_EXPEDIDO. Dropping an alias there leaves a column here without a
    // field.
    colunas(*DBGrid3, {
                          {"CODIGO_PRODUTO", "Código", 50},
                          {"DESCRICAO_PRODUTO", "Produto", 170},
                          {"QUANTIDADE_PEDIDO", "Pedido", 66, ui::Alignment::Right},
                          {"QUANTIDADE_EXPEDIDO", "Expedido", 66, ui::Alignment::Right},
                          {"QUANTIDADE_RESTANTE", "Restante", 66, ui::Alignment::Right},
                          {"TOTAL_PESO", "Peso", 66, ui::Alignment::Right},
                      });

    // Barcode entry and the carcass traceability panel.
    Panel5 = add<ui::Panel>(form, "Panel5", {510, 46, 500, 50});
    Label12 = rotulo(*Panel5, "Label12", {8, 4, 120, 13}, "Código de Barra");
    EditCodBarra = add<ui::Edit>(*Panel5, "EditCodBarra", {8, 20, 484, 24});
    // Letters arrive in upper case however they are typed, which matters where a prefix is
    // compared by exact case, as DataAbateEtiqueta does with "R".
    EditCodBarra->set_char_case(ui::CharCase::Upper);
    panel_rastreabilidade = add<ui::Panel>(form, "panel_rastreabilidade", {510, 100, 500, 50});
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
    Label13 = rotulo(form, "Label13", {510, 158, 40, 13}, "Lote");
    NumEdit1 = add<TNumEdit>(form, "NumEdit1", {560, 154, 80, 21});
    SpeedButton2 = add<ui::SpeedButton>(form, "SpeedButton2", {642, 154, 22, 21});
    SpeedButton2->glyph = "pesquisa";
    Label15 = rotulo(form, "Label15", {670, 158, 50, 13}, "Produção");
    AdrockDateTimeEdit1 = add<ui::DateEdit>(form, "AdrockDateTimeEdit1", {724, 154, 100, 21});
    Label16 = rotulo(form, "Label16", {830, 158, 30, 13}, "Tara");
    NumEdit2 = add<TNumEdit>(form, "NumEdit2", {864, 154, 60, 21});
    chktarafixa = add<ui::CheckBox>(form, "chktarafixa", {930, 156, 60, 17}, "Fixar");
    Label14 = rotulo(form, "Label14", {510, 184, 50, 13}, "Produto");
    NumEdit3 = add<TNumEdit>(form, "NumEdit3", {560, 180, 80, 21});
    SpeedButton3 = add<ui::SpeedButton>(form, "SpeedButton3", {642, 180, 22, 21});
    SpeedButton3->glyph = "pesquisa";
    Label18 = rotulo(form, "Label18", {670, 184, 250, 13}, "");
    Label17 = rotulo(form, "Label17", {510, 210, 50, 13}, "Peças");
    NumEdit4 = add<TNumEdit>(form, "NumEdit4", {560, 206, 60, 21});
    lblFatorPesagem = rotulo(form, "lblFatorPesagem", {630, 210, 56, 13}, "Fator Tara");
    lblFatorX = rotulo(form, "lblFatorX", {688, 210, 8, 13}, "x");
    nedtFatorPesagem = add<TNumEdit>(form, "nedtFatorPesagem", {698, 206, 60, 21});
    // The batch, the product, the pieces and the tare factor show as whole numbers, as typed;
    // the tare keeps its two decimals.
    for (TNumEdit* inteiro : {NumEdit1, NumEdit3, NumEdit4, nedtFatorPesagem}) {
        inteiro->SetDecimals(0);
        inteiro->SetShowSeparator(false);
    }
    Label19 = rotulo(form, "Label19", {510, 238, 100, 13}, "Peso Bruto");
    Label20 = rotulo(form, "Label20", {680, 238, 100, 13}, "Tara");
    Label21 = rotulo(form, "Label21", {850, 238, 100, 13}, "Líquido");
    // The weights are read from across the dock.
    Label22 = rotulo(form, "Label22", {510, 254, 160, 40}, "000,0");
    // The starting texts show the same precision as the figures: two decimals for the tare, one
    // for gross and net.
    Label23 = rotulo(form, "Label23", {680, 254, 160, 40}, "000,00");
    Label24 = rotulo(form, "Label24", {850, 254, 160, 40}, "000,0");
    for (ui::Label* peso : {Label22, Label23, Label24}) {
        ui::Font f = peso->font();
        f.size = 20;
        f.style = ui::fs_bold;
        peso->set_font(f);
    }
    LblPesoConfirmado = rotulo(form, "LblPesoConfirmado", {510, 298, 200, 20}, "Peso Confirmado!");
    b_Liga = add<ui::ToggleSwitch>(form, "b_Liga", {720, 298, 40, 20});
    LedConfirma = add<ui::ToggleSwitch>(form, "LedConfirma", {766, 298, 40, 20});
    B_Confirma = add<ui::Button>(form, "B_Confirma", {510, 322, 120, 30}, "Confirmar");
    B_Desativa = add<ui::Button>(form, "B_Desativa", {636, 322, 120, 30}, "Desativar - F6");
    ui::Font vermelha = B_Desativa->font();
    vermelha.color = ui::colors::red;
    B_Desativa->set_font(vermelha);
    label_pesagem_desativada = rotulo(form, "label_pesagem_desativada", {812, 300, 198, 16}, "");
    Label3D3 = add<TLabel3D>(form, "Label3D3", {762, 328, 40, 16}, "<F2>");
    Label3D4 = add<TLabel3D>(form, "Label3D4", {806, 328, 40, 16}, "<F8>");
    Label3D5 = add<TLabel3D>(form, "Label3D5", {850, 328, 40, 16}, "<F9>");

    // Boarding mode and options, along the bottom: the options' places are the ones the
    // modes move them to (a column at 47, and 657 for pallets on loads read by reader only).
    AdrockGroupBox1 =
        add<ui::GroupBox>(form, "AdrockGroupBox1", {4, 628, 1010, 84}, "Modo Embarque");
    ui::GroupBox& modo = *AdrockGroupBox1;
    cbImprimeEtqAut =
        add<ui::CheckBox>(modo, "cbImprimeEtqAut", {47, 46, 160, 17}, "Imprimir Etiqueta");
    cbPesaAutomatico =
        add<ui::CheckBox>(modo, "cbPesaAutomatico", {47, 62, 160, 17}, "Pesagem Automática");
    // This box has the same place as cbImprimeEtqAut, and cbImprimeEtiquetaCliente has that of
    // cbPesaAutomatico. The two of a pair cannot both be shown there, so code that shows one has
    // to hide or move the other.
    cbLeituraDePallets =
        add<ui::CheckBox>(modo, "cbLeituraDePallets", {47, 46, 160, 17}, "Leitura de Pallets");
    cbImprimeEtiquetaCliente = add<ui::CheckBox>(modo, "cbImprimeEtiquetaCliente",
                                                 {47, 62, 160, 17}, "Imprime Etq. Cliente");
    lblBalanca = rotulo(modo, "lblBalanca", {300, 20, 50, 13}, "Balança");
    cmbBalanca = add<ui::ComboBox>(modo, "cmbBalanca", {354, 16, 250, 21});
    // With this style the operator can only pick a listed scale and cannot type a name that is not
    // in the list.
    cmbBalanca->style = ui::ComboStyle::DropDownList;
    lblLinhaProducao = rotulo(modo, "lblLinhaProducao", {300, 48, 50, 13}, "Linha");
    DBLookupLinhaProducao =
        add<ui::DBLookupComboBox>(modo, "DBLookupLinhaProducao", {354, 44, 250, 21});
    // Only the list side is bound: the rows come from the production line query, whose
    // ID_LINHA_PRODUCAO is the key and whose DESCRICAO is the text shown. Both columns must stay
    // in that query.
    DBLookupLinhaProducao->set_list_source(&ds.DS_LinhaProducao);
    DBLookupLinhaProducao->key_field = "ID_LINHA_PRODUCAO";
    DBLookupLinhaProducao->list_field = "DESCRICAO";
    rbEmbarqueLeitor = add<ui::RadioButton>(modo, "rbEmbarqueLeitor", {860, 20, 140, 17}, "Leitor");
    // Reader mode is the starting state. The two radio buttons share this group box, so checking
    // one is what clears the other.
    rbEmbarqueLeitor->set_checked(true);
    rbEmbarqueBalanca =
        add<ui::RadioButton>(modo, "rbEmbarqueBalanca", {860, 44, 140, 17}, "Balança");

    // The load's totals and its vehicle, each figure with its caption.
    auto figura = [](ui::GroupBox& g, const std::string& nome, int topo,
                     const std::string& rotulo_nome, const std::string& legenda,
                     db::DataSource& fonte, const std::string& campo) {
        // Only the figure is returned; its caption can be reached afterwards by name alone. The
        // figure ends at 72 + 95 = 167, which fits the 171 of the vehicle's box, the narrower of
        // the two that use this.
        rotulo(g, rotulo_nome, {8, topo, 62, 16}, legenda);
        auto* t = add<ui::DBText>(g, nome, {72, topo, 95, 16});
        t->set_alignment(ui::Alignment::Right);
        t->set_data_source(&fonte);
        t->set_data_field(campo);
        return t;
    };
    // The opening gives the totals half their width when the vehicle's box shows beside them.
    GroupBox5 = add<ui::GroupBox>(form, "GroupBox5", {510, 360, 350, 90}, "Romaneio (total)");
    DBTextPesoLiquido = figura(*GroupBox5, "DBTextPesoLiquido", 22, "lblPesoLiquido", "Líquido",
                               ds.DS_Totalizacao_Romaneio, "PESO_LIQUIDO_TOTAL_ROMANEIO");
    // The query gives 0 here unless IMPRIME_PESO_BRUTO_ROMANEIO is 1, so a zero does not mean that
    // the load has no gross weight.
    DBTextPesoBruto = figura(*GroupBox5, "DBTextPesoBruto", 44, "lblPesoBruto", "Bruto",
                             ds.DS_Totalizacao_Romaneio, "PESO_BRUTO_TOTAL_ROMANEIO");
    DBTextQuantidade = figura(*GroupBox5, "DBTextQuantidade", 66, "lblQuantidade", "Caixas",
                              ds.DS_Totalizacao_Romaneio, "QUANTIDADE_TOTAL_ROMANEIO");
    // Lies over the right part of GroupBox5, which spans 510 to 860 at full width. At half width,
    // 175, the totals end at 685 and leave a gap of 4 before this box at 689.
    gbCapacidadeVeiculo =
        add<ui::GroupBox>(form, "gbCapacidadeVeiculo", {689, 360, 171, 90}, "Placa ");
    DBTextCapacidade = figura(*gbCapacidadeVeiculo, "DBTextCapacidade", 22, "lblCapacidade",
                              "Capacidade", ds.DS_DadosVeiculo, "CAPACIDADE_CARGA");
    // Written out instead of going through figura, because this caption is kept in a member and
    // figura returns only the figure.
    Label5 = rotulo(*gbCapacidadeVeiculo, "Label5", {8, 44, 62, 16}, "Carregado");
    DBText10 = add<ui::DBText>(*gbCapacidadeVeiculo, "DBText10", {72, 44, 95, 16});
    DBText10->set_alignment(ui::Alignment::Right);
    DBText10->set_data_source(&ds.DS_DadosVeiculo);
    DBText10->set_data_field("CARREGADO_CARGA");
    // Goes below zero when the load exceeds the capacity: 12000 of capacity with 12500 loaded
    // shows -500.
    DBTextRestante = figura(*gbCapacidadeVeiculo, "DBTextRestante", 66, "lblRestante", "Restante",
                            ds.DS_DadosVeiculo, "RESTANTE_CARGA");

    // Panels shown by the modes and the routines.
    panel_liberarfaturamento = add<ui::Panel>(form, "panel_liberarfaturamento", {4, 538, 250, 40});
    panel_liberarfaturamento->set_visible(false);
    b_liberar_faturamento = add<ui::Button>(*panel_liberarfaturamento, "b_liberar_faturamento",
                                            {4, 4, 240, 30}, "Liberar Faturamento");
    pnlEstorno = add<ui::Panel>(form, "pnlEstorno", {260, 538, 244, 40}, "Modo Estorno");
    pnlEstorno->set_visible(false);
    pnlEtiquetaExpedida =
        add<ui::Panel>(form, "pnlEtiquetaExpedida", {510, 456, 500, 50}, "Etiqueta Expedida");
    pnlEtiquetaExpedida->set_color(ui::colors::lime);
    // Starts hidden like the other panels of this block, except pnlContador, which is left visible
    // from the start.
    pnlEtiquetaExpedida->set_visible(false);
    pnlArquivoArmazem = add<ui::Panel>(form, "pnlArquivoArmazem", {4, 582, 250, 40});
    pnlArquivoArmazem->set_visible(false);
    SpnArquivoArmazem = add<ui::SpeedButton>(*pnlArquivoArmazem, "SpnArquivoArmazem",
                                             {4, 4, 240, 30}, "Arquivo Armazém");
    pnlImportacao = add<ui::Panel>(form, "pnlImportacao", {260, 582, 244, 40});
    pnlImportacao->set_visible(false);
    LbImportacao = rotulo(*pnlImportacao, "LbImportacao", {4, 4, 236, 13}, "");
    GaugeImportacao = add<ui::ProgressBar>(*pnlImportacao, "GaugeImportacao", {4, 20, 236, 16});
    pnlContador = add<ui::Panel>(form, "pnlContador", {764, 582, 246, 40});
    lblContador = rotulo(*pnlContador, "lblContador", {4, 12, 90, 13}, "Etiquetas Lidas ");
    txtContador = rotulo(*pnlContador, "txtContador", {94, 12, 50, 13}, "000000");
    btnContador = add<ui::Button>(*pnlContador, "btnContador", {146, 6, 96, 26}, "&Zerar Contador");
}

// Builds a new list from the members on each call, so it is valid only once the constructor has
// finished. The fixed-tare box chktarafixa is not in it and keeps its state when the group is
// switched; so do the scale's combo and the two toggles.
std::vector<ui::Control*> ControlesEstacao::GrupoEntradaPesagem() const {
    // The production date goes with its label: a box read takes the edit's date only while
    // it is on, so in reader mode it stays off until F2 turns it on with the server's date.
    return {Label13,   NumEdit1,        SpeedButton2, Label15,  AdrockDateTimeEdit1,
            Label16,   NumEdit2,        Label14,      NumEdit3, SpeedButton3,
            Label18,   Label17,         NumEdit4,     Label19,  Label22,
            Label20,   Label23,         Label21,      Label24,  lblFatorPesagem,
            lblFatorX, nedtFatorPesagem};
}

// The timers are made on the form and not on this struct, which keeps only pointers to them.
void ControlesEstacao::CriaTemporizadores(BaseEstacao& form) {
    auto temporizador = [&form](const std::string& nome, int intervalo, bool ligado) {
        auto* t = ui::make<ui::Timer>(&form);
        t->set_name(nome);
        // An interval of 0 means that the timer keeps its class's default, as TimerRFID does.
        if (intervalo > 0) t->set_interval(intervalo);
        // Enabled comes after the interval, so a timer that is created running starts with the
        // right period.
        t->set_enabled(ligado);
        return t;
    };
    ComPortLafrim = temporizador("ComPortLafrim", 500, false);
    // Runs from the start because LblPesoConfirmado is created visible: the first tick is what
    // hides it.
    TmrPesoConfirmado = temporizador("TmrPesoConfirmado", 5000, true);
    TimerEtiquetaLida = temporizador("TimerEtiquetaLida", 3000, false);
    TimerLeitorUSB = temporizador("TimerLeitorUSB", 620, false);
    TimerRFID = temporizador("TimerRFID", 0, false);
    // Works as a single shot: the tick hides the label and stops the timer, so whoever shows the
    // label again must also enable the timer. The handler keeps the address of this struct, which
    // holds because the struct cannot be copied or moved, but the struct has to outlive the timer.
    TmrPesoConfirmado->set_on_timer([this](ui::Component&) {
        LblPesoConfirmado->set_visible(false);
        TmrPesoConfirmado->set_enabled(false);
    });
}

}  // namespace korva::shipping
