-- Reversal of shipped boxes: the reasons, the reversed records, the quarters' reversal stamp,
-- the origin of stock entries ("E": made by the shipping) and the entry a box was made from,
-- and the stand-ins of the quarter and stock-account packages.
CREATE TABLE korva_ven.motivo_estorno_expedicao (
    id_motivo_estorno_expedicao numeric PRIMARY KEY,
    descricao                   varchar(100),
    ativo                       numeric(1) DEFAULT 1
);

CREATE TABLE korva_ven.item_pedido_lote_estorno (
    id_item_pedido_lote_estorno numeric PRIMARY KEY,
    id_item_pedido_lote         numeric,
    sequencial_item_pedido      numeric,
    usuario                     varchar(30),
    data                        timestamp(0),
    numero_caixa                varchar(30),
    sequencial_produto          numeric,
    peso                        numeric,
    quantidade                  numeric,
    id_motivo_estorno_expedicao numeric
);
CREATE INDEX item_pedido_lote_estorno_item
    ON korva_ven.item_pedido_lote_estorno (sequencial_item_pedido, numero_caixa);

ALTER TABLE korva_pcp.quarteio
    ADD COLUMN IF NOT EXISTS usuario_estorno varchar(30),
    ADD COLUMN IF NOT EXISTS origem varchar(1);
-- A box cut from a composed product of a goods receipt names that product's entry, which a
-- reversal of the box makes valid again.
ALTER TABLE korva_pcp.lote_entrada
    ADD COLUMN IF NOT EXISTS origem varchar(1),
    ADD COLUMN IF NOT EXISTS id_lote_entrada_anterior numeric;

-- Calls of the stand-ins; a row of korva_pcp.estorno_falha makes them raise for its slaughter
-- record or stock entry (a test's injected failure).
CREATE TABLE korva_pcp.estorno_chamada (
    rotina            varchar(30),
    id_registro_abate numeric,
    banda             numeric,
    id_lote_entrada   numeric,
    peso              numeric,
    origem            varchar(1)
);
CREATE TABLE korva_pcp.estorno_falha (id_registro_abate numeric, id_lote_entrada numeric);

CREATE FUNCTION korva_pcp.pkg_quarteio_estornar_quarteio_automatico(
    p_id_registro_abate numeric, p_banda numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF EXISTS (SELECT FROM korva_pcp.estorno_falha WHERE id_registro_abate = p_id_registro_abate) THEN
        RAISE EXCEPTION 'Falha ao estornar o quarteio %', p_id_registro_abate;
    END IF;
    INSERT INTO korva_pcp.estorno_chamada VALUES ('ESTORNAR_QUARTEIO_AUTOMATICO',
                                                  p_id_registro_abate, p_banda);
END $$;

-- The stock account's entry of a stock entry made valid again: the call recorded.
CREATE FUNCTION korva_pcp.pkg_lote_entrada_incluir_conta_corrente(
    p_data timestamp, p_especie_movimento varchar, p_id_lote_entrada numeric, p_peso numeric,
    p_sequencial_produto numeric, p_tipo_movimento numeric, p_numero_caixa varchar,
    p_valor1 numeric, p_valor2 numeric, p_valor3 numeric, p_codigo_empresa numeric,
    p_id_parametro_lote numeric, p_quantidade numeric, p_id_linha_producao numeric,
    p_codigo_almoxarifado numeric, p_valor4 numeric, p_valor5 numeric, p_origem varchar,
    p_documento varchar) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF EXISTS (SELECT FROM korva_pcp.estorno_falha WHERE id_lote_entrada = p_id_lote_entrada) THEN
        RAISE EXCEPTION 'Falha na conta corrente do lote %', p_id_lote_entrada;
    END IF;
    INSERT INTO korva_pcp.estorno_chamada (rotina, id_lote_entrada, peso, origem)
    VALUES ('INCLUIR_CONTA_CORRENTE', p_id_lote_entrada, p_peso, p_origem);
END $$;

-- A box a reversal took out of an item (a reversal row, no record left) reads unshipped again:
-- the item's totals as before, then its reversed boxes.
ALTER FUNCTION korva_ven.pkg_item_pedido_lote_atualiza_item_pedido(numeric, numeric)
    RENAME TO pkg_item_pedido_lote_atualiza_totais;
CREATE FUNCTION korva_ven.pkg_item_pedido_lote_atualiza_item_pedido(
    p_sequencial_item_pedido numeric, p_lote_entrada numeric DEFAULT 0) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM korva_ven.pkg_item_pedido_lote_atualiza_totais(p_sequencial_item_pedido,
                                                           p_lote_entrada);
    UPDATE korva_pcp.lote_entrada le
       SET expedido = 0
     WHERE le.expedido = 1
       AND le.numero_caixa IN (SELECT r.numero_caixa FROM korva_ven.item_pedido_lote_estorno r
                                WHERE r.sequencial_item_pedido = p_sequencial_item_pedido)
       AND NOT EXISTS (SELECT FROM korva_ven.item_pedido_lote l
                        WHERE l.numero_caixa = le.numero_caixa);
END $$;
