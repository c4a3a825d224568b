-- A warehouse remittance: the warehouse keeps three boxes the plant sent it (load 6690, shipped
-- five days ago) and returns them on order 46601 of load 6601, whose picanha item stays open
-- until they arrive. The station imports them from the warehouse's file,
-- erp/demo/armazem_46601.txt (the box's label of 40, ";" and the order's number 66011), with
-- "Arquivo Armazém"; the company uses warehouse remittances.
UPDATE korva_ven.parametros SET utiliza_remessa_armazenagem = 1 WHERE codigo_empresa = 1;

INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, data, placa_veiculo,
                                situacao_romaneio) VALUES
    (6601, 1, current_date + time '14:00', 'DEF2G34', 'A'),
    (6690, 1, current_date - 5, 'DEF2G34', 'F');
INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido, codigo_cliente,
                              codigo_empresa, situacao, expedido, fechado, ordem_carregamento)
VALUES
    (66011, 6601, '46601', 100, 1, 'A', 0, 1, 1),
    (66090, 6690, '46690', 100, 1, 'F', 1, 1, 1);
INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
                                   quantidade, expedido) VALUES
    (660111, 66011, 9001, 3, 0),
    (660901, 66090, 9001, 3, 1);
UPDATE korva_ven.item_pedido SET quantidade_expedido = 3 WHERE sequencial_item_pedido = 660901;
INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, numero_caixa,
                                        peso, data_movimentacao) VALUES
    (46601, 660901, '46600001', 21.3, current_date - 5),
    (46602, 660901, '46600002', 19.8, current_date - 5),
    (46603, 660901, '46600003', 18.6, current_date - 5);
INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                    sequencial_produto, codigo_almoxarifado, quantidade,
                                    peso_liquido, tara_total, data_producao, data_validade,
                                    expedido, cancelado, item_pedido_lote_armazenagem) VALUES
    (46601, '46600001', 1, 9001, 1, 1, 21.3, 0.8, current_date - 8, current_date + 52, 0, 0, 46601),
    (46602, '46600002', 1, 9001, 1, 1, 19.8, 0.8, current_date - 8, current_date + 52, 0, 0,
     46602),
    (46603, '46600003', 1, 9001, 1, 1, 18.6, 0.8, current_date - 8, current_date + 52, 0, 0, 46603);
SELECT setval('korva_ven.sq_romaneio',
              GREATEST(6690, (SELECT last_value FROM korva_ven.sq_romaneio))::bigint);
SELECT setval('korva_ven.sq_item_pedido_lote',
              GREATEST(46603, (SELECT last_value FROM korva_ven.sq_item_pedido_lote))::bigint);
SELECT setval('korva_pcp.sq_lote_entrada',
              GREATEST(46603, (SELECT last_value FROM korva_pcp.sq_lote_entrada))::bigint);
