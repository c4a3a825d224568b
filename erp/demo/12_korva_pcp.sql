-- Demo data: the devices of the dock workstation DOCA01 of company 1, a serial scale (found by
-- searching the serial ports), a network scale (the default, which the scale simulator can play
-- on 127.0.0.1:4001) and a serial barcode reader.
INSERT INTO korva_pcp.balanca (id_balanca, nome_modelo_balanca, rotina, forma_envio_peso,
                               posicao_inicio_seq_pesagem, tamanho_seq_pesagem) VALUES
    (1, 'Genérica STX', 'G', 0, NULL, NULL),
    (2, 'Genérica IP', NULL, 0, NULL, NULL);

-- The serial barcode reader (its port and framing are set in 31_leitor.sql).
INSERT INTO korva_pcp.parametro_balanca (
    id_parametro_balanca, codigo_empresa, estacao, balanca, porta, sleep,
    caracter_estab, caracter_zerada, utiliza_estabilizacao_balanca,
    utiliza_estabilizacao_balancao, tamanho_string, numero_decimais, inicio_string, fim_string,
    posicoes_peso, posicoes_estab, quantidade_verificacao_peso, bits_segundos, bits_dados,
    bits_parada, paridade, controle_fluxo,
    porta_leitor, tipo_leitor, string_inicio_leitor, string_fim_leitor, bits_segundos_leitor,
    bits_dados_leitor, bits_parada_leitor, paridade_leitor, controle_fluxo_leitor,
    enviar_feedback_leitor_serial, ativa_leitor_2, utiliza_leitor_ph, usa_spool_impressao_etiqueta,
    terminal_sem_porta_serial, utiliza_rfid, porta_impressora_1, porta_impressora_2,
    resolucao_impressora_zebra)
VALUES (
    1, 1, 'DOCA01', 'GENÉRICA', 'COM1', 0,
    'E', 'O', 1,
    1, 6, 2, 2, 13,
    3, 2, 3, 9600, 8,
    1, 'Nenhum', 'Nenhum',
    'COM2', 'S', NULL, E'\r', 9600,
    8, 1, 'Nenhum', 'Nenhum',
    1, 0, 0, 0,
    0, 0, 'LPT1', NULL,
    '1');

-- The serial scale sends STX, the stability character ("E" stable, "O" moving), six weight
-- digits with two implied decimals and CR: positions count from the STX. The network scale
-- sends the same layout; its frames are assembled after the STX, so positions count from
-- the stability character, and its stability is three equal readings in a row.
INSERT INTO korva_pcp.parametro_balanca_item (
    id_parametro_balanca_item, id_parametro_balanca, id_balanca, descricao_balanca, padrao,
    comunicacao, ip, ip_porta, detectar_porta_serial, tamanho_buffer, protocolo_captura_peso,
    porta, posicoes_peso, posicoes_estab, utiliza_estabilizacao_balanca,
    quantidade_verificacao_peso) VALUES
    (1, 1, 1, 'Balança da doca (serial)', 0, 'S', NULL, NULL, 1, 9, 0,
     'COM1', 3, 2, 1, 3),
    (2, 1, 2, 'Balança da doca (rede)', 1, 'I', '127.0.0.1', 4001, 0, 8, 0,
     NULL, 2, 1, 0, 3);

-- Graphic packages of the label printers: the company's logo, and the marks of inspection.
INSERT INTO korva_pcp.pacote_grf (id_pacote_grf, descricao) VALUES
    (1, 'Logotipo da empresa'),
    (2, 'Carimbos de inspeção');
INSERT INTO korva_pcp.arquivos_grf (id_arquivos_grf, id_pacote_grf, nome_arquivo, arquivo) VALUES
    (1, 1, 'LOGO.GRF', '~DGR:LOGO.GRF,32,4,FFFFFFFF80000001800000018000000180000001FFFFFFFF00000000'),
    (2, 2, 'SIF.GRF', '~DGR:SIF.GRF,8,1,3C4281818181423C'),
    (3, 2, 'SIE.GRF', '~DGR:SIE.GRF,8,1,1824428181422418');
