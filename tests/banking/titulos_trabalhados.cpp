/*
 * Builds a fixed table of payment titles, each paired with the number's digit, the 44-digit bar
 * code and the digitable line expected from it. A case fills a title by a function: base sets the
 * bank, due date and value, then the case sets the fields of its layout, directly or through one
 * of two factories for layouts that several banks share. casos gives the whole table and caso one
 * entry by its name. Fields a case leaves alone keep what the title already held, so a case
 * expects a freshly made title.
 */
#include "tests/banking/titulos_trabalhados.h"

#include <stdexcept>

#include "platform/core/date_time.h"

namespace korva::banking::exemplos {

using core::DateTime;

void base(TgbTitulo& t, const char* banco) {
    t.Cedente.ContaBancaria.Banco.SetCodigo(banco);
    // The date stands in the bar codes as 1016 and the value as centavos in ten digits,
    // 0000123456. Changing either means working out the general check digit, codigo and linha of
    // every case again, and the free field of "399 CNR" too, since it also holds the date.
    t.DataVencimento = DateTime::from_date(2025, 3, 10);
    t.ValorDocumento = Money::parse("1234.56");
}

namespace {

// The agency/portfolio/operation layout's title.
std::function<void(TgbTitulo&)> autbank(const char* banco, const char* agencia,
                                        const char* carteira, const char* operacao,
                                        const char* nosso) {
    // The closure outlives this call, so it copies its captures; what it copies are pointers, not
    // text, so the arguments must last as long as the table, as string literals do.
    return [=](TgbTitulo& t) {
        base(t, banco);
        t.Cedente.ContaBancaria.CodigoAgencia = agencia;
        t.Carteira = carteira;
        t.Cedente.CodigoCedente = operacao;
        // The free field runs agency, portfolio, operation, number in ten digits, then the
        // number's digit: case 212 gives 0001 112 0000120 0000004567 6.
        t.NossoNumero = nosso;
    };
}

// The Bradesco-compatible layout's title.
std::function<void(TgbTitulo&)> tipo_bradesco(const char* banco, const char* carteira,
                                              const char* nosso, const char* conta) {
    return [=](TgbTitulo& t) {
        base(t, banco);
        // The agency is the same in each case made here. The free field is agency, portfolio,
        // number in eleven digits, account in seven and a closing 0: case 274 gives 0001 09
        // 00000012345 0654321 0, without the number's digit 8.
        t.Cedente.ContaBancaria.CodigoAgencia = "0001";
        t.Carteira = carteira;
        t.NossoNumero = nosso;
        t.Cedente.ContaBancaria.NumeroConta = conta;
    };
}

// In codigo the bank's three digits and a 9 come first, then the general check digit, the factor,
// the value and 25 digits of free field. linha regroups them: in the first case 00190.00009 is
// 0019, the free field's first five digits and a check digit of its own; two groups carry the
// other twenty digits, each with its check digit; then come the general digit 1 and
// 10160000123456. The std::function members are built at run time, so the table is ready only
// after this file's static initialization.
const Caso kCasos[] = {
    {"001 convênio de 7 dígitos",
     [](TgbTitulo& t) {
         // Free field: 000000, agreement 1234567, number 0000000089, portfolio 17. This form
         // expects an empty digit for the number.
         base(t, "001");
         t.Cedente.CodigoConvenio = "1234567";
         t.NossoNumero = "89";
         t.Carteira = "17";
     },
     "", "00191101600001234560000001234567000000008917",
     "00190.00009 01234.567004 00000.089177 1 10160000123456"},
    {"001 convênio de 6 dígitos",
     [](TgbTitulo& t) {
         // A six-digit agreement makes room for the agency and account: 123456 00007 1234 00012345
         // 18. The digit 6 is expected apart from the bar code.
         base(t, "001");
         t.Cedente.CodigoConvenio = "123456";
         t.NossoNumero = "7";
         t.Carteira = "18";
         t.Cedente.ContaBancaria.CodigoAgencia = "1234";
         t.Cedente.ContaBancaria.NumeroConta = "12345";
     },
     "6", "00191101600001234561234560000712340001234518",
     "00191.23454 60000.712343 00012.345187 1 10160000123456"},
    {"004",
     [](TgbTitulo& t) {
         // Free field: agency 0016, account with its digit 00123456, number with its digit
         // 00001236, portfolio 21, then 000. Both digits happen to be 6 but are separate values.
         base(t, "004");
         t.Cedente.ContaBancaria.CodigoAgencia = "16";
         t.Cedente.ContaBancaria.NumeroConta = "12345";
         t.Cedente.ContaBancaria.DigitoConta = "6";
         t.NossoNumero = "123";
         t.Carteira = "21";
     },
     "6", "00491101600001234560016001234560000123621000",
     "00490.01605 01234.560009 01236.210009 1 10160000123456"},
    {"021",
     [](TgbTitulo& t) {
         // The portfolio is left unset on purpose of the key: 00012345, account 00012345678, kind
         // 4, bank 021, and the key's two check digits 39. The three kind cases further down start
         // from this one.
         base(t, "021");
         t.Cedente.ContaBancaria.NumeroConta = "1234567";
         t.Cedente.ContaBancaria.DigitoConta = "8";
         t.NossoNumero = "12345";
     },
     "5", "02193101600001234560001234500012345678402139",
     "02190.00122 34500.012348 56784.021398 3 10160000123456"},
    {"033",
     [](TgbTitulo& t) {
         // Free field: 9, beneficiary 1234567, number 000000001234 with its digit 3, then 0 and
         // portfolio 101.
         base(t, "033");
         t.Cedente.CodigoCedente = "1234567";
         t.NossoNumero = "1234";
         t.Carteira = "101";
     },
     "3", "03393101600001234569123456700000000123430101",
     "03399.12347 56700.000005 01234.301016 3 10160000123456"},
    {"104",
     [](TgbTitulo& t) {
         // The number is split up in the free field: 123456 0, then 000, 1, 000, 4, 000000789 and
         // a last check digit 1. The number's own digit 2 is not among them.
         base(t, "104");
         t.Cedente.CodigoCedente = "123456";
         t.NossoNumero = "789";
     },
     "2", "10498101600001234561234560000100040000007891",
     "10491.23456 60000.100044 00000.078915 8 10160000123456"},
    {"237",
     [](TgbTitulo& t) {
         // Free field: agency 1234, portfolio 09, number 00000012345, account 0065432 and a
         // closing 0.
         base(t, "237");
         t.Cedente.ContaBancaria.CodigoAgencia = "1234";
         t.Cedente.ContaBancaria.NumeroConta = "65432";
         t.Carteira = "09";
         t.NossoNumero = "12345";
     },
     "8", "23798101600001234561234090000001234500654320",
     "23791.23405 90000.001231 45006.543206 8 10160000123456"},
    {"133",
     [](TgbTitulo& t) {
         // Same fields as case 237, so the same free field; only the bank code, the check digit of
         // the line's first group (5 becomes 6) and the general digit (8 becomes 9) differ.
         base(t, "133");
         t.Cedente.ContaBancaria.CodigoAgencia = "1234";
         t.Cedente.ContaBancaria.NumeroConta = "65432";
         t.Carteira = "09";
         t.NossoNumero = "12345";
     },
     "8", "13399101600001234561234090000001234500654320",
     "13391.23406 90000.001231 45006.543206 9 10160000123456"},
    {"341",
     [](TgbTitulo& t) {
         // Free field: portfolio 109, number 12345678 with its digit 0, agency 0057, account
         // 12345, a check digit 7 worked out from agency and account, then 000.
         base(t, "341");
         t.Cedente.ContaBancaria.CodigoAgencia = "57";
         t.Cedente.ContaBancaria.NumeroConta = "12345";
         t.Carteira = "109";
         t.NossoNumero = "12345678";
     },
     "0", "34191101600001234561091234567800057123457000",
     "34191.09123 34567.800056 71234.570001 1 10160000123456"},
    {"356",
     [](TgbTitulo& t) {
         // The digit 3 stands before the number here: agency 0501, account 6703255, digit 3,
         // number 0003020090116.
         base(t, "356");
         t.Cedente.ContaBancaria.CodigoAgencia = "501";
         t.Cedente.ContaBancaria.NumeroConta = "6703255";
         t.NossoNumero = "3020090116";
     },
     "3", "35691101600001234560501670325530003020090116",
     "35690.50168 70325.530007 30200.901160 1 10160000123456"},
    {"275",
     [](TgbTitulo& t) {
         base(t, "275");
         t.Cedente.ContaBancaria.CodigoAgencia = "501";
         t.Cedente.ContaBancaria.NumeroConta = "6703255";
         t.NossoNumero = "3020090116";
     },
     "3", "27591101600001234560501670325530003020090116",
     "27590.50160 70325.530007 30200.901160 1 10160000123456"},
    {"399 CNR",
     [](TgbTitulo& t) {
         base(t, "399");
         // Unregistered collection picks this layout; the other 399 case leaves the field
         // untouched. The free field is 1234567 0000123456789 0695 2, where 0695 is the due date:
         // 10 March is day 069, and 5 ends the year 2025.
         t.CobrancaRegistrada = 0;
         t.Cedente.CodigoCedente = "1234567";
         t.NossoNumero = "123456789";
     },
     // 7 for the number, identifier 4, and 7 over 000012345678974 + 1234567 + 100325.
     "747", "39991101600001234561234567000012345678906952",
     "39991.23452 67000.012343 56789.069525 1 10160000123456"},
    {"399 registrada",
     [](TgbTitulo& t) {
         // Free field: number 0000001234 with its digit 3, agency 1234, account with its digit
         // 0123456, then 001.
         base(t, "399");
         t.Cedente.ContaBancaria.CodigoAgencia = "1234";
         t.Cedente.ContaBancaria.NumeroConta = "12345";
         t.Cedente.ContaBancaria.DigitoConta = "6";
         t.NossoNumero = "1234";
     },
     "3", "39991101600001234560000001234312340123456001",
     "39990.00007 01234.312344 01234.560017 1 10160000123456"},
    {"422",
     [](TgbTitulo& t) {
         // Agency and account go in with their digits: 7, 00401, 005100075, then number 12345678,
         // its digit 9 and a closing 2.
         base(t, "422");
         t.Cedente.ContaBancaria.CodigoAgencia = "40";
         t.Cedente.ContaBancaria.DigitoAgencia = "1";
         t.Cedente.ContaBancaria.NumeroConta = "510007";
         t.Cedente.ContaBancaria.DigitoConta = "5";
         t.NossoNumero = "12345678";
     },
     "9", "42291101600001234567004010051000751234567892",
     "42297.00408 10051.000759 12345.678929 1 10160000123456"},
    {"748",
     [](TgbTitulo& t) {
         base(t, "748");
         t.Cedente.ContaBancaria.CodigoAgencia = "710";
         // The post is widened to two digits between agency and beneficiary: 11 25200004 0 0710 05
         // 12345 105.
         t.Cedente.ContaBancaria.PostoAgencia = "5";
         t.Cedente.CodigoCedente = "12345";
         t.NossoNumero = "25200004";
     },
     "0", "74896101600001234561125200004007100512345105",
     "74891.12529 00004.007100 05123.451055 6 10160000123456"},
    {"756",
     [](TgbTitulo& t) {
         // Free field: portfolio 1, agency 4321, 01, beneficiary 0123456, number 0000042 with its
         // digit 0, then 001.
         base(t, "756");
         t.Cedente.ContaBancaria.CodigoAgencia = "4321";
         t.Cedente.CodigoCedente = "123456";
         t.NossoNumero = "42";
         t.Carteira = "1";
     },
     "0", "75691101600001234561432101012345600000420001",
     "75691.43212 01012.345607 00004.200010 1 10160000123456"},
    {"001 convênio de 6 dígitos, número livre de 17 (serviço 21)",
     [](TgbTitulo& t) {
         base(t, "001");
         t.Cedente.CodigoConvenio = "123456";
         // With 17 digits the number fills the space of agency and account, and 21 takes the place
         // of portfolio 18: 123456 12345678901234567 21.
         t.NossoNumero = "12345678901234567";
         t.Carteira = "18";
     },
     "", "00194101600001234561234561234567890123456721",
     "00191.23454 61234.567891 01234.567210 4 10160000123456"},
    // The ASBACE key's collection kind taken from the portfolio.
    {"021 tipo de cobrança 1",
     [](TgbTitulo& t) {
         // Looked up when the case runs, by which time the table is complete. The portfolio must
         // be set after the shared filling; the key then ends 1 021 78 instead of 4 021 39.
         caso("021").preencher(t);
         t.Carteira = "1";
     },
     "5", "02193101600001234560001234500012345678102178",
     "02190.00122 34500.012348 56781.021789 3 10160000123456"},
    {"021 tipo de cobrança 2",
     [](TgbTitulo& t) {
         caso("021").preencher(t);
         t.Carteira = "2";
     },
     "5", "02196101600001234560001234500012345678202156",
     "02190.00122 34500.012348 56782.021564 6 10160000123456"},
    {"021 tipo de cobrança 3",
     [](TgbTitulo& t) {
         caso("021").preencher(t);
         t.Carteira = "3";
     },
     "5", "02191101600001234560001234500012345678302142",
     "02190.00122 34500.012348 56783.021423 1 10160000123456"},
    {"104 SINCO, número de 18 dígitos",
     [](TgbTitulo& t) {
         base(t, "104");
         t.Cedente.CodigoCedente = "123456";
         // Eighteen digits leave room only for a 1 and the beneficiary code: 1 123456
         // 912345678901234567.
         t.NossoNumero = "912345678901234567";
     },
     "0", "10497101600001234561123456912345678901234567",
     "10491.12343 56912.345677 89012.345677 7 10160000123456"},
    {"104 SR sem registro, número 82",
     [](TgbTitulo& t) {
         base(t, "104");
         // This free field is number, agency and account end to end, 8212345678 1234 87000001234,
         // with no check digit inside; the digit 3 is expected apart.
         t.CobrancaRegistrada = 0;
         t.Carteira = "SR";
         t.Cedente.ContaBancaria.CodigoAgencia = "1234";
         t.Cedente.ContaBancaria.NumeroConta = "87000001234";
         t.NossoNumero = "8212345678";
     },
     "3", "10499101600001234568212345678123487000001234",
     "10498.21232 45678.123485 70000.012347 9 10160000123456"},
    {"341 carteira especial 198",
     [](TgbTitulo& t) {
         base(t, "341");
         t.Cedente.ContaBancaria.CodigoAgencia = "57";
         t.Cedente.ContaBancaria.NumeroConta = "12345";
         t.Carteira = "198";
         t.NossoNumero = "12345678";
         // This portfolio puts the document's own number and the beneficiary code where case 341
         // has agency and account: 198 12345678 1234567 12345 8 0.
         t.SeuNumero = "1234567";
         t.Cedente.CodigoCedente = "12345";
     },
     "3", "34193101600001234561981234567812345671234580",
     "34191.98126 34567.812341 56712.345802 3 10160000123456"},
    // The layouts published without a worked example: these were worked out from them.
    {"212", autbank("212", "0001", "112", "0000120", "4567"), "6",
     "21297101600001234560001112000012000000045676",
     "21290.00119 12000.012000 00000.456764 7 10160000123456"},
    {"224 nosso número of the bank's note", autbank("224", "0001", "121", "1234567", "0004309540"),
     "8", "22491101600001234560001121123456700043095408",
     "22490.00114 21123.456705 00430.954081 1 10160000123456"},
    {"246", autbank("246", "0123", "110", "7654321", "12345"), "4",
     "24696101600001234560123110765432100000123454",
     "24690.12310 10765.432108 00001.234541 6 10160000123456"},
    {"604", autbank("604", "0055", "121", "0001234", "0000998877"), "3",
     "60495101600001234560055121000123400009988773",
     "60490.05512 21000.123402 00099.887739 5 10160000123456"},
    {"643", autbank("643", "0101", "110", "0204060", "777"), "8",
     "64399101600001234560101110020406000000007778",
     "64390.10114 10020.406004 00000.077784 9 10160000123456"},
    {"274", tipo_bradesco("274", "09", "12345", "654321"), "8",
     "27491101600001234560001090000001234506543210",
     "27490.00101 90000.001231 45065.432101 1 10160000123456"},
    {"329", tipo_bradesco("329", "02", "789", "12345"), "4",
     "32997101600001234560001020000000078900123450",
     "32990.00103 20000.000073 89001.234502 7 10160000123456"},
    {"457", tipo_bradesco("457", "09", "54321", "98765"), "P",
     "45798101600001234560001090000005432100987650",
     "45790.00102 90000.005430 21009.876505 8 10160000123456"},
    {"347",
     [](TgbTitulo& t) {
         // Laid out like case 356: agency 0123, account 0045678, digit 1, number 0000001234567.
         base(t, "347");
         t.Cedente.ContaBancaria.CodigoAgencia = "0123";
         t.Cedente.ContaBancaria.NumeroConta = "45678";
         t.NossoNumero = "1234567";
     },
     "1", "34799101600001234560123004567810000001234567",
     "34790.12308 04567.810009 00012.345674 9 10160000123456"},
};

}  // namespace

std::span<const Caso> casos() {
    // The span points into the static table, so it and references to its entries stay valid while
    // the program runs.
    return kCasos;
}

const Caso& caso(std::string_view nome) {
    for (const Caso& c : kCasos) {
        // The whole name must match: "021" finds the plain case and not "021 tipo de cobrança 1".
        // With equal names the first would win.
        if (nome == c.nome) return c;
    }
    throw std::logic_error("no such case");
}

}  // namespace korva::banking::exemplos
