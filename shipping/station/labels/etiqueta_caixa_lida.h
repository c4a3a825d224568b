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
    // One pass's label file: its layout, the factory code (empty: nothing is composed), the
    // data query's rows (-1 before it ran) and its failure, kept for the pass's end.
    struct ArquivoPasso {
        double id_layout = 0;
        std::string arquivo;
        std::string fabrica;
        int linhas = -1;
        std::exception_ptr falha;
    };

    // The read dropped: switch off, code forgotten, nothing recorded.
    void DescartaLeitura();
    // The product's layout checked and its file row read, the label file emptied and the
    // factory code read; false when the layout stops the label.
    bool PreparaArquivo(const std::string& codigo_produto, bool reimpressao, ArquivoPasso& a);
    // The label composed from the data query into the file: false when the composed statement
    // could not be opened (told). A failure of the data query itself is kept in `a.falha`.
    bool ComporArquivo(ArquivoPasso& a, const DadosEtiqueta& d);
    // The pass's end: the data query's failure raised; false when the pass stopped (`parou`,
    // told, or no factory code); else the file of a data query without rows removed.
    bool ConcluiArquivo(const ArquivoPasso& a, bool parou);

    TF_ExpedicaoNovoDetalhe& e_;
    // The pass in progress: a reprint (the packaging tare from the data query), and a composed
    // statement that failed (told; the pass ends silently).
    bool reimpressao_ = false;
    bool silencio_ = false;
};

}  // namespace korva::shipping
