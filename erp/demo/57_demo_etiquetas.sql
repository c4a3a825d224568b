-- The dock's demo load 7421 of the ribs 6201, weighed two pieces at a time with each piece's
-- label read for the weighing: boxes 74210001 and 74210002 of the same day, none on a pallet.
-- The ribs are a carcass cut of the tendal line, weighed in the demo box; the item takes the
-- weighing of the day.
UPDATE korva_ven.produto SET tipo_classificacao = 'CCO', id_linha_produto = 6801, peso_bruto = 12,
       percentual_limite_peso = 15, dias_validade = 30, id_embalagem = 1,
       embalagem_individual = 0.020, embalagem_coletiva = 0.050
 WHERE sequencial_produto = 6201;

INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, data, situacao_romaneio,
                                local_expedicao, expedido)
VALUES (7421, 1, current_date + time '16:00', 'A', 'L', 1);
INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido, codigo_cliente,
                              codigo_empresa, situacao, expedido, fechado, ordem_carregamento)
VALUES (74211, 7421, '74211', 100, 1, 'A', 0, 1, 1);
INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
                                   quantidade, expedido, permite_carregar_producao_dia)
VALUES (742111, 74211, 6201, 20, 0, 1);

INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                    sequencial_produto, codigo_almoxarifado,
                                    id_endereco_almoxarifado, quantidade, peso_liquido,
                                    peso_bruto, data_producao, data_validade) VALUES
    (74201, '74210001', 1, 6201, 1, 11, 1, 12.200, 12.800, DATE '2026-12-10', DATE '2027-12-10'),
    (74202, '74210002', 1, 6201, 1, 11, 1, 12.450, 13.050, DATE '2026-12-10', DATE '2027-12-10');
