-- Hooks and pallets of a hung beef cut (product 6503), in stock at warehouse 1:
--   hook 6501 (label G6501) carries boxes 65000001 to 65000004;
--   pallet 6510 (label P6510) holds ten boxes, 65000011 to 65000020;
--   pallet 6520 (label P6520) holds three boxes of a tendal quarter (product 6502, of a line of
--     origin "T"), 65000031 to 65000033, weighed as one when tendal weights are confirmed.
-- Product 6501 takes several traceability labels for one weighing.
INSERT INTO korva_ven.linha_produto (id_linha_produto, descricao, origem)
VALUES (6501, 'Tendal bovino', 'T');
INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao, id_linha_produto,
                               peso_bruto, multiplas_etq_expedicao) VALUES
    (6501, '6501', 'Dianteiro bovino com várias etiquetas', NULL, 20, 1),
    (6502, '6502', 'Quarto traseiro de tendal', 6501, 120, 0),
    (6503, '6503', 'Costela bovina em gancheira', NULL, 20, 0);

INSERT INTO korva_pcp.pallet (id_pallet, codigo_empresa, sequencial_produto, data_montagem)
VALUES (6510, 1, 6503, current_date), (6520, 1, 6502, current_date);

INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                    sequencial_produto, codigo_almoxarifado, quantidade,
                                    peso_liquido, tara_total, data_producao, data_validade,
                                    expedido, cancelado, id_gancheira, id_pallet)
SELECT 65000 + n, '650000' || lpad(n::text, 2, '0'), 1,
       CASE WHEN n > 30 THEN 6502 ELSE 6503 END, 1, 1,
       CASE WHEN n > 30 THEN 80 + n ELSE 10 + n / 4.0 END, 0.8, current_date - 1,
       current_date + 40, 0, 0,
       CASE WHEN n <= 4 THEN 6501 ELSE 0 END,
       CASE WHEN n BETWEEN 11 AND 20 THEN 6510 WHEN n > 30 THEN 6520 END
  FROM generate_series(1, 33) n
 WHERE n <= 4 OR n BETWEEN 11 AND 20 OR n > 30;
