-- Demo data: the barcode reader of the dock workstation DOCA01 sits on COM3; each read is one
-- line ending in CR LF, and the reader is answered with BELs.
UPDATE korva_pcp.parametro_balanca
   SET porta_leitor = 'COM3', tipo_leitor = 'S', string_inicio_leitor = NULL,
       string_fim_leitor = E'\r\n', bits_segundos_leitor = 9600, bits_dados_leitor = 8,
       bits_parada_leitor = 1, paridade_leitor = 'Nenhum', controle_fluxo_leitor = 'Nenhum',
       enviar_feedback_leitor_serial = 1
 WHERE codigo_empresa = 1 AND estacao = 'DOCA01';

-- The supervisor may ship by hand; the dock operator may not.
UPDATE korva_rh.funcionario SET permite_expedicao_manual = 1 WHERE username = 'KORVA';
