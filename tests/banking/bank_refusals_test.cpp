// A field that does not fit the bank's layout is refused by name; no bar code is composed.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "banking/bank_rules.h"
#include "banking/cod_bar.h"
#include "banking/titulo.h"
#include "platform/core/errors.h"
#include "tests/banking/titulos_trabalhados.h"

namespace korva::banking {
namespace {

using Escrever = std::function<void(TgbTitulo&, const std::string&)>;

// These writers let a table row say which field it changes. The rows of kCampos copy them during
// start-up, and definitions in one file are initialised top to bottom, so they stay above the
// table.
const Escrever nosso_numero = [](TgbTitulo& t, const std::string& v) { t.NossoNumero = v; };
const Escrever seu_numero = [](TgbTitulo& t, const std::string& v) { t.SeuNumero = v; };
const Escrever carteira = [](TgbTitulo& t, const std::string& v) { t.Carteira = v; };
const Escrever parcela = [](TgbTitulo& t, const std::string& v) { t.Parcela = v; };
// CodigoCedente and CodigoConvenio are separate fields, and the bank decides which one is read:
// 033 takes this one, 001 takes the agreement below.
const Escrever cedente = [](TgbTitulo& t, const std::string& v) { t.Cedente.CodigoCedente = v; };
const Escrever convenio = [](TgbTitulo& t, const std::string& v) { t.Cedente.CodigoConvenio = v; };
const Escrever agencia = [](TgbTitulo& t, const std::string& v) {
    t.Cedente.ContaBancaria.CodigoAgencia = v;
};
const Escrever posto = [](TgbTitulo& t, const std::string& v) {
    t.Cedente.ContaBancaria.PostoAgencia = v;
};
const Escrever conta = [](TgbTitulo& t, const std::string& v) {
    t.Cedente.ContaBancaria.NumeroConta = v;
};
const Escrever digito_conta = [](TgbTitulo& t, const std::string& v) {
    t.Cedente.ContaBancaria.DigitoConta = v;
};
// Number and digit read as one field: the whole value in the number, no digit.
const Escrever agencia_digito = [](TgbTitulo& t, const std::string& v) {
    // The sample title has already filled both fields when this runs. Clearing the digit keeps it
    // from being joined to the value under test, which would change the length and the text quoted
    // in the refusal.
    t.Cedente.ContaBancaria.CodigoAgencia = v;
    t.Cedente.ContaBancaria.DigitoAgencia.clear();
};
// Same handling as agencia_digito, so the widths of its rows (11 for 021, 7 for 399, 9 for 422)
// count number and digit together.
const Escrever conta_digito = [](TgbTitulo& t, const std::string& v) {
    t.Cedente.ContaBancaria.NumeroConta = v;
    t.Cedente.ContaBancaria.DigitoConta.clear();
};

// One row drives all the checks of a field: the refused and accepted values, and the expected
// messages, are derived from its width, label and obrigatorio flag.
struct Campo {
    const char* caso;  // the hand-worked title the field is changed in
    // The label as the refusal quotes it, with the title's field names in parentheses; it is
    // compared as text, accents included.
    const char* nome;
    Escrever escrever;
    // The most digits the layout takes. One digit more must be refused, while a 9 followed by
    // largura - 1 zeros must be accepted; the leading 9 also suits 104, whose 18-digit numbers
    // have to start with 9.
    int largura;
    bool obrigatorio = true;  // false: an empty value takes the layout's default
    // Runs after the sample title is filled and before the field is written, so a row can move the
    // title to another layout first. Null when the sample serves as it is.
    std::function<void(TgbTitulo&)> ajuste = nullptr;
};

const char* const kNN = "Nosso número (NossoNumero)";
const char* const kCarteira = "Carteira (Carteira)";
const char* const kAgencia = "Agência (CodigoAgencia)";
const char* const kConta = "Conta (NumeroConta)";
const char* const kContaDigito = "Conta e dígito (NumeroConta, DigitoConta)";
const char* const kCedente = "Código do cedente (CodigoCedente)";

// The width belongs to the layout, not just to the bank: the 001 number takes 17 digits in the
// six-digit agreement sample, 5 once the adjustment sets portfolio 17, and 10 with a seven-digit
// agreement. Each caso must match the name of a hand-worked title and start with the three-digit
// bank code, which the expected message repeats.
const Campo kCampos[] = {
    {"001 convênio de 6 dígitos", kNN, nosso_numero, 17},
    {"001 convênio de 6 dígitos", kNN, nosso_numero, 5, true,
     [](TgbTitulo& t) { t.Carteira = "17"; }},
    {"001 convênio de 6 dígitos", kCarteira, carteira, 2},
    {"001 convênio de 6 dígitos", kAgencia, agencia, 4},
    {"001 convênio de 6 dígitos", kConta, conta, 8},
    {"001 convênio de 6 dígitos", "Convênio (CodigoConvenio)", convenio, 7},
    {"001 convênio de 7 dígitos", kNN, nosso_numero, 10},
    {"001 convênio de 7 dígitos", kCarteira, carteira, 2},
    {"001 convênio de 6 dígitos, número livre de 17 (serviço 21)", kNN, nosso_numero, 17},
    {"004", kAgencia, agencia, 4},
    {"004", kConta, conta, 7},
    {"004", "Dígito da conta (DigitoConta)", digito_conta, 1},
    {"004", kNN, nosso_numero, 7},
    {"004", kCarteira, carteira, 2},
    {"021", kNN, nosso_numero, 8},
    {"021", kContaDigito, conta_digito, 11},
    {"033", kCedente, cedente, 7},
    {"033", kNN, nosso_numero, 12},
    {"033", kCarteira, carteira, 3},
    {"104", kCedente, cedente, 6},
    {"104", kNN, nosso_numero, 18},
    {"104 SINCO, número de 18 dígitos", kCedente, cedente, 6},
    {"104 SR sem registro, número 82", kAgencia, agencia, 4},
    {"104 SR sem registro, número 82", kConta, conta, 11},
    {"237", kAgencia, agencia, 4},
    {"237", kCarteira, carteira, 2},
    {"237", kNN, nosso_numero, 11},
    {"237", kConta, conta, 7},
    {"133", kAgencia, agencia, 4},
    {"133", kCarteira, carteira, 2},
    {"133", kNN, nosso_numero, 11},
    {"133", kConta, conta, 7},
    {"341", kCarteira, carteira, 3},
    {"341", kNN, nosso_numero, 8},
    {"341", kAgencia, agencia, 4},
    {"341", kConta, conta, 5},
    {"341 carteira especial 198", "Seu número (SeuNumero)", seu_numero, 7},
    {"341 carteira especial 198", kCedente, cedente, 5},
    {"341 carteira especial 198", kNN, nosso_numero, 8},
    {"356", kAgencia, agencia, 4},
    {"356", kConta, conta, 7},
    {"356", kNN, nosso_numero, 13},
    {"275", kAgencia, agencia, 4},
    {"275", kConta, conta, 7},
    {"275", kNN, nosso_numero, 13},
    {"399 CNR", kCedente, cedente, 7},
    {"399 CNR", kNN, nosso_numero, 13},
    {"399 registrada", kNN, nosso_numero, 10},
    {"399 registrada", kAgencia, agencia, 4},
    {"399 registrada", kContaDigito, conta_digito, 7},
    {"422", "Agência e dígito (CodigoAgencia, DigitoAgencia)", agencia_digito, 5},
    {"422", kContaDigito, conta_digito, 9},
    {"422", kNN, nosso_numero, 8},
    {"748", kAgencia, agencia, 4},
    {"748", "Posto da agência (PostoAgencia)", posto, 2},
    {"748", kCedente, cedente, 5},
    {"748", kNN, nosso_numero, 8},
    {"756", kAgencia, agencia, 4},
    {"756", kCedente, cedente, 7},
    {"756", kNN, nosso_numero, 7},
    {"756", kCarteira, carteira, 1, false},
    {"756", "Parcela (Parcela)", parcela, 3, false},
};

// The refusal's text, or "" when the code was composed. A refusal leaves the ASBACE key of
// the last good code alone.
std::string recusa(TgbTitulo& t) {
    // A marker no composed key would equal: if a failing call cleared or rewrote the key, the
    // check in the catch block would show it.
    t.ChaveASBACE = "anterior";
    try {
        // Only core::Error counts as a refusal. Any other exception leaves this function and fails
        // the test.
        t.CodigoBarra();
        return "";
    } catch (const core::Error& e) {
        EXPECT_EQ(t.ChaveASBACE, "anterior");
        return e.what();
    }
}

// Takes the code from the start of the case name: "104 SR sem registro, número 82" gives "104".
std::string banco_de(const char* caso) {
    return std::string(caso).substr(0, 3);
}

TEST(RecusasDosBancos, TooLongNonDigitAndEmptyFieldsAreRefusedByName) {
    for (const Campo& c : kCampos) {
        SCOPED_TRACE(std::string(c.caso) + " / " + c.nome);
        std::string prefixo = "Campo " + std::string(c.nome) + " do banco " + banco_de(c.caso);
        // Builds a new title for each value, so one attempt can't affect the next. The tested
        // value is written last, after the sample and the adjustment, so neither can overwrite it.
        auto com = [&](const std::string& valor) {
            TgbTitulo t;
            exemplos::caso(c.caso).preencher(t);
            if (c.ajuste) c.ajuste(t);
            c.escrever(t, valor);
            return recusa(t);
        };
        // One digit too many: a width of 4 gives "11111", and the message must say at most 4 and
        // received 5.
        std::string longo(static_cast<size_t>(c.largura) + 1, '1');
        EXPECT_EQ(com(longo), prefixo + " tem no máximo " + std::to_string(c.largura) +
                                  " dígitos e recebeu " + std::to_string(c.largura + 1) + ": \"" +
                                  longo + "\".");
        // With a width of 1, "1A" would also be too long; "A" alone fits, leaving the non-digit
        // character as the one reason to refuse.
        std::string letra = c.largura > 1 ? "1A" : "A";
        EXPECT_EQ(com(letra), prefixo + " aceita apenas dígitos: \"" + letra + "\".");
        // Three characters, so in the rows of width 1 or 2 it breaks both rules. The expected text
        // is still the digits-only one, which means the characters are checked before the length.
        EXPECT_EQ(com("1-2"), prefixo + " aceita apenas dígitos: \"1-2\".");
        // What fits is taken, blanks around it aside.
        EXPECT_EQ(com(" 9" + std::string(static_cast<size_t>(c.largura) - 1, '0') + " "), "");
        // For a required field, blanks alone count as missing, just like an empty value. For an
        // optional one, empty must compose a code.
        if (c.obrigatorio) {
            EXPECT_EQ(com(""), prefixo + " não informado.");
            EXPECT_EQ(com("   "), prefixo + " não informado.");
        } else {
            EXPECT_EQ(com(""), "");
        }
    }
}

// Refusals that a width alone can't express, plus a few width and digit cases with concrete
// values. Each row starts from a valid hand-worked title and spoils it in one respect, so the
// message can be traced to that change.
TEST(RecusasDosBancos, LayoutRulesOfTheirOwn) {
    struct Regra {
        const char* caso;
        std::function<void(TgbTitulo&)> mudar;
        const char* texto;
    };
    // The 104 rows follow the number's length: 16 digits fall between the sequence (up to 15) and
    // the whole number (17) and are refused; 17 are judged by their first two digits; 18 must
    // start with 9. "12A45" for 341 is both too long and not numeric, and gets the digits-only
    // text.
    const Regra regras[] = {
        // What used to be cut or dropped into another title's code.
        {"237", [](TgbTitulo& t) { t.NossoNumero = "123456789012"; },
         "Campo Nosso número (NossoNumero) do banco 237 tem no máximo 11 dígitos e recebeu 12: "
         "\"123456789012\"."},
        {"341", [](TgbTitulo& t) { t.Cedente.ContaBancaria.CodigoAgencia = "12345"; },
         "Campo Agência (CodigoAgencia) do banco 341 tem no máximo 4 dígitos e recebeu 5: "
         "\"12345\"."},
        {"341", [](TgbTitulo& t) { t.Cedente.ContaBancaria.CodigoAgencia = "12A45"; },
         "Campo Agência (CodigoAgencia) do banco 341 aceita apenas dígitos: \"12A45\"."},
        {"104", [](TgbTitulo& t) { t.Cedente.CodigoCedente = "290274-5"; },
         "Campo Código do cedente (CodigoCedente) do banco 104 aceita apenas dígitos: "
         "\"290274-5\"."},
        // The beneficiary code sits in a different field per bank: the one that is read must
        // be there, whatever the others hold.
        {"033",
         [](TgbTitulo& t) {
             // Copy first, then clear: the other way round both fields would end up empty, and the
             // row would no longer show that a code in the wrong field doesn't count.
             t.Cedente.CodigoConvenio = t.Cedente.CodigoCedente;
             t.Cedente.CodigoCedente.clear();
         },
         "Campo Código do cedente (CodigoCedente) do banco 033 não informado."},
        {"001 convênio de 7 dígitos",
         [](TgbTitulo& t) {
             // The same move in the opposite direction, since 001 reads the agreement.
             t.Cedente.CodigoCedente = t.Cedente.CodigoConvenio;
             t.Cedente.CodigoConvenio.clear();
         },
         "Campo Convênio (CodigoConvenio) do banco 001 não informado."},
        {"001 convênio de 7 dígitos", [](TgbTitulo& t) { t.Cedente.CodigoConvenio = "12345"; },
         "O convênio do Banco do Brasil deve ter 4, 6 ou 7 dígitos."},
        {"021", [](TgbTitulo& t) { t.Carteira = "5"; },
         "Campo Carteira (Carteira) do banco 021 deve ser um tipo de cobrança da chave ASBACE "
         "(1 a 4): \"5\"."},
        {"021", [](TgbTitulo& t) { t.Carteira = "14"; },
         "Campo Carteira (Carteira) do banco 021 deve ser um tipo de cobrança da chave ASBACE "
         "(1 a 4): \"14\"."},
        {"021", [](TgbTitulo& t) { t.Carteira = "A"; },
         "Campo Carteira (Carteira) do banco 021 deve ser um tipo de cobrança da chave ASBACE "
         "(1 a 4): \"A\"."},
        {"104", [](TgbTitulo& t) { t.NossoNumero = "1400000000000078"; },
         "Campo Nosso número (NossoNumero) do banco 104 deve ter até 15 dígitos de sequência, ou "
         "17 com as constantes: \"1400000000000078\"."},
        // The layout's unregistered numbers being registered: no source tells their slip.
        {"104", [](TgbTitulo& t) { t.NossoNumero = "24000000000000789"; },
         "Campo Nosso número (NossoNumero) do banco 104 com 17 dígitos começando por 21 ou 24 "
         "(número sem registro que passa a registrado) não é aceito neste sistema, nem no boleto "
         "nem no arquivo remessa: \"24000000000000789\"."},
        {"104", [](TgbTitulo& t) { t.NossoNumero = "21000000000000789"; },
         "Campo Nosso número (NossoNumero) do banco 104 com 17 dígitos começando por 21 ou 24 "
         "(número sem registro que passa a registrado) não é aceito neste sistema, nem no boleto "
         "nem no arquivo remessa: \"21000000000000789\"."},
        {"104", [](TgbTitulo& t) { t.NossoNumero = "34000000000000789"; },
         "Campo Nosso número (NossoNumero) do banco 104 com 17 dígitos deve começar por 1, "
         "cobrança registrada: \"34000000000000789\"."},
        // The second constant says who issues the slip.
        {"104",
         [](TgbTitulo& t) {
             // The issuer decides the second digit. With the bank issuing it must be 1, so the
             // 14... number is refused here, though the same number is valid for the sample as
             // filled. The next row keeps the sample's issuer and is refused for having 1 where 4
             // is due.
             t.EmissaoBoleto = ebBancoEmite;
             t.NossoNumero = "14000000000000789";
         },
         "Campo Nosso número (NossoNumero) do banco 104 com 17 dígitos deve ter 1 na segunda "
         "posição, boleto emitido pela Caixa: \"14000000000000789\"."},
        {"104", [](TgbTitulo& t) { t.NossoNumero = "11000000000000789"; },
         "Campo Nosso número (NossoNumero) do banco 104 com 17 dígitos deve ter 4 na segunda "
         "posição, boleto emitido pelo beneficiário: \"11000000000000789\"."},
        {"104", [](TgbTitulo& t) { t.NossoNumero = "812345678901234567"; },
         "Campo Nosso número (NossoNumero) do banco 104 com 18 dígitos deve começar por 9: "
         "\"812345678901234567\"."},
        {"104", [](TgbTitulo& t) { t.Carteira = "SR"; },
         "Campo Carteira (Carteira) do banco 104 é de cobrança sem registro, e o título é "
         "registrado: \"SR\"."},
        {"104 SR sem registro, número 82", [](TgbTitulo& t) { t.Carteira = "RG"; },
         "Campo Carteira (Carteira) do banco 104 é de cobrança registrada, e o título não é: "
         "\"RG\"."},
    };
    for (const Regra& r : regras) {
        SCOPED_TRACE(r.caso);
        TgbTitulo t;
        exemplos::caso(r.caso).preencher(t);
        // After the fill, so that the sample's values don't undo the change.
        r.mudar(t);
        // Had the code been composed, recusa would return "" and the comparison would fail, so a
        // missing refusal is caught as well as a wrong text.
        EXPECT_EQ(recusa(t), r.texto);
    }
}

// The number is read by three operations: the bar code, its check digit and the slip's texts. The
// tables above go through the bar code; this test covers the other two with one number that is too
// long.
TEST(RecusasDosBancos, TheDigitAndTheSlipTextsRefuseAsTheCodeDoes) {
    TgbTitulo t;
    exemplos::caso("237").preencher(t);
    // Twelve digits where 237 takes at most 11.
    t.NossoNumero = "123456789012";
    EXPECT_THROW(t.DigitoNossoNumero(), core::Error);
    // The rule is called directly here because FormatarBoleto takes the texts to fill as an
    // argument.
    auto regra = CriarRegraBanco("237");
    TextosBoleto x;
    EXPECT_THROW(regra->FormatarBoleto(t, x), core::Error);
    // The refusal has to come before the number is written: x starts empty and must still have no
    // number after the throw, so no cut or partial number can reach the slip.
    EXPECT_EQ(x.NossoNumero, "");
}

}  // namespace
}  // namespace korva::banking
