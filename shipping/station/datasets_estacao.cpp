/*
 * Holds the station's SQL and the datasets that run it. The constructor names the queries and
 * gives them their texts but opens none, so whoever opens one must set its parameters first. The
 * data sources point at those queries and feed the grids and figures of the screen. Of the lookup
 * methods, one leaves its dataset open to answer a repeated question, one copies a value into the
 * shared EstadoEstacao and closes, and two use a query of their own so that no shared cursor
 * moves. The two Antes methods pass PerguntaAntes the same texts and parameters that the box
 * lookups use.
 */
#include "shipping/station/datasets_estacao.h"

#include "frame/data_base.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "shipping/station/labels/etiquetas_sql.h"
#include "shipping/station/parametro_codigo_barras_sql.h"
#include "shipping/station/perguntas_antecipadas.h"
#include "shipping/station/reading/layout_etiqueta.h"
#include "shipping/station/reading/localiza_sql.h"

namespace korva::shipping {

namespace {

// The orders of the load that are neither re-deliveries nor cancelled (of a load shipped "M",
// only those shipped "L"), with the counts the grid colours and the core read.
constexpr const char* kPedidos = R"(SELECT /*PRG #7843*/
       P.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO, P.ORDEM_CARREGAMENTO, P.SEQUENCIAL_CATEGORIA_PEDIDO,
       P.CODIGO_CLIENTE, C.RAZAO_SOCIAL CLIENTE, C.CGC, RE.NOME REPRESENTANTE, P.SITUACAO,
       NVL(P.EXPEDIDO, 0) EXPEDIDO, NVL(P.FECHADO, 0) FECHADO,
       P.SITUACAO_SEFAZ_EXPEDICAO, P.SITUACAO_SEFAZ_REMESSA, P.RETORNO_BENEF_TERCEIRO,
       P.SQ_NOTA_SAIDA_DEVOLUCAO, NVL(CP.REMESSA_ARMAZENAGEM, 0) REMESSA_ARMAZENAGEM,
       C.LAYOUT_ETQ_CLIENTE_EXPEDICAO, CK.ALMOXARIFADO_EXP_CARNE_OSSO,
       AL.CODIGO_ALMOXARIFADO CODIGO_ALMOXARIFADO_TERCEIRO,
       (SELECT COUNT(*) FROM KORVA_VEN.PEDIDO P2
         WHERE P2.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO
           AND NVL(P2.REENTREGA, 0) <> 1 AND NVL(P2.SITUACAO, 'A') <> 'C') PEDIDOS,
       (SELECT COUNT(*) FROM KORVA_VEN.PEDIDO P2
         WHERE P2.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO
           AND NVL(P2.REENTREGA, 0) <> 1 AND NVL(P2.SITUACAO, 'A') <> 'C'
           AND NVL(P2.EXPEDIDO, 0) = 1) EXPEDIDOS,
       (SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE IPL
          JOIN KORVA_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO
         WHERE IP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) TEM_ITEM_LOTE,
       (SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOG LG
          JOIN KORVA_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_ITEM_PEDIDO = LG.SEQUENCIAL_ITEM_PEDIDO
         WHERE IP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND NVL(LG.LIBERACAO, 0) = 1) LIBERADO,
       (SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO IP
         WHERE IP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND NVL(IP.EXPEDIDO, 0) = 1) ITENS_EXPEDIDO
  FROM KORVA_VEN.PEDIDO P
  JOIN KORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO
  JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE
  LEFT JOIN KORVA_FIN.REPRESENTANTE RE ON RE.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE
  LEFT JOIN KORVA_VEN.CATEGORIA_PEDIDO CP
         ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO
  LEFT JOIN KORVA.CONFIG_KORVA CK ON 1 = 1
  LEFT JOIN KORVA_MAT.ALMOXARIFADO AL ON AL.ID_ENTIDADE = C.ID_ENTIDADE
 WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO
   AND NVL(P.REENTREGA, 0) <> 1
   AND NVL(P.SITUACAO, 'A') <> 'C'
   AND (NVL(R.LOCAL_EXPEDICAO, 'L') <> 'M' OR P.LOCAL_EXPEDICAO = 'L')
/*FILTRO*/)";

// The order's items shipped by reader, with their bands, shipped and remaining quantity, and
// the order's totals by weight and by unit. LOCAL keeps the items whose product line boards
// there (a line without a place boards at 1).
constexpr const char* kItensTexto = R"(SELECT /*PRG #7843*/ X.*, X.UNIDADE TIPO_UNIDADE,
       GREATEST(X.QUANTIDADE_PEDIDO - X.PESADO, 0) RESTANTE,
       SUM(X.QUANTIDADE_PEDIDO) OVER () TOTAL_PEDIDO,
       SUM(X.PESADO) OVER () TOTAL_PESADO,
       SUM(X.PESO_TOTAL) OVER () TOTAL_PESO,
       SUM(X.PESO_TOTAL) OVER () PESO_TOTAL_GERAL,
       SUM(DECODE(X.UNIDADE, 'Peso', X.QUANTIDADE_PEDIDO, 0)) OVER () QUANTIDADE_GERAL_PESO,
       SUM(DECODE(X.UNIDADE, 'Peso', X.PESADO, 0)) OVER () TOTAL_PESADO_PESO,
       SUM(DECODE(X.UNIDADE, 'Peso', 0, X.QUANTIDADE_PEDIDO)) OVER () QUANTIDADE_GERAL_UNIDADE,
       SUM(DECODE(X.UNIDADE, 'Peso', 0, X.PESADO)) OVER () TOTAL_PESADO_UND
  FROM (SELECT IP.SEQUENCIAL_ITEM_PEDIDO, IP.SEQUENCIAL_PEDIDO, IP.SEQUENCIAL_PRODUTO,
               PR.CODIGO_PRODUTO, PR.DESCRICAO DESCRICAO_PRODUTO,
               DECODE(IP.TIPO_QUANTIDADE, 'P', 'Peso', 'Und') UNIDADE,
               IP.QUANTIDADE QUANTIDADE_PEDIDO,
               DECODE(IP.TIPO_QUANTIDADE, 'P', IP.QUANTIDADE, NVL(IP.QUANTIDADE_PESO, 0))
                   QUANTIDADE_PESO_PEDIDO,
               NVL(IP.QUANTIDADE_ORIGINAL, IP.QUANTIDADE) QUANTIDADE_ORIGINAL,
               NVL(IP.QUANTIDADE_ORIGINAL, IP.QUANTIDADE) - DECODE(IP.TIPO_QUANTIDADE, 'P',
                   DECODE(NVL(PR.PESO_PADRAO, 0), 0, NVL(PR.PESO_BRUTO, 0), 0), 0) QUANTIDADE_MINIMA,
               NVL(IP.QUANTIDADE_ORIGINAL, IP.QUANTIDADE) + DECODE(IP.TIPO_QUANTIDADE, 'P',
                   DECODE(NVL(PR.PESO_PADRAO, 0), 0, NVL(PR.PESO_BRUTO, 0), 0), 0) QUANTIDADE_MAXIMA,
               DECODE(IP.TIPO_QUANTIDADE, 'P',
                   (SELECT NVL(SUM(L.PESO), 0) FROM KORVA_VEN.ITEM_PEDIDO_LOTE L
                     WHERE L.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO),
                   (SELECT NVL(SUM(L.QUANTIDADE), 0) FROM KORVA_VEN.ITEM_PEDIDO_LOTE L
                     WHERE L.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO)) PESADO,
               (SELECT NVL(SUM(L.PESO), 0) FROM KORVA_VEN.ITEM_PEDIDO_LOTE L
                 WHERE L.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO) PESO_TOTAL,
               NVL(IP.EXPEDIDO, 0) EXPEDIDO,
               (SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOG LG
                 WHERE LG.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO
                   AND NVL(LG.LIBERACAO, 0) = 1) LIBERADO,
               NVL(IP.COMPOSICAO, 0) COMPOSICAO,
               (SELECT DECODE(COUNT(*), 0, 0, 1) FROM KORVA_VEN.COMPOSICAO CO
                 WHERE CO.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO
                   AND NVL(IP.COMPOSICAO, 0) = 0) CAPOTE,
               (SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE L
                 WHERE L.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO) TEM_ITEM_LOTE,
               IP.NUMERO_PEDIDO_VENDA, IP.PAIS_DESTINO, IP.ID_ORDEM_VENDA, IP.ID_DESTINO_ABATE,
               (SELECT D.DESCRICAO FROM KORVA_PEC.DESTINO_ABATE D
                 WHERE D.ID_DESTINO_ABATE =
                       NVL(IP.ID_DESTINO_ABATE,
                           (SELECT OV.ID_DESTINO_ABATE FROM KORVA_VEN.ORDEM_VENDA OV
                             WHERE OV.ID_ORDEM_VENDA = IP.ID_ORDEM_VENDA))) DESCRICAO_DESTINO
          FROM KORVA_VEN.ITEM_PEDIDO IP
          JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO
          JOIN KORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO
          JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO
          LEFT JOIN KORVA_VEN.LINHA_PRODUTO LN ON LN.ID_LINHA_PRODUTO = PR.ID_LINHA_PRODUTO
         WHERE IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
           AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA
           AND NVL(IP.MODO_EMBARQUE, 'L') = 'L'
           AND NVL(:LOCAL, NVL(LN.LOCAL_EMBARQUE, 1)) = NVL(LN.LOCAL_EMBARQUE, 1)
           AND NVL(IP.QUANTIDADE_ORIGINAL, IP.QUANTIDADE) - NVL(IP.QUANTIDADE_CORTE, 0) > 0) X
 ORDER BY X.EXPEDIDO, X.DESCRICAO_PRODUTO, X.UNIDADE
)";

// The composition children of the item's product in the company's warehouses.
constexpr const char* kComposicao = R"(SELECT /*PRG #7843*/ X.*,
       GREATEST(X.QUANTIDADE - X.EXPEDIDA, 0) RESTANTE,
       DECODE(SIGN(X.QUANTIDADE - X.EXPEDIDA), 1, 0, 1) EXPEDIDO,
       X.DESCRICAO DESCRICAO_PRODUTO, X.QUANTIDADE QUANTIDADE_PEDIDO,
       X.EXPEDIDA QUANTIDADE_EXPEDIDO, GREATEST(X.QUANTIDADE - X.EXPEDIDA, 0) QUANTIDADE_RESTANTE,
       X.PESO_EXPEDIDO TOTAL_PESO
  FROM (SELECT CO.SEQUENCIAL_PRODUTO_FILHO SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO,
               PR.DESCRICAO, CO.PERCENTUAL_PESO, NVL(CO.CAPOTE, 0) CAPOTE,
               IP.QUANTIDADE * NVL(CO.QUANTIDADE, 1) QUANTIDADE,
               (SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE L
                  JOIN KORVA_PCP.LOTE_ENTRADA LE ON LE.NUMERO_CAIXA = L.NUMERO_CAIXA
                 WHERE L.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO
                   AND LE.SEQUENCIAL_PRODUTO = CO.SEQUENCIAL_PRODUTO_FILHO
                   AND LE.CODIGO_EMPRESA = :CODIGO_EMPRESA
                   AND NVL(LE.CANCELADO, 0) = 0) EXPEDIDA,
               (SELECT NVL(SUM(L.PESO), 0) FROM KORVA_VEN.ITEM_PEDIDO_LOTE L
                  JOIN KORVA_PCP.LOTE_ENTRADA LE ON LE.NUMERO_CAIXA = L.NUMERO_CAIXA
                 WHERE L.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO
                   AND LE.SEQUENCIAL_PRODUTO = CO.SEQUENCIAL_PRODUTO_FILHO
                   AND LE.CODIGO_EMPRESA = :CODIGO_EMPRESA
                   AND NVL(LE.CANCELADO, 0) = 0) PESO_EXPEDIDO
          FROM KORVA_VEN.ITEM_PEDIDO IP
          JOIN KORVA_VEN.COMPOSICAO CO ON CO.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO
          JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = CO.SEQUENCIAL_PRODUTO_FILHO
         WHERE IP.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO) X
 ORDER BY X.CODIGO_PRODUTO)";

// The company's production parameters; quarters at shipping only with a scale.
constexpr const char* kParametros = R"(SELECT /*PRG #7843*/
       P.CODIGO_EMPRESA, P.PRODUCAO, P.ESTORNO_ENTRADA, P.EXPEDICAO, P.ESTORNO_EXPEDICAO,
       P.HORA_INICIO_DIA, TO_CHAR(SYSDATE, 'HH24:MI') HORA_TRANSACAO,
       P.SQL_CODIGO_BARRAS, P.SQL_CARNE_COM_OSSO,
       P.TIPO_MOV_QUARTEIO_ENTRADA, P.TIPO_MOV_QUARTEIO_SAIDA,
       P.LAYOUT_QUARTEIO, NVL(LQ.ATIVO, 0) LAYOUT_QUARTEIO_ATIVO,
       P.LAYOUT_GANCHEIRA, NVL(LG.ATIVO, 0) LAYOUT_GANCHEIRA_ATIVO,
       NVL(P.PESO_CARRETILHA, 0) PESO_CARRETILHA, NVL(P.PESO_GANCHEIRA, 0) PESO_GANCHEIRA,
       NVL(P.UTILIZA_QUEBRA_FRIO_EXPEDICAO, 0) UTILIZA_QUEBRA_FRIO_EXPEDICAO,
       CASE WHEN :POSSUIBALANCA = 1 THEN NVL(P.UTILIZA_QUARTEIO_EXPEDICAO, 0) ELSE 0 END
           UTILIZA_QUARTEIO_EXPEDICAO,
       NVL(TM.ESPECIE_MOVIMENTO, 'PRD') ESPECIE_MOV_ENTRADA
  FROM KORVA_PCP.PARAMETROS P
  LEFT JOIN KORVA_VEN.LAYOUT_EXP LQ ON LQ.ID_LAYOUT_EXP = P.LAYOUT_QUARTEIO
  LEFT JOIN KORVA_VEN.LAYOUT_EXP LG ON LG.ID_LAYOUT_EXP = P.LAYOUT_GANCHEIRA
  LEFT JOIN KORVA_MAT.TIPO_MOVIMENTO TM ON TM.CODIGO_TIPO_MOVIMENTO = P.PRODUCAO
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA)";

// Both joins are outer, so a company without a customer layout or a return warehouse still gets
// its parameters, with the description null. The two descriptions have aliases of their own
// because they sit beside all the columns of P.
constexpr const char* kParametroVenda = R"(SELECT /*PRG #7843*/ P.*,
       L.DESCRICAO LAYOUT_CLIENTE_DESCRICAO, A.DESCRICAO ALMOXARIFADO_DEVOLUCAO_DESCRICAO
  FROM KORVA_VEN.PARAMETROS P
  LEFT JOIN KORVA_VEN.LAYOUT_EXP L ON L.ID_LAYOUT_EXP = P.LAYOUT_ETQ_CLIENTE_EXPEDICAO
  LEFT JOIN KORVA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = P.ALMOXARIFADO_DEVOLUCAO
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA)";

// The two tolerances read 0 when they are not filled in, while TIPO_TOLERANCIA_EXPEDICAO can come
// back null. A company without a row here gives an empty dataset and not a row of zeros.
constexpr const char* kParametroExportacao = R"(SELECT /*PRG #7843*/
       NVL(PERCENT_TOLERANCIA_EXPEDICAO, 0) PERCENT_TOLERANCIA_EXPEDICAO,
       NVL(PESO_TOLERANCIA_EXPEDICAO, 0) PESO_TOLERANCIA_EXPEDICAO, TIPO_TOLERANCIA_EXPEDICAO
  FROM KORVA_VEN.PARAMETRO_EXPORTACAO
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA)";

// The load's totals; gross weights only when the parameter asks for them.
constexpr const char* kTotalizacaoRomaneioTexto = R"(SELECT /*PRG #7843*/
       NVL(SUM(L.PESO), 0) PESO_LIQUIDO_TOTAL_ROMANEIO,
       CASE WHEN :IMPRIME_PESO_BRUTO_ROMANEIO = 1 THEN NVL(SUM(L.PESO_BRUTO), 0) ELSE 0 END
           PESO_BRUTO_TOTAL_ROMANEIO,
       NVL(SUM(L.QUANTIDADE), 0) QUANTIDADE_TOTAL_ROMANEIO,
       COUNT(L.ID_ITEM_PEDIDO_LOTE) QUANTIDADE_ETIQUETA
  FROM KORVA_VEN.ITEM_PEDIDO_LOTE L
  JOIN KORVA_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO
  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO
 WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO
)";

// What the load (or its master load) carries against its vehicle's capacity; the vehicle is
// the truck weighing's, by plate without blanks and dashes.
constexpr const char* kDadosVeiculo = R"(SELECT /*PRG #7843*/
       X.NUMERO_PLACA, X.TARA_KG, X.CAPACIDADE_CARGA, X.CARREGADO_CARGA,
       X.CAPACIDADE_CARGA - X.CARREGADO_CARGA RESTANTE_CARGA
  FROM (SELECT E.NUMERO_PLACA, NVL(PE.TARA, 0) TARA_KG, NVL(E.CAPACIDADE_CARGA, 0) CAPACIDADE_CARGA,
               (SELECT NVL(SUM(NVL(L.PESO_BRUTO, L.PESO)), 0)
                  FROM KORVA_VEN.ITEM_PEDIDO_LOTE L
                  JOIN KORVA_VEN.ITEM_PEDIDO IP
                    ON IP.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO
                  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO
                  JOIN KORVA_VEN.ROMANEIO R2 ON R2.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO
                 WHERE NVL(R2.SEQUENCIAL_ROMANEIO_MESTRE, R2.SEQUENCIAL_ROMANEIO) =
                       NVL(R.SEQUENCIAL_ROMANEIO_MESTRE, R.SEQUENCIAL_ROMANEIO)) CARREGADO_CARGA
          FROM KORVA_VEN.ROMANEIO R
          LEFT JOIN KORVA_VEN.ROMANEIO RM ON RM.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO_MESTRE
          JOIN KORVA_PEC.PESAGEM PE ON PE.ID_PESAGEM = NVL(RM.ID_PESAGEM, R.ID_PESAGEM)
          JOIN KORVA_FRO.EQUIPAMENTO E
            ON TRANSLATE(UPPER(TRIM(E.NUMERO_PLACA)), 'A -', 'A') =
               TRANSLATE(UPPER(TRIM(PE.PLACA)), 'A -', 'A')
         WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO) X)";

// The user's active tendal lines of the companies the user may see.
constexpr const char* kLinhaProducao = R"(SELECT /*PRG #7843*/
       L.ID_LINHA_PRODUCAO, L.CODIGO_EMPRESA, L.CODIGO_FABRICA, L.DESCRICAO,
       L.ID_ENDERECO_ALMOXARIFADO, L.CODIGO_ALMOXARIFADO_PRODUCAO
  FROM KORVA_PCP.LINHA_PRODUCAO L
  JOIN KORVA_PCP.USUARIO_LINHA_PRODUCAO U ON U.ID_LINHA_PRODUCAO = L.ID_LINHA_PRODUCAO
 WHERE U.USERNAME = USER
   AND KORVA.PERMISSAO_EMPRESA(L.CODIGO_EMPRESA) = 1
   AND L.TIPO_PROCESSO = 'T'
   AND NVL(L.ATIVA, 0) = 1
 ORDER BY L.DESCRICAO)";

constexpr const char* kLinhaPadrao = R"(SELECT /*PRG #7843*/ L.ID_LINHA_PRODUCAO
  FROM KORVA_PCP.LINHA_PRODUCAO L
  JOIN KORVA_PCP.USUARIO_LINHA_PRODUCAO U ON U.ID_LINHA_PRODUCAO = L.ID_LINHA_PRODUCAO
 WHERE U.USERNAME = USER
   AND L.TIPO_PROCESSO = 'T'
   AND NVL(L.ATIVA, 0) = 1
   AND L.CODIGO_EMPRESA = :CODIGO_EMPRESA
 ORDER BY NVL(U.PADRAO, 0) DESC, L.ID_LINHA_PRODUCAO)";

// The station's scales, the default first, each with its index among the station's ports.
// The station's scale items, the default first. A serial item's port is its own (else the
// station's); a network item's is IP:IP_PORTA. INDICE is the item's place among the station's
// ports, serial ports first in ascending order (their place in FListaDeBalanca), network ones
// after them.
constexpr const char* kBalanca = R"(SELECT /*PRG #7843*/
       X.ID_PARAMETRO_BALANCA_ITEM, X.ID_PARAMETRO_BALANCA, X.ID_BALANCA, X.DESCRICAO_BALANCA,
       X.PORTA, X.COMUNICACAO, X.IP, X.IP_PORTA, X.PADRAO,
       DENSE_RANK() OVER (ORDER BY X.REDE, X.PORTA) - 1 INDICE
  FROM (SELECT I.ID_PARAMETRO_BALANCA_ITEM, I.ID_PARAMETRO_BALANCA, I.ID_BALANCA,
               NVL(I.DESCRICAO_BALANCA, NVL(B.NOME_MODELO_BALANCA, P.BALANCA)) DESCRICAO_BALANCA,
               CASE WHEN I.COMUNICACAO = 'I'
                    THEN CASE WHEN I.IP_PORTA IS NOT NULL THEN I.IP || ':' || I.IP_PORTA END
                    ELSE NVL(I.PORTA, P.PORTA) END PORTA,
               CASE WHEN I.COMUNICACAO = 'I' THEN 1 ELSE 0 END REDE,
               I.COMUNICACAO, I.IP, I.IP_PORTA, I.PADRAO
          FROM KORVA_PCP.PARAMETRO_BALANCA P
          JOIN KORVA_PCP.PARAMETRO_BALANCA_ITEM I ON I.ID_PARAMETRO_BALANCA = P.ID_PARAMETRO_BALANCA
          LEFT JOIN KORVA_PCP.BALANCA B ON B.ID_BALANCA = I.ID_BALANCA
         WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA
           AND P.ESTACAO = :NOME_ESTACAO) X
 ORDER BY X.PADRAO DESC NULLS FIRST, INDICE, X.ID_PARAMETRO_BALANCA_ITEM)";

// One product by code with its line, tares and weight limit.
constexpr const char* kDetalhesProduto = R"(SELECT /*PRG #7843*/
       PR.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO, PR.DESCRICAO, PR.TIPO_CLASSIFICACAO,
       NVL(PR.PERMITE_TENDAL, 0) PERMITE_TENDAL, NVL(PR.TARA_CAIXA, 0) TARA_CAIXA,
       NVL(PR.TARA_EMBALAGEM, 0) TARA_EMBALAGEM, NVL(PR.PESO_BRUTO, 0) PESO_BRUTO,
       NVL(PR.PESO_BRUTO, 0) * NVL(PR.PERCENTUAL_LIMITE_PESO, 15) / 100 LIMITE_PESO,
       LP.ORIGEM ORIGEM_LINHA,
       NVL(PR.EXIGE_EXPEDIR_TODAS_ETIQUETAS, 0) EXIGE_EXPEDIR_TODAS_ETIQUETAS,
       NVL(PR.MULTIPLAS_ETQ_EXPEDICAO, 0) MULTIPLAS_ETQ_EXPEDICAO,
       NVL(PR.PRODUTO_SEM_ETIQUETA, 0) PRODUTO_SEM_ETIQUETA,
       NVL(PR.EMITIR_ETIQUETA, 0) EMITIR_ETIQUETA, PR.DIAS_VALIDADE, PR.FORMA_MOVIMENTACAO, PR.SEXO
  FROM KORVA_VEN.PRODUTO PR
  LEFT JOIN KORVA_VEN.LINHA_PRODUTO LP ON LP.ID_LINHA_PRODUTO = PR.ID_LINHA_PRODUTO
 WHERE PR.CODIGO_PRODUTO = :CODIGO_PRODUTO)";

// The unshipped stock entry of the box in a warehouse of the company (an entry without
// warehouse by its own company), the latest first, with what the read of a box takes from it.
// Cancelled entries stay: the read refuses them by name.
// ORIGEM_ETIQUETA is the entry's own (none reads as "X": not "E"); PRODUTO_ORIGEM_RECEPCAO
// is set for a composed product received from another.
constexpr const char* kLoteEntradaTexto = R"(SELECT /*PRG #7843*/
       LE.*, PR.CODIGO_PRODUTO, PR.DESCRICAO, PR.TIPO_CLASSIFICACAO,
       DECODE(PR.TIPO_CLASSIFICACAO, 'CCO', 'T', T.ORIGEM) ORIGEM_OP,
       NVL(PR.MULTIPLAS_ETQ_EXPEDICAO, 0) MULTIPLAS_ETQ_EXPEDICAO,
       LE.PESO_LIQUIDO PESO, PR.DIAS_VALIDADE,
       NVL(PR.EMITIR_ETIQUETA, 0) EMITIR_ETIQUETA, PL.NUMERO_LOTE,
       NVL(PR.APURACAO_QUANTIDADE_EXPEDIDA, 0) APURACAO_QUANTIDADE_EXPEDIDA,
       NVL(PR.PERMITI_EXPEDIR_SOBRA, 0) PERMITI_EXPEDIR_SOBRA,
       NVL(LE.ID_ORDEM_VENDA_LOTE, NVL(ITP.ID_ORDEM_VENDA, T.ID_ORDEM_VENDA)) ID_ORDEM_VENDA,
       DECODE(PR.MOVIMENTACAO_PRODUCAO, 'A', DECODE(PR.FORMA_MOVIMENTACAO, 'S', 1, 0), 0)
           PRODUTO_SEM_ETIQUETA,
       IRP.SEQUENCIAL_PRODUTO_ORIGEM PRODUTO_ORIGEM_RECEPCAO
  FROM KORVA_PCP.LOTE_ENTRADA LE
  LEFT JOIN KORVA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = LE.CODIGO_ALMOXARIFADO
  JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO
  LEFT JOIN KORVA_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = LE.ID_TABELA_PCP
  LEFT JOIN KORVA_PCP.ITEM_TABELA_PCP ITP ON ITP.ID_ITEM_TABELA_PCP = LE.ID_ITEM_TABELA_PCP
  LEFT JOIN KORVA_PCP.PARAMETRO_LOTE PL ON PL.ID_PARAMETRO_LOTE = LE.ID_PARAMETRO_LOTE
  LEFT JOIN KORVA_VEN.ITEM_RECEPCAO_PRODUTO IRP
    ON IRP.ID_ITEM_RECEPCAO_PRODUTO = LE.ID_ITEM_RECEPCAO_PRODUTO
 WHERE LE.NUMERO_CAIXA = :NUMERO_CAIXA
   AND NVL(A.CODIGO_EMPRESA, LE.CODIGO_EMPRESA) = :CODIGO_EMPRESA
   AND NVL(LE.EXPEDIDO, 0) = 0
 ORDER BY LE.ID_LOTE_ENTRADA DESC
)";

// Ordered because LocalizaEnderecoAlmoxarifado takes only the first row: a warehouse with
// addresses 12 and 15 always gives 12.
constexpr const char* kEnderecoAlmoxarifado = R"(SELECT /*PRG #7843*/ ID_ENDERECO_ALMOXARIFADO
  FROM KORVA_MAT.ENDERECO_ALMOXARIFADO
 WHERE CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO
 ORDER BY ID_ENDERECO_ALMOXARIFADO)";

// Sets the name and the text and nothing more; the query stays closed. The pointer to the SQL is
// used only during the call and must not be kept, since one caller passes the characters of a
// string that may be gone after the statement.
void prepara(db::Query& q, const char* nome, const char* sql) {
    q.name = nome;
    q.sql().set_text(sql);
}

}  // namespace

namespace sql_estacao {
// A const at namespace scope is private to its unit unless it was declared extern before, so these
// names depend on their declaration in the header. In this text the band is widened only for items
// by weight whose product has no standard weight: an original quantity of 500 and a gross weight
// of 25 give 475 to 525, while an item by unit has both limits equal to its original quantity. A
// null LOCAL compares each line's place with itself and so keeps the items of all places.
const char* const kItens = kItensTexto;
// An aggregate without GROUP BY returns one row even when nothing has been shipped, so the screen
// shows zeros and not blanks. QUANTIDADE_TOTAL_ROMANEIO sums the quantities while
// QUANTIDADE_ETIQUETA counts the records: a single record of 12 pieces adds 12 to the first and 1
// to the second.
const char* const kTotalizacaoRomaneio = kTotalizacaoRomaneioTexto;
// The company is that of the warehouse where the entry lies, and the entry's own only when there
// is no warehouse. A box entered by company 1 that now lies in a warehouse of company 2 is found
// with company 2 and not with company 1.
const char* const kLoteEntrada = kLoteEntradaTexto;
// The open stock entry of a box with its product, for the item that takes it.
const char* const kProdutoCaixa =
    "SELECT /*PRG #7843*/ I.TIPO_CLASSIFICACAO, I.CODIGO_PRODUTO, LE.EXPEDIDO,\n"
    "       I.DESCRICAO,\n"
    "       DECODE(I.TIPO_CLASSIFICACAO, 'CCO', 'T', T.ORIGEM) ORIGEM_OP\n"
    "  FROM KORVA_VEN.PRODUTO I\n"
    "  JOIN KORVA_PCP.LOTE_ENTRADA LE ON LE.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
    "  LEFT JOIN KORVA_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = LE.ID_TABELA_PCP\n"
    " WHERE LE.NUMERO_CAIXA = :NUMERO_CAIXA\n"
    "   AND LE.CANCELADO = 0\n";
}  // namespace sql_estacao

// The session and the state are kept by reference and must outlive this object. The data sources
// hold the addresses of sibling members, so the object cannot be moved to another place once it is
// built. Members are initialised in the order the class declares them, whatever the order of this
// list.
DatasetsEstacao::DatasetsEstacao(db::Session& session, EstadoEstacao& estado)
    : Q_Pedidos(session, frame::kDataBase),
      Q_Itens(session, frame::kDataBase),
      Q_Composicao(session, frame::kDataBase),
      Q_ComposicaoSemEtiqueta(session, frame::kDataBase),
      Q_Parametros(session, frame::kDataBase),
      Q_Parametro_Venda(session, frame::kDataBase),
      Q_ParametroExportacao(session, frame::kDataBase),
      Q_Totalizacao_Romaneio(session, frame::kDataBase),
      Q_DadosVeiculo(session, frame::kDataBase),
      Q_LinhaProducao(session, frame::kDataBase),
      Q_LinhaPadrao(session, frame::kDataBase),
      qryBalanca(session, frame::kDataBase),
      Q_DetalhesProduto(session, frame::kDataBase),
      Q_LoteEntrada(session, frame::kDataBase),
      Q_CarneComOsso(session, frame::kDataBase),
      Q_Localiza(session, frame::kDataBase),
      Q_ParametoCodigoBarras(session, frame::kDataBase),
      Q_enderecoAlmoxarifado(session, frame::kDataBase),
      DS_Pedidos(&Q_Pedidos),
      DS_Itens(&Q_Itens),
      DS_Composicao(&Q_Composicao),
      DS_Totalizacao_Romaneio(&Q_Totalizacao_Romaneio),
      DS_DadosVeiculo(&Q_DadosVeiculo),
      DS_LinhaProducao(&Q_LinhaProducao),
      DS_Balanca(&qryBalanca),
      session_(session),
      estado_(estado) {
    // PEDIDOS and EXPEDIDOS count over the whole load and so repeat on each row, while the other
    // counts belong to the row's order. CONFIG_KORVA is joined on 1 = 1, which is harmless only
    // while it has at most one row; a second would double each order. The text ends inside its
    // WHERE clause at the FILTRO mark, which the server reads as a plain comment, so whatever
    // replaces it must begin with AND or with an ORDER BY. Without one the rows come in no fixed
    // order.
    prepara(Q_Pedidos, "Q_Pedidos", kPedidos);
    // PESADO adds up weights for items by weight and pieces for the rest, and RESTANTE never goes
    // below zero: 500 ordered and 480 shipped leaves 20, while 510 shipped leaves 0. The OVER ()
    // totals repeat on each row, so the order's totals can be read from any of them. They are also
    // split by unit, because a sum of kilos and pieces together has no meaning. An item whose cut
    // reaches its original quantity is left out, and the items still open come first.
    prepara(Q_Itens, "Q_Itens", sql_estacao::kItens);
    // The quantity due of a child is the item's quantity times the child's, and what has shipped
    // is counted in boxes whose stock entry is not cancelled. An item of 10 with 2 of a child
    // needs 20: after 19 boxes RESTANTE is 1 and EXPEDIDO is 0, and at 20 or more they become 0
    // and 1. A child without a quantity counts as 1 per item. Several values come out under two
    // names, one of them for the composition grid.
    prepara(Q_Composicao, "Q_Composicao", kComposicao);
    // POSSUIBALANCA has to be set before opening; any value other than 1, null included, turns
    // quartering off whatever the company's parameter says. HORA_TRANSACAO is the server's time at
    // the moment of the query and does not advance while the dataset stays open. A missing layout
    // reads as inactive, and a movement type without a kind reads as "PRD".
    prepara(Q_Parametros, "Q_Parametros", kParametros);
    prepara(Q_Parametro_Venda, "Q_Parametro_Venda", kParametroVenda);
    prepara(Q_ParametroExportacao, "Q_ParametroExportacao", kParametroExportacao);
    // Besides the load, this needs IMPRIME_PESO_BRUTO_ROMANEIO on each opening: with anything but
    // 1 the gross total is 0.
    prepara(Q_Totalizacao_Romaneio, "Q_Totalizacao_Romaneio", sql_estacao::kTotalizacaoRomaneio);
    // TRANSLATE drops the blanks and dashes because they have no counterpart in the second list,
    // so "abc-1234" and "ABC 1234" both become "ABC1234". The leading A, which maps to itself, is
    // needed because Oracle returns null when the second list is empty. The loaded weight covers
    // all the loads under the same master and takes a record's net weight where the gross is
    // missing. Without a truck weighing, or with a plate not found among the vehicles, there is no
    // row at all.
    prepara(Q_DadosVeiculo, "Q_DadosVeiculo", kDadosVeiculo);
    // USER is the account of the database session, so the list follows the login and needs no
    // parameter. It has to be opened again after a change of user.
    prepara(Q_LinhaProducao, "Q_LinhaProducao", kLinhaProducao);
    prepara(Q_LinhaPadrao, "Q_LinhaPadrao", kLinhaPadrao);
    // DENSE_RANK gives scales on the same port the same INDICE and leaves no gaps: with one scale
    // on COM1, two on COM3 and one on the network, the values are 0, 1, 1 and 2. The rows
    // themselves are sorted by PADRAO before INDICE, so a row's position in the dataset is not its
    // port index.
    prepara(qryBalanca, "qryBalanca", kBalanca);
    // LIMITE_PESO is a weight and not a percentage: a gross weight of 20 with no percentage filled
    // in uses 15 and gives 3. Only a null falls back to 15; a percentage of 0 is kept and gives a
    // limit of 0.
    prepara(Q_DetalhesProduto, "Q_DetalhesProduto", kDetalhesProduto);
    // A box can have several entries, so the newest comes first and is the one a reader of the
    // first row gets. The sales order is taken from the entry, then from the item of its
    // production table, then from the table itself. PRODUTO_SEM_ETIQUETA is worked out here from
    // two movement columns, needing "A" in the first and "S" in the second, unlike the column of
    // the same name in the product query.
    prepara(Q_LoteEntrada, "Q_LoteEntrada", sql_estacao::kLoteEntrada);
    prepara(Q_CarneComOsso, "Q_CarneComOsso", sql_etiquetas::kCarneComOsso);
    // The characters belong to the string that TextoEstacao returns, which lives at least until
    // the end of this statement, long enough for prepara to hand them over.
    prepara(Q_Localiza, "Q_Localiza", sql_localiza::TextoEstacao().c_str());
    prepara(Q_ParametoCodigoBarras, "Q_ParametoCodigoBarras", kParametroCodigoBarras);
    prepara(Q_enderecoAlmoxarifado, "Q_enderecoAlmoxarifado", kEnderecoAlmoxarifado);
    cdsPalletTendal.name = "cdsPalletTendal";
    // This dataset has no SQL to take its columns from, so they are defined by hand before
    // anything is put in it.
    DefineCamposPalletTendal();
}

// Clears the definitions first, so calling it again gives the same list of fields and not a
// doubled one. Code that fills or reads the dataset finds the fields by these names.
void DatasetsEstacao::DefineCamposPalletTendal() {
    using db::DataType;
    cdsPalletTendal.field_defs.clear();
    // The ids are Float like the keys that the lookups below take as double, which holds whole
    // numbers exactly well beyond the range of a 32-bit integer.
    cdsPalletTendal.add_field_def("ID_REGISTRO_ABATE", DataType::Float);
    cdsPalletTendal.add_field_def("ID_ETIQUETA", DataType::Float);
    cdsPalletTendal.add_field_def("ID_ESPECIE", DataType::Float);
    cdsPalletTendal.add_field_def("ID_TIPIFICACAO", DataType::Float);
    cdsPalletTendal.add_field_def("ID_QUALIDADE", DataType::Float);
    // The number after the type is the field's size, which only the text fields carry; a longer
    // barcode has no room in this one.
    cdsPalletTendal.add_field_def("CODBAR_ETIQUETA", DataType::String, 50);
    cdsPalletTendal.add_field_def("BANDA", DataType::Integer);
    cdsPalletTendal.add_field_def("TIPO_PECA", DataType::Integer);
    cdsPalletTendal.add_field_def("ID_CARCACA_PESAGEM", DataType::Float);
    cdsPalletTendal.add_field_def("ID_ENDERECO_ALMOXARIFADO", DataType::Float);
    cdsPalletTendal.add_field_def("CODIGO_PRODUTO", DataType::String, 50);
    cdsPalletTendal.add_field_def("TIPO_MOVIMENTO_ENTRADA", DataType::Float);
    cdsPalletTendal.add_field_def("TIPO_MOVIMENTO_SAIDA", DataType::Float);
    cdsPalletTendal.add_field_def("NUMERO_RASTREABILIDADE", DataType::String, 100);
    cdsPalletTendal.add_field_def("PESO_LOTE_ENTRADA", DataType::Float);
    cdsPalletTendal.add_field_def("PESO_TOTAL", DataType::Float);
}

// Leaves Q_ParametoCodigoBarras open on the rows for this key and column, and standing on the
// first of them. The open dataset works as a cache of one question: asking for the same pair again
// costs no query, while a different pair replaces the rows.
void DatasetsEstacao::LocalizaParametros(double campo_chave,
                                         const std::string& coluna_relacionada) {
    db::Query& q = Q_ParametoCodigoBarras;
    // The open query's own parameters serve as the memory of the last question, so no separate key
    // has to be kept in step. Comparing the doubles for equality works because the stored value is
    // the one passed in earlier, not the result of a calculation.
    if (q.active() && q.param_by_name("CAMPO_CHAVE").value().as_float() == campo_chave &&
        q.param_by_name("COLUNA_RELACIONADA").value().as_text() == coluna_relacionada) {
        // An earlier caller may have left the cursor further down or at the end; without going
        // back, the next one would miss rows.
        q.first();
        return;
    }
    // Reached on the first call, after the dataset was closed, or when either value differs. Rows
    // changed on the server meanwhile are seen only after this reopening, not by a repeated
    // question.
    q.reopen({{"CAMPO_CHAVE", campo_chave}, {"COLUNA_RELACIONADA", coluna_relacionada}});
}

// Gives its result through the state's id_endereco_almox and not by a return value. When the
// warehouse has no address the field keeps what it had before, so a caller that must tell the two
// cases apart has to reset it first.
void DatasetsEstacao::LocalizaEnderecoAlmoxarifado(double codigo_almoxarifado) {
    // Closed before the parameter changes, so that the open below runs the query for this
    // warehouse and cannot leave the rows of another.
    Q_enderecoAlmoxarifado.close();
    Q_enderecoAlmoxarifado.param_by_name("CODIGO_ALMOXARIFADO").set_value(codigo_almoxarifado);
    try {
        Q_enderecoAlmoxarifado.open();
        // Reading a field needs a current row, so an empty result is tested first. Only the first
        // row is used, which is why the query is ordered.
        if (!Q_enderecoAlmoxarifado.is_empty())
            estado_.id_endereco_almox = static_cast<int32_t>(
                Q_enderecoAlmoxarifado.field_by_name("ID_ENDERECO_ALMOXARIFADO").as_integer());
    } catch (...) {
        // The dataset is closed on the failing path too, and the bare throw passes the same
        // exception on to the caller, who still learns that the lookup failed.
        Q_enderecoAlmoxarifado.close();
        throw;
    }
    // Nothing stays open between calls, unlike in LocalizaParametros, so each call asks the server
    // again.
    Q_enderecoAlmoxarifado.close();
}

// Looks up the box whose code is in the state's CodBarra, which must be set before the call. The
// caller owns the returned query, already open, and can walk it without disturbing Q_LoteEntrada.
// It may be empty, so test that before reading a field. Unlike Q_LoteEntrada it does not filter by
// company or leave out shipped entries; it returns EXPEDIDO for the caller to judge.
std::unique_ptr<db::Query> DatasetsEstacao::LocalizaCodigoBarras() {
    auto q = std::make_unique<db::Query>(session_, "data_base");
    q->name = "QLote";
    q->sql().set_text(sql_estacao::kProdutoCaixa);
    // Trimmed because a reader or the keyboard may add blanks, which would make the code differ
    // from the stored one. It is bound as text, so leading zeros are sent as they were read.
    q->param_by_name("NUMERO_CAIXA").set_as_string(core::trim(estado_.CodBarra));
    q->open();
    return q;
}

// Passes on the same SQL and the same trimmed text value that LocalizaCodigoBarras opens with. The
// two must change together: another text, type or trimming on one side would make them different
// questions.
void DatasetsEstacao::PerguntaProdutoCaixaAntes(const std::string& numero_caixa) {
    db::Params ps;
    ps.add("NUMERO_CAIXA").set_as_string(core::trim(numero_caixa));
    // Q_LoteEntrada serves here only to name the database; its text, parameters and rows are not
    // touched.
    PerguntaAntes(Q_LoteEntrada.database(), sql_estacao::kProdutoCaixa, ps);
}

// Takes the text from Q_LoteEntrada itself, so a change to that query is followed without an edit
// here. The names and kinds of the two values, box as trimmed text and company as a number, have
// to stay those with which the dataset is opened.
void DatasetsEstacao::PerguntaLoteEntradaAntes(const std::string& numero_caixa,
                                               double codigo_empresa) {
    PerguntaAntes(Q_LoteEntrada, {{"NUMERO_CAIXA", core::Value(core::trim(numero_caixa))},
                                  {"CODIGO_EMPRESA", core::Value(codigo_empresa)}});
}

// Gives the slaughter date for labels that start with "R", by way of the slaughter record whose id
// IdRegistroAbateEtiqueta takes from the text.
std::optional<core::DateTime> DatasetsEstacao::DataAbateEtiqueta(const std::string& texto) {
    // Other labels are turned away here without a query. The comparison is by exact case, so "r"
    // does not count.
    if (texto.empty() || texto[0] != 'R') return std::nullopt;
    double registro = IdRegistroAbateEtiqueta(texto);
    // A local query ends with the method on each way out, exceptions included, and leaves the
    // shared datasets where they stood.
    db::Query q(session_, frame::kDataBase);
    q.sql().add("SELECT /*PRG #7843*/ DATA_ABATE FROM KORVA_PEC.REGISTRO_ABATE");
    q.sql().add(" WHERE ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE");
    q.param_by_name("ID_REGISTRO_ABATE").set_as_float(registro);
    q.open();
    // A record that does not exist and a record without a date give the same empty result as a
    // label of another kind, so the caller cannot tell the three apart.
    if (q.is_empty() || q.field_by_name("DATA_ABATE").is_null()) return std::nullopt;
    return q.field_by_name("DATA_ABATE").as_date_time();
}

}  // namespace korva::shipping
