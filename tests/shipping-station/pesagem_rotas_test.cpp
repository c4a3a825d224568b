// The weighing's routes take the weighing as a value and reach only their bundle: no route file
// reaches the station or names one of its controls, ends a transaction or shows a message
// itself; what it tells the operator and the finisher go through the bundle, in its order.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

// Paths are relative to the station's folder. The rules are applied just to the files listed here,
// so a new route file has to be added to be checked.
const char* const kRotas[] = {
    "weighing/novas_caixas.cpp",
    "weighing/multiplas_etiquetas.cpp",
    "weighing/caixa_nova.h",
    "weighing/caixas_pesagem.h",
    "weighing/pallet_tendal.cpp",
    "weighing/pallet_tendal.h",
    "weighing/quarteio_expedicao.cpp",
    "weighing/quarteio_expedicao.h",
    "weighing/gancheira_estacao.cpp",
    "weighing/gancheira_estacao.h",
    "weighing/expedicao_caixa_pesada.cpp",
    "weighing/expedicao_caixa_pesada.h",
    "labels/etiqueta_caixa_pesada.cpp",
    "labels/etiqueta_caixa_pesada.h",
};

fs::path Estacao() {
    return fs::path(KORVA_SOURCE_DIR) / "shipping" / "station";
}

// The station's controls by name, as the station declares them.
std::string NomesDosControles() {
    const std::string fonte = korva::test::read_file(Estacao() / "controles_estacao.h");
    // Each match needs its own line, an indent, a listed pointer type and a name directly followed
    // by ";". For example, "TNumEdit* X;" on an indented line gives X.
    static const std::regex declaracao(R"(\n\s+(?:ui::[A-Za-z]+|TNumEdit|TLabel3D)\*\s+(\w+);)");
    std::string nomes;
    // The names are joined as "A|B|C", ready to be the alternatives of a regex; the first one gets
    // no bar before it.
    for (std::sregex_iterator i(fonte.begin(), fonte.end(), declaracao), fim; i != fim; ++i)
        nomes += (nomes.empty() ? "" : "|") + (*i)[1].str();
    return nomes;
}

const std::vector<korva::test::SourceRule>& Regras() {
    // The table is built on the first call, so the controls header is read and the patterns are
    // compiled once. If no control were found, the last pattern would shrink to "\b()\b", which
    // fits at any word edge, and even the harmless first case of the test below would fail.
    static const std::vector<korva::test::SourceRule> regras = {
        {"calls the finisher", std::regex(R"(\bFinalizaGravacao\s*\()")},
        {"shows a message",
         std::regex(R"(\bMensagemAviso\s*\(|\bmessage_dlg\s*\(|\bmessage_box\s*\()"
                    R"(|\bAvisaCaixasExpedidas\s*\(|\bPassoModal\s*\()")},
        {"switches the scale file off", std::regex(R"(\bDesligaPesagemArquivo\s*\()")},
        {"includes the station", std::regex(R"(#include\s*"[^"]*expedicao_novo_detalhe\.h")")},
        {"takes the station", std::regex(R"(\be_\b|\bTF_ExpedicaoNovoDetalhe\b)")},
        {"names a control", std::regex(R"(\b()" + NomesDosControles() + R"()\b)")},
    };
    return regras;
}

// What a source breaks of the rules, by the rules' names.
std::vector<std::string> Quebras(const std::string& fonte) {
    return korva::test::broken_rules(fonte, Regras());
}

TEST(PesagemRotasTest, TheRulesCatchWhatTheyName) {
    struct Caso {
        const char* fonte;
        std::vector<std::string> quebras;
    };
    // Expected names follow the order of the rules, not of the text: in the second case "e_" comes
    // first in the source, yet the finisher is listed first. The last case shows that names inside
    // a comment do not count.
    const Caso casos[] = {
        {"ResultadoPesagem R(const PesagemConfirmada& v) { return p_.tela.Confirma(v.pecas); }",
         {}},
        {"void F() { e_.FinalizaGravacao(false); }", {"calls the finisher", "takes the station"}},
        {"void F() { MensagemAviso(t, 12, false, false); }", {"shows a message"}},
        {"void F() { ui::message_dlg(app, t, ui::DialogType::Error, ui::mb_ok); }",
         {"shows a message"}},
        {"void F() { ui::message_box(app, t, c, ui::mbx::ok); }", {"shows a message"}},
        {"void F() { AvisaCaixasExpedidas(1, 2); }", {"shows a message"}},
        {"void F(S& s) { s.PassoModal([] { return 1; }); }", {"shows a message"}},
        {"void F(S& s) { s.DesligaPesagemArquivo(); }", {"switches the scale file off"}},
        {"#include \"shipping/station/expedicao_novo_detalhe.h\"\n", {"includes the station"}},
        {"explicit X(TF_ExpedicaoNovoDetalhe& estacao);", {"takes the station"}},
        {"double F(C& c) { return c.NumEdit2->GetValue(); }", {"names a control"}},
        {"bool F(C& c) { return c.panel_rastreabilidade->visible(); }", {"names a control"}},
        {"void F(C& c) { c.B_Confirma->set_enabled(true); }", {"names a control"}},
        {"// the finisher (FinalizaGravacao) and NumEdit3 are the bundle's\nint x;", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fonte);
        // The whole list is compared, so a rule that fires without being expected fails the case
        // just as a silent one does.
        EXPECT_EQ(Quebras(c.fonte), c.quebras);
    }
}

TEST(PesagemRotasTest, TheRouteFilesTakeTheWeighingAndReachOnlyTheirBundle) {
    for (const char* arquivo : kRotas) {
        SCOPED_TRACE(arquivo);
        const fs::path p = Estacao() / arquivo;
        // A missing file is a failure, so a renamed route cannot drop out of the check unnoticed.
        // ADD_FAILURE with continue, unlike an ASSERT, lets the rest of the list still be checked.
        if (!fs::exists(p)) {
            ADD_FAILURE() << "no such file";
            continue;
        }
        // An empty list is expected; when a rule is broken, its name appears in the failure next
        // to the file given by the trace. The vector type is spelled out because EXPECT_EQ cannot
        // deduce a type from bare braces.
        EXPECT_EQ(Quebras(korva::test::read_file(p)), std::vector<std::string>{});
    }
}

}  // namespace
