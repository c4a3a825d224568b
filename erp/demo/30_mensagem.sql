-- EAN codes of the demo products for company 1: a box label read without a stock box names
-- its product by the nine digits at its start (the 40-character layout).
INSERT INTO korva_ven.produto_ean (id_produto_ean, sequencial_produto, codigo_empresa, codigo_ean)
VALUES
    (1, 9001, 1, '7891010000001'),
    (2, 9002, 1, '7892040000002'),
    (3, 9003, 1, '7893105000003');
