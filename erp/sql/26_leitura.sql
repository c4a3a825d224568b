-- What the station's reading input reads besides the box: the pallet weighings required
-- before a pallet ships, and the switches of the manual entry and of outside suppliers' goods.
ALTER TABLE korva_ven.parametros
    ADD COLUMN IF NOT EXISTS ativar_peso_pallet_expedicao numeric(1) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS expede_produto_terceiro      numeric(1) DEFAULT 0;

ALTER TABLE korva_ven.linha_produto
    ADD COLUMN IF NOT EXISTS produto_terceiro numeric(1) DEFAULT 0;

-- A pallet weighed before shipping.
CREATE TABLE IF NOT EXISTS korva_pcp.pallet_pesagem (
    id_pallet_pesagem numeric PRIMARY KEY,
    id_pallet         numeric NOT NULL,
    peso              numeric(12,3),
    data_pesagem      timestamp(0)
);
CREATE INDEX IF NOT EXISTS pallet_pesagem_pallet ON korva_pcp.pallet_pesagem (id_pallet);

-- Box numbers the manual entry draws for boxes it ships without a label.
CREATE SEQUENCE IF NOT EXISTS korva_pcp.sq_numero_caixa START 90000001;
