-- What the station's label dialogs read of the carcass: its weighing on the slaughter line, the
-- pieces weighed at the boning entry, and whether a product ships one customer label per piece.
CREATE TABLE IF NOT EXISTS korva_pec.carcaca_pesagem (
    id_carcaca_pesagem numeric PRIMARY KEY,
    peso               numeric(12,3),
    data_pesagem       timestamp(0)
);
ALTER TABLE korva_pec.registro_abate
    ADD COLUMN IF NOT EXISTS id_carcaca_pesagem numeric;

-- A quarter weighed at the boning entry, by the stock entry the quarter owns.
CREATE TABLE IF NOT EXISTS korva_pec.pesagem_desossa (
    id_pesagem_desossa numeric PRIMARY KEY,
    id_lote_entrada    numeric NOT NULL,
    peso               numeric(12,3),
    data_pesagem       timestamp(0)
);
CREATE INDEX IF NOT EXISTS pesagem_desossa_lote ON korva_pec.pesagem_desossa (id_lote_entrada);

ALTER TABLE korva_ven.produto
    ADD COLUMN IF NOT EXISTS multiplas_etq_expedicao_imp numeric(1) DEFAULT 0;

-- Production storage: a company that stores its production on shelves ships a product with
-- shelf places only from them.
ALTER TABLE korva_pcp.parametros
    ADD COLUMN IF NOT EXISTS utiliza_estocagem_producao numeric(1) DEFAULT 0;
ALTER TABLE korva_pcp.prateleira
    ADD COLUMN IF NOT EXISTS sequencial_produto numeric;

-- The lots the carcass entry offers: the tendal's production lots.
ALTER TABLE korva_pcp.parametro_lote
    ADD COLUMN IF NOT EXISTS descricao varchar(100),
    ADD COLUMN IF NOT EXISTS origem    varchar(1),
    ADD COLUMN IF NOT EXISTS operacao  varchar(2);
