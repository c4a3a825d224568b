#pragma once
// The station's units: each a class in its own header and folder, holding a reference to the
// station. They are made with the station, in this order, after its state, datasets, devices
// and controls, and each binds its own handlers; the station reaches them by these names.
// shipping/station/README.md lists them with their routines, tests and open seams.
#include "shipping/station/conexao_estacao.h"
#include "shipping/station/dialogs/dialogos_estacao.h"
#include "shipping/station/labels/composicao_etiqueta.h"
#include "shipping/station/labels/etiqueta_caixa_lida.h"
#include "shipping/station/labels/etiqueta_caixa_pesada.h"
#include "shipping/station/labels/etiqueta_cliente.h"
#include "shipping/station/labels/impressao_etiqueta.h"
#include "shipping/station/orders/encerramento_item.h"
#include "shipping/station/orders/liberacao_faturamento.h"
#include "shipping/station/orders/pallets_ganchos.h"
#include "shipping/station/orders/pedidos_itens.h"
#include "shipping/station/reading/decisao_quantidade.h"
#include "shipping/station/reading/entrada_codigo_barras.h"
#include "shipping/station/reading/entrada_produto.h"
#include "shipping/station/reading/estorno_caixa.h"
#include "shipping/station/reading/expedicao_composicao.h"
#include "shipping/station/reading/gravacao_item_lote.h"
#include "shipping/station/reading/importacao_armazem.h"
#include "shipping/station/reading/leitura_caixa.h"
#include "shipping/station/reading/localizacao_composicao.h"
#include "shipping/station/reading/localizacao_item.h"
#include "shipping/station/reading/regras_caixa.h"
#include "shipping/station/reading/regras_estoque.h"
#include "shipping/station/reading/regras_mercado.h"
#include "shipping/station/reading/rota_leitor.h"
#include "shipping/station/reading/validacao_produto.h"
#include "shipping/station/reading/verificacao_caixa.h"
#include "shipping/station/servicos_estacao.h"
#include "shipping/station/weighing/caixas_pesagem.h"
#include "shipping/station/weighing/chave_pesagem.h"
#include "shipping/station/weighing/conexao_balanca.h"
#include "shipping/station/weighing/confirmacao_pesagem.h"
#include "shipping/station/weighing/expedicao_caixa_pesada.h"
#include "shipping/station/weighing/gancheira_estacao.h"
#include "shipping/station/weighing/leitura_balanca.h"
#include "shipping/station/weighing/pallet_tendal.h"
#include "shipping/station/weighing/pallets_estacao.h"
#include "shipping/station/weighing/portao_pesagem.h"
#include "shipping/station/weighing/quarteio_expedicao.h"
#include "shipping/station/weighing/rastreabilidade_carcaca.h"
#include "shipping/station/weighing/tara_estacao.h"

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

struct UnidadesEstacao {
    explicit UnidadesEstacao(TF_ExpedicaoNovoDetalhe& estacao);
    UnidadesEstacao(const UnidadesEstacao&) = delete;
    UnidadesEstacao& operator=(const UnidadesEstacao&) = delete;

    // The session and the services.
    ConexaoEstacao Conexao;
    ServicosEstacao Servicos;
    TaraEstacao Tara;
    ImpressaoEtiqueta Impressao;
    ComposicaoEtiqueta Composicao;
    EtiquetasCliente Etiquetas;
    EtiquetaCaixaLida CaixaLida;
    EtiquetaCaixaPesada EtiquetaPesada;
    // Orders, items and the station's dialogs.
    PedidosItens Pedidos;
    EncerramentoItem Encerramento;
    LiberacaoFaturamento Liberacao;
    PalletsGanchos Contagens;
    DialogosEstacao Dialogos;
    // Weighing.
    ConexaoBalanca Balanca;
    LeituraGancheira Gancheiras;
    PalletsEstacao Pallets;
    PortaoPesagem Portao;
    QuarteioExpedicao Quarteios;
    RastreabilidadeCarcaca Rastreabilidade;
    CaixasPesagem Caixas;
    ExpedicaoCaixaPesada CaixaPesada;
    ConfirmacaoPesagem Confirmacao;
    ChavePesagem Chave;
    LeituraBalanca Pesagem;
    // Reading: the rules, the course's steps, the writer, the core and its entry routes.
    RegrasCaixa Regras;
    RegrasEstoque Estoque;
    EntradaProduto Entrada;
    LocalizacaoComposicao Composicoes;
    VerificacaoCaixa Verificacao;
    LocalizacaoItem Localizacao;
    RegrasMercado Mercado;
    ExpedicaoComposicao ItensCompostos;
    ValidacaoProduto Validacao;
    DecisaoQuantidade Decisao;
    GravacaoItemLote Gravacao;
    EstornoCaixa Reversao;
    LeituraCaixa Leitura;
    RotaLeitor Rota;
    EntradaCodigoBarras CodigoBarras;
    ImportacaoArmazem Importacao;
    // The tendal pallet's weighing: its listed boxes shipped with shares of the weight.
    PesagemPalletTendal PalletTendal;
};

}  // namespace korva::shipping
