#pragma once
// The reading route every label takes, whichever entry delivered it: the serial reader's
// packet (or a code typed with Ctrl+Shift+E, which enters the queue as one), and the barcode
// edit. The code is told by its first character, a box label becomes its box number, the
// station moves to the item that takes it, and the box goes to the box-label core, a pallet to
// the pallet reading, a hook to the hook reading, and, on a traceability station, to the
// weighing. It also owns the station's function keys and the reader/typed-carcass switch.
// A read runs from the station's input queue or under its busy guard, so an entry that
// arrives meanwhile waits for it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "shipping/station/reading/layout_etiqueta.h"

namespace korva::ui {
class Component;
}

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

// Who delivered the code: the reader's route, the barcode edit and the carcass edit differ in
// a few checks.
enum class EntradaLeitura { Leitor, Teclado, Carcaca };

class RotaLeitor {
public:
    explicit RotaLeitor(TF_ExpedicaoNovoDetalhe& estacao);

    void ComDataPacket1Packet(const std::string& Str);
    // The read of one code, as the entry delivered it.
    void LeCodigo(const std::string& texto, EntradaLeitura entrada);

    // The station's key handler (it sees keys before its controls).
    void FormKeyDown(int& key, uint8_t shift);
    // F2: a carcass product of a boning-room load takes its production date by hand.
    void AlternaDataProducao();
    // The serial reader or typing the carcass code.
    void CheckBoxManualClick();
    // The shared click of the printing, automatic weighing and pallet-reading check boxes.
    void cbLeituraDePalletsClick();
    // The "Etiqueta Expedida" indicator goes as soon as a code is typed.
    void EditCodBarraChange();
    // The tare is computed again: none yet, or not fixed.
    bool RecalculaTara();
    // The box number of the quarter a carcass-quarter label names, while not reversed.
    std::optional<std::string> CaixaDoQuarteio(const EtiquetaQuarto& quarto);

private:
    // The pallet switch follows the code's kind; CodBarra survives the switch's click.
    void ChaveiaPallets(bool ligado);
    // A pallet label: refused or read as a pallet (the read ends).
    void RotaPallet(EntradaLeitura entrada);
    // A plain pallet typed into the carcass edit, refused as a pallet outside pallet reading.
    void RecusaPalletCarcaca();
    // The read stopped at the pending weighing's question: its edit emptied, the weighing's
    // code held again.
    void FicaPendente(EntradaLeitura entrada);
    // The label read is one the pending several-labels weighing lists (its product takes
    // several labels on the traceability route).
    bool EtiquetaDaPesagem(TipoEtiqueta tipo);
    // The product read takes several labels for one weighing of more than one piece.
    bool MultiplasEtiquetas(TipoEtiqueta tipo);
    // The product of the label read: its stock entry's, or for a quarter label without a box
    // of its own, the product weighed.
    std::string ProdutoLido(TipoEtiqueta tipo);
    // The product is the pending weighing's (or it holds none yet).
    bool DaPesagem(const std::string& produto) const;
    // Steps of a box code before the routes: false when the read ended.
    bool BloqueioProducao();
    bool PalletPesado();
    void QuarteioEtiqueta();
    void ProdutoComposto();
    bool CompostoPermitido(EntradaLeitura entrada);
    bool RotaRastreabilidade() const;
    // The traceability route and the box route.
    void LeRastreabilidade(EntradaLeitura entrada);
    void LeCaixa(EntradaLeitura entrada);
    // fn inside the reader's bracket; CodBarra empty afterwards, also on an error.
    void ComLeitorSuspenso(const std::function<void()>& fn);
    // The core on CodBarra in the bracket.
    // Asks ahead the core's questions by the box's product (perguntas_leitura.h).
    void PerguntasItem();
    void ExpedeNoNucleo();
    // A tendal box whose weight is confirmed: the station is prepared to weigh its product.
    void PreparaPesagemItem();
    // The product of the current composition row or item is shown.
    void ExibeProdutoAtual(const std::string& produto);
    // A box read at the carcass edit ships at once only when its weight is not confirmed.
    void ExpedeCaixaCarcaca();
    // The carcass edit reads one label after another: a keyboard reader's, its panel's box
    // hidden.
    bool LeituraContinuaCarcaca() const;
    // The label goes to the "Etiquetas Lidas" dialog, which lists it for the weighing; only a
    // label listed becomes the weighing's code. The first starts the list, its product the
    // weighing's.
    void EntregaDialogoEtiquetas(const std::string& codigo, const std::string& produto);
    // The read ended: the code and the edits the entry shows it in emptied.
    void EncerraLeitura(EntradaLeitura entrada);
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
