-- Demo data of the shipping station: the production parameters of company 1, its tendal
-- line assigned to both users, the barcode layouts of the box labels, the export tolerance,
-- the warehouse of the line and the demo truck.
INSERT INTO korva_mat.tipo_movimento (codigo_tipo_movimento, descricao, especie_movimento) VALUES
    (10, 'Produção', 'PRD'),
    (11, 'Estorno de produção', 'EST'),
    (20, 'Expedição', 'EXP'),
    (21, 'Estorno de expedição', 'EST'),
    (30, 'Quarteio (entrada)', 'QTE'),
    (31, 'Quarteio (saída)', 'QTS');

INSERT INTO korva_pcp.parametros (codigo_empresa, producao, estorno_entrada, expedicao,
                                  estorno_expedicao, tp_mov_expedicao_ajuste_saida,
                                  tp_mov_expedicao_ajuste_entda, hora_inicio_dia,
                                  tipo_mov_quarteio_entrada, tipo_mov_quarteio_saida,
                                  peso_carretilha, peso_gancheira, utiliza_quebra_frio_expedicao,
                                  utiliza_quarteio_expedicao)
VALUES (1, 10, 11, 20, 21, 20, 21, '05:00', 30, 31, 1.5, 2.0, 0, 0);

INSERT INTO korva_mat.almoxarifado (codigo_almoxarifado, descricao, codigo_empresa) VALUES
    (1, 'Câmara de expedição', 1);
INSERT INTO korva_mat.endereco_almoxarifado (id_endereco_almoxarifado, codigo_almoxarifado,
                                             descricao) VALUES
    (11, 1, 'Doca 1');

INSERT INTO korva_pcp.linha_producao (id_linha_producao, codigo_empresa, codigo_fabrica, descricao,
                                      tipo_processo, ativa, id_endereco_almoxarifado,
                                      codigo_almoxarifado_producao) VALUES
    (1, 1, '001', 'Tendal 1', 'T', 1, 11, 1),
    (2, 1, '001', 'Desossa', 'D', 1, 11, 1);
INSERT INTO korva_pcp.usuario_linha_producao (id_linha_producao, username, padrao) VALUES
    (1, 'KORVA', 1),
    (1, 'OPERADOR', 1);

-- Box labels of 40 characters carry the eight-digit box number at position 10, the
-- quantity at 18, the net weight (two decimals) at 21 and the production date at 27; the
-- eight-character layout is that of the box number itself.
INSERT INTO korva_pcp.parametro_codigo_barras (id_parametro_codigo_barras, descricao, campo_chave)
VALUES (1, 'Etiqueta de caixa', 40), (2, 'Número da caixa', 8);
INSERT INTO korva_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras,
                                                    id_parametro_codigo_barras,
                                                    coluna_relacionada, posicao, qtd_digitos) VALUES
    (1, 1, 'EAN13', 1, 9),
    (2, 1, 'NUMERO_CAIXA', 10, 8),
    (3, 1, 'QUANTIDADE', 18, 3),
    (4, 1, 'PESO_LIQUIDO', 21, 6),
    (5, 1, 'NUMERO_DECIMAIS', 0, 0),
    (6, 1, 'DATA_PRODUCAO', 27, 6),
    (7, 2, 'NUMERO_CAIXA', 1, 8);
INSERT INTO korva_pcp.parametro_numero_etiqueta (codigo_empresa, imprime_empresa,
                                               formato_numero_caixa)
VALUES (1, 0, '00000000');

INSERT INTO korva_ven.parametro_exportacao (codigo_empresa, percent_tolerancia_expedicao,
                                            peso_tolerancia_expedicao, tipo_tolerancia_expedicao)
VALUES (1, 2, 0, 'P');

INSERT INTO korva_fro.equipamento (codigo_equipamento, numero_placa, descricao, capacidade_carga)
VALUES (1, 'ABC-1D23', 'Caminhão baú', 14000);
UPDATE korva_pec.pesagem SET placa = 'ABC1D23' WHERE id_pesagem = 700;
