/*
 * Builds the surroundings the station expects and drives it for the tests. Construction records
 * sounds, clears the message data and publishes the list through its global; abre_carga then sets
 * the company, opens the list's data, creates the station if needed and opens its datasets from
 * the load down to the items. Modal windows are answered by expectations registered before the
 * window opens, so na_tela and the espera functions must be set up ahead of the action that shows
 * it. The globals and the fixture's own pointers are kept in step, and destruction frees the
 * station before the list.
 */
#include "tests/shipping-station/estacao_fixture.h"

#include "frame/data_module.h"
#include "frame/dataset_routines.h"
#include "platform/ui/builder.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/headless.h"
#include "shipping/loads/ex_f_expedicao_novo.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/mensagem_formulario.h"
#include "shipping/station/mensagem_som.h"

namespace korva::shipping::testing {

EstacaoTest::EstacaoTest(const std::string& template_name) : test::ScreenTest(template_name) {
    DefineSaidaSom(&som);
    // The message data lives as long as the module: each test starts without a label.
    SetaDadosMensagem("", "", 0, 0, 0, 0);
    lista = ui::make<TF_ExpedicaoNovo>(&app, session);
    F_ExpedicaoNovo = lista;
    lista->versao_controle_estoque = 1;
}

// The station goes first, while the list and its global still exist. The sound output is detached
// because som is a member and dies with the fixture, and the path map is module-wide, so it is
// emptied for the next test.
EstacaoTest::~EstacaoTest() {
    libera();
    F_ExpedicaoNovo = nullptr;
    ui::Component::free(lista);
    DefineSaidaSom(nullptr);
    CaminhosModulo() = io::PathMap();
}

TF_ExpedicaoNovoDetalhe& EstacaoTest::cria() {
    libera();
    estacao = ui::make<TF_ExpedicaoNovoDetalhe>(&app, session);
    F_ExpedicaoNovoDetalhe = estacao;
    return *estacao;
}

// Does nothing when there is no station, so cria and the destructor can call it freely. A test
// that frees the station itself must set estacao to null, or this would free it a second time.
void EstacaoTest::libera() {
    if (estacao == nullptr) return;
    ui::Component::free(estacao);
    estacao = nullptr;
    F_ExpedicaoNovoDetalhe = nullptr;
}

// Closing before opening makes the rows be read again, so a test can change the tables and call
// this once more. Without parametros the shipping parameters are left closed, even if an earlier
// call had opened them.
void EstacaoTest::abre_lista(bool parametros) {
    lista->Q_Empresa.close();
    lista->Q_Empresa.open();
    lista->combo_empresas->set_key_value(core::Value(1.0));
    lista->Q_Parametros.close();
    if (parametros) lista->Q_Parametros.reopen({{"CODIGO_EMPRESA", 1.0}});
}

TF_ExpedicaoNovoDetalhe& EstacaoTest::abre_carga(double romaneio, double pedido) {
    data_module.SetEmpresa(1);
    abre_lista();
    // An existing station is reused with the state it has; a test that needs a new one calls cria
    // first.
    TF_ExpedicaoNovoDetalhe& e = estacao != nullptr ? *estacao : cria();
    e.AdrockDateTimeEdit1->set_enabled(false);
    e.Q_Parametro_Venda.reopen({{"CODIGO_EMPRESA", 1.0}});
    frame::SubstituiTextoSQL(e.Q_Pedidos, "/*FILTRO*/", "ORDER BY P.ORDEM_CARREGAMENTO");
    e.Q_Pedidos.reopen({{"SEQUENCIAL_ROMANEIO", romaneio}});
    // The row is located after the load's orders are open, and the items are then opened for that
    // same order, so the current order and its items agree.
    e.Q_Pedidos.locate("SEQUENCIAL_PEDIDO", core::Value(pedido));
    e.Q_Itens.reopen({{"SEQUENCIAL_PEDIDO", pedido}, {"CODIGO_EMPRESA", 1.0}});
    e.Q_Totalizacao_Romaneio.reopen(
        {{"SEQUENCIAL_ROMANEIO", romaneio}, {"IMPRIME_PESO_BRUTO_ROMANEIO", 0.0}});
    return e;
}

// The expectation comes first because show_modal returns only after the station closes. fn runs
// inside it, and the leave handler then ends the modal loop; the station itself is not freed.
void EstacaoTest::na_tela(const std::function<void()>& fn) {
    drv.expect_modal("TF_ExpedicaoNovoDetalhe", [&](ui::Form&) {
        fn();
        estacao->B_SairClick(*estacao);
    });
    estacao->show_modal();
}

void EstacaoTest::le(const std::string& codigo) {
    estacao->Fila.entrega(OrigemEntrada::Leitor, codigo);
}

void EstacaoTest::processa_caixa(const std::string& caixa) {
    // Every entry path runs its read with the station busy.
    FilaEntrada::Ocupacao ocupada(estacao->Fila);
    estacao->estado.CodBarra = etiqueta_caixa(caixa);
    estacao->Leitura.ProcessaLeituraEtiqueta();
}

void EstacaoTest::no_item(double item) {
    estacao->Q_Itens.locate("SEQUENCIAL_ITEM_PEDIDO", core::Value(item));
}

bool EstacaoTest::expedida(const std::string& caixa) {
    return db.scalar("SELECT count(*) FROM korva_ven.item_pedido_lote WHERE numero_caixa = '" +
                     caixa + "'") != "0";
}

std::string EstacaoTest::registros() {
    return db.scalar("SELECT count(*) FROM korva_ven.item_pedido_lote");
}

void EstacaoTest::espera(std::function<void(const std::string&)> confere, int tamanho,
                         std::function<void()> aberta) {
    // The handler runs after this function has returned, so it captures its arguments by copy;
    // only the fixture is reached by pointer.
    drv.expect_modal("TF_MensagemExpedicaoNovo", [this, confere, tamanho, aberta](ui::Form& f) {
        auto& m = static_cast<TF_MensagemExpedicaoNovo&>(f);
        multilinha_mostrada = m.Label14->visible();
        mostrada = multilinha_mostrada ? m.Label14->caption() : m.PanelMsg->caption();
        tamanho_mostrado = m.PanelMsg->font().size;
        confere(mostrada);
        if (tamanho != 0) {
            EXPECT_EQ(tamanho_mostrado, tamanho) << mostrada;
        }
        // An empty std::function throws when called, so the optional step is tested first. Enter
        // comes last, since the box has to stay open while aberta runs.
        if (aberta) aberta();
        drv.press(f, ui::keys::enter);
    });
}

void EstacaoTest::espera_mensagem(const std::string& texto, int tamanho,
                                  std::function<void()> aberta) {
    espera([texto](const std::string& visto) { EXPECT_EQ(visto, texto); }, tamanho,
           std::move(aberta));
}

void EstacaoTest::espera_mensagem_contendo(const std::string& parte, int tamanho) {
    espera(
        [parte](const std::string& visto) {
            EXPECT_NE(visto.find(parte), std::string::npos) << visto;
        },
        tamanho, {});
}

}  // namespace korva::shipping::testing
