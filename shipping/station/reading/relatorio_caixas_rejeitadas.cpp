/*
 * Lays out a printable report from the list of refused boxes. The constructor does all the work:
 * it copies the boxes into rows, hands those to a pipeline the object owns, and builds the header,
 * detail, summary and footer bands over it. The detail band finds its values by column name, so
 * the names given to the pipeline and to the band must agree.
 */
#include "shipping/station/reading/relatorio_caixas_rejeitadas.h"

#include <string>

#include "platform/core/value.h"

namespace korva::shipping {

RelatorioCaixasRejeitadas::RelatorioCaixasRejeitadas(const std::vector<CaixaRejeitada>& caixas) {
    std::vector<std::vector<core::Value>> rows;
    // A plain sum gives the total because only the last row carries it: rows of 0, 0 and 3 make 3.
    // An empty list prints 0.
    double quantidade = 0;
    std::string usuario;
    for (const CaixaRejeitada& c : caixas) {
        rows.push_back({core::Value(c.NUMERO_CAIXA), core::Value(c.MOTIVO_REJEICAO),
                        core::Value(c.USUARIO), core::Value(c.QTDE_CAIXA)});
        quantidade += c.QTDE_CAIXA;
        // The last row's user ends up in the footer; with no rows it stays blank.
        usuario = c.USUARIO;
    }
    linhas_ = std::make_unique<report::RowsPipeline>(
        std::vector<std::string>{"NUMERO_CAIXA", "MOTIVO_REJEICAO", "USUARIO", "QTDE_CAIXA"},
        std::move(rows));

    report::Report& r = ppRelatorio;
    r.title = "Relatório de Caixas Rejeitadas";
    r.page.orientation = report::Orientation::Landscape;
    // The report holds a plain pointer to the pipeline, so it can be printed only while this
    // object lives.
    r.pipeline = linhas_.get();
    const double largura = r.page.content_width();
    report::Font titulo;
    titulo.size = 14;
    titulo.bold = true;
    report::Font negrito;
    negrito.bold = true;

    report::Band& cabecalho = r.add_band(report::BandKind::PageHeader, 22, "Cabecalho");
    cabecalho.add_label({0, 2, largura, 8},
                        "Relatório de Caixas Rejeitadas na Importação do Arquivo Expedição", titulo,
                        report::Align::Center);
    cabecalho.add_label({0, 14, 40, 6}, "Número Caixa", negrito);
    // The reason takes what the number column leaves: 40 for the number, a gap of 5, then the
    // rest, so a width of 277 gives it 232. The detail band repeats these positions and must
    // change with them.
    cabecalho.add_label({45, 14, largura - 45, 6}, "Motivo Rejeição", negrito);
    cabecalho.add_line(0, 21, largura, 21);

    report::Band& detalhe = r.add_band(report::BandKind::Detail, 6, "Detalhe");
    detalhe.add_data_text({0, 0, 40, 5}, "NUMERO_CAIXA");
    detalhe.add_memo({45, 0, largura - 45, 5}, "", {}).field = "MOTIVO_REJEICAO";

    report::Band& resumo = r.add_band(report::BandKind::Summary, 8, "Resumo");
    resumo.add_line(0, 1, largura, 1);
    resumo.add_label({0, 2, 50, 5}, "Quantidade Rejeitada", negrito);
    // The cast makes the total print as "3"; std::to_string on a double would give "3.000000".
    resumo.add_label({52, 2, 30, 5}, std::to_string(static_cast<long long>(quantidade)), negrito)
        .name = "QuantidadeRejeitada";

    report::Band& rodape = r.add_band(report::BandKind::PageFooter, 8, "Rodape");
    rodape.add_label({0, 1, 18, 5}, "Usuário:");
    rodape.add_label({19, 1, 60, 5}, usuario);
    rodape.add_label({largura - 80, 1, 20, 5}, "Emissão:");
    rodape.add_system_data({largura - 60, 1, 60, 5}, report::SystemKind::DateTime);
}

}  // namespace korva::shipping
