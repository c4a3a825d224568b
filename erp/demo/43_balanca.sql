-- Demo data: a second serial scale of the dock workstation DOCA01, on COM4, and the company's
-- tendal production batches the weighing starts from.
INSERT INTO korva_pcp.parametro_balanca_item (
    id_parametro_balanca_item, id_parametro_balanca, id_balanca, descricao_balanca, padrao,
    comunicacao, detectar_porta_serial, tamanho_buffer, protocolo_captura_peso,
    porta, posicoes_peso, posicoes_estab, utiliza_estabilizacao_balanca,
    quantidade_verificacao_peso) VALUES
    (61, 1, 1, 'Balança do tendal (serial)', 0, 'S', 0, 9, 0, 'COM4', 3, 2, 1, 3);

INSERT INTO korva_pcp.parametro_lote (id_parametro_lote, codigo_empresa, numero_lote, padrao,
                                      origem, operacao) VALUES
    (6101, 1, 610, 1, 'T', 'PR'),
    (6102, 1, 611, 0, 'T', 'PR');
