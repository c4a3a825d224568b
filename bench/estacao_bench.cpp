/*
 * Sets up a shipping station for a benchmark, feeds it boxes and measures what they cost. The
 * constructor connects, directly or through the delaying proxy, starts the library on that
 * connection and builds the list and the station on one order. A read goes from le through caixa,
 * which arranges for a message to be closed, into the station's input queue; its outcome is taken
 * from the station's state. Custo takes its readings when constructed, and relata turns the
 * differences into counters per box.
 */
#include "bench/estacao_bench.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frame/data_module.h"
#include "frame/library.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/ui/application.h"
#include "platform/ui/builder.h"
#include "platform/ui/headless.h"
#include "shipping/loads/ex_f_expedicao_novo.h"
#include "shipping/loads/u_expedicao_novo.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/mensagem_formulario.h"
#include "shipping/station/mensagem_som.h"

namespace korva::bench {

// 9 + 8 + 15 + 8 digits make 40; the box number fills positions 10 to 17. Box 42 becomes 00000042,
// while a number over 8 digits would lengthen the label.
std::string etiqueta_caixa(int numero_caixa) {
    char caixa[16];
    std::snprintf(caixa, sizeof caixa, "%08d", numero_caixa);
    return std::string("789100000") + caixa + "001002000260115" + "00000000";
}

EstacaoBench::EstacaoBench(const std::string& conninfo, int latencia_ms, double romaneio,
                           double pedido, const std::string& terminal) {
    std::string destino = conninfo;
    if (latencia_ms > 0) {
        proxy_ = std::make_unique<DelayingProxy>(socket_file_of(conninfo),
                                                 std::chrono::milliseconds(latencia_ms));
        destino = with_host(conninfo, proxy_->folder());
    }
    host_ = PQconnectdb(destino.c_str());
    if (PQstatus(host_) != CONNECTION_OK) {
        std::fprintf(stderr, "%s", PQerrorMessage(host_));
        std::exit(2);
    }
    frame::IniciaBiblioteca();
    frame::DBSync(host_);
    ui::Application& app = *frame::Application;
    // Ends the process on a failure the test driver reports, so no times come from a station in an
    // unexpected state.
    ui::test_driver(app).on_failure = [](const std::string& texto) {
        std::fprintf(stderr, "unexpected: %s\n", texto.c_str());
        std::exit(3);
    };
    db::Session& session = frame::DataModule_Library->Session;
    frame::DataModule_Library->SetEmpresa(1);
    // mudo_ is a member, so the destructor takes it out of the module before it is destroyed.
    shipping::DefineSaidaSom(&mudo_);
    lista_ = ui::make<shipping::TF_ExpedicaoNovo>(&app, session);
    shipping::F_ExpedicaoNovo = lista_;
    lista_->versao_controle_estoque = 1;
    // The list's company, as the station finds it.
    lista_->Q_Empresa.open();
    lista_->combo_empresas->set_key_value(core::Value(1.0));
    e_ = ui::make<shipping::TF_ExpedicaoNovoDetalhe>(&app, session);
    shipping::F_ExpedicaoNovoDetalhe = e_;
    e_->estado.ConfiguracaoAbertura().nomeTerminal = terminal;
    e_->AdrockDateTimeEdit1->set_enabled(false);
    // The load's orders are opened first, then the cursor is put on the wanted one and its items
    // are read, for the company set above.
    e_->Q_Pedidos.reopen({{"SEQUENCIAL_ROMANEIO", romaneio}});
    e_->Q_Pedidos.locate("SEQUENCIAL_PEDIDO", core::Value(pedido));
    e_->Q_Itens.reopen({{"SEQUENCIAL_PEDIDO", pedido}, {"CODIGO_EMPRESA", 1.0}});
}

EstacaoBench::~EstacaoBench() {
    ui::test_driver(*frame::Application).drop_pending();
    shipping::DefineSaidaSom(nullptr);
    ui::Component::free(e_);
    shipping::F_ExpedicaoNovoDetalhe = nullptr;
    shipping::F_ExpedicaoNovo = nullptr;
    ui::Component::free(lista_);
    frame::LibExit();
    frame::TerminaBiblioteca();
    // Last, because the library was started on this connection and is shut down just above.
    PQfinish(host_);
}

bool EstacaoBench::le(const std::string& etiqueta) {
    return caixa([&] { e_->Fila.entrega(shipping::OrigemEntrada::Leitor, etiqueta); });
}

bool EstacaoBench::caixa(const std::function<void()>& fn) {
    // A refused box (one another station took) shows its message: the operator closes it.
    ui::TestDriver& drv = ui::test_driver(*frame::Application);
    mensagem_.clear();
    // An expectation left by an earlier box that showed no message would otherwise still be
    // pending.
    drv.drop_pending();
    drv.expect_modal("TF_MensagemExpedicaoNovo", [this, &drv](ui::Form& f) {
        auto& m = static_cast<shipping::TF_MensagemExpedicaoNovo&>(f);
        mensagem_ = m.Label14->visible() ? m.Label14->caption() : m.PanelMsg->caption();
        drv.press(f, ui::keys::enter);
    });
    fn();
    return e_->estado.gravou;
}

// The connection is kept by reference, so it must outlive this object.
Custo::Custo(shipping::TF_ExpedicaoNovoDetalhe& estacao)
    : conexao_(estacao.BancoEstacao().connection()),
      idas_(conexao_.round_trips()),
      cpu_(std::clock()),
      inicio_(std::chrono::steady_clock::now()) {}

void Custo::relata(benchmark::State& state, double caixas, double orcamento_idas,
                   int latencia_ms) const {
    if (caixas <= 0) return;
    // 60 round trips over 20 boxes give 3.0.
    const double idas = static_cast<double>(conexao_.round_trips() - idas_) / caixas;
    state.counters["round_trips_per_box"] = idas;
    state.counters["round_trip_budget"] = orcamento_idas;
    state.counters["cpu_ms_per_box"] =
        1000.0 * static_cast<double>(std::clock() - cpu_) / CLOCKS_PER_SEC / caixas;
    state.counters["wall_ms_per_box"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio_)
            .count() /
        caixas;
    state.counters["latency_ms"] = latencia_ms;
    // A run exactly on the budget passes.
    if (idas > orcamento_idas)
        state.SkipWithError(("over the round-trip budget per box: " + std::to_string(idas) + " > " +
                             std::to_string(orcamento_idas))
                                .c_str());
}

}  // namespace korva::bench
