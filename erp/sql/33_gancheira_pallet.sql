-- Hooks and pallets: the station reads the boxes hanging on a hook and the boxes of a pallet
-- by its id.
CREATE INDEX IF NOT EXISTS lote_entrada_gancheira ON korva_pcp.lote_entrada (id_gancheira);
CREATE INDEX IF NOT EXISTS lote_entrada_pallet ON korva_pcp.lote_entrada (id_pallet);
