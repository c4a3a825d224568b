-- Schema KORVA_NFE: tables, sequences, views and stand-in routines the module uses.
CREATE SCHEMA IF NOT EXISTS korva_nfe;

-- Electronic-document parameters per company: the document manager's address and login, the
-- channel ("M" manager with login, "N" the authority directly, other: manager without login)
-- and the company's certificate for the authority.
CREATE TABLE korva_nfe.parametros (
    codigo_empresa      numeric PRIMARY KEY,
    edoc_host           varchar(200),
    edoc_porta          varchar(10),
    edoc_grupo          varchar(50),
    edoc_usuario        varchar(100),
    edoc_senha          varchar(100),
    mensageiro          varchar(1),
    caminho_certificado varchar(260),
    senha_certificado   varchar(100)
);
