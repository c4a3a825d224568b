#pragma once
// New boxes at weighing: a closed order of load 6301 selling a product without label (6301,
// gross weight 10, by weight), the line's plant code 7 and warehouse 1 at address 11, box
// numbers that print the plant code, sales bands 90/10/20, and the station weighed on it,
// ready for a route called as the confirmation calls it.
#include <string>

#include "frame/data_module.h"
#include "frame/forms/verifica_senha.h"
#include "platform/ui/form.h"
#include "platform/ui/headless.h"
#include "platform/ui/panel.h"
#include "shipping/station/mensagem_formulario.h"
#include "shipping/station/weighing/pesagem_confirmada.h"
#include "tests/shipping-station/weighing/pesagem_fixture.h"

namespace korva::shipping::testing {

class NovasCaixasTest : public PesagemTest {
protected:
    NovasCaixasTest() {
        db.exec(R"(
            UPDATE korva_fis.empresa SET sif = 4321;
            UPDATE korva_pcp.linha_producao SET codigo_fabrica = '7',
                   id_endereco_almoxarifado = 11, codigo_almoxarifado_producao = 1;
            INSERT INTO korva_mat.almoxarifado (codigo_almoxarifado, descricao, codigo_empresa)
            VALUES (1, 'Câmara', 1), (2, 'Armazém de terceiro', 2);
            INSERT INTO korva_mat.endereco_almoxarifado (id_endereco_almoxarifado,
                                                         codigo_almoxarifado, descricao)
            VALUES (11, 1, 'Doca'), (22, 2, 'Rua 2'), (21, 2, 'Rua 1');
            INSERT INTO korva_pcp.parametro_numero_etiqueta (codigo_empresa, imprime_empresa)
            VALUES (1, 1);
            INSERT INTO korva_fin.cliente (codigo_cliente, razao_social) VALUES (100, 'Cliente');
            INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa,
                                            situacao_romaneio) VALUES (6301, 1, 'A');
            INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                          codigo_cliente, codigo_empresa, situacao, expedido,
                                          fechado)
            VALUES (63011, 6301, '63011', 100, 1, 'A', 0, 1);
            INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao,
                                           peso_bruto, produto_sem_etiqueta, dias_validade)
            VALUES (6301, '6301', 'Costela', 10, 1, 30);
            INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                               sequencial_produto, quantidade, tipo_quantidade,
                                               expedido)
            VALUES (630111, 63011, 6301, 200, 'P', 0);
            INSERT INTO korva_pcp.parametros (codigo_empresa, producao, estorno_entrada)
            VALUES (1, 10, 11);
            INSERT INTO korva_ven.parametros (codigo_empresa, peso_minimo_expedicao,
                                              peso_maximo_expedicao, peso_limite_expedicao,
                                              exibe_opcao_nao_aceita_encerra)
            VALUES (1, 90, 10, 20, 1);
            SELECT setval('korva_pcp.sq_numero_caixa', 122);)");
        // The password dialog logs in again on the test's database.
        data_module.Database1.set_param_value("SERVER NAME", db.conninfo());
        reabre();
    }
    // The station on the load with the parameters as the database has them now.
    void reabre() {
        if (estacao != nullptr) estacao->Q_Pedidos.close();
        auto& e = abre_carga(6301, 63011);
        e.Q_LinhaProducao.reopen();
        e.Q_Parametros.reopen({{"CODIGO_EMPRESA", 1.0}, {"POSSUIBALANCA", 1.0}});
        e.Q_Parametro_Venda.reopen({{"CODIGO_EMPRESA", 1.0}});
        e.estado.ConfiguracaoAbertura().nomeTerminal = "DOCA1";
        e.AdrockDateTimeEdit1->set_date(core::DateTime::today());
        pesa("6301", 630111, 20, 2);
    }
    // The weighing as the confirmation leaves it: product, item, net weight, pieces, tare 1.5.
    void pesa(const std::string& codigo, double item, double liquido, int pecas) {
        auto& e = *estacao;
        produto(codigo);
        no_item(item);
        e.NumEdit3->set_text(codigo);
        e.NumEdit4->SetValue(pecas);
        EstadoEstacao& s = e.estado;
        s.peso_liquido_estabilizado = liquido;
        s.peso_bruto_estabilizado = liquido + 1.5;
        s.valorTara = 1.5;
        s.tara_produto = 1.5;
        s.xquantidade = pecas;
        s.etiqueta_lida = true;
        s.tipo_movimento_entrada = 10;
    }
    // The plain route, through the busy queue as the confirmation runs it.
    void nova_caixa() {
        FilaEntrada::Ocupacao ocupada(estacao->Fila);
        estacao->estado.v_expediu_quarteio = false;
        estacao->Caixas.NovaCaixaPesagem(PesagemDaEstacao(*estacao));
    }
    // The option box shows its panel; the operator presses its button of that index.
    void responde(const std::string& painel, size_t botao) {
        drv.expect_modal("TF_MensagemExpedicaoNovo", [this, painel, botao](ui::Form& f) {
            auto& m = static_cast<TF_MensagemExpedicaoNovo&>(f);
            for (ui::Panel* p :
                 {m.PanelMsgOpcao, m.PanelMsgEncerrar, m.PanelOpcaoPeso, m.PanelMsgLiberacao}) {
                if (!p->visible()) continue;
                EXPECT_EQ(p->name(), painel);
                size_t i = 0;
                for (ui::Control* c : p->controls())
                    if (c->class_name() == "TButton" && c->visible() && i++ == botao) {
                        drv.click(*static_cast<ui::Button*>(c));
                        return;
                    }
            }
            ADD_FAILURE() << "no button " << botao << " on " << painel;
            drv.close(f);
        });
    }
    // The password dialog answered as that user.
    void senha(const std::string& usuario, const std::string& password) {
        drv.expect_modal("TF_Verifica_Senha", [=, this](ui::Form& f) {
            auto& d = static_cast<frame::TF_Verifica_Senha&>(f);
            d.Usuario->set_text(usuario);
            d.Senha->set_text(password);
            drv.click(*d.B_OK);
        });
    }
    std::string conta(const std::string& tabela) {
        return db.scalar("SELECT count(*) FROM " + tabela);
    }
    // Stock entries, shipping records and quarter cuts left in the database.
    std::string linhas() {
        return conta("korva_pcp.lote_entrada") + "/" + conta("korva_ven.item_pedido_lote") + "/" +
               conta("korva_pcp.quarteio");
    }
    std::string logs() {
        return db.scalar(
            "SELECT COALESCE(string_agg(descricao || '|' || liberacao, ';' ORDER BY "
            "id_item_pedido_log), '') FROM korva_ven.item_pedido_log");
    }
};

}  // namespace korva::shipping::testing
