-- Demo data of a weighing at the dock: load 6801, released for dispatch, with order 68011 of a
-- boxed cut without label (product 6801, of a tendal line, in the demo box), weighed at DOCA01
-- into new boxes; and a Toledo scale model the dock's serial scale can be switched to.
INSERT INTO korva_pcp.balanca (id_balanca, nome_modelo_balanca, rotina, forma_envio_peso) VALUES
    (6801, 'TOLEDO', 'F', 0);

INSERT INTO korva_ven.linha_produto (id_linha_produto, descricao, origem)
VALUES (6801, 'Tendal de cortes', 'T');
INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao, id_linha_produto,
                               peso_bruto, produto_sem_etiqueta, dias_validade, id_embalagem,
                               embalagem_individual, embalagem_coletiva) VALUES
    (6801, '6801', 'Acém em caixa sem etiqueta', 6801, 20, 1, 30, 1, 0.020, 0.050);

INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, data, situacao_romaneio,
                                local_expedicao, expedido)
VALUES (6801, 1, current_date + time '15:00', 'A', 'L', 1);
INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido, codigo_cliente,
                              codigo_empresa, situacao, expedido, fechado, ordem_carregamento)
VALUES (68011, 6801, '68011', 100, 1, 'A', 0, 1, 1);
INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
                                   quantidade, tipo_quantidade, expedido)
VALUES (680111, 68011, 6801, 200, 'P', 0);
