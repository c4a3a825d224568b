// A title's instant-payment charges, locations and queries against the fake PSP.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <regex>

#include "banking/pix/consulta_imediata.h"
#include "banking/pix/pix_location.h"
#include "banking/titulo.h"
#include "tests/banking/brcode_reader.h"
#include "tests/peers/fake_psp.h"
#include "tests/support/temp_dir.h"

namespace korva::banking::pix {
namespace {

using peers::FakePsp;
using peers::PspReply;
using Json = nlohmann::ordered_json;

// A path without a host. pedidos compares it with the start of each recorded path, so the tests
// append "/cob/", "/cobv/" or "/loc" to it.
const std::string kApi = FakePsp::kSandboxApi;
// SetUp puts this key into the title and the expected bodies are built from the same constant, so
// both sides change together.
const std::string kChave = "123e4567-e12b-12d1-a456-426655440000";

class CobrancaPix : public ::testing::Test {
protected:
    // The settings belong to the process, not to the fixture. The last argument of setenv makes it
    // overwrite, so each test replaces the address its predecessor left behind.
    void SetUp() override {
        // Where the bank lives is the deployment's setting.
        setenv("KORVA_PIX_341_API", fake.base().c_str(), 1);
        setenv("KORVA_PIX_341_TOKEN", fake.base().c_str(), 1);
        setenv("KORVA_PIX_341_PORTAL", fake.base().c_str(), 1);
        // The fake signs with its own CA, so the client must be given that certificate as a file
        // before the first request.
        setenv("KORVA_PIX_CA_FILE", pasta.write("ca.pem", fake.ca_pem()).c_str(), 1);
        // This is a complete title that both kinds of charge accept. A test then changes just the
        // fields it is about, which keeps a failure tied to that change.
        auto& e = t.EmissaoQrCode;
        e.Gerar = 1;
        e.ChavePIX = kChave;
        e.RecebedorNome = "Korva Alimentos";
        e.RecebedorCidade = "Chapeco";
        e.RecebedorCEP = "89801-000";
        e.RecebedorUF = "SC";
        e.CodigoBanco = 341;
        e.ClientID = "cliente-teste";
        e.ClientSecret = "segredo-teste";
        e.CompradorNome = "Maria da Silva";
        // The punctuation is deliberate: the request body is expected to hold the digits alone,
        // 12345678909. The hyphen in the CEP above is there for the same reason.
        e.CompradorDocumento = "123.456.789-09";
        // One decimal here checks the formatting, since the body must say "150.50".
        e.ValorOriginal = 150.5;
        // Only the immediate charge sends this value, as calendario.expiracao. The due-date charge
        // sends the two fields below instead.
        e.TempoExpiracao = 3600;
        e.Vencimento = core::DateTime::from_date(2026, 12, 31);
        e.DiasPagarAposVenc = 30;
    }

    // Matches by the start of the path, so the closing slash matters: "/cob/" leaves out
    // "/cobv/X", while "/cob" would let it in. The result holds copies in the order of
    // fake.requests(), so later traffic does not alter it.
    std::vector<peers::PspRequest> pedidos(const std::string& metodo,
                                           const std::string& prefixo) const {
        std::vector<peers::PspRequest> out;
        for (const auto& r : fake.requests())
            if (r.method == metodo && r.path.rfind(prefixo, 0) == 0) out.push_back(r);
        return out;
    }

    // The request must come from pedidos with the same prefix, because the text is cut by length
    // and the prefix is not checked again.
    std::string txid_de(const peers::PspRequest& r, const std::string& prefixo) const {
        return r.path.substr(prefixo.size());
    }

    // Members are destroyed in reverse order: the title first, then the folder with the CA file,
    // and the fake last, so it outlives its users.
    FakePsp fake;
    test::TempDir pasta;
    TgbTitulo t;
};

// The title has no TXID here, so the operation has to make one up and use it as the last part of
// the PUT path.
TEST_F(CobrancaPix, ImmediateChargeIsCreatedUnderAFreshTxid) {
    TQrCodePIX& q = t.GerarCobrancaImediataPix();
    // The result is a reference to the title's own member, which the next operation rewrites.
    // Tests that compare two results therefore take a copy.
    EXPECT_EQ(&q, &t.QRCodePix);
    const auto put = pedidos("PUT", kApi + "/cob/");
    ASSERT_EQ(put.size(), 1u);
    const std::string txid = txid_de(put[0], kApi + "/cob/");
    EXPECT_TRUE(std::regex_match(txid, std::regex("[0-9A-F]{32}"))) << txid;
    // The body is compared as text, so the order of the fields counts as well as their values.
    EXPECT_EQ(
        put[0].body,
        R"({"calendario":{"expiracao":3600},"devedor":{"cpf":"12345678909","nome":"Maria da Silva"},)"
        R"("valor":{"original":"150.50"},"chave":")" +
            kChave + R"("})");
    EXPECT_EQ(put[0].header("authorization"), "Bearer " + fake.tokens().at(0));
    EXPECT_EQ(q.IdTX, txid);
    EXPECT_EQ(q.idLocation, "7001");
    EXPECT_EQ(q.Location, "pix.psp-teste.com.br/qr/v2/7001a1b2c3d4e5f6");
    // The keys follow the BR Code fields: "26.25" is subfield 25 inside field 26, the address of
    // the charge, and "59" is the receiver's name.
    const auto campos = test::ler_brcode(q.QrCode);
    EXPECT_EQ(campos.at("26.25"), q.Location) << "no copy-and-paste text: built for the location";
    EXPECT_EQ(campos.at("59"), "Korva Alimentos");
}

// When the bank sends its own copy-and-paste text, that text is used with the outer spaces
// trimmed, and none is built from the location.
TEST_F(CobrancaPix, BanksCopyAndPasteTextWins) {
    fake.copy_and_paste("  00020101021226COPIAECOLA  ");
    // The document stays filled in, so this also shows that a document alone does not bring the
    // debtor into the body.
    t.EmissaoQrCode.CompradorNome = "";
    EXPECT_EQ(t.GerarCobrancaImediataPix().QrCode, "00020101021226COPIAECOLA");
    EXPECT_EQ(pedidos("PUT", kApi + "/cob/").at(0).body.find("devedor"), std::string::npos)
        << "without a name the debtor is left out";
}

// Builds the JSON the fake answers for a stored charge. Only the status CONCLUIDA adds a payment,
// as a list with one entry.
Json cobranca_guardada(const std::string& txid, const std::string& status) {
    Json c = {
        {"calendario", {{"criacao", "2026-12-15T09:00:00.000Z"}, {"expiracao", 3600}}},
        {"txid", txid},
        {"revisao", 0},
        {"loc", {{"id", 55}, {"location", "pix.psp-teste.com.br/qr/v2/55"}, {"tipoCob", "cob"}}},
        {"location", "pix.psp-teste.com.br/qr/v2/55"},
        {"status", status},
        {"valor", {{"original", "150.50"}}},
        {"chave", kChave}};
    if (status == "CONCLUIDA")
        c["pix"] = {{{"endToEndId", "E12345678202612151000abcdefghijk"},
                     {"txid", txid},
                     {"valor", "150.50"},
                     {"horario", "2026-12-15T10:30:15.123Z"}}};
    return c;
}

// With a TXID in the title the charge is looked up first. ATIVA leads to reuse with no PUT, while
// CONCLUIDA leads to a new charge under another TXID.
TEST_F(CobrancaPix, ActiveChargeIsReusedAndAFinishedOneReplaced) {
    const std::string antigo = "ABCDEF0123456789ABCDEF0123456789";
    fake.put_charge(antigo, cobranca_guardada(antigo, "ATIVA").dump());
    t.EmissaoQrCode.TXID = antigo;
    t.EmissaoQrCode.idLocation = "55";
    t.EmissaoQrCode.Location = "pix.psp-teste.com.br/qr/v2/55";
    // Taken as a copy because the second call below writes to the same QRCodePix.
    const TQrCodePIX q = t.GerarCobrancaImediataPix();
    EXPECT_EQ(pedidos("GET", kApi + "/cob/" + antigo).size(), 1u);
    EXPECT_TRUE(pedidos("PUT", kApi + "/cob/").empty()) << "an active charge is not made again";
    EXPECT_EQ(q.IdTX, antigo);
    EXPECT_EQ(q.Location, "pix.psp-teste.com.br/qr/v2/55");
    EXPECT_EQ(q.idLocation, "55");
    EXPECT_EQ(test::ler_brcode(q.QrCode).at("62.05"), antigo);
    EXPECT_EQ(t.EmissaoQrCode.TXID, "") << "the title's TXID is cleared by the operation";

    const std::string pago = "0123456789ABCDEF0123456789ABCDEF";
    fake.put_charge(pago, cobranca_guardada(pago, "CONCLUIDA").dump());
    // It has to be set again, since the first operation cleared it. Without a TXID this would be a
    // plain first charge.
    t.EmissaoQrCode.TXID = pago;
    const TQrCodePIX novo = t.GerarCobrancaImediataPix();
    // The fake keeps the requests of both halves. The first half sent no PUT, so the single one
    // found here is the replacement.
    ASSERT_EQ(pedidos("PUT", kApi + "/cob/").size(), 1u);
    EXPECT_NE(novo.IdTX, pago);
    EXPECT_EQ(novo.IdTX.size(), 32u);
}

TEST_F(CobrancaPix, DueDateChargeWithItsFineInterestAndDiscount) {
    auto& e = t.EmissaoQrCode;
    e.MultaModaliade = 2;
    e.MultaValorPerc = 2;
    e.JurosModaliade = 2;
    e.JurosValorPerc = 1;
    // With fourteen digits the debtor goes out under "cnpj"; the eleven digits set in SetUp go out
    // under "cpf".
    e.CompradorDocumento = "11.222.333/0001-81";
    // Pairs a discount mode with the piece of JSON it must produce. Mode 2 puts the percentage in
    // a list dated with the due date, and mode 3 puts it directly in the object.
    struct Caso {
        int modalidade;
        std::string desconto;
    };
    for (
        const auto& c : std::vector<Caso>{
            {2,
             R"("desconto":{"modalidade":2,"descontoDataFixa":[{"data":"2026-12-31","valorPerc":"5.00"}]})"},
            {3, R"("desconto":{"modalidade":3,"valorPerc":"5.00"})"}}) {
        e.DescontoModaliade = c.modalidade;
        e.DescontoValorPerc = 5;
        // An empty TXID makes each round a first charge, with no earlier one to remove.
        e.TXID.clear();
        const TQrCodePIX q = t.GerarCobrancaPix();
        // The second round also finds the PUT of the first, so the checks below read the last
        // entry.
        const auto put = pedidos("PUT", kApi + "/cobv/");
        ASSERT_FALSE(put.empty());
        EXPECT_EQ(put.back().body,
                  R"({"calendario":{"dataDeVencimento":"2026-12-31","validadeAposVencimento":30},)"
                  R"("devedor":{"cnpj":"11222333000181","nome":"Maria da Silva"},)"
                  R"("valor":{"original":"150.50","multa":{"modalidade":2,"valorPerc":"2.00"},)"
                  R"("juros":{"modalidade":2,"valorPerc":"1.00"},)" +
                      c.desconto + R"(},"chave":")" + kChave + R"("})");
        EXPECT_EQ(q.IdTX, txid_de(put.back(), kApi + "/cobv/"));
        EXPECT_FALSE(q.QrCode.empty());
    }
}

TEST_F(CobrancaPix, PreviousDueDateChargeIsRemovedFirst) {
    t.GerarCobrancaPix();
    const std::string primeiro = t.QRCodePix.IdTX;
    // The title does not keep the TXID of the charge it made. Handing it back is what tells the
    // next call that there is an earlier charge to remove.
    t.EmissaoQrCode.TXID = primeiro;
    t.GerarCobrancaPix();
    const auto patch = pedidos("PATCH", kApi + "/cobv/");
    // The first call had nothing to remove, so the one PATCH belongs to the second call. The two
    // PUTs below are the first charge and its replacement.
    ASSERT_EQ(patch.size(), 1u);
    EXPECT_EQ(patch[0].path, kApi + "/cobv/" + primeiro);
    EXPECT_EQ(patch[0].body, R"({"status":"REMOVIDA_PELO_USUARIO_RECEBEDOR"})");
    EXPECT_EQ(pedidos("PUT", kApi + "/cobv/").size(), 2u);
    EXPECT_NE(t.QRCodePix.IdTX, primeiro);
    EXPECT_EQ(t.EmissaoQrCode.TXID, "");
}

// If the removal fails, the operation must stop with an error and leave the title as it was.
// Otherwise two charges could stand for one debt.
TEST_F(CobrancaPix, NoNewDueDateChargeWhileTheOldOneStands) {
    t.EmissaoQrCode.TXID = "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF";  // the bank does not know it
    // A marker: finding it unchanged at the end shows that the failed call did not clear the
    // previous result.
    t.QRCodePix.QrCode = "anterior";
    try {
        t.GerarCobrancaPix();
        FAIL();
    } catch (const core::Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Não foi possível cancelar a cobrança FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF: "
                  "CobNaoEncontrado: FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF");
    }
    EXPECT_TRUE(pedidos("PUT", kApi + "/cobv/").empty());
    EXPECT_EQ(t.EmissaoQrCode.TXID, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF");
    EXPECT_EQ(t.QRCodePix.QrCode, "anterior");
}

TEST_F(CobrancaPix, DebtorNameWithoutDocumentStopsBeforeTheBank) {
    // Text without a digit counts as no document, so a plain test for an empty string would not
    // catch this case.
    t.EmissaoQrCode.CompradorDocumento = "---";
    for (auto op : {&TgbTitulo::GerarCobrancaImediataPix, &TgbTitulo::GerarCobrancaPix}) {
        try {
            (t.*op)();
            // FAIL would leave the test at once. ADD_FAILURE records the problem and still lets
            // the other operation be tried.
            ADD_FAILURE();
        } catch (const core::Error& e) {
            EXPECT_STREQ(
                e.what(),
                "Caso o Nome do Devedor seja Informado, é necessário informar CPF ou CNPJ");
        }
    }
    // The bare prefix covers immediate and due-date charges in one check.
    EXPECT_TRUE(pedidos("PUT", kApi).empty());
}

TEST_F(CobrancaPix, OtherBanksAndDisabledTitlesSendNothing) {
    // The old values are there so that the disabled title can be seen to clear them. The joined
    // text below is empty only if all four fields are.
    t.QRCodePix = {"1", "loc", "qr", "tx"};
    t.EmissaoQrCode.Gerar = 0;
    const TQrCodePIX q = t.GerarCobrancaImediataPix();
    EXPECT_EQ(q.QrCode + q.IdTX + q.Location + q.idLocation, "");

    t.EmissaoQrCode.Gerar = 1;
    // Generation is on again, so now the bank number alone must stop the operations, even with a
    // TXID and a location ready for use.
    t.EmissaoQrCode.CodigoBanco = 1;
    t.EmissaoQrCode.TXID = "ABC";
    t.EmissaoQrCode.idLocation = "7";
    t.EmissaoQrCode.Location = "pix.psp-teste.com.br/qr/v2/7";
    for (auto op : {&TgbTitulo::GerarCobrancaImediataPix, &TgbTitulo::GerarCobrancaPix,
                    &TgbTitulo::GerarLocationPix}) {
        const TQrCodePIX r = (t.*op)();
        EXPECT_EQ(r.QrCode + r.Location + r.idLocation, "");
    }
    // The values are matched by position, so a change to the field order of TConfiguracaoPix must
    // be followed here.
    const TConfiguracaoPix c{kChave, "Korva", "", "Chapeco", "SC", 0, 0, 1, "", "", "", ""};
    TCobranca cob;
    cob.QR_TXID = "ABC";
    TDadosPagamento pag;
    TACBrPIXCobCompleta completa;
    EXPECT_FALSE(ConsultarCobrancaImediata(c, cob, pag, completa));
    EXPECT_FALSE(CancelarCobrancaVencimento(c, cob));
    EXPECT_TRUE(GerarLocation(c, cob).Vazio());
    // The record includes token requests, so an empty one means that not even authentication was
    // tried.
    EXPECT_TRUE(fake.requests().empty());
}

TEST_F(CobrancaPix, LocationIsCreatedOnceThenRebuiltFromTheStoredOne) {
    const TQrCodePIX q = t.GerarLocationPix();
    ASSERT_EQ(pedidos("POST", kApi + "/loc").size(), 1u);
    EXPECT_EQ(q.idLocation, "7001");
    EXPECT_EQ(q.Location, "pix.psp-teste.com.br/qr/v2/7001a1b2c3d4e5f6");
    EXPECT_EQ(q.IdTX, "") << "a fresh location has no charge yet";
    EXPECT_EQ(test::ler_brcode(q.QrCode).at("26.25"), q.Location);

    // Passes the result back the way a caller would after storing it. With both location fields
    // present the text is rebuilt locally.
    t.EmissaoQrCode.idLocation = q.idLocation;
    t.EmissaoQrCode.Location = q.Location;
    t.EmissaoQrCode.TXID = "TX0001";
    const TQrCodePIX r = t.GerarLocationPix();
    EXPECT_EQ(fake.requests().size(), 2u) << "token and one location: nothing more is sent";
    EXPECT_EQ(r.IdTX, "TX0001");
    const auto campos = test::ler_brcode(r.QrCode);
    EXPECT_EQ(campos.at("26.25"), q.Location);
    EXPECT_EQ(campos.at("62.05"), "TX0001");
    EXPECT_EQ(campos.at("61"), "89801000");
}

// A zero id is no query and no failure. Text that is not a number reports a failure but returns
// the stored result unchanged, and neither case reaches the bank.
TEST_F(CobrancaPix, LocationQueryAsksOnlyForAPositiveNumber) {
    std::string falha;
    t.EmissaoQrCode.idLocation = "0";
    t.ConsultarLocation(&falha);
    EXPECT_EQ(falha, "");
    t.EmissaoQrCode.idLocation = "abc";
    t.QRCodePix.Location = "guardada";
    EXPECT_EQ(t.ConsultarLocation(&falha).Location, "guardada");
    EXPECT_NE(falha, "") << "the caller learns that the query failed";
    EXPECT_TRUE(fake.requests().empty());

    // Creates a charge so that location 7001 exists and is tied to a TXID.
    t.GerarCobrancaImediataPix();
    const std::string txid = t.QRCodePix.IdTX;
    // Emptied so that the values checked below can come only from the query.
    t.QRCodePix = {};
    t.EmissaoQrCode.idLocation = "7001";
    const TQrCodePIX& q = t.ConsultarLocation(&falha);
    // falha still held the message from "abc", so this also shows that a successful query clears
    // it.
    EXPECT_EQ(falha, "");
    EXPECT_EQ(pedidos("GET", kApi + "/loc/7001").size(), 1u);
    EXPECT_EQ(q.IdTX, txid);
    EXPECT_EQ(q.Location, "pix.psp-teste.com.br/qr/v2/7001a1b2c3d4e5f6");
    EXPECT_EQ(test::ler_brcode(q.QrCode).at("62.05"), "***") << "no TXID, no value";
}

TEST_F(CobrancaPix, PaidChargeIsReportedWithItsFirstPayment) {
    t.GerarCobrancaImediataPix();
    const std::string txid = t.QRCodePix.IdTX;
    // Replaces the charge just created with a paid one under the same TXID, while its location
    // stays known to the fake.
    fake.put_charge(txid, cobranca_guardada(txid, "CONCLUIDA").dump());
    // The query starts from the location: its answer gives the TXID, which then leads to the
    // charge.
    t.EmissaoQrCode.idLocation = "7001";
    const auto r = t.ConsultarCobrancaImediataTXId();
    EXPECT_EQ(r->Falha, "");
    EXPECT_EQ(r->ConsultaJson, txid);
    EXPECT_EQ(r->QrCodePIX.IdTX, txid);
    EXPECT_EQ(r->DadosPagamento.Status, stcCONCLUIDA);
    EXPECT_DOUBLE_EQ(r->DadosPagamento.Valor, 150.5);
    EXPECT_EQ(r->DadosPagamento.endToEndId, "E12345678202612151000abcdefghijk");
    // The bank's 10:30:15.123Z keeps its hour: the milliseconds are dropped and no time zone is
    // applied.
    EXPECT_EQ(r->DadosPagamento.DataHora.to_iso(), "2026-12-15 10:30:15");
    EXPECT_EQ(r->CobCompleta.txid, txid);
    EXPECT_EQ(Json::parse(r->RetornoJson)["status"], "CONCLUIDA");
    EXPECT_EQ(r->DadosPagamento.Retorno, r->RetornoJson);
}

// Three points of failure in turn: the location is unknown, the charge query answers 503, and the
// token is refused. None of them throws; the reason is left in Falha.
TEST_F(CobrancaPix, ChargeQueryFailureIsSwallowedButTold) {
    t.EmissaoQrCode.idLocation = "7001";  // unknown to the bank
    auto r = t.ConsultarCobrancaImediataTXId();
    EXPECT_EQ(r->Falha, "A consulta da location 7001 falhou.");
    EXPECT_EQ(r->QrCodePIX.QrCode, "");
    EXPECT_EQ(r->DadosPagamento.Status, stcNENHUM);
    std::string falha;
    t.ConsultarLocation(&falha);
    EXPECT_EQ(falha, "A consulta da location 7001 falhou.");

    t.GerarCobrancaImediataPix();
    t.EmissaoQrCode.idLocation = "7001";
    fake.script("GET", kApi + "/cob/" + t.QRCodePix.IdTX,
                {PspReply{503, "", "text/plain", {}, {}}});
    r = t.ConsultarCobrancaImediataTXId();
    EXPECT_NE(r->Falha, "");
    // The location was read before the charge query failed, and that part of the result is kept.
    EXPECT_EQ(r->QrCodePIX.Location, "pix.psp-teste.com.br/qr/v2/7001a1b2c3d4e5f6");

    t.EmissaoQrCode.ClientSecret = "errado";
    r = t.ConsultarCobrancaImediataTXId();
    EXPECT_EQ(std::string(r->Falha).rfind("Erro HTTP: 401", 0), 0u) << r->Falha;
}

}  // namespace
}  // namespace korva::banking::pix
