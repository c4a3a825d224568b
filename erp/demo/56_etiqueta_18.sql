-- Box labels of 18 characters, the short form the manual entry composes when box numbers do
-- not carry the company: the eight-digit box number, the net weight in hundredths (4 digits),
-- a digit and the product code (5 digits). The weight is read with two decimals.
INSERT INTO korva_pcp.parametro_codigo_barras (id_parametro_codigo_barras, descricao, campo_chave)
VALUES (75, 'Etiqueta curta de caixa', 18);
INSERT INTO korva_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras,
                                                    id_parametro_codigo_barras,
                                                    coluna_relacionada, posicao, qtd_digitos) VALUES
    (7501, 75, 'NUMERO_CAIXA', 1, 8),
    (7502, 75, 'PESO_LIQUIDO', 9, 4),
    (7503, 75, 'CODIGO_PRODUTO', 14, 5);

-- Contrafilé boxes for load 7401's item 74012 that carry the short label:
--   750000010975002040  box 75000001, product 2040, 9.75 kg
--   750000021015002040  box 75000002, product 2040, 10.15 kg
INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                    sequencial_produto, codigo_almoxarifado,
                                    id_endereco_almoxarifado, quantidade, peso_liquido,
                                    peso_bruto, data_producao, data_validade) VALUES
    (7501, '75000001', 1, 9002, 1, 11, 1, 9.750, 10.350, DATE '2026-12-10', DATE '2027-12-10'),
    (7502, '75000002', 1, 9002, 1, 11, 1, 10.150, 10.750, DATE '2026-12-10', DATE '2027-12-10');
SELECT setval('korva_pcp.sq_lote_entrada',
              GREATEST(7502, (SELECT last_value FROM korva_pcp.sq_lote_entrada))::bigint);
