-- Carcass traceability at weighing: a male carcass (slaughter record 7201, label side A) and a
-- female one (7202), each weighed on the slaughter line; the hindquarter, P.A. and forequarter
-- families with their raw materials; a male hindquarter product (7201, hindquarter) and a
-- female forequarter (7202) in them. Labels: R0000000007201A1 (male hindquarter),
-- R0000000007202B3 (female forequarter).
INSERT INTO korva_pec.carcaca_pesagem (id_carcaca_pesagem, peso, data_pesagem) VALUES
    (7201, 251.400, current_date - 2), (7202, 198.750, current_date - 2);
INSERT INTO korva_pec.registro_abate (id_registro_abate, data_abate, sexo, id_carcaca_pesagem)
VALUES (7201, current_date - 2, 'M', 7201), (7202, current_date - 2, 'F', 7202);

INSERT INTO korva_pcp.familia (id_familia, descricao, referencia_rastreabilidade) VALUES
    (7201, 'Traseiro', 1), (7202, 'Ponta de Agulha', 2), (7203, 'Dianteiro', 3);
INSERT INTO korva_mat.material (codigo_material, descricao) VALUES
    (7201, 'Traseiro bovino'), (7202, 'Dianteiro bovino');
INSERT INTO korva_pcp.familia_materia_prima (id_familia_materia_prima, id_familia,
                                             codigo_material, percentual_rendimento)
VALUES (7201, 7201, 7201, 48), (7203, 7203, 7202, 38);
INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao, peso_bruto,
                               codigo_material, sexo, quarto_traseiro) VALUES
    (7201, '7201', 'Traseiro de boi', 120, 7201, 'M', 1),
    (7202, '7202', 'Dianteiro de vaca', 90, 7202, 'F', 0);
