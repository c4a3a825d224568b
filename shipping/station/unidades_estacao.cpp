#include "shipping/station/unidades_estacao.h"

namespace korva::shipping {

UnidadesEstacao::UnidadesEstacao(TF_ExpedicaoNovoDetalhe& estacao)
    : Conexao(estacao),
      Servicos(estacao),
      Tara(estacao),
      Impressao(estacao),
      Etiquetas(estacao),
      CaixaLida(estacao),
      Pedidos(estacao),
      Encerramento(estacao),
      Liberacao(estacao),
      Contagens(estacao),
      Dialogos(estacao),
      Balanca(estacao),
      Gancheiras(estacao),
      Pallets(estacao),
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
      Verificacao(estacao),
      Localizacao(estacao),
      Mercado(estacao),
      ItensCompostos(estacao),
      Validacao(estacao),
      Decisao(estacao),
      Gravacao(estacao),
      Reversao(estacao),
      Leitura(estacao),
      Rota(estacao),
      CodigoBarras(estacao),
      Importacao(estacao) {}

}  // namespace korva::shipping
