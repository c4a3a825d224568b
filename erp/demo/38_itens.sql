-- Demo data of matching a box to its item: the products' gross weights and the sales
-- parameters' weight bands, a line that ships the oldest validity first, a product with a
-- registered substitute, a composed product, and an export item sold for a market.
UPDATE korva_ven.produto SET peso_bruto = 20 WHERE coalesce(peso_bruto, 0) = 0;
UPDATE korva_ven.produto SET peso_bruto = 100 WHERE sequencial_produto = 9004;
UPDATE korva_ven.parametros
   SET peso_maximo_expedicao = 10, peso_limite_expedicao = 100, peso_minimo_expedicao = 0,
       dias_alerta_peps = 3, dias_bloqueio_peps = 10
 WHERE codigo_empresa = 1;

-- Chilled cuts go out oldest validity first: 3 days newer than the oldest box warns, 10 refuse.
INSERT INTO korva_ven.linha_produto (id_linha_produto, descricao, habilita_peps) VALUES
    (21, 'Cortes resfriados', 2);

-- Rump steak chilled, its frozen substitute, and a barbecue kit of rump steak and picanha.
INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao, id_linha_produto,
                               peso_bruto, dias_validade) VALUES
    (9011, '5011', 'Alcatra bovina resfriada', 21, 20, 45),
    (9012, '5012', 'Alcatra bovina congelada', NULL, 20, 365),
    (9013, '5013', 'Kit churrasco', NULL, 20, 45);
INSERT INTO korva_ven.grupo_produto (sequencial_produto, produto_substituido) VALUES (9011, 9012);
INSERT INTO korva_ven.composicao (sequencial_produto, sequencial_produto_filho,
                                  codigo_almoxarifado, percentual_peso, quantidade) VALUES
    (9013, 9011, 1, 60, 1),
    (9013, 9001, 1, 40, 1);

-- A sales order for the European market, and a load whose order exports rump steak under it
-- and sells the kit.
INSERT INTO korva_ven.ordem_venda (id_ordem_venda, numero, id_destino_abate) VALUES
    (301, 'OV-301', 2);
INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, data, placa_veiculo,
                                situacao_romaneio, local_expedicao) VALUES
    (6031, 1, current_date + time '10:00', 'VWX2Y34', 'A', 'L');
INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido, codigo_cliente,
                              codigo_empresa, situacao, expedido, fechado) VALUES
    (8831, 6031, '46070', 110, 1, 'A', 0, 1);
INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
                                   quantidade, expedido, id_ordem_venda, id_destino_abate) VALUES
    (88311, 8831, 9011, 10, 0, 301, 2),
    (88312, 8831, 9013, 5, 0, NULL, NULL);
