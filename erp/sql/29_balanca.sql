-- Batches the weighing takes: where a batch comes from ("T" tendal) and the operation it is
-- for ("PR" production).
ALTER TABLE korva_pcp.parametro_lote ADD COLUMN IF NOT EXISTS origem varchar(1);
ALTER TABLE korva_pcp.parametro_lote ADD COLUMN IF NOT EXISTS operacao varchar(2);
