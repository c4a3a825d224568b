-- Demo data of the shipping report and the stoppages: families and groups of the products'
-- materials, the agents' names and places, loads 6001 and 6002 with their agents, three loading
-- positions on 6001 with an observation, a weight item, shipping criteria of each kind, and the
-- stoppage reasons.
INSERT INTO korva_mat.familia (codigo_familia, nome) VALUES
    (1, 'BOVINOS'),
    (2, 'SUINOS');
INSERT INTO korva_mat.grupo (codigo_grupo, codigo_familia, nome) VALUES
    (11, 1, 'CORTES RESFRIADOS'),
    (12, 1, 'CARCACAS'),
    (21, 2, 'CORTES CONGELADOS');
INSERT INTO korva_mat.material (codigo_material, descricao, tipo_material, codigo_familia, codigo_grupo)
VALUES
    (9001, 'Picanha', 'P', 1, 11),
    (9002, 'Contrafilé', 'P', 1, 11),
    (9003, 'Costela suína', 'P', 2, 21),
    (9004, 'Carcaça bovina', 'P', 1, 12);
UPDATE korva_ven.produto SET codigo_material = sequencial_produto, peso_liquido = 20,
       especie_volume = 'CX'
 WHERE sequencial_produto IN (9001, 9002, 9003);
UPDATE korva_ven.produto SET codigo_material = 9004, peso_liquido = 90, especie_volume = 'PC'
 WHERE sequencial_produto = 9004;

UPDATE korva_fin.representante SET razao_social = nome, cidade = 'São Paulo', uf = 'SP'
 WHERE codigo_representante = 10;
UPDATE korva_fin.representante SET razao_social = nome, cidade = 'Campinas', uf = 'SP'
 WHERE codigo_representante = 11;

-- Load 6001: three positions (a second order of the first customer at the door) and a weight
-- item of 25 kg at 20 kg a box.
UPDATE korva_ven.pedido SET ordem_carregamento = 1, observacao = 'Descarregar pela doca 2'
 WHERE sequencial_pedido = 8101;
UPDATE korva_ven.pedido SET ordem_carregamento = 2 WHERE sequencial_pedido = 8102;
UPDATE korva_ven.pedido SET ordem_carregamento = 1 WHERE sequencial_pedido = 8201;
INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido, codigo_cliente,
                              codigo_empresa, codigo_representante, situacao, expedido,
                              ordem_carregamento) VALUES
    (8103, 6001, '46003', 101, 1, 10, 'A', 0, 3);
INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
                                   quantidade, quantidade_expedido, quantidade_peso, expedido,
                                   tipo_unidade_medida) VALUES
    (81031, 8103, 9002, 25, 0, 0, 0, 'P');

INSERT INTO korva_pec.qualidade_carcaca (id_qualidade_carcaca, descricao) VALUES
    (1, 'ACABAMENTO MEDIANO');
INSERT INTO korva_pec.classificacao_pesagem (id_classificacao_pesagem, descricao) VALUES
    (1, 'BOI PESADO');
INSERT INTO korva_ven.criterio_expedicao (id_criterio_expedicao, sequencial_item_pedido, criterio,
                                          data_inicial, data_final, quantidade, numero_lote,
                                          id_qualidade_carcaca, id_classificacao_pesagem,
                                          usuario_criacao) VALUES
    (1, 81011, 'V', current_date + 10, current_date + 40, 40, NULL, NULL, NULL, 'KORVA'),
    (2, 81021, 'L', NULL, NULL, 30, 'LT-2026-118', NULL, NULL, 'KORVA'),
    (3, 82012, 'C', NULL, NULL, 4, NULL, 1, 1, 'KORVA');
SELECT setval('korva_ven.sq_criterio_expedicao', 3);

INSERT INTO korva_pcp.motivo_paralisacao (id_motivo_paralisacao, descricao_motivo, observacao) VALUES
    (1, 'FALTA DE PRODUTO', 'AGUARDANDO A PRODUCAO'),
    (2, 'QUEBRA DE EMPILHADEIRA', NULL),
    (3, 'ALMOCO', NULL);
SELECT setval('korva_pcp.sq_motivo_paralisacao', 3);

INSERT INTO korva.permissao_acesso (usuario, tela, acao) VALUES
    ('OPERADOR', 'F_ExpedicaoNovoRelatorio', 'print');
