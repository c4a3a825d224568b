-- The shipping label layout a material's products print with (the customer-label reprint sends
-- its graphic packages).
ALTER TABLE korva_mat.material ADD COLUMN IF NOT EXISTS id_layout_exp numeric;
