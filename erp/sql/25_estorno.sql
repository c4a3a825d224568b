-- Reversal of shipped boxes: the reasons, the reversed records, the quarters' reversal stamp,
-- the origin of stock entries ("E": made by the shipping) and the stand-ins of the
-- quarter and stock-account packages.
CREATE TABLE korva_ven.motivo_estorno_expedicao (
    id_motivo_estorno_expedicao numeric PRIMARY KEY,
    descricao                   varchar(100)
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
ALTER TABLE korva_pcp.lote_entrada ADD COLUMN IF NOT EXISTS origem varchar(1);

-- Calls of the stand-ins; a row of korva_pcp.estorno_falha makes them raise for its slaughter
-- record (a test's injected failure).
CREATE TABLE korva_pcp.estorno_chamada (
    rotina            varchar(30),
    id_registro_abate numeric,
    banda             numeric
);
CREATE TABLE korva_pcp.estorno_falha (id_registro_abate numeric);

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
