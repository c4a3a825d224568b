/*
 * Flattens the queries of the chosen loads into one list of text rows and lays out a report over
 * it. A row carries its kind, its shading, up to eight cells and a copy of its load's header
 * fields; the order in which rows are appended is the order in which they print. LinhasRelatorio
 * reads the database to the end and returns the rows, and MontaRelatorio then defines detail bands
 * that each answer to one kind of row. The report keeps pointing to those rows, so they must
 * outlive it.
 */
#include "shipping/loads/relatorio_expedicao_linhas.h"

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

namespace korva::shipping::linhas_relatorio {

namespace {

// The load's header fields every row carries, for the group header and the page bands.
const std::vector<std::string> kCamposRomaneio = {
    "SEQUENCIAL_ROMANEIO", "DATA_SAIDA",       "PEDIDO",           "AGENTE",
    "UF_AGENTE",           "CIDADE_AGENTE",    "OBSERVACOES",      "PLACA_VEICULO",
    "DATA_HORA_SAIDA",     "NOME_ENTREGADOR1", "NOME_ENTREGADOR2", "NOME_MOTORISTA",
    "TRANSPORTADORA",      "USUARIO"};
// The row's kind, its shading and its cells.
const std::vector<std::string> kCamposLinha = {"TIPO", "SOMBRA", "C1", "C2", "C3",
                                               "C4",   "C5",     "C6", "C7", "C8"};

using Linha = std::map<std::string, core::Value>;
using Linhas = std::vector<std::vector<core::Value>>;

// Names the columns for the pipeline and also sets the order in which linha() writes the values,
// so the two cannot drift apart. There are 24: ten of the row itself, then fourteen of the load.
std::vector<std::string> colunas() {
    std::vector<std::string> c = kCamposLinha;
    c.insert(c.end(), kCamposRomaneio.begin(), kCamposRomaneio.end());
    return c;
}

// A null cell prints empty.
std::string numero(const db::Field& f, const char* formato) {
    // Only null gives an empty text; a zero is a value and is still formatted.
    const auto v = f.as<std::optional<double>>();
    return v ? db::format_float(formato, *v) : std::string();
}
std::string data(const db::Field& f, const char* formato) {
    const auto v = f.as<std::optional<core::DateTime>>();
    return v ? v->format(formato) : std::string();
}

// Collects the rows of one report and is used for a single run. It holds references to the sources
// and filters, so it must not outlive them; LinhasRelatorio uses it as a temporary.
class Montagem {
public:
    Montagem(Fontes& f, const Filtros& filtros) : f_(f), filtros_(filtros) {}

    Linhas run() {
        // The header fields are read first because linha() copies them into each row. The three
        // detail queries are then reopened for this load, with just its number passed, so their
        // filter flags must have been set beforehand. A load without order lines still gets its
        // summary.
        for (f_.relatorio.first(); !f_.relatorio.eof(); f_.relatorio.next()) {
            romaneio();
            for (db::Query* q : {&f_.pedido, &f_.produto_caixa, &f_.produto_peca})
                q->reopen({{"SEQUENCIAL_ROMANEIO", f_.relatorio["SEQUENCIAL_ROMANEIO"].value()}});
            // ppDetailBand1AfterPrint: each load starts its positions again.
            f_.carregamento = 0;
            f_.pedido_anterior = 0;
            itens();
            resumo();
        }
        // A member is not moved by a plain return, so without std::move the whole list would be
        // copied.
        return std::move(linhas_);
    }

private:
    void romaneio() {
        db::Query& r = f_.relatorio;
        // Every field is first taken as text; the two departure fields are then overwritten with
        // formatted text, empty when null.
        romaneio_.clear();
        for (const std::string& c : kCamposRomaneio)
            romaneio_[c] = r[c].as_string();
        romaneio_["DATA_SAIDA"] = data(r["DATA_SAIDA"], "dd/mm/yyyy");
        romaneio_["DATA_HORA_SAIDA"] = data(r["DATA_HORA_SAIDA"], "h:nn:ss");
    }

    void linha(const std::string& tipo, std::vector<std::string> celulas, bool sombra = false) {
        // Starting from the load's fields lets the title, the group header and the footer find
        // them on whichever row is current.
        Linha l = romaneio_;
        l["TIPO"] = tipo;
        l["SOMBRA"] = sombra ? "1" : "0";
        // Cells past the eighth are dropped. With one cell, as in a PEDIDO row, only C1 is filled
        // and C2 to C8 stay default values.
        for (size_t i = 0; i < celulas.size() && i < 8; ++i)
            l["C" + std::to_string(i + 1)] = celulas[i];
        std::vector<core::Value> row;
        for (const std::string& c : colunas())
            row.push_back(l[c]);
        linhas_.push_back(std::move(row));
    }

    // ppDetailBand5BeforePrint, line by line, and the order's observation after its last line.
    void itens() {
        // Writes an order's heading, its lines and its closing rows. With two lines for order 10
        // and one for order 11, the rows are heading 10, a shaded line, an unshaded line, closing
        // 10, heading 11, a shaded line, closing 11. The query must return an order's lines
        // together, or its heading would be repeated.
        db::Query& p = f_.pedido;
        bool sombra = false;
        bool algum = false;
        for (p.first(); !p.eof(); p.next()) {
            const double pedido = p["SEQUENCIAL_PEDIDO"].as_float();
            // The first row opens an order whatever its number, so the test does not depend on the
            // zero left by the reset.
            if (!algum || pedido != f_.pedido_anterior) {
                if (algum) fim_pedido(f_.pedido_anterior);
                // Reset here and flipped below, so the first line of each order is shaded.
                sombra = false;
                linha("PEDIDO", {"Pedido: " + p["SEQUENCIAL_PEDIDO"].as_string()});
            }
            sombra = !sombra;
            f_.pedido_anterior = pedido;
            algum = true;
            // The customer's cells are filled only where the loading position differs from the
            // line before: positions 1, 1, 2 show them on the first and third lines. The position
            // is kept across orders of the same load, so a second order at the same position
            // leaves them blank too.
            const double posicao = p["ORDEM_CARREGAMENTO"].as_float();
            const bool primeira = posicao != f_.carregamento;
            f_.carregamento = posicao;
            linha("LINHA",
                  {primeira ? p["DESCRICAO_ORDEM_CARREGAMENTO"].as_string() : "",
                   primeira ? p["RAZAO_SOCIAL_CLIENTE"].as_string() : "",
                   primeira ? p["NOME_FANTAZIA"].as_string() : "", p["TIPO_EMBARQUE"].as_string(),
                   p["CODIGO_PRODUTO"].as_string(), p["DESCRICAO_PRODUTO"].as_string(),
                   numero(p["QUANTIDADE"], "#,##0.##"), numero(p["PESO"], "#,##0.00")},
                  sombra);
            // Called before the cursor moves on, so that the criteria stand right under their own
            // line.
            if (filtros_.criterios) criterios(p["SEQUENCIAL_ITEM_PEDIDO"].value());
        }
        // The loop closes an order when the next one begins, so the last is closed here; a load
        // without lines has none to close.
        if (algum) fim_pedido(f_.pedido_anterior);
    }

    // The criteria sub-report: its columns by the first criterion's kind.
    void criterios(const core::Value& item) {
        db::Query& c = f_.criterio;
        c.reopen({{"SEQUENCIAL_ITEM_PEDIDO", item}});
        // An item without criteria gets no heading either.
        if (c.is_empty()) return;
        c.first();
        // The first row settles the columns for the whole item: P or V shows dates, C shows
        // quality and classification, and other values show the lot number. Later rows are printed
        // in that layout even if their own kind differs.
        const std::string tipo = c["CRITERIO"].as_string();
        const bool datas = tipo == "P" || tipo == "V";
        const bool carcaca = tipo == "C";
        if (datas)
            linha("CRITERIO",
                  {"Critérios de Expedição", "Data Inicial", "Data Final", "Quantidade"});
        else if (carcaca)
            linha("CRITERIO",
                  {"Critérios de Expedição", "Quantidade", "Qualidade", "Classificação"});
        else
            linha("CRITERIO", {"Critérios de Expedição", "Número do Lote", "Quantidade"});
        // The first cell stays empty in these rows, so the title stands once, in the heading row.
        for (; !c.eof(); c.next()) {
            const std::string quantidade = numero(c["QUANTIDADE"], "#,##0.##");
            if (datas)
                linha("CRITERIO", {"", data(c["DATA_INICIAL"], "dd/mm/yyyy"),
                                   data(c["DATA_FINAL"], "dd/mm/yyyy"), quantidade});
            else if (carcaca)
                linha("CRITERIO", {"", quantidade, c["DESC_QUALIDADE"].as_string(),
                                   c["DESC_CLASSIFICACAO"].as_string()});
            else
                linha("CRITERIO", {"", c["NUMERO_LOTE"].as_string(), quantidade});
        }
    }

    // Takes the order's number as an argument because the order query has already moved to the
    // next order, or to its end, when this runs.
    void fim_pedido(double pedido) {
        db::Query& o = f_.observacao;
        o.reopen({{"SEQUENCIAL_PEDIDO", core::Value(pedido)}});
        if (!o.is_empty() && !o["OBSERVACAO_EXPEDICAO"].is_null())
            linha("OBSERVACAO", {"Observação:", o["OBSERVACAO_EXPEDICAO"].as_string()});
        // The blank times to be filled in by hand follow each order, with or without an
        // observation.
        if (filtros_.linhas_observacao) {
            linha("HORAS", {"Hora Chegada:     _____:_____:_____"});
            linha("HORAS", {"Hora Saída:     _____:_____:_____"});
        }
    }

    // Resumo por Produto: boxes, pieces, the general totals (ppSummaryBand3BeforePrint).
    void resumo() {
        // The general total adds what the two sections return: 12 boxes and 3.5 pieces give 15.50.
        // It counts only the rows that passed the filters of those queries.
        linha("RESUMO", {"Resumo por Produto"});
        const auto [qc, pc] = secao(f_.produto_caixa, "Caixa", "Total Caixas", true);
        const auto [qp, pp] = secao(f_.produto_peca, "Peça", "Total Peças", false);
        linha("TOTAL", {"Total Geral", "", "", db::format_float("0.00", qc + qp),
                        db::format_float(",0.000", pc + pp)});
    }

    // Writes one section and returns its quantity and weight. LINHA is read for boxes alone, so
    // the pieces' query need not supply it.
    std::pair<double, double> secao(db::Query& q, const char* titulo, const char* total,
                                    bool caixas) {
        linha("SECAO", {titulo, "Produto", "Descrição", "Total (Unidades)", "Total (Quilos)"});
        double quantidade = 0, peso = 0;
        for (q.first(); !q.eof(); q.next()) {
            // ppDetailBand3BeforePrint: odd box rows are shaded.
            const bool sombra = caixas && q["LINHA"].as_integer() == 1;
            linha("PRODUTO",
                  {"", q["CODIGO_PRODUTO"].as_string(), q["DESCRICAO_PRODUTO"].as_string(),
                   numero(q["QUANTIDADE"], "#,##0.##"), numero(q["PESO"], "#,##0.00")},
                  sombra);
            // Assigned and not added, because the query already accumulates: rows of 10 and 5
            // carry 10 and 15, and the last one leaves 15. The last row must therefore hold the
            // full total; a section without rows totals zero.
            quantidade = q["QUANTIDADE_ACUMULADA"].as_float();
            peso = q["PESO_ACUMULADO"].as_float();
        }
        // The two empty cells keep the sums under the quantity and weight columns of the section.
        linha("TOTAL", {total, "", "", db::format_float("#,##0.##", quantidade),
                        db::format_float("#,##0.00", peso)});
        return {quantidade, peso};
    }

    Fontes& f_;
    const Filtros& filtros_;
    Linha romaneio_;
    Linhas linhas_;
};

report::Font fonte(double tamanho, bool negrito = false) {
    report::Font f;
    f.size = tamanho;
    f.bold = negrito;
    return f;
}

// A detail band that prints only for rows of its kind.
report::Band& detalhe(report::Report& r, report::RowsPipeline& linhas, const std::string& tipo,
                      double altura) {
    report::Band& b = r.add_band(report::BandKind::Detail, altura, "Detalhe" + tipo);
    // The rows are captured by reference and must outlive the report, while the kind is copied
    // because the caller's string may be a temporary. Returning false keeps the band off the page
    // for rows of another kind.
    b.before_print = [&linhas, tipo](report::Band& band) {
        if (linhas.eof() || linhas.field("TIPO").as_text() != tipo) return false;
        // The same band serves row after row, so without the reset the silver of a shaded row
        // would stay on the next one.
        band.background.reset();
        if (linhas.field("SOMBRA").as_text() == "1") band.background = report::kSilver;
        return true;
    };
    return b;
}

// Columns of the order lines: left and width in millimetres, right-aligned from Qtde on.
struct Coluna {
    // Position of one column, shared by a title and the cells under it.
    double left, width;
};
// The columns adjoin without gaps and end at 174 + 16 = 190, the length of the ruled lines.
// Widening one means moving those after it.
constexpr Coluna kColunasLinha[8] = {{0, 20},   {20, 46},  {66, 28},  {94, 16},
                                     {110, 14}, {124, 40}, {164, 10}, {174, 16}};

}  // namespace

// All rows are complete on return, so the queries may be closed or reopened afterwards without
// changing the report.
std::unique_ptr<report::RowsPipeline> LinhasRelatorio(Fontes& f, const Filtros& filtros) {
    return std::make_unique<report::RowsPipeline>(colunas(), Montagem(f, filtros).run());
}

void MontaRelatorio(report::Report& r, report::RowsPipeline& linhas, const Filtros& filtros,
                    std::unique_ptr<core::Bitmap> logo) {
    // Starting from an empty report drops the bands of an earlier run, which would otherwise print
    // beside the new ones and still refer to the old rows.
    r = report::Report();
    r.title = "Relatório Expedição";
    r.pipeline = &linhas;
    r.print_if_empty = false;

    // Page header: the logo on the first page only, the title with the current load.
    {
        report::Band& b = r.add_band(report::BandKind::PageHeader, 26, "ppHeaderBand1");
        report::Image img;
        img.name = "ppImage1";
        img.box = {0, 0, 40, 18};
        img.keep_aspect = true;
        // Without a logo the image item remains, but with no picture.
        if (logo) img.png = logo->png();
        b.add(std::move(img));
        report::DataText& titulo =
            b.add_data_text({45, 0, 145, 7}, "SEQUENCIAL_ROMANEIO", fonte(14, true));
        titulo.name = "lblTitulo";
        // Load 101 gives "Expedição - Romaneio: 101", taken from the row current when the header
        // is printed.
        titulo.format = [](const core::Value& v) { return "Expedição - Romaneio: " + v.as_text(); };
        b.add_label({45, 8, 145, 5}, filtros.empresa, fonte(9)).name = "lblEmpresa";
        b.add_label({45, 13, 145, 5}, "Família: " + filtros.familia, fonte(8)).name =
            "lblFiltroFamilia";
        b.add_label({45, 18, 145, 5}, "Grupo: " + filtros.grupo, fonte(8)).name = "lblFiltroGrupo";
        b.add_line(0, 25, 190, 25);
        // The counter is shared because both callbacks run after this function has returned.
        // Zeroing it before each pass makes the logo appear again when the same report is laid out
        // a second time.
        auto paginas = std::make_shared<int>(0);
        r.before_print = [paginas](report::Report&) { *paginas = 0; };
        b.before_print = [paginas](report::Band& band) {
            const bool primeira = ++*paginas == 1;
            for (report::Item& it : band.items)
                if (auto* i = std::get_if<report::Image>(&it)) i->visible = primeira;
            return true;
        };
    }

    // The load's group: a new page each, its header fields and the lines' column titles.
    {
        report::Band& b = r.add_band(report::BandKind::GroupHeader, 40, "ppGroupHeaderBand1");
        // A change of this field starts a new group, which works because the rows of a load are
        // appended one after another.
        b.group_field = "SEQUENCIAL_ROMANEIO";
        b.new_page = true;
        const report::Font f = fonte(8);
        const report::Font n = fonte(8, true);
        struct Campo {
            double x, y, w;
            const char *rotulo, *nome;
        };
        const Campo campos[] = {{0, 1, 30, "Romaneio:", "SEQUENCIAL_ROMANEIO"},
                                {60, 1, 30, "Data:", "DATA_SAIDA"},
                                {125, 1, 40, "Pedidos:", "PEDIDO"},
                                {0, 6, 100, "Agente:", "AGENTE"},
                                {125, 6, 40, "UF:", "UF_AGENTE"},
                                {0, 11, 100, "Cidade:", "CIDADE_AGENTE"},
                                {125, 11, 40, "Placa:", "PLACA_VEICULO"},
                                {0, 16, 100, "Observação:", "OBSERVACOES"},
                                {125, 16, 40, "Hora Saída:", "DATA_HORA_SAIDA"},
                                {0, 21, 60, "Entregador 1:", "NOME_ENTREGADOR1"},
                                {95, 21, 60, "Entregador 2:", "NOME_ENTREGADOR2"},
                                {0, 26, 60, "Motorista:", "NOME_MOTORISTA"},
                                {95, 26, 70, "Transportadora:", "TRANSPORTADORA"}};
        // Each label takes 22 mm and its value starts right after it. The widest pair ends at 95 +
        // 22 + 70 = 187, inside the 190 mm line; a new entry has to keep within that and clear of
        // its neighbour.
        for (const Campo& c : campos) {
            b.add_label({c.x, c.y, 22, 4}, c.rotulo, n);
            b.add_data_text({c.x + 22, c.y, c.w, 4}, c.nome, f);
        }
        const char* titulos[8] = {"Carreg.", "Cliente",   "Nome Fantasia", "Pedido",
                                  "Produto", "Descrição", "Qtde",          "Peso"};
        // Uses the same columns and alignment as the LINHA band below, so titles and cells line
        // up.
        for (int i = 0; i < 8; ++i)
            b.add_label({kColunasLinha[i].left, 33, kColunasLinha[i].width, 4}, titulos[i], n,
                        i >= 6 ? report::Align::Right : report::Align::Left);
        b.add_line(0, 38, 190, 38);
    }

    {
        report::Band& b = detalhe(r, linhas, "PEDIDO", 5);
        b.add_data_text({0, 0.5, 60, 4}, "C1", fonte(8, true));
    }
    {
        report::Band& b = detalhe(r, linhas, "LINHA", 4.5);
        // Cell C1 goes to the first column and C8 to the last, in the order in which itens() fills
        // them.
        for (int i = 0; i < 8; ++i) {
            report::DataText& d =
                b.add_data_text({kColunasLinha[i].left, 0.3, kColunasLinha[i].width, 4},
                                "C" + std::to_string(i + 1), fonte(7),
                                i >= 6 ? report::Align::Right : report::Align::Left);
            d.name = "ppLinha" + std::to_string(i + 1);
        }
    }
    {
        report::Band& b = detalhe(r, linhas, "CRITERIO", 4);
        b.add_data_text({20, 0.2, 40, 4}, "C1", fonte(7, true));
        // Three columns start at 60, 95 and 130 mm, each 34 wide, which leaves a gap of 1 mm.
        // Heading and data rows share this band, so they align in all three layouts.
        for (int i = 0; i < 3; ++i)
            b.add_data_text({60 + 35.0 * i, 0.2, 34, 4}, "C" + std::to_string(i + 2), fonte(7));
    }
    {
        report::Band& b = detalhe(r, linhas, "OBSERVACAO", 5);
        b.add_data_text({0, 0.5, 22, 4}, "C1", fonte(8, true));
        report::Memo m;
        // The text takes the rest of the line: 22 + 168 = 190.
        m.box = {22, 0.5, 168, 4};
        m.field = "C2";
        m.font = fonte(8);
        b.add(std::move(m));
    }
    {
        report::Band& b = detalhe(r, linhas, "HORAS", 6);
        b.add_data_text({0, 1, 100, 4}, "C1", fonte(9));
    }
    {
        report::Band& b = detalhe(r, linhas, "RESUMO", 9);
        b.add_data_text({0, 3, 100, 5}, "C1", fonte(10, true));
    }
    // Five columns that adjoin and end at 160 + 30 = 190.
    constexpr Coluna kResumo[5] = {{0, 20}, {20, 25}, {45, 85}, {130, 30}, {160, 30}};
    // Headings, products and totals share the columns, so the sums stand under the figures; all
    // but the product rows are bold.
    for (const char* tipo : {"SECAO", "PRODUTO", "TOTAL"}) {
        // Compared as a string, since comparing the pointers would not compare the text.
        const bool titulo = std::string(tipo) != "PRODUTO";
        report::Band& b = detalhe(r, linhas, tipo, 5);
        for (int i = 0; i < 5; ++i)
            b.add_data_text({kResumo[i].left, 0.5, kResumo[i].width, 4},
                            "C" + std::to_string(i + 1), fonte(8, titulo),
                            i >= 3 ? report::Align::Right : report::Align::Left);
    }

    // Page footer: printing time, page of pages, user, signatures.
    {
        report::Band& b = r.add_band(report::BandKind::PageFooter, 16, "ppFooterBand1");
        b.add_line(0, 1, 190, 1);
        // The time is fixed when the report is built, so printing later from the preview still
        // shows that moment.
        b.add_label({0, 2, 40, 4}, core::DateTime::now().format("dd/mm/yyyy hh:nn"), fonte(7))
            .name = "ppDataHora";
        b.add_system_data({80, 2, 30, 4}, report::SystemKind::PageNofM, "Página ", fonte(7));
        // The user comes from the load's fields, which linha() copies into each row.
        b.add_data_text({150, 2, 40, 4}, "USUARIO", fonte(7), report::Align::Right);
        b.add_label({0, 10, 90, 4}, "Motorista: ______________________________", fonte(8));
        b.add_label({100, 10, 90, 4}, "Placa Veículo: ____________________", fonte(8));
    }
}

}  // namespace korva::shipping::linhas_relatorio
