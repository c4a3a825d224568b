-- The dock's demo load 7431 for the plate gate: its order is of the category that requires the
-- truck's weighing check, so where the company asks for the plate the dock types the truck's
-- plate before the station opens. The truck JKL 0M12 was weighed at entry this hour, its exit
-- within the company's tolerance; box 74310001 of contrafilé, short label
-- 743100011020002040 (10.20 kg), ships once the gate let the load through.
INSERT INTO korva_pec.pesagem (id_pesagem, codigo_empresa, id_categoria_pesagem, tara, cancelado,
                               data_criacao, data_tara, placa)
VALUES (743, 1, 1, 7200, 0, localtimestamp - interval '20 minutes',
        localtimestamp - interval '20 minutes', 'JKL 0M12');
INSERT INTO korva_pec.pesagem_item (id_pesagem_item, id_pesagem, peso_entrada, peso_saida)
VALUES (743, 743, 7200, 7230);

INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, data, situacao_romaneio,
                                local_expedicao, expedido)
VALUES (7431, 1, current_date + time '17:00', 'A', 'L', 1);
INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido, codigo_cliente,
                              codigo_empresa, situacao, expedido, fechado,
                              sequencial_categoria_pedido)
VALUES (74311, 7431, '74311', 100, 1, 'A', 0, 1, 20);
INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
                                   quantidade, quantidade_expedido, quantidade_peso, expedido)
VALUES (743111, 74311, 9002, 5, 0, 0, 0);

INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                    sequencial_produto, codigo_almoxarifado,
                                    id_endereco_almoxarifado, quantidade, peso_liquido,
                                    peso_bruto, data_producao, data_validade)
VALUES (74311, '74310001', 1, 9002, 1, 11, 1, 10.200, 10.800, DATE '2026-12-10',
        DATE '2027-12-10');
