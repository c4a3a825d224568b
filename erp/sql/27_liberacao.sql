-- Release to invoicing, the warehouse import and the stock enquiry.

-- A box at an outside warehouse: its stock row names the remittance's shipping record
-- (ITEM_PEDIDO_LOTE_ARMAZENAGEM); a transfer status of 2 leaves it out of the import's
-- already-imported check.
ALTER TABLE korva_pcp.lote_entrada
    ADD COLUMN IF NOT EXISTS status_transferencia_armazenagem numeric(1) DEFAULT 0;
