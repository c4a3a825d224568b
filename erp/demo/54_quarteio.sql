-- Demo data of the quarters cut at shipping: quarters at shipping on for company 1, the cattle
-- species whose carcass quarters the tendal line 1 (the demo users' line) turns into the three
-- quarter products, and that line's active production order making them.
UPDATE korva_pcp.parametros SET utiliza_quarteio_expedicao = 1 WHERE codigo_empresa = 1;

INSERT INTO korva_ven.linha_produto (id_linha_produto, descricao, origem)
VALUES (7301, 'Quarteio bovino', 'T');
INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao, id_linha_produto,
                               peso_bruto, tipo_peca, codigo_material, forma_movimentacao,
                               dias_validade) VALUES
    (7300, '7300', 'Carcaça bovina', 7301, 250, NULL, 7300, 'E', 10),
    (7301, '7301', 'Traseiro bovino', 7301, 120, 1, 7301, 'E', 10),
    (7302, '7302', 'Ponta de agulha bovina', 7301, 40, 2, 7302, 'E', 10),
    (7303, '7303', 'Dianteiro bovino', 7301, 100, 3, 7303, 'E', 10);

INSERT INTO korva_pec.especie_gado (id_especie_gado, descricao, sequencial_produto)
VALUES (7301, 'Bovino', 7300);

-- The families of the three pieces (hindquarter 1, P.A. 2, forequarter 3) and their products.
INSERT INTO korva_pcp.familia (id_familia, descricao, referencia_rastreabilidade) VALUES
    (7301, 'Traseiro', 1), (7302, 'Ponta de agulha', 2), (7303, 'Dianteiro', 3);
INSERT INTO korva_pcp.familia_materia_prima (id_familia_materia_prima, id_familia,
                                             codigo_material) VALUES
    (7301, 7301, 7301), (7302, 7302, 7302), (7303, 7303, 7303);
INSERT INTO korva_pcp.parametro_quarteio_especie (sequencial_produto, id_especie_gado) VALUES
    (7301, 7301), (7302, 7301), (7303, 7301);

INSERT INTO korva_pcp.tabela_pcp (id_tabela_pcp, descricao, origem, id_linha_producao)
VALUES (7301, 'Quarteio do tendal', 'T', 1);
INSERT INTO korva_pcp.historico_horas_tabela_pcp (id_historico_horas_tabela_pcp, id_tabela_pcp,
                                                  situacao, data_inicio, data_fim)
VALUES (7301, 7301, 'A', now()::date, NULL);
INSERT INTO korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto)
VALUES (7301, 7301, 7301), (7302, 7301, 7302), (7303, 7301, 7303);
