// The shipping report over loads made on the spot: read back from the preview's PDF and from
// the job a private CUPS queue receives.
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "frame/preview.h"
#include "frame/search/pesquisa_multipla_selecao.h"
#include "frame/visualizador.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "platform/io/printers.h"
#include "platform/report/print_dialog.h"
#include "platform/ui/check_box.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/memo.h"
#include "platform/ui/speed_button.h"
#include "shipping/loads/relatorio_expedicao.h"
#include "tests/frame/pdf_texto.h"
#include "tests/shipping/lista_romaneios_fixture.h"
#include "tests/support/shared_cups.h"

namespace korva::shipping {
namespace {

// Families, groups and products: 601 boxes of 10 kg sold by weight, 602 pieces, 603 boxes of
// another family. Load 7001 has three positions, 7002 one, 7003 no agent.
constexpr const char* kDados = R"(
INSERT INTO korva.permissao_acesso (usuario, tela, acao) VALUES ('KORVA', '*', '*');
INSERT INTO korva_mat.familia VALUES (1, 'BOVINOS'), (2, 'SUINOS');
INSERT INTO korva_mat.grupo VALUES (11, 1, 'CORTES'), (12, 1, 'CARCACAS'), (21, 2, 'CONGELADOS');
INSERT INTO korva_mat.material (codigo_material, tipo_material, codigo_familia, codigo_grupo)
VALUES (501, 'P', 1, 11), (502, 'P', 1, 12), (503, 'P', 2, 21);
INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material,
                               peso_liquido, especie_volume)
VALUES (601, 'P601', 'PICANHA', 501, 10, 'CX'), (602, 'P602', 'CARCACA', 502, 90, 'PC'),
       (603, 'P603', 'COSTELA', 503, 20, 'CX');
INSERT INTO korva_fin.cliente (codigo_cliente, razao_social, nome_fantasia)
VALUES (100, 'MERCADO CENTRAL', 'CENTRAL'), (101, 'ACOUGUE BOA CARNE', 'BOA CARNE'),
       (102, 'SUPERMERCADO ESTRELA', 'ESTRELA');
INSERT INTO korva_fin.representante (codigo_representante, razao_social, nome_fantasia, cidade, uf)
VALUES (10, 'AGENTE UM', 'UM', 'CAMPINAS', 'SP'), (11, 'AGENTE DOIS', 'DOIS', 'SANTOS', 'SP');
INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, data, data_saida, situacao_romaneio)
VALUES (7001, 1, current_date, current_date, 'A'), (7002, 1, current_date, current_date, 'A'),
       (7003, 1, current_date, current_date, 'A');
INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, codigo_cliente, codigo_empresa,
                              codigo_representante, situacao, ordem_carregamento, observacao)
VALUES (70011, 7001, 100, 1, 10, 'A', 1, 'FRAGIL'), (70012, 7001, 101, 1, 10, 'A', 2, NULL),
       (70013, 7001, 102, 1, 10, 'A', 3, NULL), (70021, 7002, 101, 1, 11, 'A', 1, NULL),
       (70031, 7003, 102, 1, NULL, 'A', 1, NULL);
INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
                                   quantidade, quantidade_expedido, quantidade_peso,
                                   tipo_unidade_medida, modo_embarque)
VALUES (700111, 70011, 601, 25, 0, 0, 'P', 'L'), (700112, 70011, 602, 2, 0, 0, 'U', 'L'),
       (700121, 70012, 603, 5, 0, 0, 'U', 'L'), (700131, 70013, 603, 1, 0, 0, 'U', 'B'),
       (700211, 70021, 601, 4, 0, 0, 'U', 'L'), (700311, 70031, 601, 1, 0, 0, 'U', 'L');
)";

// Runs the shipping report over the loads in kDados and checks it as plain text taken from the PDF
// it produces. A load list goes into the list screen's clausula_in, the report screen is given
// that list screen, and the preview's document or the print job is turned into text and cut into
// pages. RelatorioBase holds the steps the tests share and takes its fixture as a parameter, so
// that the printing test can put the same helpers over one with a CUPS server. Inside it the
// fixture's members need this->, as the base depends on the template parameter.
template <class Base>
class RelatorioBase : public Base {
protected:
    RelatorioBase() {
        this->db.exec(kDados);
        this->abre();
    }

    // Opens the report on the loads, lets `prepara` set it up and views it; the preview's
    // text, page by page. `espera_erro`: the view stops with that error and shows nothing.
    std::vector<std::string> visualiza(
        const std::string& romaneios,
        const std::function<void(TF_ExpedicaoNovoRelatorio&)>& prepara = {},
        const std::string& espera_erro = "") {
        this->tela->clausula_in = romaneios;
        std::string texto;
        auto r = ui::make_owned<TF_ExpedicaoNovoRelatorio>(&this->app, this->session, *this->tela);
        relatorio = r.get();
        this->drv.expect_modal("F_ExpedicaoNovoRelatorio", [&](ui::Form&) {
            if (prepara) prepara(*r);
            if (espera_erro.empty()) {
                // Queued before the click on B_Visualiza, since the preview opens within that
                // click. The text is taken while the preview is still open.
                this->drv.expect_modal("TF_Preview", [&](ui::Form& f) {
                    auto& p = static_cast<frame::TF_Preview&>(f);
                    texto = frame::teste::texto_pdf(*p.ppViewer1->document());
                    this->drv.click(*p.B_Sair);
                });
            } else {
                this->expect_error(espera_erro);
            }
            this->drv.click(*r->B_Visualiza);
            // Read before the screen closes; the error test looks at both values after visualiza()
            // has returned, when the screen is gone.
            ultimo_sql = r->Q_Relatorio.sql().text();
            relatorio_aberto = r->Q_Relatorio.active();
            this->drv.click(*r->B_Sair);
        });
        r->show_modal();
        relatorio = nullptr;
        // After an expected error `texto` is still empty, so the result has no pages, which is
        // what the error test checks with empty().
        return paginas(texto);
    }

    static std::vector<std::string> paginas(const std::string& texto) {
        std::vector<std::string> p = core::split(texto, '\f');
        // A form feed after the last page leaves a blank piece at the end of the split: "A\fB\f"
        // must count as two pages. Blank pages in the middle are kept, so the indexes of the pages
        // after them stay right.
        while (!p.empty() && core::trim(p.back()).empty())
            p.pop_back();
        return p;
    }
    static std::string junta(const std::vector<std::string>& p) {
        std::string t;
        for (const std::string& s : p)
            t += s;
        return t;
    }
    static bool tem(const std::string& texto, const std::string& parte) {
        return texto.find(parte) != std::string::npos;
    }
    static int conta(const std::string& texto, const std::string& parte) {
        int n = 0;
        // Moves on by one character and matches inside longer text too: "MERCADO CENTRAL" followed
        // by "CENTRAL" holds "CENTRAL" twice.
        for (size_t at = texto.find(parte); at != std::string::npos; at = texto.find(parte, at + 1))
            ++n;
        return n;
    }
    // The text after a caption on its line, spaces squeezed.
    static std::string depois(const std::string& texto, const std::string& rotulo) {
        const size_t at = texto.find(rotulo);
        // A missing caption comes back as a marker text, so the failed comparison names the
        // caption instead of showing an empty value.
        if (at == std::string::npos) return "<sem " + rotulo + ">";
        const size_t fim = texto.find('\n', at);
        // On a last line without a line break `fim` is npos; the length is then still larger than
        // what is left, and substr stops at the end of the text. A line "Total Peças    2
        // 180,00" gives "2 180,00".
        const std::string resto = texto.substr(at + rotulo.size(), fim - at - rotulo.size());
        return core::trim(std::regex_replace(resto, std::regex(" +"), " "));
    }

    TF_ExpedicaoNovoRelatorio* relatorio = nullptr;
    // This and relatorio_aberto describe the latest visualiza() alone.
    std::string ultimo_sql;
    bool relatorio_aberto = false;
};

using RelatorioTest = RelatorioBase<teste::ListaRomaneiosTest>;

TEST_F(RelatorioTest, FamiliesAndGroupsFilterTheLinesAndNameTheLabels) {
    struct Caso {
        std::string familias, grupos, rotulo_familia, rotulo_grupo;
        std::vector<std::string> presentes, ausentes;
    };
    // Load 7001 holds the three products. Family 1 with group 12 leaves CARCACA: PICANHA drops out
    // by its group 11 and COSTELA by its family 2. The empty line in "1\n\n2" is skipped.
    const Caso casos[] = {
        // Groups count only within families.
        {"", "21", "< Todas >", "< Todos >", {"PICANHA", "CARCACA", "COSTELA"}, {}},
        {"1\n\n2", "", "1 - BOVINOS,2 - SUINOS", "< Todos >", {"PICANHA", "COSTELA"}, {}},
        {"1", "12", "1 - BOVINOS", "12 - CARCACAS", {"CARCACA"}, {"PICANHA", "COSTELA"}},
    };
    for (const Caso& c : casos) {
        const std::string t = junta(visualiza("7001", [&](TF_ExpedicaoNovoRelatorio& r) {
            r.MemoFamilia->set_text(c.familias);
            r.MemoGrupo->set_text(c.grupos);
        }));
        SCOPED_TRACE(t);
        EXPECT_EQ(depois(t, "Família:"), c.rotulo_familia);
        EXPECT_EQ(depois(t, "Grupo:"), c.rotulo_grupo);
        for (const auto& p : c.presentes)
            EXPECT_TRUE(tem(t, p)) << p;
        for (const auto& a : c.ausentes)
            EXPECT_FALSE(tem(t, a)) << a;
    }
}

TEST_F(RelatorioTest, EachLoadWithAnAgentIsAGroupOnItsOwnPagesInLoadOrder) {
    // The loads are given backwards, so ascending pages cannot come from the order of the list.
    // 7003 is among them to show that it is left out.
    const std::vector<std::string> p = visualiza("7003,7002,7001");
    ASSERT_EQ(p.size(), 2u) << junta(p);
    EXPECT_TRUE(tem(p[0], "Expedição - Romaneio: 7001"));
    EXPECT_TRUE(tem(p[0], "AGENTE UM"));
    EXPECT_TRUE(tem(p[1], "Expedição - Romaneio: 7002"));
    EXPECT_TRUE(tem(p[1], "AGENTE DOIS"));
    EXPECT_FALSE(tem(junta(p), "7003")) << "its orders have no agent";
    for (const std::string& pagina : p) {
        EXPECT_TRUE(tem(pagina, "Empresa: ")) << pagina;
        EXPECT_TRUE(tem(pagina, "Motorista: ")) << pagina;
        EXPECT_TRUE(tem(pagina, "Placa Veículo")) << pagina;
        // The date and time change from run to run, so their form is checked and not their value.
        EXPECT_TRUE(std::regex_search(pagina, std::regex(R"(\d\d/\d\d/\d{4} \d\d:\d\d)")));
        EXPECT_TRUE(tem(pagina, "KORVA")) << "the user";
    }
    EXPECT_TRUE(tem(p[0], "Página 1 de 2"));
    EXPECT_TRUE(tem(p[1], "Página 2 de 2"));
}

TEST_F(RelatorioTest, PositionsWeightItemsAndTotals) {
    const std::string t = junta(visualiza("7001"));
    SCOPED_TRACE(t);
    EXPECT_EQ(conta(t, "1 - FUNDO"), 1) << "the position, on its first line only";
    EXPECT_EQ(conta(t, "MERCADO CENTRAL"), 1);
    EXPECT_EQ(conta(t, "CENTRAL"), 2) << "name and trade name, once";
    EXPECT_TRUE(std::regex_search(t, std::regex(R"(\n\s*2\s+ACOUGUE BOA CARNE)")))
        << "the middle position alone";
    EXPECT_TRUE(tem(t, "3 - PORTA"));
    EXPECT_TRUE(tem(t, "(S/LEITOR)"));
    // 25 kg at 10 kg a box: 3 boxes on the line, 2.5 in the summary.
    EXPECT_TRUE(std::regex_search(t, std::regex(R"(P601\s+PICANHA\s+3\s+25,00)")));
    EXPECT_TRUE(tem(t, "Resumo por Produto"));
    EXPECT_TRUE(std::regex_search(t, std::regex(R"(P601\s+PICANHA\s+2,5\s+25,00)")));
    // Boxes: 2.5 of P601 plus 5 and 1 of P603 make 8.5. Weight: 25 + 100 + 20 = 145 kg, with P603
    // at 20 kg a box.
    EXPECT_EQ(depois(t, "Total Caixas"),
              db::format_float("#,##0.##", 8.5) + " " + db::format_float("#,##0.00", 145));
    EXPECT_EQ(depois(t, "Total Peças"), "2 180,00");
    // Boxes and pieces together: 8.5 + 2 = 10.5, and 145 + 180 = 325 kg, the 180 being two pieces
    // of 90 kg.
    EXPECT_EQ(depois(t, "Total Geral"),
              db::format_float("0.00", 10.5) + " " + db::format_float(",0.000", 325));
    EXPECT_TRUE(std::regex_search(t, std::regex(R"(Observação:\s+FRAGIL)")));
}

TEST_F(RelatorioTest, TheDepartureTimeComesFromTheWeighingElseTheInvoicesElseTheBoxes) {
    // The weighing row exists from the start but the load is not linked to it, so it must not
    // count until the last case links it.
    db.exec(
        "INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, "
        "numero_caixa, data_movimentacao) VALUES (1, 700121, '1', current_date + time '08:09:10');"
        "INSERT INTO korva_mat.nota_saida (sequencial_nota_saida, sequencial_romaneio) VALUES "
        "(1, 7001), (2, 7001);"
        "INSERT INTO korva_pec.pesagem (id_pesagem, data_peso_bruto) VALUES "
        "(1, current_date + time '11:12:13');");
    struct Caso {
        std::string sql, hora;
    };
    // The cases build on each other and must keep their order: none undoes the rows of the one
    // before, so each later one adds a time that has to win over those already there. Of the two
    // invoices the later time counts, 9:30:00 over 9:00:00, until an authorisation at 10:00:01
    // takes its place.
    const Caso casos[] = {
        {"", "8:09:10"},
        {"INSERT INTO korva_nfe.nota_fiscal VALUES (1, 1, NULL, current_date + time '09:00:00'),"
         "(2, 2, NULL, current_date + time '09:30:00')",
         "9:30:00"},
        {"UPDATE korva_nfe.nota_fiscal SET data_autorizacao = current_date + time '10:00:01' "
         "WHERE id_nota_fiscal = 1",
         "10:00:01"},
        {"UPDATE korva_ven.romaneio SET id_pesagem = 1 WHERE sequencial_romaneio = 7001",
         "11:12:13"},
    };
    for (const Caso& c : casos) {
        if (!c.sql.empty()) db.exec(c.sql);
        EXPECT_EQ(depois(junta(visualiza("7001")), "Hora Saída:"), c.hora) << c.sql;
    }
}

TEST_F(RelatorioTest, CriteriaFollowTheFirstCriterionsKindAndTheTimeLinesTheirBox) {
    db.exec(
        "INSERT INTO korva_pec.qualidade_carcaca VALUES (1, 'ACABAMENTO BOM');"
        "INSERT INTO korva_pec.classificacao_pesagem VALUES (1, 'BOI PESADO');"
        "INSERT INTO korva_ven.criterio_expedicao (id_criterio_expedicao, sequencial_item_pedido, "
        "criterio, data_inicial, data_final, quantidade, numero_lote, id_qualidade_carcaca, "
        "id_classificacao_pesagem) VALUES "
        "(1, 700111, 'V', DATE '2026-12-20', DATE '2027-01-10', 3, NULL, NULL, NULL),"
        "(2, 700112, 'C', NULL, NULL, 2, NULL, 1, 1),"
        "(3, 700121, 'L', NULL, NULL, 5, 'LT-77', NULL, NULL)");
    // The criteria rows are already there, so what keeps them off the page is the state in which
    // the screen opens its boxes.
    const std::string sem = junta(visualiza("7001"));
    EXPECT_FALSE(tem(sem, "Critérios de Expedição")) << sem;
    EXPECT_FALSE(tem(sem, "Hora Chegada:")) << sem;

    const std::string com = junta(visualiza("7001", [](TF_ExpedicaoNovoRelatorio& r) {
        r.CheckBox1->set_checked(true);
        r.ckbImprimeLinhasObservacao->set_checked(true);
    }));
    SCOPED_TRACE(com);
    // Three items with a criterion give three headings; item 700131 has none.
    EXPECT_EQ(conta(com, "Critérios de Expedição"), 3);
    EXPECT_TRUE(std::regex_search(
        com, std::regex(
                 R"(Data Inicial\s+Data Final\s+Quantidade\s*\n\s*20/12/2026\s+10/01/2027\s+3)")));
    EXPECT_TRUE(std::regex_search(
        com,
        std::regex(
            R"(Quantidade\s+Qualidade\s+Classificação\s*\n\s*2\s+ACABAMENTO BOM\s+BOI PESADO)")));
    EXPECT_TRUE(
        std::regex_search(com, std::regex(R"(Número do Lote\s+Quantidade\s*\n\s*LT-77\s+5)")));
    // The underscores keep the report's own "Hora Saída:" caption out of the count, leaving one
    // blank line to fill in for each of the three orders.
    for (const char* linha :
         {R"(Hora Chegada:\s+_____:_____:_____)", R"(Hora Saída:\s+_____:_____:_____)"}) {
        const std::regex re(linha);
        EXPECT_EQ(
            std::distance(std::sregex_iterator(com.begin(), com.end(), re), std::sregex_iterator()),
            3)
            << "after each order: " << linha;
    }
}

TEST_F(RelatorioTest, TheSearchesAppendTheChosenFamiliesAndTheirGroups) {
    // Family 3 has no product material: not offered.
    db.exec("INSERT INTO korva_mat.familia VALUES (3, 'OVINOS')");
    auto escolhe_todos = [&](const std::string& colunas) {
        // `colunas` is copied because the handler runs after escolhe_todos() has returned, when
        // the temporary string made from the literal is gone.
        drv.expect_modal("TF_PesquisaMultiplaSelecao", [&, colunas](ui::Form& f) {
            auto& p = static_cast<frame::TF_PesquisaMultiplaSelecao&>(f);
            std::string vistas;
            for (auto& q = p.QueryConsulta; !q.eof(); q.next())
                vistas += q.field(1).as_string() + " ";
            EXPECT_EQ(vistas, colunas);
            drv.click(*p.b_SelecionarTodos);
            drv.click(*p.B_OK);
        });
    };
    drv.expect_modal("F_ExpedicaoNovoRelatorio", [&](ui::Form& f) {
        auto& r = static_cast<TF_ExpedicaoNovoRelatorio&>(f);
        escolhe_todos("1 2 ");
        drv.click(*r.btnFamilia);
        EXPECT_EQ(r.MemoFamilia->lines().comma_text(), "1,2");
        // Cut down to family 1, so the group search must offer 11 and 12 and leave out 21, a group
        // of family 2.
        r.MemoFamilia->set_text("1");
        escolhe_todos("11 12 ");
        drv.click(*r.btngrupo);
        EXPECT_EQ(r.MemoGrupo->lines().comma_text(), "11,12");
        drv.click(*r.B_Sair);
    });
    ui::make_owned<TF_ExpedicaoNovoRelatorio>(&app, session, *tela)->show_modal();
}

TEST_F(RelatorioTest, BadInputStopsBeforeTheReport) {
    drv.expect_modal("F_ExpedicaoNovoRelatorio", [&](ui::Form& f) {
        auto& r = static_cast<TF_ExpedicaoNovoRelatorio&>(f);
        // A group search needs a family first; the memo is still empty here, so the button gives a
        // warning and opens no search.
        drv.expect_dialog(ui::ModalResult::Ok, "Atenção! Informe a Família");
        drv.click(*r.btngrupo);
        EXPECT_EQ(drv.dialogs().back().request.type, ui::DialogType::Warning);
        drv.click(*r.B_Sair);
    });
    ui::make_owned<TF_ExpedicaoNovoRelatorio>(&app, session, *tela)->show_modal();

    // The good 1 comes before the bad 12a, which gives the count below its point: the 1 must not
    // be written either.
    EXPECT_TRUE(visualiza(
                    "7001", [](TF_ExpedicaoNovoRelatorio& r) { r.MemoFamilia->set_text("1\n12a"); },
                    "'12a' não é um valor inteiro válido")
                    .empty());
    EXPECT_EQ(db.scalar("SELECT count(*) FROM korva.clausula_in_sessao WHERE chave = 8"), "0")
        << "nothing of the memo was written";
    // The chosen loads are read as numbers: a condition among them runs nothing.
    EXPECT_TRUE(visualiza("1) OR (1=1", {}, "'1) OR (1=1' não é um valor inteiro válido").empty());
    // Both values come from the visualiza() just above: its query was not opened and did not get
    // the condition on the loads.
    EXPECT_FALSE(relatorio_aberto);
    EXPECT_FALSE(tem(ultimo_sql, "WHERE SEQUENCIAL_ROMANEIO IN")) << ultimo_sql;
}

TEST_F(RelatorioTest, TheListsPrintButtonPreviewsTheSelectedLoadsInOrder) {
    // Selected in the order 7002, 7001; the preview must still start with 7001. vai_para() comes
    // first, as the selection is made on the grid's current row.
    for (int r : {7002, 7001}) {
        vai_para(r);
        tela->DBGrid1->set_row_selected(true);
    }
    std::vector<std::string> p;
    drv.expect_modal("F_ExpedicaoNovoRelatorio", [&](ui::Form& f) {
        auto& r = static_cast<TF_ExpedicaoNovoRelatorio&>(f);
        drv.expect_modal("TF_Preview", [&](ui::Form& v) {
            auto& preview = static_cast<frame::TF_Preview&>(v);
            p = paginas(frame::teste::texto_pdf(*preview.ppViewer1->document()));
            drv.click(*preview.B_Sair);
        });
        drv.click(*r.B_Visualiza);
        drv.click(*r.B_Sair);
    });
    drv.click(*tela->b_imprimir);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_TRUE(tem(p[0], "Expedição - Romaneio: 7001"));
    EXPECT_TRUE(tem(p[1], "Expedição - Romaneio: 7002"));
}

class RelatorioImpressaoTest
    : public RelatorioBase<test::WithSharedCups<teste::ListaRomaneiosTest>> {
protected:
    // gtest calls this once before the suite's first test. The print dialog later shows "laser"
    // without a choice being made.
    static void SetUpTestSuite() { start_cups({"laser"}, "laser"); }
};

TEST_F(RelatorioImpressaoTest, PrintingSendsTheSameReportToThePrinter) {
    tela->clausula_in = "7002,7001";
    auto r = ui::make_owned<TF_ExpedicaoNovoRelatorio>(&app, session, *tela);
    // Pointed at the private server before the dialog opens, so the job does not go to the
    // machine's own printers.
    r->PrintDialog1->printers = io::Printers(cups().socket());
    drv.expect_modal("F_ExpedicaoNovoRelatorio", [&](ui::Form&) {
        drv.expect_modal("TPrintDialog", [&](ui::Form& d) {
            EXPECT_EQ(static_cast<report::PrintDialogForm&>(d).printer->text(), "laser");
            drv.click(*static_cast<report::PrintDialogForm&>(d).ok);
        });
        drv.click(*r->B_Imprime);
        drv.click(*r->B_Sair);
    });
    r->show_modal();
    // The job is read once the queue's file holds the whole document.
    std::string pdf = cups().wait_output("laser", 1000);
    // A PDF ends in %%EOF. Until that shows up, each round asks for at least one byte more than
    // was read, and 50 rounds bound the loop if it does not come.
    for (int i = 0; i < 50 && pdf.find("%%EOF") == std::string::npos; ++i)
        pdf = cups().wait_output("laser", pdf.size() + 1);
    const std::vector<std::string> p = paginas(frame::teste::texto_pdf(pdf));
    ASSERT_EQ(p.size(), 2u);
    EXPECT_TRUE(tem(p[0], "Expedição - Romaneio: 7001"));
    EXPECT_TRUE(tem(p[1], "Expedição - Romaneio: 7002"));
    EXPECT_TRUE(tem(p[0], "Resumo por Produto"));
}

}  // namespace
}  // namespace korva::shipping
