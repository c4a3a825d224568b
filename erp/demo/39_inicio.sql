-- A load ready to start at the dock: released for dispatch, one order of a company customer
-- (checked at the taxpayer register) and one of a person, of a category that requires the
-- truck's weighing check; the truck weighed at entry this hour, its exit within the company's
-- tolerance of 50 kg. The supervisor may let unchecked orders through. The plate is asked only
-- where the company's parameters say so (which makes closing ask for the weighing too).
UPDATE korva_ven.parametros SET peso_maximo_balancao = 50, peso_minimo_balancao = 50
 WHERE codigo_empresa = 1;

INSERT INTO korva_fin.cliente (codigo_cliente, cgc, razao_social, nome_fantasia, tipo_pessoa, uf)
VALUES (121, '45.678.901/0001-75', 'Casa de Carnes Aurora Ltda', 'Casa de Carnes Aurora', 'J', 'SP'),
       (120, '123.456.789-09', 'Joana Ribeiro', 'Joana Ribeiro', 'F', 'SP');

INSERT INTO korva_ven.categoria_pedido (sequencial_categoria_pedido, descricao,
                                        obriga_conferencia_pesagem)
VALUES (20, 'Venda com conferência de pesagem', 1);

INSERT INTO korva_pec.pesagem (id_pesagem, codigo_empresa, id_categoria_pesagem, tara, cancelado,
                               data_criacao, data_tara, placa)
VALUES (720, 1, 1, 6100, 0, localtimestamp - interval '30 minutes',
        localtimestamp - interval '30 minutes', 'DEF 4G56');
INSERT INTO korva_pec.pesagem_item (id_pesagem_item, id_pesagem, peso_entrada, peso_saida)
VALUES (1, 720, 6100, 6120);
SELECT setval('korva_pec.sq_pesagem_item', 1);

INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, data, placa_veiculo,
                                sequencial_regiao_venda, id_setor_entrega, situacao_romaneio,
                                local_expedicao, expedido)
VALUES (6020, 1, current_date + time '07:30', 'DEF4G56', 1, 1, 'A', 'L', 1);
INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido, codigo_cliente,
                              codigo_empresa, codigo_representante, situacao, expedido,
                              sequencial_categoria_pedido) VALUES
    (8920, 6020, '46070', 121, 1, 10, 'A', 0, 20),
    (8921, 6020, '46071', 120, 1, 11, 'A', 0, 20);
INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
                                   quantidade, quantidade_expedido, quantidade_peso, expedido) VALUES
    (89201, 8920, 9001, 10, 0, 0, 0),
    (89211, 8921, 9002, 2, 0, 0, 0);
SELECT setval('korva_ven.sq_romaneio', 6020);

UPDATE korva_rh.funcionario SET libera_pedido_sem_sintegra = 1 WHERE username = 'KORVA';
