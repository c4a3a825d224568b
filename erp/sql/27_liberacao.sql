-- Release to invoicing, the warehouse import and the stock enquiry.

-- A box at an outside warehouse: its stock row names the remittance's shipping record
-- (ITEM_PEDIDO_LOTE_ARMAZENAGEM); a transfer status of 2 leaves it out of the import's
-- already-imported check.
ALTER TABLE korva_pcp.lote_entrada
    ADD COLUMN IF NOT EXISTS status_transferencia_armazenagem numeric(1) DEFAULT 0;

-- The stock enquiry: the chambers warehouse addresses stand in, and every box label's stock
-- position (where it lies, since when, and when it left).
CREATE TABLE IF NOT EXISTS korva_mat.camara (
    id_camara numeric PRIMARY KEY,
    descricao varchar(100)
);
ALTER TABLE korva_mat.endereco_almoxarifado ADD COLUMN IF NOT EXISTS id_camara numeric;
ALTER TABLE korva_pcp.lote_entrada
    ADD COLUMN IF NOT EXISTS data_movimentacao_saida timestamp(0);
CREATE VIEW korva.v_posicao_etiqueta AS
    SELECT le.id_lote_entrada, le.numero_caixa, le.codigo_empresa, le.codigo_almoxarifado,
           le.id_endereco_almoxarifado, le.sequencial_produto, le.peso_liquido peso,
           le.data_producao, coalesce(le.data_impressa, le.data_producao) data_etiqueta,
           le.data_movimentacao_saida, le.codigo_sif, coalesce(le.cancelado, 0) cancelado,
           coalesce(le.expedido, 0) expedido
      FROM korva_pcp.lote_entrada le;
