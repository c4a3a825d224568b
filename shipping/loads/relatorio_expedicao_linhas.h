#pragma once
// The shipping report's rows and layout. The report tool has one pipeline, so the loads, their
// order lines, criteria, observations and product summaries are read query by query into rows
// of one list, each with its kind (TIPO) and the load's header fields; each kind prints in its
// own band, the load's group starting a page. What the original's band events decided (shading,
// the first line of a loading position, the criteria columns) is decided as the rows are made.
#include <memory>
#include <string>

#include "platform/core/bitmap.h"
#include "platform/report/model.h"
#include "platform/report/pipeline.h"

namespace korva::db {
class Query;
}

namespace korva::shipping::linhas_relatorio {

struct Filtros {
    std::string empresa;  // "Empresa: " and the company's name
    std::string familia, grupo;
    bool criterios = false;          // "Imprime Critério Expedição"
    bool linhas_observacao = false;  // the arrival and departure lines after each order
};

// The report's queries, Q_Relatorio open on the chosen loads, the item queries with their
// filter switches set; and the screen's fields the rows move.
struct Fontes {
    db::Query& relatorio;
    db::Query& pedido;
    db::Query& produto_caixa;
    db::Query& produto_peca;
    db::Query& criterio;
    db::Query& observacao;
    double& carregamento;
    double& pedido_anterior;
};

std::unique_ptr<report::RowsPipeline> LinhasRelatorio(Fontes& f, const Filtros& filtros);

// Lays the report out on A4 over the rows (which must outlive it); logo may be null.
void MontaRelatorio(report::Report& r, report::RowsPipeline& linhas, const Filtros& filtros,
                    std::unique_ptr<core::Bitmap> logo);

}  // namespace korva::shipping::linhas_relatorio
