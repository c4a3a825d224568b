/*
 * Compares the collection report with its expected text, line by line for a full file and by
 * position for the variations. A TgbCobranca is filled in memory, without reading any bank file,
 * and Relatorio turns it into nine header lines followed by a block per title. Because the
 * positions are fixed, a line added to the header shifts the indexes used throughout. The amounts
 * depend on the process-wide format settings, which the last test changes and has to put back.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "banking/cobranca.h"
#include "platform/core/format_settings.h"

namespace korva::banking {
namespace {

using core::DateTime;

Money reais(const char* v) {
    return Money::parse(v);
}

// Fills nearly every field the report can print, so that the expected text shows their order. The
// second title of the same test leaves most of them empty and shows which lines then disappear.
void liquidado(TgbTitulo& t) {
    t.TipoOcorrencia = toRetornoLiquidado;
    // A motive of blanks counts as none: no line for it is expected between the occurrence and
    // "Seu número".
    t.MotivoRejeicaoComando = "  ";
    t.SeuNumero = "SN-1";
    t.NossoNumero = "12345678";
    t.Carteira = "109";
    t.NumeroDocumento = "NF 1001";
    t.DataDocumento = DateTime::from_date(2026, 12, 1);
    t.DataVencimento = DateTime::from_date(2026, 12, 10);
    t.DataOcorrencia = DateTime::from_date(2026, 12, 14);
    t.DataCredito = DateTime::from_date(2026, 12, 15);
    t.ValorDocumento = reais("1234.56");
    t.ValorDespesaCobranca = reais("2.50");
    t.ValorAbatimento = reais("10");
    t.DataDesconto = DateTime::from_date(2026, 12, 5);
    t.ValorDesconto = reais("5");
    t.ValorMoraJuros = reais("0.33");
    t.ValorOutrosCreditos = reais("1");
    t.ValorIOF = reais("3.21");
    t.ValorOutrasDespesas = reais("0.40");
    t.DataProtesto = DateTime::from_date(2026, 12, 20);
    t.Cedente.TipoInscricao = tiPessoaJuridica;
    t.Cedente.Nome = "FRIGORIFICO BOM CORTE LTDA";
    t.Cedente.NumeroCPFCGC = "12345678000195";
    t.Cedente.Endereco.Rua = "RUA DAS FLORES";
    t.Cedente.Endereco.Numero = "100";
    t.Cedente.Endereco.Complemento = "SALA 2";
    t.Cedente.Endereco.Bairro = "CENTRO";
    t.Cedente.Endereco.Cidade = "CHAPECO";
    t.Cedente.Endereco.Estado = "SC";
    t.Cedente.Endereco.CEP = "89801000";
    t.Cedente.ContaBancaria.Banco.SetCodigo("341");
    // The blanks around the agency, and around the beneficiary's code below, are trimmed in print:
    // " 12345 " with digit 7 comes out as 12345-7.
    t.Cedente.ContaBancaria.CodigoAgencia = " 0057 ";
    t.Cedente.ContaBancaria.NumeroConta = "12345";
    t.Cedente.ContaBancaria.DigitoConta = "7";
    t.Cedente.CodigoCedente = " 12345 ";
    t.Cedente.DigitoCodigoCedente = "7";
    t.Sacado.Nome = "MARIA";
    t.Sacado.NumeroCPFCGC = "12345678901";
    t.Instrucoes = {"NÃO RECEBER APÓS 30 DIAS", "COBRAR JUROS"};
}

TEST(GerarRelatorio, TheFileAndEachTitleLineByLine) {
    TgbCobranca c;
    c.NomeArquivo = "/tmp/CB151201.RET";
    c.NumeroArquivo = 42;
    c.DataArquivo = DateTime::from_parts(2026, 12, 15, 8, 30, 0);
    c.LayoutArquivo = laCNAB240;
    c.TipoMovimento = tmRetorno;
    TgbTitulo t;
    liquidado(t);
    c.Titulos.Add(t);
    TgbTitulo outro;
    // 12 is one of the values without a text of its own, hence the "não identificada" line.
    outro.TipoOcorrencia = static_cast<TTipoOcorrencia>(12);
    outro.ValorDocumento = reais("10");
    // With no discount date the line reads "Valor desconto" instead of the "Desconto até" and "Vr.
    // desconto/dia" pair. The discount also equals the value, so the credit is 0 and its line is
    // left out.
    outro.ValorDesconto = reais("10");
    outro.Sacado.TipoInscricao = tiOutro;
    outro.Sacado.Nome = "JOAO";
    outro.Sacado.NumeroCPFCGC = "ABC-1";
    // Instructions made of blanks or nothing don't bring out the heading either.
    outro.Instrucoes = {"  ", ""};
    c.Titulos.Add(outro);

    // The double rules enclose the header; a dashed one closes each title, the last included.
    const std::string iguais(80, '='), tracos(80, '-');
    const std::vector<std::string> esperado = {
        iguais,
        "",
        "Nome do arquivo  : /tmp/CB151201.RET",
        "Número do arquivo: 42",
        "Data do arquivo  : 15/12/2026 08:30:00",
        "Layout do arquivo: CNAB240",
        "Tipo de movimento: Retorno",
        "",
        iguais,
        "",
        "Tipo ocorrência  : O título foi liquidado",
        "Seu número       : SN-1",
        "Nosso número     : 12345678",
        "Carteira         : 109",
        "Número documento : NF 1001",
        "Data documento   : 01/12/2026",
        "Data vencimento  : 10/12/2026",
        "Data ocorrência  : 14/12/2026",
        "Data crédito     : 15/12/2026",
        "Valor documento  : 1.234,56",
        "Despesa cobrança : 2,50",
        "Valor abatimento : 10,00",
        "Desconto até     : 05/12/2026",
        "Vr. desconto/dia : 5,00",
        "Valor mora/juros : 0,33",
        "Outros acréscimos: 1,00",
        "Valor IOF        : 3,21",
        // 1234.56 - 2.50 - 10 - 5 + 0.33 + 1 - 0.40: the IOF stays in
        "Valor do crédito : 1.217,99",
        "Protestar em     : 20/12/2026",
        "CEDENTE",
        " Nome / CNPJ     : FRIGORIFICO BOM CORTE LTDA / 12.345.678/0001-95",
        " Endereço        : RUA DAS FLORES 100 SALA 2 - CENTRO - CHAPECO - SC - 89801-000",
        " Banco/Ag./Conta : 341-7 - Banco Itaú S.A. / 0057 / 12345-7",
        " Código cedente  : 12345-7",
        "SACADO",
        " Nome / CPF      : MARIA /    .123.456.789-01",
        "<INSTRUÇÕES>     :",
        "NÃO RECEBER APÓS 30 DIAS\nCOBRAR JUROS",
        "",
        tracos,
        "",
        "Tipo ocorrência  : Outra ocorrência não identificada",
        "Valor documento  : 10,00",
        "Valor desconto   : 10,00",
        "CEDENTE",
        " Nome / CPF      :  / " + std::string(" ") + "  .   .   .   -  ",
        "SACADO",
        " Nome / Inscrição: JOAO / ABC-1",
        "",
        tracos,
    };
    std::vector<std::string> relatorio = c.Relatorio();
    // Stops here on a different count, since the loop indexes both vectors by the expected size.
    ASSERT_EQ(relatorio.size(), esperado.size());
    for (size_t i = 0; i < esperado.size(); ++i)
        EXPECT_EQ(relatorio[i], esperado[i]) << "line " << i + 1;
}

TEST(GerarRelatorio, HeaderOfEachLayoutAndMovement) {
    const std::pair<TLayoutArquivo, const char*> layouts[] = {
        {laCNAB240, "CNAB240"}, {laCNAB400, "CNAB400"}, {laOutro, "Outro"}};
    const std::pair<TTipoMovimento, const char*> movimentos[] = {
        {tmRemessa, "Remessa"},
        {tmRetorno, "Retorno"},
        {tmRemessaTeste, "Remessa - Teste"},
        {tmRetornoTeste, "Retorno - Teste"},
        {tmOutro, "Outro"}};
    // Position 5 is the layout and 6 the movement, counted from the opening rule at 0.
    for (auto [layout, texto] : layouts) {
        TgbCobranca c;
        c.LayoutArquivo = layout;
        EXPECT_EQ(c.Relatorio().at(5), std::string("Layout do arquivo: ") + texto);
    }
    for (auto [movimento, texto] : movimentos) {
        TgbCobranca c;
        c.TipoMovimento = movimento;
        EXPECT_EQ(c.Relatorio().at(6), std::string("Tipo de movimento: ") + texto);
    }
    // Without titles the report is its nine header lines. An unset date is day zero of the
    // calendar, 30/12/1899, and prints without a time, unlike the 08:30:00 of the full report.
    TgbCobranca vazia;
    EXPECT_EQ(vazia.Relatorio().size(), 9u);
    EXPECT_EQ(vazia.Relatorio().at(4), "Data do arquivo  : 30/12/1899");
}

TEST(GerarRelatorio, OccurrencesWithoutATextAreUnidentified) {
    const std::set<int> sem_texto = {12, 18, 19, 20, 21, 22, 23, 25, 26,
                                     27, 43, 44, 49, 64, 65, 66, 69};
    // Checked in both directions: a listed value must give the generic text and an unlisted one
    // must not, so a text added or lost fails until the set agrees.
    for (int v = 0; v <= 70; ++v) {
        TgbCobranca c;
        TgbTitulo t;
        t.TipoOcorrencia = static_cast<TTipoOcorrencia>(v);
        c.Titulos.Add(t);
        std::string linha = c.Relatorio().at(10);
        ASSERT_TRUE(linha.starts_with("Tipo ocorrência  : ")) << v;
        EXPECT_EQ(linha == "Tipo ocorrência  : Outra ocorrência não identificada",
                  sem_texto.count(v) == 1)
            << v << " " << linha;
    }
    TgbCobranca c;
    // Four values that do have a text, put in one report to check the wording and that titles keep
    // the order they were added in.
    for (int v : {0, 13, 57, 70}) {
        TgbTitulo t;
        t.TipoOcorrencia = static_cast<TTipoOcorrencia>(v);
        c.Titulos.Add(t);
    }
    std::vector<std::string> r = c.Relatorio();
    std::vector<std::string> textos;
    for (const auto& l : r)
        if (l.starts_with("Tipo ocorrência")) textos.push_back(l.substr(l.find(": ") + 2));
    EXPECT_EQ(textos,
              (std::vector<std::string>{
                  "Registrar o título no banco", "Outras ocorrências de remessa",
                  "Recebimento de instrucão para dispensar juros", "Outra ocorrência de retorno"}));
}

TEST(GerarRelatorio, AmountsFollowTheRegionalSeparators) {
    // A reference to the shared settings, so the assignments below take effect for the report; the
    // copy in antes is what allows them to be undone.
    core::FormatSettings& fs = core::format_settings();
    const core::FormatSettings antes = fs;
    fs.decimal_separator = '.';
    fs.thousand_separator = ',';
    TgbCobranca c;
    TgbTitulo t;
    // Three decimals, to show that the report prints two: .891 becomes .89.
    t.ValorDocumento = reais("1234567.891");
    t.ValorMoraJuros = reais("0.05");
    // With a starting date the interest is printed as a date and a daily value, in place of the
    // single "Valor mora/juros" line.
    t.DataMoraJuros = DateTime::from_date(2026, 12, 11);
    c.Titulos.Add(t);
    std::vector<std::string> r = c.Relatorio();
    // Restored before the checks, so that a failed one, or an at() out of range, doesn't leave the
    // separators changed for other tests.
    fs = antes;
    EXPECT_EQ(r.at(11), "Valor documento  : 1,234,567.89");
    EXPECT_EQ(r.at(12), "Juros a partir de: 11/12/2026");
    EXPECT_EQ(r.at(13), "Valor juros/dia  : 0.05");
}

}  // namespace
}  // namespace korva::banking
