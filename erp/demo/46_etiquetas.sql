-- Demo data: labels composed from layout records. The weighed product 6401 prints a box label
-- of three records (product, batch and weight, dates); the customer labels of the dock in an
-- old layout (lines) and a template one; the hook label.
INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, novo_layout, ativo, sql,
                                  layout_etiqueta) VALUES
    (6401, 'Caixa pesada', 0, 1, NULL, NULL),
    (6402, 'Cliente em linhas', 0, 1,
     E'select c.codigo_cliente, c.nome_fantasia, :NUMERO_CAIXA numero_caixa\n' ||
     E'  from korva_fin.cliente c\n' ||
     E' where c.codigo_cliente = :CODIGO_CLIENTE\n', NULL),
    (6403, 'Cliente em modelo', 1, 1,
     E'select c.codigo_cliente, c.nome_fantasia\n' ||
     E'  from korva_fin.cliente c\n' ||
     E' where c.codigo_cliente = :CODIGO_CLIENTE\n',
     E'^XA^FO20,20^A0N,40,40^FD<<NOME_FANTASIA>>^FS^XZ'),
    (6404, 'Gancheira', 0, 1,
     E'select :ID_GANCHEIRA id_gancheira, count(*) caixas\n' ||
     E'  from korva_pcp.lote_entrada le\n' ||
     E' where le.id_gancheira = :ID_GANCHEIRA\n', NULL);

INSERT INTO korva_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem) VALUES
    (64011, 6401, 1), (64012, 6401, 2), (64013, 6401, 3),
    (64021, 6402, 1),
    (64041, 6404, 1);
INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome,
                                        tipo, formato, tamanho, conteudo) VALUES
    (640111, 64011, 1, 'Produto', 'C', NULL, 9, 'PRODUTO:'),
    (640112, 64011, 2, 'Descrição', 'V', NULL, 30, 'DESCRICAO'),
    (640121, 64012, 1, 'Lote', 'C', NULL, 6, 'LOTE:'),
    (640122, 64012, 2, 'Número do lote', 'V', '000000', 7, 'NUMERO_LOTE'),
    (640123, 64012, 3, 'Peso', 'V', '990D000', 8, 'PESO'),
    (640131, 64013, 1, 'Produção', 'V', 'DD/MM/YYYY', 11, 'DATA_PRODUCAO'),
    (640132, 64013, 2, 'Validade', 'V', 'DD/MM/YYYY', 10, 'DATA_VALIDADE'),
    (640211, 64021, 1, 'Cliente', 'V', NULL, 40, 'NOME_FANTASIA'),
    (640212, 64021, 2, 'Caixa', 'V', NULL, 11, 'NUMERO_CAIXA'),
    (640411, 64041, 1, 'Gancheira', 'C', NULL, 11, 'GANCHEIRA:'),
    (640412, 64041, 2, 'Número', 'V', '000000', 6, 'ID_GANCHEIRA');

INSERT INTO korva_mat.material (codigo_material, descricao, tipo_material, id_layout_exp)
VALUES (6401, 'Dianteiro pesado', 'P', 6401);
INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material,
                               codigo_barra, dias_validade)
VALUES (6401, '6401', 'Dianteiro bovino pesado', 6401, '78910', 30);
