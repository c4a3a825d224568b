// The box course's steps decide and answer; the course tells the operator and ends the read.
// No step file ends a transaction, shows a message, switches the scale file off or reaches the
// station itself: it holds its bundle and the units it calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

const char* const kPassos[] = {
    "verificacao_caixa.cpp", "verificacao_caixa.h",      "verificacao_estoque.cpp",
    "localizacao_item.cpp",  "localizacao_item.h",       "regras_mercado.cpp",
    "regras_mercado.h",      "expedicao_composicao.cpp", "expedicao_composicao.h",
    "validacao_produto.cpp", "validacao_produto.h",      "decisao_quantidade.cpp",
    "decisao_quantidade.h",
};

const std::vector<korva::test::SourceRule>& Regras() {
    static const std::vector<korva::test::SourceRule> regras = {
        {"calls the finisher", std::regex(R"(\bFinalizaGravacao\s*\()")},
        {"shows a message", std::regex(R"(\bMensagemAviso\s*\(|\bmessage_dlg\s*\()")},
        {"tells a refusal", std::regex(R"(\bRecusaLeitura\s*\()")},
        {"switches the scale file off", std::regex(R"(\bDesligaPesagemArquivo\s*\()")},
        {"includes the station", std::regex(R"(#include\s*"[^"]*expedicao_novo_detalhe\.h")")},
        {"takes the station", std::regex(R"(\be_\b|\bTF_ExpedicaoNovoDetalhe\b)")},
    };
    return regras;
}

// What a source breaks of the rules, by the rules' names.
std::vector<std::string> Quebras(const std::string& fonte) {
    return korva::test::broken_rules(fonte, Regras());
}

TEST(PassosCursoTest, TheRulesCatchWhatTheyName) {
    struct Caso {
        const char* fonte;
        std::vector<std::string> quebras;
    };
    const Caso casos[] = {
        {"Passo P() { return Passo::Recusado(Recusa::Comum(\"x\", 12)); }", {}},
        {"void F() { e_.FinalizaGravacao(false); }", {"calls the finisher", "takes the station"}},
        {"void F() { MensagemAviso(t, 12, false, false); }", {"shows a message"}},
        {"void F() { ui::message_dlg(app, t, ui::DialogType::Error, ui::mb_ok); }",
         {"shows a message"}},
        {"bool F(L& l) { return l.RecusaLeitura(\"x\", 12); }", {"tells a refusal"}},
        {"void F(S& s) { s.DesligaPesagemArquivo(); }", {"switches the scale file off"}},
        {"#include \"shipping/station/expedicao_novo_detalhe.h\"\n", {"includes the station"}},
        {"explicit X(TF_ExpedicaoNovoDetalhe& estacao);", {"takes the station"}},
        {"// FinalizaGravacao(false) is the course's\nint x;", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fonte);
        EXPECT_EQ(Quebras(c.fonte), c.quebras);
    }
}

TEST(PassosCursoTest, TheStepFilesAnswerAndReachOnlyTheirBundle) {
    const fs::path leitura = fs::path(KORVA_SOURCE_DIR) / "shipping" / "station" / "reading";
    for (const char* arquivo : kPassos) {
        SCOPED_TRACE(arquivo);
        const fs::path p = leitura / arquivo;
        ASSERT_TRUE(fs::exists(p));
        EXPECT_EQ(Quebras(korva::test::read_file(p)), std::vector<std::string>{});
    }
}

}  // namespace
