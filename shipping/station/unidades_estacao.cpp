#include "shipping/station/unidades_estacao.h"

#include "shipping/station/expedicao_novo_detalhe.h"

namespace korva::shipping {

namespace {

// What the course's steps reach of the station.
PartesCurso PartesDoCurso(TF_ExpedicaoNovoDetalhe& e) {
    return PartesCurso{e.Sessao(),
                       e.BancoEstacao(),
                       e.estado.configuracao,
                       e.estado,
                       e,
                       PerguntasCurso(e.Fila, e.app(), e),
                       ControlesCurso{*e.rbEmbarqueLeitor, *e.rbEmbarqueBalanca,
                                      *e.cbLeituraDePallets, *e.CheckBox_LerEtiqueta,
                                      *e.Edit_Carcaca, *e.AdrockDateTimeEdit1, *e.GB_Composicao},
                       [&e] { e.DesligaPesagemArquivo(); }};
}

}  // namespace

UnidadesEstacao::UnidadesEstacao(TF_ExpedicaoNovoDetalhe& estacao)
    : Conexao(estacao),
      Servicos(estacao),
      Tara(estacao),
      Impressao(estacao),
      Composicao(estacao),
      Etiquetas(estacao),
      CaixaLida(estacao),
      EtiquetaPesada(estacao),
      Pedidos(estacao),
      Encerramento(estacao),
      Liberacao(estacao),
      Contagens(estacao),
      Dialogos(estacao),
      Balanca(estacao),
      Gancheiras(estacao),
      Pallets(estacao),
      Portao(estacao),
      Quarteios(estacao),
      Rastreabilidade(estacao),
      Caixas(estacao),
      CaixaPesada(estacao),
      Confirmacao(estacao),
      Chave(estacao),
      Pesagem(estacao),
      Regras(estacao),
      Estoque(estacao),
      Entrada(estacao),
      Composicoes(estacao),
      Verificacao(PartesDoCurso(estacao), Regras, Estoque, Gancheiras, Gravacao, Confirmacao),
      Localizacao(PartesDoCurso(estacao), Estoque, Entrada, *estacao.DBGrid1),
      Mercado(PartesDoCurso(estacao), Regras, Servicos),
      ItensCompostos(PartesDoCurso(estacao), Decisao, Validacao),
      Validacao(PartesDoCurso(estacao), Localizacao),
      Decisao(PartesDoCurso(estacao), Servicos, Gravacao),
      Gravacao(estacao),
      Reversao(estacao),
      Leitura(estacao),
      Rota(estacao),
      CodigoBarras(estacao),
      Importacao(estacao) {
    // The grids' clicks show the product of the item or composition row.
    estacao.DBGrid1->on_cell_click = [this](ui::Column&) { Localizacao.DBGrid1CellClick(); };
    estacao.DBGrid3->on_cell_click = [this](ui::Column&) { Localizacao.DBGrid3CellClick(); };
}

}  // namespace korva::shipping
