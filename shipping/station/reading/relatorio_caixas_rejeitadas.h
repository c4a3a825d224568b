#pragma once
// The report of the boxes a warehouse file could not ship (A4 landscape): box number and
// reason per line, the user, the time of printing and the number refused.
#include <memory>
#include <string>
#include <vector>

#include "platform/report/model.h"
#include "platform/report/pipeline.h"

namespace korva::shipping {

// One refused box; QTDE_CAIXA is set on the last row only.
struct CaixaRejeitada {
    std::string NUMERO_CAIXA;
    std::string MOTIVO_REJEICAO;  // up to 500 characters
    std::string USUARIO;
    double QTDE_CAIXA = 0;
};

class RelatorioCaixasRejeitadas {
public:
    explicit RelatorioCaixasRejeitadas(const std::vector<CaixaRejeitada>& caixas);
    report::Report ppRelatorio;

private:
    std::unique_ptr<report::RowsPipeline> linhas_;
};

}  // namespace korva::shipping
