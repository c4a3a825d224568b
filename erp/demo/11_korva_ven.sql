-- Demo data: the box label of the dock, one ZPL template per printer resolution (203, 300 and
-- 600 dpi), filled from the product of the box; it recalls the logo of graphic package 1.
INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, novo_layout, ativo, sql,
                                  layout_etiqueta, layout_etiqueta_300dpi,
                                  layout_etiqueta_600dpi) VALUES
    (1, 'Etiqueta de caixa', 1, 1,
     E'select p.sequencial_produto, p.codigo_produto\n' ||
     E'  from korva_ven.produto p\n' ||
     E' where p.sequencial_produto = :SEQUENCIAL_PRODUTO\n',
     E'^XA^PW812^LL406\n^FO20,20^XGR:LOGO.GRF,1,1^FS\n' ||
     E'^FO200,30^A0N,40,40^FDProduto <<CODIGO_PRODUTO>>^FS\n' ||
     E'^FO200,90^BY2^BCN,80,Y,N,N^FD<<SEQUENCIAL_PRODUTO>>^FS\n^XZ',
     E'^XA^PW1200^LL600\n^FO30,30^XGR:LOGO.GRF,1,1^FS\n' ||
     E'^FO300,45^A0N,60,60^FDProduto <<CODIGO_PRODUTO>>^FS\n' ||
     E'^FO300,135^BY3^BCN,120,Y,N,N^FD<<SEQUENCIAL_PRODUTO>>^FS\n^XZ',
     E'^XA^PW2400^LL1200\n^FO60,60^XGR:LOGO.GRF,2,2^FS\n' ||
     E'^FO600,90^A0N,120,120^FDProduto <<CODIGO_PRODUTO>>^FS\n' ||
     E'^FO600,270^BY6^BCN,240,Y,N,N^FD<<SEQUENCIAL_PRODUTO>>^FS\n^XZ');

INSERT INTO korva_ven.layout_exp_grf (id_layout_exp, id_pacote_grf) VALUES (1, 1);
