-- Demo data of the read-box rules: the export markets and the analyses they require, an order
-- category that asks for a group company, a third party's warehouse, a running FIFO campaign
-- and the carcass product the tendal confirms by weight.
INSERT INTO korva_pec.destino_abate (id_destino_abate, descricao) VALUES
    (1, 'Mercado Interno'),
    (2, 'União Europeia'),
    (3, 'China');

INSERT INTO korva_pcp.analise_tipo (id_analise_tipo, descricao) VALUES
    (1, 'Salmonella'),
    (2, 'Listeria'),
    (3, 'Resíduos de ractopamina');
INSERT INTO korva_pcp.analise_tipo_destino (id_analise_tipo, id_destino_abate) VALUES
    (1, 2),
    (2, 2),
    (3, 3);

INSERT INTO korva_ven.categoria_pedido (sequencial_categoria_pedido, descricao,
                                        gera_consistencia_entrada) VALUES
    (1, 'Venda', 0),
    (2, 'Transferência entre filiais', 1);

INSERT INTO korva_mat.almoxarifado (codigo_almoxarifado, descricao, codigo_empresa, terceiros) VALUES
    (3, 'Armazém de terceiros (Frio Sul)', 1, 1);

UPDATE korva_ven.produto SET tipo_classificacao = 'CCO', tipo_peca = 1 WHERE sequencial_produto = 9004;

INSERT INTO korva_ven.campanha_fifo (id_campanha_fifo, descricao, id_faixa_fifo, tipo_faixa,
                                     codigo_empresa, data_vigencia_inicial, data_vigencia_final) VALUES
    (1, 'Picanha de fim de ano', NULL, 'F', 1, current_date - 5, current_date + 25);
INSERT INTO korva_ven.campanha_fifo_item (id_campanha_fifo_item, id_campanha_fifo,
                                          sequencial_produto, quantidade_disponivel,
                                          data_validade_inicial, data_validade_final) VALUES
    (1, 1, 9001, 40, current_date + 10, current_date + 20);
