-- What matching a read box to its order item reads: the line's oldest-stock and palletization
-- rules, their releases, the items' shipping criteria, contracts and weight rules, the boxes'
-- pallet movements and sales orders, the markets of carcass products with the slaughter
-- records, quarters, pH history and anomalies they check, and the composition function the
-- matching asks.

-- The line's rules: oldest stock first by production (1) or validity (2), its days of warning
-- and of refusal, and whether its boxes must be on a pallet.
ALTER TABLE korva_ven.linha_produto
    ADD COLUMN IF NOT EXISTS habilita_peps                 numeric(1) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS dias_bloqueio_peps            numeric,
    ADD COLUMN IF NOT EXISTS dias_alerta_peps              numeric,
    ADD COLUMN IF NOT EXISTS valida_palletizacao_expedicao numeric(1) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS valida_producao_expedicao     numeric(1) DEFAULT 0;

-- The company's defaults for the line's days, and the shipping weight bands (percentages of
-- the product's gross weight).
ALTER TABLE korva_ven.parametros
    ADD COLUMN IF NOT EXISTS dias_bloqueio_peps         numeric,
    ADD COLUMN IF NOT EXISTS dias_alerta_peps           numeric,
    ADD COLUMN IF NOT EXISTS peso_maximo_expedicao      numeric(7,3) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS peso_minimo_expedicao      numeric(7,3) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS peso_limite_expedicao      numeric(7,3) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS validar_producao_expedicao numeric(1) DEFAULT 0;

-- The product's own shipping weight limits, on the net ("L") or the gross weight.
ALTER TABLE korva_ven.produto
    ADD COLUMN IF NOT EXISTS validar_limite_peso numeric(1) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS tipo_limite_peso    varchar(1),
    ADD COLUMN IF NOT EXISTS peso_exped_maximo   numeric(12,3),
    ADD COLUMN IF NOT EXISTS peso_exped_minimo   numeric(12,3);

-- An order released from the oldest-stock rule for one product.
CREATE TABLE korva_ven.liberacao_peps (
    id_liberacao_peps  numeric PRIMARY KEY,
    sequencial_pedido  numeric NOT NULL,
    sequencial_produto numeric NOT NULL,
    usuario_liberacao  varchar(30),
    data_liberacao     timestamp(0)
);

-- Export contracts of order items.
CREATE TABLE korva_ven.contrato (
    id_contrato numeric PRIMARY KEY,
    descricao   varchar(100)
);

-- What an order item asks of its boxes: its sales order and market, its contract (switched
-- off with desativar_contrato), a production order it was tied to, the least weight of a box,
-- the earliest production date, and whether boxes produced today may go.
ALTER TABLE korva_ven.item_pedido
    ADD COLUMN IF NOT EXISTS quantidade_faturar            numeric,
    ADD COLUMN IF NOT EXISTS id_ordem_venda                numeric,
    ADD COLUMN IF NOT EXISTS id_destino_abate              numeric,
    ADD COLUMN IF NOT EXISTS id_contrato                   numeric,
    ADD COLUMN IF NOT EXISTS desativar_contrato            numeric(1) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS id_tabela_pcp                 numeric,
    ADD COLUMN IF NOT EXISTS peso_minimo_expedicao         numeric(12,3),
    ADD COLUMN IF NOT EXISTS data_validade                 timestamp(0),
    ADD COLUMN IF NOT EXISTS permite_carregar_producao_dia numeric(1) DEFAULT 0;

-- An item's shipping criteria: boxes by production date ("P") or validity date ("V") in a
-- range, or by lot number ("L"), each with the number of boxes it takes.
CREATE TABLE korva_ven.criterio_expedicao (
    id_criterio_expedicao  numeric PRIMARY KEY,
    sequencial_item_pedido numeric NOT NULL,
    criterio               varchar(1) NOT NULL,
    data_inicial           timestamp(0),
    data_final             timestamp(0),
    numero_lote            varchar(30),
    quantidade             numeric DEFAULT 0
);

-- The sales order a box was produced for: its own, else its production-order item's, else its
-- production order's.
ALTER TABLE korva_pcp.tabela_pcp
    ADD COLUMN IF NOT EXISTS id_ordem_venda numeric;
CREATE TABLE korva_pcp.item_tabela_pcp (
    id_item_tabela_pcp numeric PRIMARY KEY,
    id_tabela_pcp      numeric NOT NULL,
    id_ordem_venda     numeric
);
ALTER TABLE korva_pcp.lote_entrada
    ADD COLUMN IF NOT EXISTS id_ordem_venda_lote numeric,
    ADD COLUMN IF NOT EXISTS id_item_tabela_pcp numeric,
    ADD COLUMN IF NOT EXISTS id_destino_procedencia numeric;

-- A box's movements on pallets: 1 put on, 2 taken out, 3 the pallet dismantled.
CREATE TABLE korva_pcp.movimento_pallet (
    id_movimento_pallet numeric PRIMARY KEY,
    id_pallet           numeric NOT NULL,
    id_lote_entrada     numeric NOT NULL,
    operacao            numeric(1) NOT NULL,
    data_movimento      timestamp(0)
);

-- Markets: what they ask of a carcass (pH ranges, maturation hours, age in months, the
-- classification at slaughter) and the traceability model ("S", "B", "N").
ALTER TABLE korva_pec.destino_abate
    ADD COLUMN IF NOT EXISTS sigla                  varchar(10),
    ADD COLUMN IF NOT EXISTS ph                     numeric(1) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS minimo_ph              numeric(5,2),
    ADD COLUMN IF NOT EXISTS limite_ph              numeric(5,2),
    ADD COLUMN IF NOT EXISTS minimo_ph_maturado     numeric(5,2),
    ADD COLUMN IF NOT EXISTS limite_ph_maturado     numeric(5,2),
    ADD COLUMN IF NOT EXISTS tempo_maturacao        numeric(1) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS qtde_tempo_maturacao   numeric,
    ADD COLUMN IF NOT EXISTS classificado_abate     numeric(1) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS modelo_rastreabilidade varchar(1),
    ADD COLUMN IF NOT EXISTS exigencia_cronologia   numeric(1) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS mes_minino_cronologia  numeric,
    ADD COLUMN IF NOT EXISTS mes_maximo_cronologia  numeric;

-- The origins a market admits, and the Chile classifications it takes from each (";" list).
CREATE TABLE korva_pec.destino_abate_procedencia (
    id_destino_abate           numeric NOT NULL,
    id_destino_procedencia     numeric NOT NULL,
    permitir                   numeric(1) DEFAULT 1,
    exige_classificacao_chile  numeric(1) DEFAULT 0,
    classificacoes_permitidas  varchar(200),
    PRIMARY KEY (id_destino_abate, id_destino_procedencia)
);

-- Slaughter records: the lot, the final origin, the age class, the Chile classification of
-- each side and the classification at slaughter.
CREATE TABLE korva_pec.lote_abate (
    id_lote_abate    numeric PRIMARY KEY,
    id_destino_abate numeric
);
ALTER TABLE korva_pec.registro_abate
    ADD COLUMN IF NOT EXISTS id_lote_abate                numeric,
    ADD COLUMN IF NOT EXISTS id_destino_procedencia_final numeric,
    ADD COLUMN IF NOT EXISTS idade_minima                 numeric,
    ADD COLUMN IF NOT EXISTS idade_maxima                 numeric,
    ADD COLUMN IF NOT EXISTS classificacao_chile_a        varchar(10),
    ADD COLUMN IF NOT EXISTS classificacao_chile_b        varchar(10),
    ADD COLUMN IF NOT EXISTS resultado_classificacao      varchar(2);

-- The quarters of a carcass, each tied to the stock entry weighed from it.
CREATE TABLE IF NOT EXISTS korva_pcp.quarteio (
    id_quarteio       numeric PRIMARY KEY,
    id_registro_abate numeric NOT NULL,
    id_lote_entrada   numeric,
    banda             numeric(1),
    tipo_peca         numeric(1),
    data_estorno      timestamp(0)
);

-- Chilling rooms and the carcass's stays in them, with the pH measured.
CREATE TABLE korva_pec.camara (
    id_camara  numeric PRIMARY KEY,
    numero     numeric,
    descricao  varchar(100),
    maturacao  numeric(1) DEFAULT 0
);
CREATE TABLE korva_pec.historico_ph (
    id_historico_ph         numeric PRIMARY KEY,
    id_registro_abate       numeric NOT NULL,
    id_camara               numeric,
    data_fechamento         timestamp(0),
    data_abertura           timestamp(0),
    valor_ph                numeric(5,2),
    resultado_classificacao varchar(2)
);

-- Anomalies found on a carcass, and the reasons that disqualify it for a market.
CREATE TABLE korva_pec.motivo_desclassificacao (
    id_motivo_desclassificacao numeric PRIMARY KEY,
    descricao                  varchar(100)
);
CREATE TABLE korva_pec.destino_motivo_desclassificacao (
    id_destino_abate           numeric NOT NULL,
    id_motivo_desclassificacao numeric NOT NULL,
    desclassifica              numeric(1) DEFAULT 1,
    PRIMARY KEY (id_destino_abate, id_motivo_desclassificacao)
);
CREATE TABLE korva_pec.historico_anomalia (
    id_historico_anomalia      numeric PRIMARY KEY,
    id_registro_abate          numeric NOT NULL,
    id_motivo_desclassificacao numeric NOT NULL
);

-- The components of a product for a warehouse: its composition children there (with the
-- product itself as principal).
CREATE FUNCTION korva_ven.pkg_produto_ppl_composicao(
    p_sequencial_produto numeric, p_codigo_almoxarifado numeric, p_nivel numeric)
    RETURNS TABLE (sequencial_produto_principal numeric, sequencial_produto numeric)
LANGUAGE sql STABLE AS $$
    SELECT c.sequencial_produto, c.sequencial_produto_filho
      FROM korva_ven.composicao c
     WHERE c.sequencial_produto = p_sequencial_produto
       AND (p_codigo_almoxarifado IS NULL OR c.codigo_almoxarifado = p_codigo_almoxarifado)
$$;

ALTER TABLE korva_ven.parametros
    ADD COLUMN IF NOT EXISTS codigo_almoxarifado_expedicao numeric;
