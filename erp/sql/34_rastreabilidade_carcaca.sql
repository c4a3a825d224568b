-- What the carcass traceability at weighing reads: the product families of the quarter pieces
-- with their raw materials (the yield parameters), the hindquarter flag of a product, and the
-- quarter records' product.
CREATE TABLE IF NOT EXISTS korva_pcp.familia (
    id_familia numeric PRIMARY KEY,
    descricao  varchar(100)
);
-- The piece type a family stands for at slaughter: 1 hindquarter, 2 P.A., 3 forequarter.
ALTER TABLE korva_pcp.familia ADD COLUMN IF NOT EXISTS referencia_rastreabilidade numeric(1);

CREATE TABLE IF NOT EXISTS korva_pcp.familia_materia_prima (
    id_familia_materia_prima numeric PRIMARY KEY,
    id_familia               numeric NOT NULL,
    codigo_material          numeric NOT NULL,
    percentual_rendimento    numeric(7,3)
);
CREATE INDEX IF NOT EXISTS familia_materia_prima_material
    ON korva_pcp.familia_materia_prima (codigo_material);

-- A product made as a carcass's hindquarter excludes the P.A. of the same side.
ALTER TABLE korva_ven.produto ADD COLUMN IF NOT EXISTS quarto_traseiro numeric(1) DEFAULT 0;
