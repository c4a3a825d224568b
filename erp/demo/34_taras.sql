-- Demo tares: the carcass quarter 4200 hangs on a trolley and takes the trolley tare of the
-- production parameters (its own is 0); it does not use a hook. The cuts are packed in the
-- demo box with an individual and a collective wrapping.
INSERT INTO korva_ven.embalagem (id_embalagem, descricao, peso) VALUES
    (1, 'Caixa de papelão 20 kg', 0.850),
    (2, 'Caixa plástica retornável', 1.200);

UPDATE korva_ven.produto
   SET tipo_classificacao = 'CCO', tara_carretilha = 0, utiliza_gancheira = 0,
       tara_gancheira = 0
 WHERE sequencial_produto = 9004;

UPDATE korva_ven.produto
   SET id_embalagem = 1, embalagem_individual = 0.020, embalagem_coletiva = 0.050
 WHERE sequencial_produto IN (9001, 9002);
UPDATE korva_ven.produto
   SET id_embalagem = 2, embalagem_individual = 0, embalagem_coletiva = 0.030
 WHERE sequencial_produto = 9003;

INSERT INTO korva_pec.parametros (codigo_empresa, habilitado_ue) VALUES (1, 1), (2, 0);
