-- Demo stock rules: box 00020022 lies on shelf place A/01/1/1 (it leaves the place when it
-- ships); box 00020023 is blocked by quality control, so the dock refuses it with the block's
-- reason.
INSERT INTO korva_pcp.prateleira (id_prateleira, codigo_empresa, corredor, prateleira, nivel)
VALUES (1, 1, 'A', '01', '1');
INSERT INTO korva_pcp.item_prateleira (id_item_prateleira, id_prateleira, posicao,
                                       id_lote_entrada)
VALUES (1, 1, '1', 7008);
UPDATE korva_pcp.lote_entrada SET bloqueado = 1 WHERE id_lote_entrada = 7009;
INSERT INTO korva_pcp.hist_bloqueio_lote_entrada (id_hist_bloqueio_lote_entrada,
                                                  id_lote_entrada, bloqueado, data, codigo_setor,
                                                  descricao_setor, codigo_motivo,
                                                  descricao_motivo)
VALUES (nextval('korva_pcp.sq_hist_bloqueio_lote_entrada'), 7009, 1, DATE '2026-12-11', 3,
        'Qualidade', 12, 'Temperatura fora do padrão');
