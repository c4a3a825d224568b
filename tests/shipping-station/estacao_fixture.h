#pragma once
// The station's test fixture: a fresh ERP database with the module loaded as the host loads it
// (ScreenTest), the list of loads the station is opened from, the station itself, the module's
// globals they use set and cleared, the sounds recorded, and the station's message box
// answered by the test driver.
#include <functional>
#include <string>

#include "platform/io/sound.h"
#include "shipping/loads/u_expedicao_novo.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/support/screen_test.h"

namespace korva::shipping::testing {

// A box label of the demo's 40-character layout: EAN, box number, quantity, weight (kg with
// three decimals), production date (YYMMDD), filler.
inline std::string etiqueta_caixa(const std::string& caixa, const std::string& peso = "002000") {
    return "789100000" + caixa + "001" + peso + "260115" + "00000000";
}

class EstacaoTest : public test::ScreenTest {
protected:
    // The list is made (not shown) with stock-control version 1; the station is not.
    explicit EstacaoTest(const std::string& template_name = "korva_tpl");
    ~EstacaoTest() override;

    // The station as the list creates it; an earlier one is freed first.
    TF_ExpedicaoNovoDetalhe& cria();
    // Frees the station; the list stays.
    void libera();
    // The list on company 1: its company row and box and, with parametros, its shipping
    // parameters, as the list screen leaves them.
    void abre_lista(bool parametros = false);
    // The station (made when there is none) on the load's order, with that order's items and
    // the load's totals open, as its opening leaves them.
    TF_ExpedicaoNovoDetalhe& abre_carga(double romaneio, double pedido);
    // Runs fn while the station is on screen, then leaves it.
    void na_tela(const std::function<void()>& fn);
    // A label as the serial reader delivers it: through the input queue and the reader's route.
    void le(const std::string& codigo);
    // The box-label core on the box's label, called directly as the entry paths call it.
    void processa_caixa(const std::string& caixa);
    // The station on the order item.
    void no_item(double item);
    // The box has a shipping record; the number of shipping records.
    bool expedida(const std::string& caixa);
    std::string registros();

    // The station's message box will show exactly `texto` (its label area when multi-line,
    // else its panel), at `tamanho` points unless that is 0; `aberta` runs while it is open;
    // the operator closes it with Enter.
    void espera_mensagem(const std::string& texto, int tamanho = 0,
                         std::function<void()> aberta = {});
    // The same for a text that holds `parte`.
    void espera_mensagem_contendo(const std::string& parte, int tamanho = 0);
    // The text and size of the last message box the operator closed, and whether it was
    // multi-line (shown in its label area).
    std::string mostrada;
    int tamanho_mostrado = 0;
    bool multilinha_mostrada = false;

    io::RecordingSound som;
    TF_ExpedicaoNovo* lista = nullptr;
    TF_ExpedicaoNovoDetalhe* estacao = nullptr;

private:
    void espera(std::function<void(const std::string&)> confere, int tamanho,
                std::function<void()> aberta);
};

}  // namespace korva::shipping::testing
