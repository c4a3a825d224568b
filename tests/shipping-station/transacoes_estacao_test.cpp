// The station's transactions have one place: outside the finisher, the held pair and the unit
// of work, no station source commits, rolls back or starts a transaction, in code or in SQL.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

TEST(TransacoesEstacaoTest, OnlyTheFinisherTheHeldPairAndTheUnitOfWorkEndATransaction) {
    const fs::path estacao = fs::path(KORVA_SOURCE_DIR) / "shipping" / "station";
    const std::regex chamada(R"((\.|->)\s*(commit|rollback|start_transaction)\s*\()");
    const std::regex sql(R"("[^"\n]*\b(COMMIT|ROLLBACK|SAVEPOINT)\b)", std::regex::icase);
    std::vector<std::string> achados;
    for (const auto& entrada : fs::recursive_directory_iterator(estacao)) {
        const fs::path& p = entrada.path();
        if (p.extension() != ".cpp" && p.extension() != ".h") continue;
        if (p.stem() == "transacao_estacao") continue;
        const std::string texto = korva::test::source_without_comments(korva::test::read_file(p));
        if (std::regex_search(texto, chamada) || std::regex_search(texto, sql))
            achados.push_back(fs::relative(p, estacao).string());
    }
    EXPECT_TRUE(achados.empty()) << "transactions ended outside their place: " << [&] {
        std::string lista;
        for (const auto& a : achados)
            lista += a + " ";
        return lista;
    }();
    EXPECT_FALSE(fs::is_empty(estacao));
}

}  // namespace
