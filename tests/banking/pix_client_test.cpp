// The PIX client against the fake PSP: token, locations, headers, certificates, redirects,
// failures and the log.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <regex>
#include <sstream>
#include <thread>

#include "banking/pix/endpoints.h"
#include "banking/pix/pix_cd_loc.h"
#include "banking/pix/psp_itau.h"
#include "tests/banking/brcode_reader.h"
#include "tests/peers/fake_psp.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace korva::banking::pix {
namespace {

using peers::FakePsp;
using peers::PspReply;

// The two environments differ in the path, so a test can tell from the path alone which one the
// client chose.
const std::string kLocSandbox = std::string(FakePsp::kSandboxApi) + "/loc";
const std::string kLocProducao = std::string(FakePsp::kProductionApi) + "/loc";

// Drives TPixCDLoc and TPixCDPSPItau directly, without a title in between, so headers, token and
// log can be checked one by one.
class ClientePix : public ::testing::Test {
protected:
    // Also called from within CsrNeedsItsDataAndAKey to restore the spoiled fields, so it must
    // work when run more than once on the same objects.
    void SetUp() override {
        pix.ArquivoCA = pasta.write("ca.pem", fake.ca_pem());
        // The three base addresses all lead to the one fake, so the tests tell the services apart
        // by path.
        psp.Enderecos = {fake.base(), fake.base(), fake.base()};
        pix.Recebedor.Nome("Korva Alimentos");
        pix.Recebedor.Cidade("Chapeco");
        pix.Recebedor.UF("SC");
        pix.DadosAutomacao.NomeAplicacao = "Korva Expedicao";
        pix.ArqLOG = pasta / "pix.log";
        psp.ClientID("cliente-teste");
        psp.ClientSecret("segredo-teste");
        // Attaching is itself logged, so the log file must be set before it. The log test expects
        // this entry as the first one.
        pix.PSP(&psp);
    }

    // Production with the client certificate and key the bank issued.
    void producao() {
        pix.Ambiente = ambProducao;
        // The certificate carries the name that the tests later look for in client_cn.
        cliente = fake.client_certificate("cliente-teste");
        psp.ArquivoCertificado(pasta.write("cliente.crt", cliente.cert_pem));
        psp.ArquivoChavePrivada(pasta.write("cliente.key", cliente.key_pem));
    }

    // Compares the whole path, so asking for "/loc" does not also bring "/loc/7001".
    std::vector<peers::PspRequest> pedidos(const std::string& caminho) const {
        std::vector<peers::PspRequest> out;
        for (const auto& r : fake.requests())
            if (r.path == caminho) out.push_back(r);
        return out;
    }

    // The order matters on destruction: psp goes first and detaches from a pix that still exists,
    // and pix can still write to its log because the folder goes later.
    FakePsp fake;
    test::TempDir pasta;
    peers::IssuedCertificate cliente;
    TPixCDLoc pix;
    TPixCDPSPItau psp;
};

TEST_F(ClientePix, SandboxTokenThenLocationWithTheBanksHeaders) {
    ASSERT_TRUE(psp.epLoc().CriarLocation("TXIDSOLOG"));
    const auto r = fake.requests();
    // One request for the token and one for the location. The checks below index both, so the test
    // stops here if one is absent.
    ASSERT_EQ(r.size(), 2u);

    EXPECT_EQ(r[0].method, "POST");
    EXPECT_EQ(r[0].path, "/api/jwt");
    EXPECT_EQ(r[0].body,
              "grant_type=client_credentials&client_id=cliente-teste&client_secret=segredo-teste");
    EXPECT_EQ(r[0].header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(r[0].header("authorization"), "");
    EXPECT_EQ(r[0].client_cn, "") << "the sandbox never sees a client certificate";

    EXPECT_EQ(r[1].method, "POST");
    EXPECT_EQ(r[1].path, kLocSandbox);
    // This body with its spaces is the fixed one sent when no location was described. A filled
    // LocSolicitada goes out as compact JSON instead, as the next test shows.
    EXPECT_EQ(r[1].body, R"({"tipoCob" : "cob"})");
    EXPECT_EQ(r[1].header("content-type"), "application/json");
    EXPECT_EQ(r[1].header("authorization"), "Bearer " + fake.tokens().at(0));
    EXPECT_EQ(r[1].header("x-sandbox-token"), fake.tokens().at(0));
    EXPECT_EQ(r[1].header("accept-encoding"), "gzip, deflate");
    // The generated id is a GUID in braces with upper-case digits, grouped 8-4-4-4-12.
    EXPECT_TRUE(std::regex_match(r[1].header("x-correlationid"),
                                 std::regex("\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}")))
        << r[1].header("x-correlationid");
    // The token request and the location request each get an id of their own.
    EXPECT_NE(r[0].header("x-correlationid"), r[1].header("x-correlationid"));
    EXPECT_EQ(r[1].client_cn, "");

    const auto& loc = psp.epLoc().LocCompleta;
    EXPECT_EQ(loc.id, 7001);
    EXPECT_EQ(loc.tipoCob, "cob");
    EXPECT_EQ(loc.location, "pix.psp-teste.com.br/qr/v2/7001a1b2c3d4e5f6");
    const auto campos = test::ler_brcode(psp.epLoc().CopiaECola);
    EXPECT_EQ(campos.at("26.25"), loc.location);
    EXPECT_EQ(campos.at("59"), "Korva Alimentos");
    EXPECT_TRUE(psp.Autenticado);
}

TEST_F(ClientePix, RequestedLocationGoesAsItsJson) {
    // Filling this field is what switches from the fixed body to the JSON of the object.
    psp.epLoc().LocSolicitada.tipoCob = "cobv";
    ASSERT_TRUE(psp.epLoc().CriarLocation(""));
    EXPECT_EQ(pedidos(kLocSandbox).at(0).body, R"({"tipoCob":"cobv"})");
    EXPECT_EQ(psp.epLoc().LocCompleta.tipoCob, "cobv");
}

TEST_F(ClientePix, LocationQueryByIdAndItsProblem) {
    // The refusal comes before authentication, so not even a token is requested.
    EXPECT_FALSE(psp.epLoc().ConsultarLocation("")) << "an empty id asks nothing";
    EXPECT_TRUE(fake.requests().empty());

    // An id unknown to the bank is an ordinary answer: the call returns false and fills Problema
    // instead of throwing.
    EXPECT_FALSE(psp.epLoc().ConsultarLocation("42"));
    const auto r = pedidos(kLocSandbox + "/42");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].method, "GET");
    EXPECT_EQ(psp.epLoc().Problema.status, 404);
    EXPECT_EQ(psp.epLoc().Problema.title, "NaoEncontrado");
    EXPECT_EQ(psp.epLoc().Problema.detail, "Location não encontrada");

    ASSERT_TRUE(psp.epLoc().CriarLocation("X"));
    ASSERT_TRUE(psp.epLoc().ConsultarLocation("7001"));
    EXPECT_EQ(psp.epLoc().LocCompleta.location, "pix.psp-teste.com.br/qr/v2/7001a1b2c3d4e5f6");
    // Three requests have gone out by now, the failed query, the creation and the second query,
    // all under the first token.
    EXPECT_EQ(fake.tokens().size(), 1u) << "one token serves every request while valid";
}

TEST_F(ClientePix, ProblemWithoutDocumentTakesTheHttpStatus) {
    // The answer is plain text, so there is no problem document to read. The title then comes from
    // the HTTP status and the detail is the raw body.
    fake.script("POST", kLocSandbox, {PspReply{500, "falha interna", "text/plain", {}, {}}});
    EXPECT_FALSE(psp.epLoc().CriarLocation("X"));
    const auto& p = psp.epLoc().Problema;
    EXPECT_EQ(p.status, 500);
    EXPECT_EQ(p.title, "Internal Server Error");
    EXPECT_EQ(p.detail, "falha interna");
}

TEST_F(ClientePix, PreProductionUsesTheSandboxWithoutItsToken) {
    pix.Ambiente = ambPreProducao;
    // Sent as the status_code parameter of the query, not as a header.
    psp.SandboxStatusCode = "201";
    ASSERT_TRUE(psp.epLoc().CriarLocation("X"));
    const auto r = pedidos(kLocSandbox);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].header("x-sandbox-token"), "");
    EXPECT_EQ(r[0].query, "status_code=201");
    EXPECT_EQ(r[0].header("authorization"), "Bearer " + fake.tokens().at(0));
}

TEST_F(ClientePix, ProductionPresentsTheCertificateExceptToRequestOne) {
    producao();
    // A given id replaces the generated one and loses its outer spaces.
    psp.xCorrelationID = " pedido-77 ";
    ASSERT_TRUE(psp.epLoc().CriarLocation("X"));
    // Production has its own token path. The sandbox uses /api/jwt.
    const auto token = pedidos("/as/token.oauth2");
    ASSERT_EQ(token.size(), 1u);
    EXPECT_EQ(token[0].client_cn, "cliente-teste");
    const auto loc = pedidos(kLocProducao);
    ASSERT_EQ(loc.size(), 1u);
    EXPECT_EQ(loc[0].client_cn, "cliente-teste");
    EXPECT_EQ(loc[0].header("x-sandbox-token"), "");
    EXPECT_EQ(loc[0].header("x-correlationid"), "pedido-77");

    // The first certificate is requested with a temporary token from the caller, because there is
    // no certificate yet to authenticate with.
    const std::string emitido = psp.SolicitarCertificado("temporario-1");
    EXPECT_EQ(emitido, "-----BEGIN CERTIFICATE-----\nRU1JVElETw==\n-----END CERTIFICATE-----\n");
    const auto sol = pedidos("/seguranca/v1/certificado/solicitacao");
    ASSERT_EQ(sol.size(), 1u);
    EXPECT_EQ(sol[0].client_cn, "") << "the certificate request goes without one";
    EXPECT_EQ(sol[0].header("authorization"), "Bearer temporario-1");
    EXPECT_EQ(sol[0].header("content-type"), "text/plain");
    EXPECT_EQ(sol[0].body.rfind("-----BEGIN CERTIFICATE REQUEST-----", 0), 0u);

    // Renewal differs from the first request: it presents the current certificate and uses the
    // normal token, here the one already obtained.
    EXPECT_FALSE(psp.RenovarCertificado().empty());
    const auto ren = pedidos("/seguranca/v1/certificado/renovacao");
    ASSERT_EQ(ren.size(), 1u);
    EXPECT_EQ(ren[0].client_cn, "cliente-teste");
    EXPECT_EQ(ren[0].header("authorization"), "Bearer " + fake.tokens().at(0));
}

TEST_F(ClientePix, ClientMaterialFromFilesContentsOrPfx) {
    pix.Ambiente = ambProducao;
    cliente = fake.client_certificate("cliente-teste");
    // The lambdas work by reference and run later in the loop, so cliente must be filled before
    // that. Each one sets the material on a new PSP object.
    const std::vector<std::pair<std::string, std::function<void(TPixCDPSPItau&)>>> formas = {
        {"arquivos",
         [&](TPixCDPSPItau& p) {
             p.ArquivoCertificado(pasta.write("c.crt", cliente.cert_pem));
             p.ArquivoChavePrivada(pasta.write("c.key", cliente.key_pem));
         }},
        {"conteudos",
         [&](TPixCDPSPItau& p) {
             // The client's own certificate comes first and its issuer follows, the order TLS
             // expects in a chain.
             p.Certificado(cliente.cert_pem + fake.ca_pem());  // a chain
             p.ChavePrivada(cliente.key_pem);
         }},
        {"pfx",
         [&](TPixCDPSPItau& p) {
             p.PFX(cliente.pkcs12("senha-pfx"));
             p.SenhaPFX("senha-pfx");
         }},
    };
    for (const auto& [nome, configurar] : formas) {
        // A new object for each form, so no material or token carries over. That is why each round
        // adds exactly two requests, the token and the location.
        TPixCDPSPItau p;
        p.Enderecos = psp.Enderecos;
        p.ClientID("cliente-teste");
        p.ClientSecret("segredo-teste");
        configurar(p);
        pix.PSP(&p);
        const size_t antes = fake.requests().size();
        EXPECT_TRUE(p.epLoc().CriarLocation("X")) << nome;
        const auto r = fake.requests();
        ASSERT_EQ(r.size(), antes + 2) << nome;
        EXPECT_EQ(r[antes].client_cn, "cliente-teste") << nome;
        EXPECT_EQ(r[antes + 1].client_cn, "cliente-teste") << nome;
        // p ends with this round, so it is detached before the next one is attached.
        pix.PSP(nullptr);
    }
    pix.PSP(&psp);
    // The setter accepts the text; the error appears when the material is needed for the
    // connection.
    psp.Certificado("isto não é um certificado");
    psp.ChavePrivada(cliente.key_pem);
    EXPECT_THROW(psp.epLoc().CriarLocation("X"), core::Error);
}

// The client does not check for a certificate itself. It connects without one, and the token
// service answers 403.
TEST_F(ClientePix, ProductionWithoutCertificateIsRefusedByTheBank) {
    pix.Ambiente = ambProducao;
    try {
        psp.epLoc().CriarLocation("X");
        FAIL();
    } catch (const EACBrPixException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Erro HTTP: 403, Metodo: POST, URL: " + fake.base() + "/as/token.oauth2");
    }
}

TEST_F(ClientePix, RefusedCredentialsAndTokenlessAnswers) {
    psp.ClientSecret("errado");
    try {
        psp.epLoc().CriarLocation("X");
        FAIL();
    } catch (const EACBrPixException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Erro HTTP: 401, Metodo: POST, URL: " + fake.base() + "/api/jwt");
    }
    psp.ClientSecret("segredo-teste");
    // The status is 200 but the token is made of spaces. It must count as no token, or the next
    // request would carry an empty credential.
    fake.script(
        "POST", "/api/jwt",
        {PspReply{200, R"({"access_token":"  ","expires_in":300})", "application/json", {}, {}}});
    try {
        psp.epLoc().CriarLocation("X");
        FAIL();
    } catch (const EACBrPixException& e) {
        EXPECT_STREQ(e.what(), "Erro de Autenticação");
    }
    EXPECT_FALSE(psp.Autenticado);
    EXPECT_TRUE(pedidos(kLocSandbox).empty());
}

TEST_F(ClientePix, ExpiredTokenAndUnauthorizedAnswerAuthenticateAgain) {
    // One second of life, and the sleep of 1.5 seconds below goes past it. The second call must
    // therefore fetch a new token by itself.
    fake.token_lifetime(1);
    ASSERT_TRUE(psp.epLoc().CriarLocation("X"));
    EXPECT_GT(psp.ValidadeToken().value(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(psp.epLoc().CriarLocation("X"));
    ASSERT_EQ(fake.tokens().size(), 2u);
    EXPECT_EQ(pedidos(kLocSandbox).back().header("authorization"), "Bearer " + fake.tokens()[1]);

    fake.token_lifetime(3600);
    // A 401 for a token that has not expired. The call fails without a second try, but it drops
    // the authentication, so the next call fetches the third token.
    fake.script("POST", kLocSandbox,
                {PspReply{401,
                          R"({"title":"Unauthorized","status":401,"detail":"expirado"})",
                          "application/json",
                          {},
                          {}}});
    EXPECT_FALSE(psp.epLoc().CriarLocation("X"));
    EXPECT_FALSE(psp.Autenticado);
    ASSERT_TRUE(psp.epLoc().CriarLocation("X"));
    EXPECT_EQ(fake.tokens().size(), 3u);
}

TEST_F(ClientePix, ManualAuthenticationSkipsTheTokenService) {
    // When this hook supplies a token and a validity in the future, the client uses them and sends
    // nothing to the token service.
    psp.OnAntesAutenticar = [](std::string& token, core::DateTime& validade) {
        token = "tok-1-abcdef";  // the fake knows it once it has issued one
        validade = core::DateTime::now() + 1.0;
    };
    std::string depois;
    psp.OnDepoisAutenticar = [&](const std::string& token, core::DateTime) { depois = token; };
    // Have the fake issue the token the hook hands in.
    {
        // A second client makes the fake issue its first token, because the fake refuses tokens it
        // has not issued.
        TPixCDLoc outro;
        outro.ArquivoCA = pix.ArquivoCA;
        TPixCDPSPItau emissor;
        emissor.Enderecos = psp.Enderecos;
        emissor.ClientID("cliente-teste");
        emissor.ClientSecret("segredo-teste");
        outro.PSP(&emissor);
        ASSERT_TRUE(emissor.epLoc().CriarLocation("X"));
    }
    pix.NivelLog = 2;
    ASSERT_TRUE(psp.epLoc().CriarLocation("X"));
    // The count stays at the one token obtained by emissor, so psp requested none.
    EXPECT_EQ(fake.tokens().size(), 1u);
    EXPECT_EQ(pedidos("/api/jwt").size(), 1u);
    EXPECT_EQ(depois, "") << "after-hook runs only after the PSP's own authentication";
    const std::string log = test::read_file(pix.ArqLOG);
    // The mask keeps the length: the twelve characters of the token appear as twelve asterisks.
    EXPECT_NE(log.find("Efetuada autenticação manual\n - Token: ************\n - Validade: "),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("tok-1-abcdef"), std::string::npos);
}

TEST_F(ClientePix, LateAnswerEndsInTheTimeOut) {
    pix.TimeOut = 300;
    // The answer comes after 3000 ms against a limit of 300 ms. The bound of 2500 ms below leaves
    // room for a slow machine and still proves that the call did not wait for it.
    fake.script("POST", kLocSandbox,
                {PspReply{201, "{}", "application/json", {}, std::chrono::milliseconds(3000)}});
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_THROW(psp.epLoc().CriarLocation("X"), net::SocketError);
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(2500));
    EXPECT_NE(test::read_file(pix.ArqLOG).find("ENetError: Socket Error # 10060"),
              std::string::npos);
}

TEST_F(ClientePix, UntrustedBankIsRefused) {
    // A valid CA file, but not the one that signed the fake's certificate, so the TLS handshake
    // must fail.
    pix.ArquivoCA = pasta.write("outra.pem", peers::TestCa("Outra CA").cert_pem());
    EXPECT_THROW(psp.epLoc().CriarLocation("X"), net::TlsError);
}

// One redirect case. The name becomes part of the test name, relativo selects the form of the
// Location header, and the last two fields say what the second request must look like.
struct CasoRedirect {
    const char* nome;
    int status;
    bool relativo;
    const char* metodo_seguinte;
    bool corpo_mantido;
};

class RedirectPix : public ClientePix, public ::testing::WithParamInterface<CasoRedirect> {};

TEST_P(RedirectPix, FollowedWithTheRightMethod) {
    const auto& c = GetParam();
    // The id is unknown, so false is expected. The call is here for the token, which leaves the
    // redirected POST as the next request.
    ASSERT_TRUE(psp.epLoc().ConsultarLocation("1") == false);  // authenticates first
    const std::string destino = kLocSandbox + "/novo";
    fake.script(
        "POST", kLocSandbox,
        {PspReply{
            c.status, "", "text/plain", c.relativo ? "loc/novo" : fake.base() + destino, {}}});
    // The answer is scripted for the expected method, so a request that arrives with another one
    // does not receive it.
    fake.script(c.metodo_seguinte, destino,
                {PspReply{201,
                          R"({"id":9,"location":"pix.psp-teste.com.br/qr/v2/9"})",
                          "application/json",
                          {},
                          {}}});
    ASSERT_TRUE(psp.epLoc().CriarLocation("X"));
    EXPECT_EQ(psp.epLoc().LocCompleta.id, 9);
    const auto r = pedidos(destino);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].method, c.metodo_seguinte);
    EXPECT_EQ(r[0].body, c.corpo_mantido ? R"({"tipoCob" : "cob"})" : "");
    EXPECT_EQ(r[0].header("authorization"), "Bearer " + fake.tokens().at(0))
        << "same host: the credentials stay";
}

// 301, 302 and 303 turn the POST into a GET without a body, while 307 repeats the method and the
// body.
INSTANTIATE_TEST_SUITE_P(Casos, RedirectPix,
                         ::testing::Values(CasoRedirect{"Found", 302, false, "GET", false},
                                           CasoRedirect{"SeeOther", 303, true, "GET", false},
                                           CasoRedirect{"Moved", 301, false, "GET", false},
                                           CasoRedirect{"Temporary", 307, true, "POST", true}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(ClientePix, RedirectToAnotherHostDropsTheCredentials) {
    // Production is needed here, since only there is a client certificate presented that could be
    // carried along.
    producao();
    ASSERT_FALSE(psp.epLoc().ConsultarLocation("1"));  // authenticates first
    const std::string destino = std::string(FakePsp::kProductionApi) + "/loc/outro";
    fake.script("GET", std::string(FakePsp::kProductionApi) + "/loc/2",
                {PspReply{307, "", "text/plain", fake.other_host_base() + destino, {}}});
    EXPECT_FALSE(psp.epLoc().ConsultarLocation("2"));
    const auto r = pedidos(destino);
    ASSERT_EQ(r.size(), 1u);
    // The same fake under another host name. The difference in name is enough for the token and
    // the certificate to be withheld.
    EXPECT_EQ(r[0].host.rfind("localhost:", 0), 0u);
    EXPECT_EQ(r[0].header("authorization"), "");
    EXPECT_EQ(r[0].header("x-sandbox-token"), "");
    EXPECT_EQ(r[0].client_cn, "") << "the client certificate stays with the first host";
    // Without credentials the second host refuses, and its 403 is reported like any other failed
    // answer.
    EXPECT_EQ(psp.epLoc().Problema.status, 403);
}

TEST_F(ClientePix, RedirectsOnlyToHttpsAndAtMostEleven) {
    ASSERT_FALSE(psp.epLoc().ConsultarLocation("1"));  // authenticates first
    // The target uses plain http. It is refused with an exception, not reported as a failed query.
    fake.script("GET", kLocSandbox + "/3",
                {PspReply{302, "", "text/plain", "http://127.0.0.1:1/loc", {}}});
    EXPECT_THROW(psp.epLoc().ConsultarLocation("3"), net::RedirectRefused);

    // Seen from ".../loc/4" the relative target "4" is the same address, so the query runs in a
    // circle. Twelve answers cover the first request and the 11 redirects allowed; the last 302 is
    // not followed and ends up in Problema.
    std::vector<PspReply> laco(12, PspReply{302, "", "text/plain", "4", {}});
    fake.script("GET", kLocSandbox + "/4", laco);
    EXPECT_FALSE(psp.epLoc().ConsultarLocation("4"));
    EXPECT_EQ(pedidos(kLocSandbox + "/4").size(), 12u) << "the first request and 11 redirects";
    EXPECT_EQ(psp.epLoc().Problema.status, 302);
}

TEST_F(ClientePix, LogLevelOneKeepsAssignmentsCodesAndErrorsOnly) {
    // The normal creation accounts for two of the expected entries, the location and the text
    // built from it.
    ASSERT_TRUE(psp.epLoc().CriarLocation("TXLOG"));
    // Scripted answers for the same path queue up. The first call below gets this one, which has
    // no location and so adds no entry, and the second gets the late one.
    fake.script("POST", kLocSandbox, {PspReply{201, "{}", "application/json", {}, {}}});
    pix.TimeOut = 200;
    fake.script("POST", kLocSandbox,
                {PspReply{201, "{}", "application/json", {}, std::chrono::milliseconds(1500)}});
    psp.epLoc().CriarLocation("X");  // the scripted empty answer
    EXPECT_THROW(psp.epLoc().CriarLocation("X"), net::SocketError);
    // Entries start with the time; a multi-line message continues on the next lines.
    std::istringstream linhas(test::read_file(pix.ArqLOG));
    std::string linha;
    std::vector<std::string> textos;
    // Matches the time at the start of an entry: 8 characters of date, a space, 12 of time and 3
    // of separator. These are the 24 characters cut off below.
    const std::regex hora(R"(^\d\d/\d\d/\d\d \d\d:\d\d:\d\d:\d{3} - )");
    while (std::getline(linhas, linha)) {
        if (std::regex_search(linha, hora))
            textos.push_back(linha.substr(24));
        else if (!textos.empty())
            textos.back() += "\n" + linha;
    }
    // Four entries in total: the attachment, two from the first creation and the time-out. The
    // requests for the token and the location leave none at this level.
    ASSERT_EQ(textos.size(), 4u) << test::read_file(pix.ArqLOG);
    EXPECT_EQ(textos[0], "Atribuindo PSP: TPixCDPSPItau, Nome: PSP");
    EXPECT_EQ(textos[1], "GerarQRCodeDinamico( pix.psp-teste.com.br/qr/v2/7001a1b2c3d4e5f6 )");
    EXPECT_EQ(textos[2].rfind("   000201", 0), 0u);
    EXPECT_EQ(textos[3], "ENetError: Socket Error # 10060\nRead timed out.");
}

TEST_F(ClientePix, DetailedLogNeverHoldsASecret) {
    producao();
    pix.NivelLog = 4;
    psp.SenhaPFX("senha-do-pfx");
    ASSERT_TRUE(psp.epLoc().CriarLocation("X"));
    ASSERT_TRUE(psp.epLoc().ConsultarLocation("7001"));
    const std::string log = test::read_file(pix.ArqLOG);
    // These steps must be present; otherwise the search for secrets below would also pass on an
    // empty log.
    for (const std::string& passo : std::vector<std::string>{
             "TransmitirHttp( POST, " + fake.base() + "/as/token.oauth2 )", "  Req.Headers:",
             "AcessarEndPoint( GET, /loc )", "  " + fake.base() + kLocProducao + "/7001",
             "\nHttp.Sock.SSL.PrivateKeyFile: " + psp.ArquivoChavePrivada(),
             "\nHttp.Sock.SSL.CertificateFile: " + psp.ArquivoCertificado(), "  ResultCode:201",
             "client_secret=*************", "PrepararHTTP", "ConfigurarTimeOut"})
        EXPECT_NE(log.find(passo), std::string::npos) << passo;
    // The piece of the key starts at character 40, past the PEM header line. It therefore tests
    // the key itself and not a heading that may be harmless in a log.
    for (const std::string& segredo : std::vector<std::string>{
             fake.tokens().at(0), std::string("segredo-teste"), std::string("senha-do-pfx"),
             std::string("ref-tok"), cliente.key_pem.substr(40, 40)})
        EXPECT_EQ(log.find(segredo), std::string::npos) << segredo;
}

TEST_F(ClientePix, PspAttachmentIsTwoWayAndLogged) {
    // Declared before outro because the log handler writes to it and must not outlive it.
    std::vector<std::string> linhas;
    TPixCDLoc outro;
    outro.QuandoGravarLog = [&](const std::string& l, bool& tratado) {
        linhas.push_back(l);
        // Marks the message as handled by the caller.
        tratado = true;
    };
    {
        TPixCDPSPItau segundo;
        segundo.Name = "Segundo";
        segundo.ACBrPixCD(&outro);
        EXPECT_EQ(outro.PSP(), &segundo);
        // One call changes three objects: psp leaves pix, segundo loses its place, and outro now
        // holds psp.
        psp.ACBrPixCD(&outro);  // moves from pix to outro
        EXPECT_EQ(pix.PSP(), nullptr);
        EXPECT_EQ(segundo.ACBrPixCD(), nullptr);
        EXPECT_EQ(outro.PSP(), &psp);
        // The same link made from the other side. Either setter must keep both ends in agreement.
        outro.PSP(&segundo);
        EXPECT_EQ(psp.ACBrPixCD(), nullptr);
    }
    // segundo was still attached when its block ended, so its destruction must have cleared the
    // pointer held by outro.
    EXPECT_EQ(outro.PSP(), nullptr);
    // Replacing one PSP with another logs just the new assignment. The single removal comes from
    // the destruction of segundo.
    EXPECT_EQ(linhas, (std::vector<std::string>{"Atribuindo PSP: TPixCDPSPItau, Nome: Segundo",
                                                "Atribuindo PSP: TPixCDPSPItau, Nome: PSP",
                                                "Atribuindo PSP: TPixCDPSPItau, Nome: Segundo",
                                                "Removendo PSP: TPixCDPSPItau, Nome: Segundo"}));
    // psp was displaced and belongs to no component now, so it cannot send a request.
    EXPECT_THROW(psp.epLoc().CriarLocation("X"), EACBrPixException);
    outro.PSP(nullptr);
}

TEST_F(ClientePix, EndpointAndPspNeedTheirPartners) {
    try {
        // An endpoint without its PSP is refused in the constructor, so no half-made object is
        // left to use.
        TACBrPixEndPointLoc sem(nullptr);
        FAIL();
    } catch (const EACBrPixException& e) {
        EXPECT_STREQ(e.what(), "Componente ACBrPSP não atribuido");
    }
    // The general class does not know a bank's address. The error appears on the first query and
    // carries the name of the class.
    TACBrPSPCertificate generico;
    TPixCDLoc comp;
    comp.PSP(&generico);
    try {
        generico.epLoc().ConsultarLocation("1");
        FAIL();
    } catch (const EACBrPixException& e) {
        EXPECT_STREQ(e.what(),
                     "Método ObterURLAmbiente não implementado na Classe TACBrPSPCertificate");
    }
    // comp is destroyed before generico, so the link is undone while both still exist.
    comp.PSP(nullptr);
}

// ---- the certificate request

TEST_F(ClientePix, CsrCarriesTheSubjectAndASha512Signature) {
    // Only the key of this pair is used. The name in the request must come from ClientID, which is
    // why a different one is given here.
    cliente = fake.client_certificate("qualquer");
    psp.ArquivoChavePrivada(pasta.write("k.pem", cliente.key_pem));
    const std::string pem = psp.GerarCertificadoCSR();
    // The BIO reads directly from pem without a copy, so the string must stay alive and unchanged
    // until the BIO is freed.
    BIO* b = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    X509_REQ* req = PEM_read_bio_X509_REQ(b, nullptr, nullptr, nullptr);
    BIO_free(b);
    ASSERT_NE(req, nullptr) << pem;
    char buf[512];
    X509_NAME_oneline(X509_REQ_get_subject_name(req), buf, sizeof buf);
    // CN is the ClientID, O the receiver's name, OU the application, and L and ST the city and
    // state.
    EXPECT_STREQ(buf,
                 "/CN=cliente-teste/O=Korva Alimentos/OU=Korva Expedicao/L=Chapeco/ST=SC/C=BR");
    int digest = 0, tipo_chave = 0;
    // Splits the signature algorithm into digest and key type. Only the digest is checked, so the
    // test does not depend on the kind of key.
    ASSERT_EQ(OBJ_find_sigid_algs(X509_REQ_get_signature_nid(req), &digest, &tipo_chave), 1);
    EXPECT_EQ(digest, NID_sha512);
    // This call returns a reference of its own, which has to be freed separately from the request.
    EVP_PKEY* chave = X509_REQ_get_pubkey(req);
    // The request is signed with the key it contains, which proves that the sender holds the
    // private half.
    EXPECT_EQ(X509_REQ_verify(req, chave), 1);
    EVP_PKEY_free(chave);
    X509_REQ_free(req);
}

TEST_F(ClientePix, CsrNeedsItsDataAndAKey) {
    psp.ChavePrivada(fake.client_certificate("k").key_pem);
    // Each case empties one field, and the name beside it must appear in the message. Two of them
    // use a space, which counts as empty.
    const std::vector<std::pair<std::function<void()>, std::string>> casos = {
        {[&] { psp.ClientID(" "); }, "ClientID"},
        {[&] { pix.Recebedor.Nome(""); }, "ACBrPixCD.Recebedor.Nome"},
        {[&] { pix.Recebedor.Cidade(""); }, "ACBrPixCD.Recebedor.Cidade"},
        {[&] { pix.Recebedor.UF(""); }, "ACBrPixCD.Recebedor.UF"},
        {[&] { pix.DadosAutomacao.NomeAplicacao = " "; }, "ACBrPixCD.DadosAutomacao.NomeAplicacao"},
    };
    for (const auto& [estragar, nome] : casos) {
        // Restores the field spoiled in the previous round, so that one field at a time is
        // missing.
        SetUp();
        psp.ChavePrivada(fake.client_certificate("k").key_pem);
        estragar();
        try {
            psp.GerarCertificadoCSR();
            ADD_FAILURE() << nome;
        } catch (const EACBrPixException& e) {
            EXPECT_EQ(std::string(e.what()), "Propriedade " + nome + " não atribuida");
        }
    }
    SetUp();
    // With no key stored, the PSP asks for one through the hook. The hook reads pedida by
    // reference, so the same handler first gives nothing, which is an error, and later a usable
    // key.
    psp.ChavePrivada("");
    std::string pedida;
    psp.QuandoNecessitarCredenciais = [&](TACBrOpenSSLCredential tipo, std::string& valor) {
        EXPECT_EQ(tipo, crePrivKey);
        valor = pedida;
    };
    EXPECT_THROW(psp.GerarCertificadoCSR(), EACBrPixException);
    pedida = fake.client_certificate("k").key_pem;
    EXPECT_NE(psp.GerarCertificadoCSR().find("BEGIN CERTIFICATE REQUEST"), std::string::npos);
}

TEST_F(ClientePix, ChangingCredentialsDropsTheAuthentication) {
    ASSERT_TRUE(psp.epLoc().CriarLocation("X"));
    // Setting an equal value must not cost a new token; only a real change drops the
    // authentication.
    psp.ClientID("cliente-teste");
    EXPECT_TRUE(psp.Autenticado) << "the same value changes nothing";
    psp.ClientSecret("outro");
    EXPECT_FALSE(psp.Autenticado);
    EXPECT_EQ(psp.ClientSecret(), "outro");
}

}  // namespace
}  // namespace korva::banking::pix
