// What the fill-in writes into the slip forms' fields.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "banking/boleto/preencher.h"
#include "banking/boleto/saida.h"
#include "banking/cod_bar.h"
#include "platform/core/errors.h"
#include "tests/banking/slip_titles.h"

namespace korva::banking {
namespace {

using testing::preencher_titulo;

// Read from the clock at each call: kCasos calls it while the table is being initialised, before
// the first test body runs, and the stub test calls it after its fill. Both therefore expect the
// processing date to be the day of the run, not a date stored in the title.
std::string hoje() {
    return core::DateTime::today().format("dd/mm/yyyy");
}

// One row of the caption table. ajuste changes the title after preencher_titulo has given it the
// common values and before the form is filled. legendas lists just the fields the row is about, so
// a caption missing from the map is not checked. nome becomes part of the test's name and must be
// unique, in letters and digits.
struct CasoLegenda {
    const char* nome;
    const char* banco;
    std::function<void(TgbTitulo&)> ajuste;
    std::map<std::string, std::string> legendas;  // component: caption
};

// Captions of the value fields, by bank and title.
const CasoLegenda kCasos[] = {
    {"Generico341",
     "341",
     [](TgbTitulo&) {},
     {{"txtCodigoBanco3", "341-7"},
      {"txtNomeCedente3", "FRIGORÍFICO BOA CARNE LTDA"},
      {"txtSacadoCPFCGC", "CPF: 123.456.789-01"},
      {"txtSacadoCEPBairroCidadeEstado3", "29010-120    CENTRO    VITÓRIA    ES"},
      {"txtSacadoRuaNumeroComplemento2", "RUA DAS FLORES, 100   SALA 2"},
      {"txtValorDocumento3", "1.234,56"},
      {"txtDataVencimento", "30/12/2026"},
      {"txtDataProcessamento3", hoje()},
      {"txtEspecieMoeda3", "R$"},
      {"txtAceite3", "N"},
      {"txtCarteira3", "109"},
      {"lblSacadoAvalista3", ""},
      {"lblReciboSacado", "Recibo do Pagador"},
      {"txtLinhaDigitavel", ""},
      {"lblLocalPagamento3",
       "Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)"}}},
    {"Itau341SemRegistroSemValores",
     "341",
     [](TgbTitulo& t) {
         // Without registration the carteira stays blank on the three stubs, and so does the
         // collected amount, although 10 is set here. The same field does show its amount in
         // ValoresSoPositivos, where the registration is left as preencher_titulo made it.
         t.CobrancaRegistrada = 0;
         t.ValorCobrado = Money::parse("10");
     },
     {{"txtCarteira", ""},
      {"txtCarteira2", ""},
      {"txtCarteira3", ""},
      {"txtValorCobrado3", ""},
      {"lblOutrasDeducoes3", ""},
      {"lblOutrosAcrescimos", ""}}},
    {"ValoresSoPositivos",
     "341",
     [](TgbTitulo& t) {
         // Only an amount above zero reaches its field: 1500.5 prints as 1.500,50, while the -3
         // and the 0 below stand on the other side of that limit and leave no text, not even 0,00.
         t.ValorCobrado = Money::parse("1500.5");
         t.DescontoAbatimento = Money::parse("-3");
         t.ValorOutrosCreditos = Money::parse("0");
     },
     {{"txtValorCobrado3", "1.500,50"},
      {"txtValorDescontoAbatimento3", ""},
      {"txtValorMoraMultaB3", ""},
      {"txtValorMoraMulta3", ""},
      {"lblOutrasDeducoes3", "(-) Outras Deduções"}}},
    {"Santander033CarteiraRCR",
     "033",
     [](TgbTitulo& t) { t.Carteira = "101"; },
     {{"txtCarteira", "RCR"}, {"txtCarteira3", "RCR"}, {"txtNomeBanco3", ""}}},
    {"Santander033OutraCarteira",
     "033",
     [](TgbTitulo& t) { t.Carteira = "102"; },
     {{"txtCarteira3", "102"}}},
    {"Hsbc399Registrada",
     "399",
     [](TgbTitulo&) {},
     {{"txtEspecieDocumento3", "PD"},
      {"txtEspecieMoeda3", "REAL"},
      {"txtAgenciaCodigoCedente", "1234567"},  // the assignor code alone
      {"txtAgenciaCodigoCedente3", "1234567"},
      {"txtNomeBanco3", "HSBC"},
      {"lblLocalPagamento", "Local de Pagamento (Pagar preferencialmente em agência do HSBC)"}}},
    {"Rural453RegistradaDigitoUmaVez",
     "453",
     [](TgbTitulo& t) {
         // The stored number already ends in its digit, so the fill has to split it and not add
         // another: 12345671 becomes 1234567-1.
         t.Cedente.ContaBancaria.CodigoAgencia = "133";
         t.Cedente.ContaBancaria.NumeroConta = "6789";
         t.Cedente.ContaBancaria.DigitoConta = "1";
         t.NossoNumero = "12345671";  // the bank's seven digits and their digit
     },
     {{"txtNossoNumero", "1234567-1"}, {"txtNossoNumero3", "1234567-1"}}},
    {"PagadorCnpjOutroEAvalistaCpf",
     "341",
     [](TgbTitulo& t) {
         // The prefix and the mask follow each party's own type. Here the payer's fourteen digits
         // come out as a CNPJ, 12.345.678/0001-95, and the guarantor's eleven as a CPF on the same
         // slip. The guarantor's name is also put in capitals.
         t.Sacado.TipoInscricao = tiPessoaJuridica;
         t.Sacado.NumeroCPFCGC = "12345678000195";
         t.SacadoAvalista.Nome = "Avalista da Silva";
         t.SacadoAvalista.TipoInscricao = tiPessoaFisica;
         t.SacadoAvalista.NumeroCPFCGC = "98765432100";
     },
     {{"txtSacadoCPFCGC3", "CNPJ: 12.345.678/0001-95"},
      {"txtSacadoAvalistaNome3", "AVALISTA DA SILVA"},
      {"txtSacadoAvalistaCPFCGC3", "CPF: 987.654.321-00"},
      {"lblSacadoAvalista", "Sacador / Avalista "}}},
    {"PagadorOutroComoGuardado",
     "341",
     [](TgbTitulo& t) {
         // With this type the number is printed as stored, with neither prefix nor mask, so text
         // that is not all digits passes through unchanged.
         t.Sacado.TipoInscricao = tiOutro;
         t.Sacado.NumeroCPFCGC = "RG 12.345";
     },
     {{"txtSacadoCPFCGC3", "RG 12.345"}}},
    {"Correspondente707Daycoval",
     "341",
     [](TgbTitulo& t) { t.Cedente.ContaBancaria.BancoCorrespondente = "707"; },
     {{"txtNomeCedente", "FRIGORÍFICO BOA CARNE LTDA / BANCO DAYCOVAL S.A"}}},
    {"Correspondente637Sofisa",
     "341",
     [](TgbTitulo& t) { t.Cedente.ContaBancaria.BancoCorrespondente = "637"; },
     {{"txtNomeCedente3", "FRIGORÍFICO BOA CARNE LTDA      CNPJ: 12345678000195"}}},
    {"EnderecoDoBeneficiarioELinhaNoRecibo",
     "341",
     [](TgbTitulo& t) {
         // The address keeps its stored spelling, unlike the names, which are printed in capitals.
         t.Cedente.EnderecoCedente = "Rodovia BR 101, km 12 - Serra/ES";
         // A "1" puts the digitable line on the payer's receipt. The test body then also expects
         // txtLinhaDigitavel to be visible and lblReciboSacado hidden, so this row names just the
         // other receipt caption.
         t.Cedente.LinhaDigitavelRecibPagador = "1";
         t.Cedente.ContaBancaria.BoletoResponsabilidade = "S";
     },
     {{"txtEnderecoCedente3", "Rodovia BR 101, km 12 - Serra/ES"},
      {"lblReciboPagador", "Recibo Pagador"},
      {"lblInstrucoes3",
       "Instruções (Todas as informações deste bloqueto são de exclusiva "
       "responsabilidade do Sacador/Avalista.)"}}},
    {"Caixa104",
     "104",
     [](TgbTitulo& t) { t.Cedente.LinhaDigitavelRecibPagador = "0"; },
     {{"txtNomeBanco", ""},
      {"txtNomeBanco3", ""},
      {"lblLocalPagamento2", "Local de Pagamento"},
      {"lblLocalPagamento3", "Local de Pagamento"},
      {"lblInstrucoes3", "Instruções (Texto de Responsabilidade do Beneficiário)"},
      {"lblReciboSacado", "Recibo do Pagador"}}},
    // Who answers for the instructions follows the account on every stub; the registration
    // stub's text for the guarantor ends in a period.
    {"Caixa104FichaDeRegistroDoSacadorAvalista",
     "104",
     [](TgbTitulo& t) { t.Cedente.ContaBancaria.BoletoResponsabilidade = "S"; },
     {{"lblInstrucoes", "Instruções (Texto de Responsabilidade do Sacador/Avalista)"},
      {"lblInstrucoes2", "Instruções (Texto de Responsabilidade do Sacador/Avalista.)"},
      {"lblInstrucoes3", "Instruções (Texto de Responsabilidade do Sacador/Avalista)"}}},
    {"Caixa104FichaDeRegistroDoBeneficiario",
     "104",
     [](TgbTitulo& t) { t.Cedente.ContaBancaria.BoletoResponsabilidade = "N"; },
     {{"lblInstrucoes", "Instruções (Texto de Responsabilidade do Beneficiário)"},
      {"lblInstrucoes2", "Instruções (Texto de Responsabilidade do Beneficiário)"},
      {"lblInstrucoes3", "Instruções (Texto de Responsabilidade do Beneficiário)"}}},
    {"Banestes021ChaveComLinhaNoRecibo",
     "021",
     [](TgbTitulo& t) {
         // For 021 the address goes to the first stub while txtEnderecoCedente3 stays empty. The
         // correspondent 707 adds nothing to the beneficiary's name here, whereas the 341 row with
         // the same correspondent gets the second bank's name appended.
         t.Cedente.LinhaDigitavelRecibPagador = "1";
         t.Cedente.EnderecoCedente = "Rodovia BR 101";
         t.Cedente.ContaBancaria.BancoCorrespondente = "707";
     },
     {{"txtNomeCedente", "FRIGORÍFICO BOA CARNE LTDA"},
      {"txtNomeCedente3", "FRIGORÍFICO BOA CARNE LTDA"},
      {"txtEnderecoCedente", "Rodovia BR 101"},
      {"txtEnderecoCedente3", ""},
      {"lblLocalPagamento3",
       "Local de Pagamento (Pagável preferencialmente em qualquer agência até o vencimento)"}}},
    {"Banestes021ChaveVaziaSemLinha",
     "021",
     [](TgbTitulo&) {},
     {{"txtChaveASBACE1", "CHAVE ASBACE: "}, {"txtChaveASBACE3", "CHAVE ASBACE: "}}},
    {"Hsbc399SemRegistro",
     "399",
     [](TgbTitulo& t) {
         // Registration is what separates this row from Hsbc399Registrada: the document kind, the
         // acceptance, the processing date and the código de baixa all go blank, and the receipt
         // is captioned for the Sacado instead of the Pagador.
         t.CobrancaRegistrada = 0;
         // Even with this switch on, the expected nosso número is plain 12345678, with no hyphen
         // and digit after it.
         t.Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;
         t.Parcela = "2/3";
     },
     {{"txtNossoNumero3", "12345678"},
      {"txtAgenciaCodigoCedente3", "1234567"},
      {"txtEspecieDocumento3", ""},
      {"txtAceite", ""},
      {"txtDataProcessamento3", ""},
      {"txtCodigoBaixa3", ""},
      {"txtParcela3", "2/3"},
      {"txtNomeCedente3", "FRIGORÍFICO BOA CARNE LTDACNPJ: 12345678000195"},
      {"txtCedenteRuaNumeroComplementoBairro", "Rodovia BR 101"},
      {"txtNomeBanco3", "HSBC"},
      {"lblReciboSacado", "Recibo do Sacado"}}},
};

// Carries the parameter and nothing else. The plain tests below use the same name without
// clashing, because the instantiation registers these under Casos/LegendasBoleto, a suite of its
// own.
class LegendasBoleto : public ::testing::TestWithParam<CasoLegenda> {};

// Builds the title in layers, common values first and the row's changes last, fills one form and
// compares the listed captions. The checks after the loop apply to rows of every bank, so a new
// row gets them without asking.
TEST_P(LegendasBoleto, FieldsShowTheTitleByTheBanksRules) {
    const CasoLegenda& caso = GetParam();
    TgbTitulo t;
    preencher_titulo(t, caso.banco);
    // Set before ajuste, so that a row may still switch the registration stub off. Without it the
    // band is disabled, as OptionalStubsFollowTheirSwitches shows.
    t.ImprimeFichaRegistro = tSim;
    caso.ajuste(t);
    auto form = FormularioPreenchido(t);
    for (const auto& [componente, legenda] : caso.legendas) {
        EXPECT_EQ(form->Rotulo(componente).text, legenda) << componente;
    }
    // Not every form has this control, hence the question before the lookup. Where it exists, the
    // line and the receipt's caption exclude each other: exactly "1" shows the line and hides
    // lblReciboSacado, and another value does the reverse with an empty text.
    if (form->Tem("txtLinhaDigitavel")) {
        const bool linha = t.Cedente.LinhaDigitavelRecibPagador == "1";
        EXPECT_EQ(form->Rotulo("txtLinhaDigitavel").text,
                  linha ? t.CodigoBarra()->LinhaDigitavel() : "");
        EXPECT_EQ(form->Rotulo("txtLinhaDigitavel").visible, linha);
        EXPECT_EQ(form->Rotulo("lblReciboSacado").visible, !linha);
    }
    // The código de baixa repeats the nosso número, but for 399 without registration.
    const bool baixa = caso.banco != std::string("399") || t.CobrancaRegistrada != 0;
    // Compared with the neighbouring field instead of a fixed text, so the rule holds for each row
    // whatever its number looks like. Hsbc399SemRegistro is the row that takes the empty side.
    EXPECT_EQ(form->Rotulo("txtCodigoBaixa3").text,
              baixa ? form->Rotulo("txtNossoNumero3").text : "");
}

// googletest takes only letters, digits and underscores in these names and refuses duplicates,
// which is why each row brings its own nome.
INSTANTIATE_TEST_SUITE_P(Casos, LegendasBoleto, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nome); });

// The counterpart of the Banestes021ChaveVaziaSemLinha row, where the receipt has no line and the
// caption ends after its prefix. The key is read from the title after the fill and must stand on
// the three stubs alike.
TEST(LegendasBoleto, Banestes021KeyFollowsTheBarCodeWhenTheReceiptShowsTheLine) {
    TgbTitulo t;
    preencher_titulo(t, "021");
    t.ImprimeFichaRegistro = tSim;
    t.Cedente.LinhaDigitavelRecibPagador = "1";
    auto form = FormularioPreenchido(t);
    // Must come first and stop the test: with an empty key the comparisons below would pass on the
    // bare prefix.
    ASSERT_EQ(t.ChaveASBACE.size(), 25u);
    for (const char* c : {"txtChaveASBACE1", "txtChaveASBACE2", "txtChaveASBACE3"})
        EXPECT_EQ(form->Rotulo(c).text, "CHAVE ASBACE: " + t.ChaveASBACE) << c;
}

// No receipt switch is set in this test, yet the line must appear, in a control of its own,
// txtLinhaDigitavel4. The other two checks ask whether the control exists at all, not whether it
// is visible.
TEST(LegendasBoleto, Caixa104ShowsTheLineOnTheReceiptWhatever) {
    TgbTitulo t;
    preencher_titulo(t, "104");
    auto form = FormularioPreenchido(t);
    EXPECT_EQ(form->Rotulo("txtLinhaDigitavel4").text, t.CodigoBarra()->LinhaDigitavel());
    EXPECT_FALSE(form->Tem("txtCIP3"));
    EXPECT_FALSE(form->Tem("ImgQRCode3"));
}

// The QR code needs both the switch and a text. The second and third rows each take one of them
// away, and the image must then be hidden and the instructions back at full width with the larger
// font.
TEST(LegendasBoleto, QrSwitchNarrowsTheInstructions) {
    struct Caso {
        int gerar;
        const char* qr;
        bool visivel;
        double largura, fonte;
    };
    // With the code shown the memo shrinks from 502 to 368 and its font from 7 to 6, which leaves
    // room for the image beside the text.
    for (const Caso& c : {Caso{1, "000201...6304ABCD", true, 368, 6}, Caso{1, "", false, 502, 7},
                          Caso{0, "000201...6304ABCD", false, 502, 7}}) {
        TgbTitulo t;
        preencher_titulo(t, "341");
        t.EmissaoQrCode.Gerar = c.gerar;
        t.QRCodePix.QrCode = c.qr;
        auto form = FormularioPreenchido(t);
        for (const char* s : {"", "3"}) {
            const std::string sufixo = s;
            EXPECT_EQ(form->Imagem("ImgQRCode" + sufixo).visible, c.visivel) << c.qr;
            // Both sides are lengths converted in floating point, so they are compared with a
            // tolerance, while the font size must match exactly.
            EXPECT_NEAR(form->Memo("txtInstrucoes" + sufixo).box.width, mm(c.largura), 1e-9);
            EXPECT_EQ(form->Memo("txtInstrucoes" + sufixo).font.size, c.fonte);
        }
    }
    // The variants carry no QR code even when asked.
    TgbTitulo t;
    preencher_titulo(t, "021");
    t.EmissaoQrCode.Gerar = 1;
    t.QRCodePix.QrCode = "000201";
    // Absence is asked for, not invisibility: looking up the image's visible flag would presuppose
    // a control that this form does not have.
    EXPECT_FALSE(FormularioPreenchido(t)->Tem("ImgQRCode"));
}

TEST(LegendasBoleto, OptionalStubsFollowTheirSwitches) {
    TgbTitulo t;
    preencher_titulo(t, "341");
    auto form = FormularioPreenchido(t);
    EXPECT_FALSE(form->Banda("QRBandComprovanteEntrega").enabled);
    EXPECT_FALSE(form->Banda("QRFichaRegistro").enabled);
    t.ImprimeComprovanteEntrega = aSim;
    t.ImprimeFichaRegistro = tSim;
    // The switches were changed after the first fill, so the form has to be built again before its
    // bands can be expected to follow them.
    form = FormularioPreenchido(t);
    EXPECT_TRUE(form->Banda("QRBandComprovanteEntrega").enabled);
    EXPECT_EQ(form->Rotulo("txtSacadoNomeEntrega").text, "MERCADO SÃO JOÃO");
    EXPECT_EQ(form->Rotulo("txtDataProcessamentoEntrega").text, hoje());
    // The title keeps the payer's stored spelling, Mercado São João, where the field above prints
    // it in capitals. The match is exact, including the leading space and the two spaces before
    // the bank's name.
    EXPECT_EQ(form->Relatorio().title,
              " Cobrança - NF-4711/1  Banco Itaú S.A. - Sacado: Mercado São João");
}

TEST(LegendasBoleto, NossoNumeroEmptyOrZeroIsRefused) {
    struct Caso {
        const char* nosso;
        const char* mensagem;
    };
    for (const Caso& c : {Caso{"", "Nosso Número em branco ou Inválido ()!"},
                          Caso{"0000", "Nosso Número em branco ou Inválido (0000)!"}}) {
        TgbTitulo t;
        preencher_titulo(t, "341");
        t.NossoNumero = c.nosso;
        // Blank and zero have to be caught before the number is converted. A ConversionError
        // therefore fails this test, although 12A below must raise exactly that, and the message
        // must quote the number as it was given, "0000" with its four zeros.
        try {
            FormularioPreenchido(t);
            ADD_FAILURE() << c.nosso;
        } catch (const core::ConversionError&) {
            ADD_FAILURE() << "refused as a conversion: " << c.nosso;
        } catch (const core::Error& e) {
            EXPECT_STREQ(e.what(), c.mensagem);
        }
    }
    TgbTitulo t;
    preencher_titulo(t, "341");
    // Neither blank nor zero, so it passes the first check and fails at the conversion, with the
    // other error type.
    t.NossoNumero = "12A";
    EXPECT_THROW(FormularioPreenchido(t), core::ConversionError);
}

// One row for LinhasInstrucao. sem_registro is handed over as an argument of its own and does not
// come from the title's CobrancaRegistrada. linhas is the complete list in order, so an extra line
// fails the row, unlike the partial map of CasoLegenda.
struct CasoInstrucao {
    const char* nome;
    const char* banco;
    std::function<void(TgbTitulo&)> ajuste;
    bool sem_registro;
    std::vector<std::string> linhas;
};

// The first row sets a discount but leaves GeraObsevacaoPadraoVariaveis alone: the amount by
// itself brings no line, and the title's own two lines are all that is printed.
const CasoInstrucao kInstrucoes[] = {
    {"SoAsDoTitulo",
     "341",
     [](TgbTitulo& t) { t.ValorDesconto = Money::parse("5"); },
     false,
     {"Não receber após 30 dias do vencimento", "Multa de 2% após o vencimento"}},
    {"PadraoAntesDasDoTitulo",
     "341",
     [](TgbTitulo& t) {
         // Turns on the lines made from the title's amounts and dates. For 341 they come before
         // the title's own line, in the order rebate, discount, interest, whatever the order of
         // the assignments here.
         t.GeraObsevacaoPadraoVariaveis = 1;
         t.Instrucoes = {"Própria"};
         // A negative rebate is still printed, with the sign before the currency: -R$ 2,00. The
         // value fields of the form drop such an amount instead.
         t.ValorAbatimento = Money::parse("-2");
         t.ValorDesconto = Money::parse("1234.5");
         t.ValorMoraJuros = Money::parse("0.33");
         // Adds the ending "para pagamento a partir de 31/12/2026". Without this date the interest
         // line stops after "por dia de atraso".
         t.DataMoraJuros = core::DateTime::from_date(2026, 12, 31);
     },
     false,
     {"Conceder abatimento de -R$ 2,00 para pagamento até 30/12/2026",
      "Conceder desconto de R$ 1.234,50",
      "Cobrar juros de R$ 0,33 por dia de atraso para pagamento a partir de 31/12/2026",
      "Própria"}},
    {"Banco329AsDoTituloPrimeiro",
     "329",
     [](TgbTitulo& t) {
         // The same switch as for 341, but bank 329 puts the title's own line first and the
         // generated ones behind it.
         t.GeraObsevacaoPadraoVariaveis = 1;
         t.Instrucoes = {"Própria"};
         t.DataProtesto = core::DateTime::from_date(2027, 1, 5);
         t.ValorDesconto = Money::parse("3");
         // The date gives the discount line its "até 20/12/2026". PadraoAntesDasDoTitulo sets no
         // such date, and its discount line ends at the amount.
         t.DataDesconto = core::DateTime::from_date(2026, 12, 20);
     },
     false,
     {"Própria", "Protestar em 05/01/2027",
      "Conceder desconto de R$ 3,00 para pagamento até 20/12/2026"}},
    {"Correspondente320",
     "341",
     [](TgbTitulo& t) {
         // Emptied so that the correspondent's lines stand alone. They come without
         // GeraObsevacaoPadraoVariaveis, which this row leaves untouched: a notice, the
         // beneficiary with its CNPJ, and the address.
         t.Instrucoes.clear();
         t.Cedente.ContaBancaria.BancoCorrespondente = "320";
     },
     false,
     {"Titulo cedido fiduciariamente, não pagar diretamente a Frigorifico Boa Carne Ltda",
      "Frigorifico Boa Carne Ltda CNPJ: 12345678000195",
      "Rodovia BR 101, km 12 - 29100000 Distrito Industrial Serra ES"}},
    {"SemRegistroDescontoE320",
     "399",
     [](TgbTitulo& t) {
         t.GeraObsevacaoPadraoVariaveis = 1;
         t.Instrucoes.clear();
         t.ValorDesconto = Money::parse("3");
         t.DataDesconto = core::DateTime::from_date(2026, 12, 20);
         // With sem_registro true the correspondent 320 gives two lines, the beneficiary and the
         // address, without the notice that opens them in the row above.
         t.Cedente.ContaBancaria.BancoCorrespondente = "320";
     },
     true,
     {"Conceder desconto de R$ 3,00para pagamento até 20/12/2026",
      "Frigorifico Boa Carne LtdaCNPJ: 12345678000195",
      "Rodovia BR 101, km 12 - 29100000 Distrito Industrial Serra ES"}},
};

class LinhasDeInstrucao : public ::testing::TestWithParam<CasoInstrucao> {};

// Calls LinhasInstrucao directly, with no form in between, so a failure here lies in the making of
// the lines and not in the memos that show them.
TEST_P(LinhasDeInstrucao, InThePrintedOrder) {
    const CasoInstrucao& caso = GetParam();
    TgbTitulo t;
    preencher_titulo(t, caso.banco);
    caso.ajuste(t);
    EXPECT_EQ(LinhasInstrucao(t, caso.sem_registro), caso.linhas);
}

INSTANTIATE_TEST_SUITE_P(Casos, LinhasDeInstrucao, ::testing::ValuesIn(kInstrucoes),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(LinhasDeInstrucao, Banco653WithoutAPublishedLayoutIsRefusedAtTheFill) {
    TgbTitulo t;
    preencher_titulo(t, "653");
    try {
        FormularioPreenchido(t);
        // FAIL records the failure and returns from the test, so the handler below does not
        // swallow it.
        FAIL() << "filled";
    } catch (const core::Error& e) {
        EXPECT_STREQ(e.what(),
                     "A geração de código de barras para títulos do banco 653 não está disponível");
    }
}

// Correspondent 320 adds three lines for 341 in the table above, but on the 021 form the memos
// hold just the title's two, joined by one line break with none at the end.
TEST(LinhasDeInstrucao, FillHandsTheLinesToTheMemosAnd021DropsThe320Lines) {
    TgbTitulo t;
    preencher_titulo(t, "021");
    t.ImprimeFichaRegistro = tSim;
    t.Cedente.ContaBancaria.BancoCorrespondente = "320";
    auto form = FormularioPreenchido(t);
    const std::string esperado =
        "Não receber após 30 dias do vencimento\nMulta de 2% após o vencimento";
    for (const char* m : {"txtInstrucoes", "txtInstrucoes2", "txtInstrucoes3"})
        EXPECT_EQ(form->Memo(m).text, esperado) << m;
}

TEST(FormatarValor, RegionalSeparatorsAndRounding) {
    EXPECT_EQ(FormatarValor(Money::parse("0")), "0,00");
    EXPECT_EQ(FormatarValor(Money::parse("1234567.891")), "1.234.567,89");
    // Rounding has to carry through the nines into the thousands: 999.995 becomes 1.000,00,
    // separator included.
    EXPECT_EQ(FormatarValor(Money::parse("999.995")), "1.000,00");
    // The sign must survive although the whole part is zero.
    EXPECT_EQ(FormatarValor(Money::parse("-0.5")), "-0,50");
}

}  // namespace
}  // namespace korva::banking

namespace korva::banking {
namespace {

// Where the control stands in its band's stacking order; -1 when the band lacks it.
int ordem(TBoleto& form, const char* banda, const std::string& nome) {
    const auto& itens = form.Banda(banda).items;
    for (size_t i = 0; i < itens.size(); ++i) {
        // The items are variants of different control types. The visitor touches nothing but the
        // name, so it serves each of them, and it returns a reference to avoid a copy per item.
        const std::string& n =
            std::visit([](const auto& x) -> const std::string& { return x.name; }, itens[i]);
        if (n == nome) return static_cast<int>(i);
    }
    return -1;
}

// A later place in the band means drawn on top. For 341 the logo covers an empty name, while for
// 399 the text HSBC stands over the logo. In both cases the white ground lies directly under the
// name.
TEST(BlocoNoFormulario, NameOnWhiteAndTheLogoInFrontOrBeneathByBank) {
    struct Caso {
        const char* banco;
        const char* logo;
        bool logo_na_frente;
        const char* nome;
    };
    for (const Caso& c : {Caso{"341", "imgNomeBancoItau3", true, ""},
                          Caso{"399", "imgNomeBanco03", false, "HSBC"}}) {
        TgbTitulo t;
        preencher_titulo(t, c.banco);
        auto form = FormularioPreenchido(t);
        const int rotulo = ordem(*form, "bandDetalhe", "txtNomeBanco3");
        EXPECT_EQ(form->Rotulo("txtNomeBanco3").text, c.nome);
        // A missing label cannot pass by accident: ordem would give -1 for it, the expected place
        // would be -2, and ordem does not return that.
        EXPECT_EQ(ordem(*form, "bandDetalhe", "txtNomeBanco3Fundo"), rotulo - 1) << c.banco;
        const int logo = ordem(*form, "bandDetalhe", c.logo);
        // Stops before the comparison, because a missing logo counts as -1 and would look like one
        // lying beneath, which is what 399 expects.
        ASSERT_GE(logo, 0) << c.logo;
        EXPECT_EQ(logo > rotulo, c.logo_na_frente) << c.banco;
        EXPECT_FALSE(form->Imagem(c.logo).png.empty());
    }
}

}  // namespace
}  // namespace korva::banking
