#pragma once
// The "Etiquetas Lidas" dialog: the labels of every piece that goes into one weighing. The
// station creates its one instance, without owner, empties the list for each weighing, hands
// it each label read (edtCodBarManual and its exit) and shows it without waiting; each label is
// checked and listed until as many as pieces were read. The list lives in memory only.
#include <string>

#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/button.h"
#include "platform/ui/check_box.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "platform/ui/spin_edit.h"

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class TF_ExpedicaoNovoDetalheLeituraEtiqueta : public ui::Form {
public:
    TF_ExpedicaoNovoDetalheLeituraEtiqueta(ui::Component* owner, ui::Application* app);
    std::string class_name() const override { return "TF_ExpedicaoNovoDetalheLeituraEtiqueta"; }

    // Empties the list (closes and reopens it).
    void EsvaziaEtiquetas();
    // Every check of one label; a refusal has shown its message. A traceability label typed
    // by hand is filled up to 16 characters in edtCodBarManual first.
    bool validaEtiqueta(const std::string& texto);
    // "Lidas" and "Restantes" from the list and the pieces expected.
    void AtualizaResumoEtiquetas();

    void FormShow();
    void FormKeyDown(int& key);
    void cbCodBarManualClick();
    void edtCodBarManualExit();
    void edtQuantidadePecasExit();
    void SpeedButton2Click();  // OK
    void SpeedButton1Click();  // Cancel
    // The list dropped and the dialog closed with Cancel (its weighing ended without shipping).
    void AbandonaEtiquetas();
    void FormCloseQuery(bool& can_close);

    // The labels read, in reading order.
    db::Query Q_Etq;
    db::DataSource DS_Etq;
    int qtd_registros = 0;      // labels expected
    std::string CodigoProduto;  // the station's product

    // The last traceability label validated; box labels listed after it carry its values.
    double id_registro_abate = 0, id_endereco_almox = 0, id_carcaca_pesagem = 0;
    double tipo_movimento_entrada = 0, tipo_movimento_saida = 0, codigo_almox = 0;
    int banda = 0, tipo_peca = 0;
    // Of the label itself.
    int id_item_recepcao_produto = 0;
    std::string numero_rastreabilidade;

    ui::SpinEdit* edtQuantidadePecas;
    ui::Edit* edtCodBarManual;
    ui::CheckBox* cbCodBarManual;
    ui::CheckBox* ckbImprimirEtiquetaParaCadaPeca;
    ui::DBGrid* DBGrid1;
    ui::Label* lblLidas;
    ui::Label* lblRestantes;
    ui::Button* B_OK;
    ui::Button* B_Cancela;

private:
    TF_ExpedicaoNovoDetalhe& Estacao() const;
    bool ValidaCaixa(const std::string& texto);
    // A label of another product than the weighing's is refused (told).
    bool ProdutoDaPesagem(const std::string& produto);
    bool ValidaRastreabilidade(std::string& texto);
    // A refused label: its message; the edit cleared and focused when `limpa`.
    bool Recusa(const std::string& texto, int tamanho, bool limpa = false, bool multilinha = false);
    void FocaEdit();
};

// The one instance while a station is open.
extern TF_ExpedicaoNovoDetalheLeituraEtiqueta* F_ExpedicaoNovoDetalheLeituraEtiqueta;

}  // namespace korva::shipping
