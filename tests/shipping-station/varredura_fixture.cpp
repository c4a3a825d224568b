#include "tests/shipping-station/varredura_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "frame/data_module.h"
#include "platform/core/value.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "platform/ui/radio_group.h"
#include "shipping/loads/abertura_estacao_lista.h"
#include "shipping/loads/u_expedicao_novo.h"
#include "shipping/station/abre_estacao.h"
#include "shipping/station/dialogs/quantidade_estorno_dialogo.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/mensagem_som.h"
#include "tests/shipping-station/weighing/modelos_balanca.h"

namespace korva::shipping::testing {

std::string Carga(int romaneio, int pedido, int item, int produto, int quantidade) {
    const auto n = [](int v) { return std::to_string(v); };
    return "INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, data, "
           "situacao_romaneio, local_expedicao, expedido) VALUES (" +
           n(romaneio) +
           ", 1, current_date + time '08:00', 'A', 'L', 1);"
           "INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido, "
           "codigo_cliente, codigo_empresa, situacao, expedido, fechado, ordem_carregamento) "
           "VALUES (" +
           n(pedido) + ", " + n(romaneio) + ", '" + n(pedido) +
           "', 100, 1, 'A', 0, 1, 1);"
           "INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, "
           "sequencial_produto, quantidade, expedido) VALUES (" +
           n(item) + ", " + n(pedido) + ", " + n(produto) + ", " + n(quantidade) + ", 0);";
}

std::string CargaPesadaEtiqueta() {
    return Carga(7601, 76011, 760111, 6401, 20) + R"(
    UPDATE korva_ven.produto SET id_linha_produto = 6801, peso_bruto = 20, id_embalagem = 1,
           embalagem_individual = 0.020, embalagem_coletiva = 0.050
     WHERE sequencial_produto = 6401;)" +
           kCodigoBarrasCaixa + "SELECT setval('korva_pcp.sq_numero_caixa', 76000000);";
}

VarreduraFixture::VarreduraFixture() : test::WithSharedCups<EstacaoTest>("korva_tpl_demo") {
    setenv("TMPDIR", temporaria.path().c_str(), 1);
    setenv("ClientName", "DOCA01", 1);
    // The dock's sounds are there, so the station plays them.
    std::filesystem::create_directories(sons.path() / "work");
    for (const char* arquivo : {"work/ok.wav", "work/chimes.wav", "work/Erro.wav"})
        sons.write(arquivo, "RIFF");
    CaminhosModulo().set_drive('C', sons.path().string());
    // The supervisor's password is checked on the host's server.
    data_module.Database1.set_param_value("SERVER NAME", db.conninfo());
    op.impressora(cups(), "Zebra_Doca");
    // As the module's start-up block does: the list's "Contar" opens this station.
    RegistraAberturaEstacao(AbreEstacao);
}

VarreduraFixture::~VarreduraFixture() {
    libera();
    RegistraAberturaEstacao(nullptr);
    unsetenv("ClientName");
    unsetenv("TMPDIR");
}

void VarreduraFixture::configura(const ConfiguracaoEmpresa& c) {
    config = c;
    PortasEstacao p;
    p.porta_leitor = op.porta_leitor();
    p.porta_balanca = op.porta_balanca();
    p.porta_rede = op.porta_balanca_rede();
    p.id_balanca = 6801;  // the demo's Toledo
    // At version 2 the station connects its default scale as it opens, before the operator
    // plugs the serial simulator in: the network scale is the default there.
    p.rede_padrao = c.versao_estoque == 2;
    // The network scale (the demo's generic model) takes the frames where it is the default.
    // Stabilisation by hand reads every scale's frames as a Toledo's: that company's network
    // scale is the demo's Toledo.
    if (p.rede_padrao && c.estabilizacao_manual) p.id_balanca_rede = 6801;
    const bool toledo = !p.rede_padrao || p.id_balanca_rede == 6801;
    op.modelo_balanca(toledo ? Toledo().layout : peers::ScaleFrameLayout{});
    op.usa_balanca_rede(p.rede_padrao);
    AplicaConfiguracao(db, c, p);
    // This dock does not look its customers up at the tax register before a dispatch.
    db.exec("UPDATE korva_ven.parametros SET consultar_sefaz_expedicao = 0");
    // Its production day never starts before midnight: wherever the station's production
    // date is on, it is yesterday, the day the demo's stock boxes were produced, at whatever
    // hour the test runs (the demo's day starts at 05:00, and a box read under today's date
    // is refused as produced today).
    db.exec("UPDATE korva_pcp.parametros SET hora_inicio_dia = '24:00' WHERE codigo_empresa = 1");
}

void VarreduraFixture::na_lista(double romaneio, bool pesada) {
    data_module.SetEmpresa(1);
    if (!lista->visible()) lista->show();
    if (pesada && lista->rdgEspecieEmbarque->showing()) op.escolhe("rdgEspecieEmbarque", 1);
    // The operator's eye down the grid, then the load's row clicked.
    db::Query& q = lista->Q_Romaneio;
    const int linha = linha_de(q, "SEQUENCIAL_ROMANEIO", romaneio);
    ASSERT_NE(linha, 0) << "load " << romaneio << " is not on the list";
    op.clica_celula("DBGrid1", linha, 0);
    ASSERT_EQ(q.field_by_name("SEQUENCIAL_ROMANEIO").as_float(), romaneio);
}

void VarreduraFixture::entra_em_estorno(const std::string& quantas, std::optional<double> motivo) {
    op.responde_dialogo(ui::ModalResult::Yes, "Deseja realmente passar para o modo");
    op.no_modal("TF_Verifica_Senha", [this](ui::Form&) {
        op.digita_em("Usuario", "KORVA");
        op.digita_em("Senha", "korva");
        op.clica("B_OK");
    });
    op.no_modal("TF_ExpedicaoNovoDetalheQtdeEstorno", [this, quantas, motivo](ui::Form& f) {
        op.digita_em("edtQuantidadeEstorno", quantas);
        if (motivo)
            static_cast<TF_ExpedicaoNovoDetalheQtdeEstorno&>(f).cmbMotivoEstorno->set_key_value(
                core::Value(*motivo));
        op.clica("SpeedButton2");
    });
    op.clica("B_Processo");
}

void VarreduraFixture::le_etiquetas_animal(const std::string& animal, int& lidas) {
    op.no_modal("TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade",
                [this, animal, &lidas](ui::Form& f) {
                    for (const char* lado : {"A", "B"})
                        for (const char* peca : {"1", "2", "3"}) {
                            if (!f.visible()) return;
                            op.le(animal + lado + peca);
                            ++lidas;
                        }
                });
}

std::string VarreduraFixture::novas(int produto) const {
    return sql(
        "SELECT coalesce(string_agg(le.numero_caixa || ' ' || le.peso_liquido::numeric(12,3) || "
        "' ' || coalesce(ipl.peso::numeric(12,3)::text, '-'), ',' ORDER BY le.numero_caixa), '') "
        "FROM korva_pcp.lote_entrada le LEFT JOIN korva_ven.item_pedido_lote ipl ON "
        "ipl.numero_caixa = le.numero_caixa WHERE le.sequencial_produto = " +
        std::to_string(produto));
}

int VarreduraFixture::linha_de(db::Query& q, const std::string& campo, double valor) {
    if (!q.active() || q.is_empty()) return 0;
    // Its rows are read without moving it (no scroll of its own).
    const db::AfterScrollOff quieta(q);
    q.disable_controls();
    const db::Bookmark onde = q.bookmark();
    int linha = 0;
    int n = 0;
    for (q.first(); !q.eof() && linha == 0; q.next()) {
        ++n;
        if (q.field_by_name(campo).as_float() == valor) linha = n;
    }
    q.goto_bookmark(onde);
    q.enable_controls();
    return linha;
}

void VarreduraFixture::na_estacao(const std::function<void(TF_ExpedicaoNovoDetalhe&)>& fn) {
    bool abriu = false;
    // The dock's login comes before the station.
    if (sql("SELECT solicita_senha_expedicao FROM korva.config_korva") == "1")
        op.senha_expedicao("korva");
    op.na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        abriu = true;
        if (config.pallets && e.cbLeituraDePallets->showing() && !e.cbLeituraDePallets->checked())
            op.clica("cbLeituraDePallets");
        fn(e);
    });
    op.abre_estacao(*lista);
    EXPECT_TRUE(abriu) << "the station did not open";
}

void VarreduraFixture::encerra_item(TF_ExpedicaoNovoDetalhe& e, double item) {
    op.clica_celula("DBGrid1", linha_de(e.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO", item), 0);
    op.no_modal("TF_Verifica_Senha", [&](ui::Form&) {
        op.digita_em("Usuario", "KORVA");
        op.digita_em("Senha", "korva");
        op.clica("B_OK");
    });
    op.clica("B_Encerra");
    op.ociosa();
}

std::string VarreduraFixture::registros_caixas(const std::string& padrao) const {
    return sql(
        "SELECT coalesce(string_agg(numero_caixa || ' ' || sequencial_item_pedido || ' ' || "
        "peso::numeric(12,3), ',' ORDER BY numero_caixa), '') FROM korva_ven.item_pedido_lote "
        "WHERE numero_caixa LIKE '" +
        padrao + "'");
}

std::string VarreduraFixture::estoque_caixas(const std::string& padrao) const {
    return sql(
        "SELECT coalesce(string_agg(numero_caixa || ' ' || expedido, ',' ORDER BY numero_caixa, "
        "id_lote_entrada), '') FROM korva_pcp.lote_entrada WHERE numero_caixa LIKE '" +
        padrao + "'");
}

std::string VarreduraFixture::total_item(double item) const {
    return sql(
        "SELECT count(*) || ' ' || coalesce(sum(peso), 0)::numeric(12,3) FROM "
        "korva_ven.item_pedido_lote WHERE sequencial_item_pedido = " +
        std::to_string(static_cast<long long>(item)));
}

std::string VarreduraFixture::total_carga(double romaneio) const {
    return sql(
        "SELECT count(*) || ' ' || coalesce(sum(l.peso), 0)::numeric(12,3) FROM "
        "korva_ven.item_pedido_lote l JOIN korva_ven.item_pedido i USING (sequencial_item_pedido) "
        "JOIN korva_ven.pedido p USING (sequencial_pedido) WHERE p.sequencial_romaneio = " +
        std::to_string(static_cast<long long>(romaneio)));
}

std::string VarreduraFixture::ultimo_som() const {
    return som.played.empty() ? "" : std::filesystem::path(som.played.back()).filename().string();
}

}  // namespace korva::shipping::testing
