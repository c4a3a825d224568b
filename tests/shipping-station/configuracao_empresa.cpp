/*
 * Turns a ConfiguracaoEmpresa and its PortasEstacao into SQL statements run one by one: the
 * company's parameters first, then the workstation's reader and printer, then its scales. Rows are
 * updated or deleted but never inserted, so the database must already hold them, and an UPDATE
 * that matches no row passes silently. The name for test output is built from the same struct
 * without touching the database.
 */
#include "tests/shipping-station/configuracao_empresa.h"

#include "tests/support/erp_database.h"

namespace korva::shipping::testing {

namespace {

std::string um(bool b) {
    return b ? "1" : "0";
}

std::string texto(const std::string& s) {
    return "'" + s + "'";
}

}  // namespace

// The defaults give "v1 S automatica"; a keyboard reader without scales gives "v1 L leitor-apenas
// automatica". The way of weighing is always named, the other options only when they depart from
// the default.
std::string ConfiguracaoEmpresa::nome() const {
    std::string n = "v" + std::to_string(versao_estoque) + " " + leitor;
    if (!balanca) n += " leitor-apenas";
    n += pesagem_automatica ? " automatica" : " confirma";
    if (estabilizacao_manual) n += " estab-manual";
    if (quarteio) n += " quarteio";
    if (rastreabilidade) n += " rastreabilidade";
    if (pallets) n += " pallets";
    return n;
}

void AplicaConfiguracao(const test::ErpDatabase& db, const ConfiguracaoEmpresa& c,
                        const PortasEstacao& p) {
    const std::string estacao = texto(p.estacao);
    // The company's parameters.
    db.exec("UPDATE korva.config_korva SET versao_controle_estoque = " +
            std::to_string(c.versao_estoque) +
            ", utiliza_rastreabilidade = " + um(c.rastreabilidade));
    // Traceability is one switch in the struct but two in the database: it was set in config_korva
    // above and is set again here as utiliza_etiqueta_rast.
    db.exec("UPDATE korva_ven.parametros SET desab_estabilizacao_pesagem = " +
            um(c.estabilizacao_manual) + ", utiliza_etiqueta_rast = " + um(c.rastreabilidade) +
            ", impressao_etiqueta_automatico = " + um(c.pesagem_automatica) +
            " WHERE codigo_empresa = 1");
    db.exec("UPDATE korva_pcp.parametros SET utiliza_quarteio_expedicao = " + um(c.quarteio) +
            " WHERE codigo_empresa = 1");
    // The workstation's devices: its reader, its printer port (the default printer), its
    // scales or none.
    db.exec("UPDATE korva_pcp.parametro_balanca SET tipo_leitor = '" + std::string(1, c.leitor) +
            "', porta_leitor = " + texto(p.porta_leitor) +
            ", porta_impressora_1 = 'TSPRN' WHERE codigo_empresa = 1 AND estacao = " + estacao);
    // A reader-only station is one with no scale rows, so they are deleted and the scale updates
    // below are skipped. A later call with balanca true does not bring them back.
    if (!c.balanca) {
        db.exec(
            "DELETE FROM korva_pcp.parametro_balanca_item WHERE id_parametro_balanca IN (SELECT "
            "id_parametro_balanca FROM korva_pcp.parametro_balanca WHERE estacao = " +
            estacao + ")");
        return;
    }
    // Item 1 is the serial scale and item 2 the network one. Their padrao values are opposites, so
    // one of the two is the default: with rede_padrao false, item 1 gets 1 and item 2 gets 0.
    db.exec("UPDATE korva_pcp.parametro_balanca_item SET porta = " + texto(p.porta_balanca) +
            ", detectar_porta_serial = 0, id_balanca = " + std::to_string(p.id_balanca) +
            ", padrao = " + um(!p.rede_padrao) + " WHERE id_parametro_balanca_item = 1");
    // The fragment brings its own leading comma because it is spliced in after padrao: 7 gives ",
    // id_balanca = 7", and 0 adds nothing, leaving the column out of the UPDATE.
    const std::string modelo_rede =
        p.id_balanca_rede != 0 ? ", id_balanca = " + std::to_string(p.id_balanca_rede) : "";
    db.exec(
        "UPDATE korva_pcp.parametro_balanca_item SET ip_porta = " + std::to_string(p.porta_rede) +
        ", padrao = " + um(p.rede_padrao) + modelo_rede + " WHERE id_parametro_balanca_item = 2");
}

}  // namespace korva::shipping::testing
