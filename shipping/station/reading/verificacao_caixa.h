#pragma once
// Stock checks and decoding of a box: the course's first two steps, on the read context. Each
// answers false when it ended the read (its refusal done).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korva::db {
class Params;
class Result;
}  // namespace korva::db

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class VerificacaoCaixa {
public:
    explicit VerificacaoCaixa(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {}

    // Box-level checks against the load, the order, the box's shipping records and its
    // warehouse; then the box's stock entry is opened.
    bool VerificaCaixaExpedicao();
    // Product, quantity, weight and dates from the box's stock entry, or from the label.
    bool VerificaEstoqueCaixa();

    // The box's own questions of these checks, asked in one round trip with whatever the
    // caller asks of the box (the entry's hook check); their parameters, and their answers
    // from the results at primeiro on, kept in the read context.
    static std::vector<std::string_view> ConsultasCaixa();
    void ParametrosConsultas(db::Params& ps) const;
    void RecebeConsultas(const std::vector<db::Result>& r, size_t primeiro,
                         const std::string& numero_caixa);

private:
    bool VerificaComLoteEntrada();
    bool VerificaSemLoteEntrada();
    bool VerificaPeso(bool com_entrada);
    bool VerificaDatas(bool com_entrada);
    // A refusal that shows its message (none when empty) and ends the read: the weighing
    // switch off when desliga, then the finisher with false when finaliza.
    bool Recusa(const std::string& texto, int tamanho, bool multilinha, bool desliga,
                bool finaliza);

    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
