-- Demo data: one company, its parameters, the configuration row, users with rights.
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cgc, inscricao_estadual, uf)
VALUES (1, 'Frigorífico Modelo Ltda', 'Frigorífico Modelo', '12.345.678/0001-90', '123.456.789.110', 'SP');

INSERT INTO korva.config_korva (calculo_faturamento, ordem_carregamento_romaneio, contrato_exportacao,
                                utiliza_rastreabilidade, forma_faturamento, imprimir_etq_quarteio,
                                numero_caixa_expedicao_manual, codigo_pais_empresa,
                                arquivo_balanca_expedicao, utiliza_validacao_carga_exped,
                                versao_controle_estoque, estoque_on_line, solicita_senha_expedicao,
                                fixar_tara_expedicao, filtra_tipo_embarque_expedicao)
VALUES ('PESO', 0, 'N', 0, 'P', 0, 0, 1058, NULL, 0, 1, 0, 1, 0, 0);

INSERT INTO korva_ven.parametros (codigo_empresa, consultar_sefaz_cadastro, consultar_sefaz_pedido,
                                  consultar_sefaz_romaneio, consultar_sefaz_expedicao,
                                  consultar_sefaz_fat_saida, consultar_sefaz_oc_originacao,
                                  consultar_sefaz_fat_originacao, desabilitar_pesagem_balancao,
                                  permite_pesagem_mult_romaneio)
VALUES (1, 0, 0, 0, 1, 0, 0, 0, 0, 0);

INSERT INTO korva_ven.entidade (id_entidade, nome, cgc, ativa, ignorar_consulta_sefaz) VALUES
    (100, 'Mercado Central S.A.', '98.765.432/0001-10', 1, 0),
    (101, 'Açougue Boa Carne ME', '11.222.333/0001-44', 1, 1),
    (102, 'Distribuidora Antiga Ltda', '55.666.777/0001-88', 0, 0);

-- KORVA is the supervisor (every right), OPERADOR a dock operator.
INSERT INTO korva_rh.funcionario (codigo_funcionario, nome, username, liberar_expedicao,
                                  encerrar_item_expedicao, codbar_manual_expedicao,
                                  permite_estorno_expedicao, no_insert, no_update, no_delete) VALUES
    (1, 'Supervisor de Expedição', 'KORVA', 1, 1, 1, 1, 0, 0, 0),
    (2, 'Operador de Doca', 'OPERADOR', 0, 0, 0, 0, 0, 0, 1);

INSERT INTO korva.permissao_acesso (usuario, tela, acao) VALUES
    ('KORVA', '*', '*'),
    ('OPERADOR', 'F_RelatorioExpedicao', 'print');

INSERT INTO korva_pec.categoria_pesagem (id_categoria_pesagem, descricao, confere_faturamento) VALUES
    (1, 'Expedição', 1),
    (2, 'Recebimento de animais', 0);

-- One closed load with two orders: its carrier, truck weighing, customers and products.
INSERT INTO korva_ven.transportadora (sequencial_transportadora) VALUES (30);
INSERT INTO korva_pec.pesagem (id_pesagem, codigo_empresa, id_categoria_pesagem, peso_bruto, tara,
                               peso_liquido, cancelado, data_criacao)
VALUES (700, 1, 1, 18450.5, 6200, 12250.5, 0, '2026-12-14 17:55:00');
INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, id_pesagem, data, data_saida,
                                numero_lacre, placa_veiculo, valor_frete, sequencial_transportadora)
VALUES (5001, 1, 700, '2026-12-14 06:30:00', '2026-12-14 18:45:10', 'LC-778812', 'ABC1D23', 1850.75, 30);
INSERT INTO korva_fin.cliente (codigo_cliente, cgc) VALUES
    (100, '98.765.432/0001-10'),
    (101, '11.222.333/0001-44');
INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto) VALUES
    (9001, '1010'),
    (9002, '2040'),
    (9003, '3105');
INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido, codigo_cliente) VALUES
    (8001, 5001, '45120', 100),
    (8002, 5001, '45121', 101);
INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
                                   quantidade_expedido, quantidade_peso) VALUES
    (80011, 8001, 9001, 320, 7040.25),
    (80012, 8001, 9002, 150, 3300),
    (80021, 8002, 9003, 95, 1910.25);
