-- Demo data of the station's reading input: a product weighed with several labels per weighing,
-- two boxes of it (one on a pallet weighed before shipping), and a carcass whose six
-- traceability labels are read at shipping.

-- Ribs weighed a few pieces at a time, each piece's label read for the weighing and a customer
-- label printed for each.
INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao, sexo,
                               multiplas_etq_expedicao, multiplas_etq_expedicao_imp)
VALUES (6201, '6201', 'Costela bovina em peças', 'M', 1, 1);

INSERT INTO korva_pcp.pallet (id_pallet, codigo_empresa, sequencial_produto, tipo, data_montagem)
VALUES (6201, 1, 6201, 'N', DATE '2026-12-10');
INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                    sequencial_produto, codigo_almoxarifado,
                                    id_endereco_almoxarifado, quantidade, peso_liquido,
                                    peso_bruto, data_producao, data_validade, id_pallet) VALUES
    (62101, '62000101', 1, 6201, 1, 11, 1, 12.200, 12.800, DATE '2026-12-10', DATE '2027-12-10', NULL),
    (62102, '62000102', 1, 6201, 1, 11, 1, 12.450, 13.050, DATE '2026-12-10', DATE '2027-12-10', 6201);
INSERT INTO korva_pcp.pallet_pesagem (id_pallet_pesagem, id_pallet, peso, data_pesagem)
VALUES (6201, 6201, 38.5, DATE '2026-12-10' + time '06:30');

-- The carcass of slaughter record 6200100: labels R0000006200100A1 to R0000006200100B3.
INSERT INTO korva_pec.carcaca_pesagem (id_carcaca_pesagem, peso, data_pesagem)
VALUES (6210, 262.4, DATE '2026-12-08' + time '14:10');
INSERT INTO korva_pec.registro_abate (id_registro_abate, data_abate, sexo, id_carcaca_pesagem)
VALUES (6200100, DATE '2026-12-08', 'M', 6210);
