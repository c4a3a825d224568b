#pragma once
// The box label of a box read at a scale station (a box weighed earlier at the quarter cut):
// its stock entry gives the label's values, the box ships through the box-label core and its
// label is printed once saved. And the reprint of the last label the user shipped.
#include <exception>
#include <string>

namespace korva::ui {
class Component;
}

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;
struct DadosEtiqueta;

class EtiquetaCaixaLida {
public:
    // Binds B_UltimaEtiqueta's click.
    explicit EtiquetaCaixaLida(TF_ExpedicaoNovoDetalhe& estacao);

    // The box in CodBarra.
    void GerarEtiquetaCaixaLida();
    // "&Última Etiqueta": the tare and the batch typed, the user's last shipped box found.
    void B_UltimaEtiquetaClick(ui::Component* sender);
    // The label of the row open in Q_UltimaEtiqueta, sent whatever "Imprimir Etiqueta" says.
    void ReimprimirUltimaEtiqueta();

private:
    // The read dropped: switch off, code forgotten, nothing recorded.
    void DescartaLeitura();
    // The label composed from the data query into the file: false when the composed statement
    // could not be opened (told). A failure of the data query itself is kept in `falha`.
    bool ComporArquivo(const std::string& arquivo, double id_layout, const DadosEtiqueta& d,
                       int& linhas, std::exception_ptr& falha);

    TF_ExpedicaoNovoDetalhe& e_;
    // The pass in progress: a reprint (the packaging tare from the data query), and a composed
    // statement that failed (told; the pass ends silently).
    bool reimpressao_ = false;
    bool silencio_ = false;
};

}  // namespace korva::shipping
