#pragma once
// Boxes of a load kept at an outside warehouse come in a file the warehouse sends: one line per
// box, its 40-character label, ";" at 41 and the order it was shipped for. The import reads the
// whole file, checks every box against its order and the load, and ships them through the
// box-label core only when none is refused; the refused boxes can be shown in a report.
#include <string>
#include <vector>

#include "shipping/station/reading/relatorio_caixas_rejeitadas.h"

namespace korva::ui {
class Component;
}

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class ImportacaoArmazem {
public:
    explicit ImportacaoArmazem(TF_ExpedicaoNovoDetalhe& estacao);

    void SpnArquivoArmazemClick(ui::Component& sender);

    // A box of the file.
    struct CaixaArquivo {
        std::string numero_caixa;
        std::string codigo_barras;
        double sequencial_pedido = 0;
        int caixa_importada = 1;
        double sequencial_item_pedido = 0;
    };
    // The lists of the last import, kept for the report and for tests.
    const std::vector<CaixaArquivo>& Q_TempArquivoArmazem() const { return caixas_; }
    const std::vector<CaixaRejeitada>& Q_TempErroCaixa() const { return recusadas_; }

private:
    // Reads the file; false when a line is invalid (told, and nothing is to be shipped).
    bool LeArquivo(const std::string& caminho);
    // The checks of every box; the number refused.
    int VerificaCaixas();
    // Ships every box and closes its order; the number the core recorded.
    int ExpedeCaixas();
    void Recusa(const std::string& numero_caixa, const std::string& motivo);
    // The refused list's count on its last row, then the error box and, when asked, the report.
    void OfereceRelatorio();
    // The orders grid on the order (its after-scroll reloads the items).
    void PosicionaPedido(double sequencial_pedido);
    void Fim();

    TF_ExpedicaoNovoDetalhe& e_;
    std::vector<CaixaArquivo> caixas_;
    std::vector<CaixaRejeitada> recusadas_;
    int linhas_ = 0;
};

}  // namespace korva::shipping
