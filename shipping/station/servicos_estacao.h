#pragma once
// Small services of the station that many units use: the order item's log and the
// European-market flag of the list's company; and the query parameter check, which needs
// nothing of the station.
#include <string>
#include <string_view>

namespace korva::db {
class Query;
}

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

// Whether the query declares a parameter of that name (letter case ignored); a layout's SQL
// gets only the values it asks for.
bool ExisteParametro(db::Query& query, std::string_view nome);

class ServicosEstacao {
public:
    explicit ServicosEstacao(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {}

    // One row of the order item's log; commits nothing of its own.
    void GravaLogItemPedido(const std::string& descricao, const std::string& usuario,
                            bool liberacao, double sequencial_item_pedido);
    // The list's company exports to the European Union.
    bool verifica_habilitado_ue();

private:
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
