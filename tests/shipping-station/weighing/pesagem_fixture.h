#pragma once
// The weighing fixture: the station on a product with a weight limit, weighing on, a scale
// model's parameters, its confirmations counted where the button is pressed, and the scale
// port opened directly on a simulator.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/event_loop.h"
#include "platform/ui/application.h"
#include "tests/shipping-station/estacao_fixture.h"
#include "tests/shipping-station/weighing/modelos_balanca.h"

namespace korva::shipping::testing {

// The station's one scale port, closed, opened again on the simulator's pty as "COM7" and
// framed as the scale's model is.
inline void AbrePortaBalanca(TF_ExpedicaoNovoDetalhe& e, const std::string& caminho) {
    auto& lista = e.estado.FListaDeBalanca;
    if (!lista) lista = std::make_unique<TListaDeBalanca>();
    if (lista->empty())
        lista->push_back(std::make_unique<io::SerialPort>(e.app().loop(), e.NomesSeriais));
    io::SerialPort& porta = *lista->front();
    porta.close();
    e.NomesSeriais.set("COM7", caminho);
    porta.set_port("COM7");
    e.Balanca.AnexaPortaBalanca(&porta);
    e.ComDataPacketBalanca.set_format(e.Pesagem.FormatoQuadro());
    porta.open();
}

class PesagemTest : public EstacaoTest {
protected:
    PesagemTest() {
        db.exec(R"(
            INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico');
            INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA', 1);
            INSERT INTO korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao,
                                                  tipo_processo, ativa)
            VALUES (1, 1, 'Tendal', 'T', 1);
            INSERT INTO korva_pcp.usuario_linha_producao (id_linha_producao, username)
            VALUES (1, 'KORVA');
            INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao,
                                           peso_bruto, percentual_limite_peso) VALUES
                (1, '100', 'Limite 1,5', 10, 15), (2, '200', 'Sem limite', 0, NULL);)");
        cria();
        auto& e = *estacao;
        if (!e.estado.objBalanca) e.estado.objBalanca = std::make_unique<peripherals::TBalanca>();
        e.Q_LinhaProducao.reopen();
        produto("100");
        e.estado.pesagemAtiva = true;
        e.cbPesaAutomatico->set_checked(true);
        e.LblPesoConfirmado->set_visible(false);
        e.B_Confirma->on_click = [this](ui::Component&) {
            confirmados.push_back(estacao->estado.peso_bruto_estabilizado);
            estacao->estado.gravou = grava;
        };
    }

    void produto(const std::string& codigo) {
        estacao->Q_DetalhesProduto.reopen({{"CODIGO_PRODUTO", codigo}});
    }
    void modelo(const ModeloBalanca& m) {
        layout = m.layout;
        estacao->estado.parametroPeriferico = m.parametros;
        estacao->Pesagem.ConfiguraObjetoBalanca();
        estacao->Pesagem.ReiniciaLeituras();
    }
    std::string quadro(double peso, bool estavel) const {
        return peers::format_frame(layout, {peso, estavel, 0});
    }
    // The station's one scale port on the simulator's pty (AbrePortaBalanca).
    void abre_porta(const std::string& caminho) { AbrePortaBalanca(*estacao, caminho); }
    // Runs the loop until cond holds or a few seconds pass.
    bool ate(const std::function<bool()>& cond) {
        return estacao->app().loop().run_until(cond, std::chrono::seconds(10));
    }

    peers::ScaleFrameLayout layout;
    std::vector<double> confirmados;
    bool grava = true;
};

}  // namespace korva::shipping::testing
