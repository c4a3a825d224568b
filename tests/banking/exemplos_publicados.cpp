/*
 * Keeps a table of sample titles with the free field, bar code and digitable line expected for
 * each. An entry holds a function instead of a finished title: the caller passes a TgbTitulo, the
 * function fills in the fields that example needs, and the results can then be compared with the
 * entry's strings. Fields an entry does not set keep what the caller's title had, so each entry
 * needs a fresh title.
 */
#include "tests/banking/exemplos_publicados.h"

#include "platform/core/date_time.h"

namespace korva::banking::exemplos {
namespace {

using core::DateTime;

// Sets what the entries have in common. The value is text with a decimal point, so "200.00"
// becomes 0000020000 cents in the bar code.
void titulo(TgbTitulo& t, const char* banco, int ano, int mes, int dia, const char* valor) {
    t.Cedente.ContaBancaria.Banco.SetCodigo(banco);
    t.DataVencimento = DateTime::from_date(ano, mes, dia);
    t.ValorDocumento = Money::parse(valor);
}

// Daycoval's three titles of one operation (library tests), the last in the new factor base.
std::function<void(TgbTitulo&)> daycoval(const char* nosso, int ano, int mes, int dia,
                                         const char* valor) {
    // Captures by value because the function runs long after daycoval() has returned. For `nosso`
    // and `valor` that copies only the pointers, so the arguments must be string literals.
    return [=](TgbTitulo& t) {
        titulo(t, "707", ano, mes, dia, valor);
        t.Cedente.ContaBancaria.CodigoAgencia = "0001";
        t.Cedente.ContaBancaria.DigitoAgencia = "9";
        t.Carteira = "121";
        t.Cedente.CodigoCedente = "1934436";
        t.NossoNumero = nosso;
    };
}

const Publicado kPublicados[] = {
    {"208 BTG's sample slip",
     [](TgbTitulo& t) {
         // The date and value show in the code: 2021-12-11 gives factor 8831, after the bank, the
         // 9 and the check digit 5.
         titulo(t, "208", 2021, 12, 11, "200.00");
         t.Cedente.ContaBancaria.CodigoAgencia = "0050";
         t.Carteira = "1";
         t.NossoNumero = "6380";
         t.Cedente.ContaBancaria.NumeroConta = "0388685";
     },
     "0050010000000638003886850", "20895883100000200000050010000000638003886850",
     "20890.05009 10000.000637 80038.868503 5 88310000020000"},
    {"336 portfolio 21",
     [](TgbTitulo& t) {
         titulo(t, "336", 2020, 4, 25, "420.00");
         t.EmissaoBoleto = ebBancoEmite;
         t.Cedente.CodigoCedente = "000000000001";
         t.Carteira = "21";
         t.NossoNumero = "0000113522";
     },
     "0000000000010000113522213", "33691823600000420000000000000010000113522213", ""},
    {"336 portfolio 24",
     [](TgbTitulo& t) {
         titulo(t, "336", 2021, 7, 29, "456.12");
         t.EmissaoBoleto = ebBancoEmite;
         t.Cedente.CodigoCedente = "000000000002";
         t.Carteira = "24";
         t.NossoNumero = "0000000002";
     },
     "0000000000020000000002243", "33691869600000456120000000000020000000002243", ""},
    {"409 without registration",
     [](TgbTitulo& t) {
         titulo(t, "409", 2025, 3, 10, "1");
         // Selects the other free field of bank 409, which starts with 5 and the assignor's code
         // instead of 04 and the due date.
         t.CobrancaRegistrada = 0;
         t.Cedente.CodigoCedente = "123456";
         t.Cedente.DigitoCodigoCedente = "1";
         t.NossoNumero = "11223344556677";
     },
     "5123456100112233445566777", "", ""},
    {"409 registered",
     [](TgbTitulo& t) {
         // The due date is part of this free field, as 011231 after the 04, so changing it changes
         // the expected string.
         titulo(t, "409", 2001, 12, 31, "1");
         t.Cedente.ContaBancaria.CodigoAgencia = "0001";
         t.Cedente.ContaBancaria.DigitoAgencia = "9";
         t.NossoNumero = "11223344554";
     },
     "0401123100019112233445540", "", ""},
    {"453 registered",
     [](TgbTitulo& t) {
         titulo(t, "453", 2025, 3, 10, "1");
         t.Cedente.ContaBancaria.CodigoAgencia = "133";
         t.Cedente.ContaBancaria.NumeroConta = "6789";
         t.Cedente.ContaBancaria.DigitoConta = "1";
         t.NossoNumero = "12345671";
     },
     "0133000006789112345671000", "", ""},
    {"453 without registration",
     [](TgbTitulo& t) {
         titulo(t, "453", 2025, 3, 10, "1");
         // Without registration the field starts with 9, agency 133 and assignor 123; the
         // registered entry above starts with 0 and uses the account.
         t.CobrancaRegistrada = 0;
         t.Cedente.ContaBancaria.CodigoAgencia = "133";
         t.Cedente.CodigoCedente = "123";
         t.NossoNumero = "123456789012345";
     },
     "9133123123456789012345000", "", ""},
    {"637 the vendor's worked example",
     [](TgbTitulo& t) {
         titulo(t, "637", 2002, 3, 25, "1000.00");
         t.Cedente.ContaBancaria.CodigoAgencia = "0001";
         t.Cedente.ContaBancaria.DigitoAgencia = "9";
         t.Carteira = "112";
         t.Cedente.CodigoCedente = "0000120";
         t.NossoNumero = "0008026642";
     },
     "0001112000012000080266424", "63799163000001000000001112000012000080266424",
     "63790.00117 12000.012000 00802.664243 9 16300000100000"},
    {"707 December 2024", daycoval("0084580106", 2024, 12, 16, "141.50"),
     "0001121193443600845801060", "70798993200000141500001121193443600845801060", ""},
    {"707 January 2025", daycoval("0084580107", 2025, 1, 16, "2711.12"),
     "0001121193443600845801078", "70792996300002711120001121193443600845801078", ""},
    {"707 April 2025, new factor base", daycoval("0084580108", 2025, 4, 5, "645.39"),
     "0001121193443600845801086", "70794104200000645390001121193443600845801086", ""},
    {"745 library sample",
     [](TgbTitulo& t) {
         titulo(t, "745", 2012, 9, 10, "9.99");
         t.Carteira = "621";
         // The free field carries this account without its leading zero: 3, 621, 305080446, the
         // 11-digit number and a final 7.
         t.Cedente.ContaBancaria.NumeroConta = "0305080446";
         t.NossoNumero = "00000000002";
     },
     "3621305080446000000000027", "74595545200000009993621305080446000000000027", ""},
};

}  // namespace

// The span points into the static table and stays valid until the program ends. The table is
// filled at run time, so do not read it from another file's static initialiser.
std::span<const Publicado> publicados() {
    return kPublicados;
}

}  // namespace korva::banking::exemplos
