-- Reasons a shipped box is taken back out of its load; the last one no longer offered.
INSERT INTO korva_ven.motivo_estorno_expedicao (id_motivo_estorno_expedicao, descricao, ativo)
VALUES (1, 'Avaria na carga', 1), (2, 'Erro de leitura', 1), (3, 'Pedido alterado pelo cliente', 1),
       (4, 'Troca de veículo', 0);

-- A load whose boxes went out and may be taken back in reversal mode (order 46080):
--   box 00020041 (picanha, 12.40 kg) came off shelf place A/01/1/2, which is empty again;
--     its label: 0000010100002004100100124026121000100000
--   the carcass R0000000000041 shipped as a capote of three pieces (R000000000004111 to 13);
--   a line of bulk tallow, which moves without labels, shipped under batch GRANEL0001.
-- Each shipped box has the stock entry of origin "E" the shipping made.
INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao,
                               forma_movimentacao, movimentacao_producao) VALUES
    (9041, '6041', 'Capote bovino', NULL, NULL),
    (9042, '6042', 'Capote - traseiro', NULL, NULL),
    (9043, '6043', 'Capote - dianteiro', NULL, NULL),
    (9044, '6044', 'Capote - ponta de agulha', NULL, NULL),
    (9045, '6045', 'Sebo bovino a granel', 'S', 'A');
INSERT INTO korva_ven.composicao (sequencial_produto, sequencial_produto_filho,
                                  codigo_almoxarifado, percentual_peso) VALUES
    (9041, 9042, 1, 33.333),
    (9041, 9043, 1, 33.333),
    (9041, 9044, 1, 33.334);

INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, data, placa_veiculo,
                                situacao_romaneio, local_expedicao) VALUES
    (6041, 1, current_date + time '11:00', 'BCD8E90', 'A', 'L');
INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido, codigo_cliente,
                              codigo_empresa, situacao, expedido, fechado) VALUES
    (8841, 6041, '46080', 100, 1, 'A', 0, 1);
INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
                                   quantidade, quantidade_expedido, quantidade_peso, expedido) VALUES
    (88411, 8841, 9001, 5, 1, 12.4, 0),
    (88412, 8841, 9041, 2, 3, 91.5, 0),
    (88413, 8841, 9045, 200, 1, 150, 0);

INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                    sequencial_produto, codigo_almoxarifado, quantidade,
                                    peso_liquido, data_producao, data_validade, expedido,
                                    cancelado, origem) VALUES
    (7041, '00020041', 1, 9001, 1, 1, 12.400, DATE '2026-12-10', DATE '2027-12-10', 1, 0, NULL),
    (7042, 'R000000000004111', 1, 9042, 1, 1, 30.500, DATE '2026-12-10', NULL, 1, 0, NULL),
    (7043, 'R000000000004112', 1, 9043, 1, 1, 31.000, DATE '2026-12-10', NULL, 1, 0, NULL),
    (7044, 'R000000000004113', 1, 9044, 1, 1, 30.000, DATE '2026-12-10', NULL, 1, 0, NULL),
    (7051, '00020041', 1, 9001, 1, 1, 12.400, DATE '2026-12-10', NULL, 0, 0, 'E'),
    (7052, 'R000000000004111', 1, 9042, 1, 1, 30.500, DATE '2026-12-10', NULL, 0, 0, 'E'),
    (7053, 'R000000000004112', 1, 9043, 1, 1, 31.000, DATE '2026-12-10', NULL, 0, 0, 'E'),
    (7054, 'R000000000004113', 1, 9044, 1, 1, 30.000, DATE '2026-12-10', NULL, 0, 0, 'E');
SELECT setval('korva_pcp.sq_lote_entrada',
              GREATEST(7054, (SELECT max(id_lote_entrada) FROM korva_pcp.lote_entrada))::bigint);

INSERT INTO korva_pcp.item_prateleira (id_item_prateleira, id_prateleira, posicao, id_lote_entrada)
VALUES (2, 1, '2', NULL);

INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, numero_caixa,
                                        peso, quantidade, sequencial_produto, id_lote,
                                        id_item_prateleira, data, data_movimentacao) VALUES
    (4101, 88411, '00020041', 12.4, 1, 9001, NULL, 2, current_date + time '11:10',
     current_date + time '11:10'),
    (4102, 88412, 'R000000000004111', 30.5, 1, 9042, NULL, NULL, current_date + time '11:12',
     current_date + time '11:12'),
    (4103, 88412, 'R000000000004112', 31, 1, 9043, NULL, NULL, current_date + time '11:12',
     current_date + time '11:12'),
    (4104, 88412, 'R000000000004113', 30, 1, 9044, NULL, NULL, current_date + time '11:12',
     current_date + time '11:12'),
    (4105, 88413, 'GRANEL0001', 150, 1, 9045, 'GRANEL0001', NULL, current_date + time '11:15',
     current_date + time '11:15');
SELECT setval('korva_ven.sq_item_pedido_lote',
              GREATEST(4105, (SELECT max(id_item_pedido_lote) FROM korva_ven.item_pedido_lote))::bigint);
