/*
 * Holds the lifetime of the station's state and the filling and emptying of its traceability list.
 * Entries are appended in reading order, and clearing the list also drops the hook pointer into
 * it.
 */
#include "shipping/station/estado_estacao.h"

#include "platform/io/serial_port.h"

namespace korva::shipping {

// Constructor and destructor are defined here because the header only forward-declares
// io::SerialPort, and destroying the owned list of ports needs the complete type.
EstadoEstacao::EstadoEstacao() = default;
EstadoEstacao::~EstadoEstacao() = default;

void AdicionaEtiquetaRastreabilidade(EstadoEstacao& estado, const std::string& codigoProduto,
                                     const std::string& numeroEtiqueta, double sequencialProduto,
                                     double percentualComposicao, double pesoLiquido) {
    auto entrada = std::make_unique<TProdutoGancheira>();
    entrada->sequencialProduto = sequencialProduto;
    entrada->codigoProduto = codigoProduto;
    entrada->numeroEtiqueta = numeroEtiqueta;
    entrada->percentualComposicao = percentualComposicao;
    entrada->pesoLiquido = pesoLiquido;
    estado.ListaEtiquetaRastreabilidade.push_back(std::move(entrada));
}

void LimparListaEtiquetaRastreabilidade(EstadoEstacao& estado,
                                        TListaEtiquetaRastreabilidade& lista) {
    // The hook entry points into a list: it must not outlive its entry.
    for (const auto& entrada : lista)
        if (entrada.get() == estado.vPProdutoGancheira) estado.vPProdutoGancheira = nullptr;
    // Popping from the back fixes the order of destruction, which clear() does not promise.
    while (!lista.empty())
        lista.pop_back();
}

}  // namespace korva::shipping
