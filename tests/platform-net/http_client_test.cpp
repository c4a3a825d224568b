// The HTTP client against real loopback servers: TLS verification, authentication, client
// certificates, time-outs, redirects, statuses and compressed replies.
#include "platform/net/http_client.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <zlib.h>

#include "tests/peers/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace korva::net;
using korva::peers::LoopbackServer;
using korva::peers::TestCa;
using korva::peers::TlsServerSetup;

using korva::test::TempDir;

std::string echo_of(const httplib::Request& req) {
    std::string ct = req.get_header_value("Content-Type");
    return req.method + "|" + ct + "|" + req.body;
}

class HttpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = std::make_unique<LoopbackServer>(
            TlsServerSetup{ca_.issue_server("localhost", {"DNS:localhost", "IP:127.0.0.1"}), {}});
        auto& r = server_->routes();
        const auto echo = [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Seen", "yes");
            res.set_content(echo_of(req), "text/plain; charset=utf-8");
        };
        r.Get("/echo", echo);
        r.Post("/echo", echo);
        r.Put("/echo", echo);
        r.Patch("/echo", echo);
        r.Delete("/echo", echo);
        r.Get("/whoami", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Authorization"), "text/plain");
        });
        r.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("{\"message\":\"no such load\"}", "application/json");
        });
        r.Get("/to-http", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("http://127.0.0.1:" + std::to_string(plain_.port()) + "/echo");
        });
        r.Get("/to-https",
              [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/echo"); });
        r.Get("/deflate", [](const httplib::Request& req, httplib::Response& res) {
            // zlib's format is what HTTP calls deflate.
            const std::string plain =
                "accepted: " + req.get_header_value("Accept-Encoding") + std::string(100000, '.');
            uLongf size = compressBound(plain.size());
            std::string packed(size, '\0');
            compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                      reinterpret_cast<const Bytef*>(plain.data()), plain.size(), 9);
            packed.resize(size);
            res.set_header("Content-Encoding", "deflate");
            res.set_content(packed, "application/octet-stream");
        });
        r.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(2u << 20, 'a'), "text/plain");
        });
        server_->start();
        plain_.routes().Get("/echo", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("plain", "text/plain");
        });
        plain_.start();
    }

    ClientSettings trusting() const {
        ClientSettings s;
        s.ca_bundle_pem = ca_.cert_pem();
        s.read_timeout = std::chrono::seconds(20);
        return s;
    }

    TestCa ca_;
    std::unique_ptr<LoopbackServer> server_;
    LoopbackServer plain_;
};

TEST_F(HttpsTest, EveryMethodCarriesItsBodyAndContentType) {
    const HttpClient client(trusting());
    const std::string body = "{\"local\":\"Expedição ç\"}";
    // The peer library reads no body on GET, so GET is covered by the other tests.
    for (Method m : {Method::Post, Method::Put, Method::Patch, Method::Delete}) {
        SCOPED_TRACE(std::string(method_name(m)));
        Request req;
        req.method = m;
        req.url = server_->url("/echo");
        req.body = body;
        req.content_type = "application/json; charset=UTF-8";
        const Response resp = client.send(req);
        EXPECT_EQ(resp.status, 200);
        EXPECT_EQ(resp.reason, "OK");
        EXPECT_EQ(resp.header("x-seen").value_or(""), "yes");
        EXPECT_EQ(resp.body,
                  std::string(method_name(m)) + "|application/json; charset=UTF-8|" + body);
    }
}

TEST_F(HttpsTest, TrustsTheAuthorityFromAFileToo) {
    TempDir dir;
    ClientSettings s;
    s.ca_bundle_file = dir.write("ca.pem", ca_.cert_pem());
    const HttpClient client(s);
    EXPECT_EQ(client.get(server_->url("/echo")).body, "GET||");
}

TEST_F(HttpsTest, UnknownAuthorityIsRefused) {
    TestCa other("Someone Else");
    ClientSettings s;
    s.ca_bundle_pem = other.cert_pem();
    const HttpClient client(s);
    EXPECT_THROW(client.get(server_->url("/echo")), TlsError);
    // Nor is the system's trust store any help for a private authority.
    EXPECT_THROW(HttpClient().get(server_->url("/echo")), TlsError);
}

TEST_F(HttpsTest, CertificateForAnotherHostIsRefused) {
    LoopbackServer wrong(TlsServerSetup{ca_.issue_server("other", {"DNS:other.example"}), {}});
    wrong.routes().Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("x", "text/plain");
    });
    wrong.start();
    const HttpClient client(trusting());
    EXPECT_THROW(client.get(wrong.url("/")), TlsError);
}

TEST_F(HttpsTest, BasicAndBearerAuthenticationReachTheServer) {
    const HttpClient client(trusting());
    Request req;
    req.url = server_->url("/whoami");
    req.auth = Authentication::basic("expedicao", "s3nh@:x");
    // base64("expedicao:s3nh@:x")
    EXPECT_EQ(client.send(req).body, "Basic ZXhwZWRpY2FvOnMzbmhAOng=");
    req.auth = Authentication::bearer("tok-123");
    EXPECT_EQ(client.send(req).body, "Bearer tok-123");
}

TEST_F(HttpsTest, ErrorStatusRaisesWithStatusAndBody) {
    const HttpClient client(trusting());
    try {
        client.get(server_->url("/missing"));
        FAIL() << "no exception";
    } catch (const HttpStatusError& e) {
        EXPECT_EQ(e.status(), 404);
        EXPECT_EQ(e.body(), "{\"message\":\"no such load\"}");
        EXPECT_STREQ(e.what(), "HTTP/1.1 404 Not Found");
    }
    Request req;
    req.url = server_->url("/missing");
    req.raise_for_status = false;
    EXPECT_EQ(client.send(req).status, 404);
}

TEST_F(HttpsTest, RedirectsAreFollowedOnlyWhenAskedAndOnlyToHttps) {
    const HttpClient client(trusting());
    Request req;
    req.url = server_->url("/to-https");
    try {
        client.send(req);
        FAIL() << "redirect followed without being asked";
    } catch (const HttpStatusError& e) {
        EXPECT_EQ(e.status(), 302);
    }
    req.follow_redirects = true;
    const Response followed = client.send(req);
    EXPECT_EQ(followed.body, "GET||");
    EXPECT_EQ(followed.url, server_->url("/echo"));

    req.url = server_->url("/to-http");
    EXPECT_THROW(client.send(req), RedirectRefused);
}

TEST_F(HttpsTest, CompressedRepliesAreDecodedWithinTheCap) {
    ClientSettings s = trusting();
    HttpClient client(s);
    const Response resp = client.get(server_->url("/big"));
    EXPECT_EQ(resp.header("Content-Encoding").value_or(""), "gzip");
    EXPECT_EQ(resp.body.size(), 2u << 20);

    const Response deflated = client.get(server_->url("/deflate"));
    EXPECT_EQ(deflated.body.size(), 100000 + std::string("accepted: gzip, deflate").size());
    EXPECT_EQ(deflated.body.substr(0, 24), "accepted: gzip, deflate.");

    client.settings().max_reply_bytes = 1u << 20;
    EXPECT_THROW(client.get(server_->url("/big")), ReplyTooLarge);
}

TEST_F(HttpsTest, SecretsNeverReachTheLog) {
    std::vector<std::string> lines;
    ClientSettings s = trusting();
    s.log = [&](const std::string& line) { lines.push_back(line); };
    const HttpClient client(s);
    Request req;
    req.url = "https://user:pw-in-url@127.0.0.1:" + std::to_string(server_->port()) + "/whoami";
    req.auth = Authentication::basic("expedicao", "very-secret");
    req.headers.emplace_back("X-Api-Key", "key-secret");
    client.send(req);
    req.auth = Authentication::bearer("token-secret");
    client.send(req);
    req.url = server_->url("/missing");
    EXPECT_THROW(client.send(req), HttpStatusError);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "GET https://127.0.0.1:" + std::to_string(server_->port()) +
                            "/whoami -> 200 (" + std::to_string(std::string("Basic ").size() + 28) +
                            " bytes)");
    for (const auto& line : lines)
        for (const char* secret :
             {"very-secret", "token-secret", "key-secret", "pw-in-url", "Authorization", "ZXhw"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

class ClientCertificateTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = std::make_unique<LoopbackServer>(
            TlsServerSetup{ca_.issue_server("localhost", {"IP:127.0.0.1"}), client_ca_.cert_pem()});
        server_->routes().Get("/", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(LoopbackServer::client_common_name(req), "text/plain");
        });
        server_->start();
    }

    std::string call(const std::optional<ClientCertificate>& cert) const {
        ClientSettings s;
        s.ca_bundle_pem = ca_.cert_pem();
        s.client_certificate = cert;
        return HttpClient(s).get(server_->url("/")).body;
    }

    TestCa ca_;
    TestCa client_ca_{"Korva Client CA"};
    std::unique_ptr<LoopbackServer> server_;
};

TEST_F(ClientCertificateTest, ServerSeesTheCertificateInEveryForm) {
    const auto issued = client_ca_.issue_client("Estacao 07");
    TempDir dir;
    const std::string p12 = issued.pkcs12("p12-pass");
    const std::string pem_file = dir.write("client.pem", issued.cert_pem);
    const std::string key_file = dir.write("client.key", issued.key_pem);
    const std::string p12_file = dir.write("client.p12", p12);

    ClientCertificate split = ClientCertificate::pem(issued.cert_pem);
    split.key = issued.key_pem;
    const std::vector<std::pair<const char*, ClientCertificate>> forms = {
        {"pem content", ClientCertificate::pem(issued.pem())},
        {"pem cert and key apart", split},
        {"pem files", ClientCertificate::pem_file(pem_file, key_file)},
        {"pkcs12 content", ClientCertificate::pkcs12(p12, "p12-pass")},
        {"pkcs12 file", ClientCertificate::pkcs12_file(p12_file, "p12-pass")},
    };
    for (const auto& [name, cert] : forms) {
        SCOPED_TRACE(name);
        EXPECT_EQ(call(cert), "Estacao 07");
    }
}

TEST_F(ClientCertificateTest, MissingOrForeignCertificateIsRefused) {
    // With TLS 1.3 the server's refusal comes after the client's handshake is done, so it
    // shows as the connection dropping rather than as a TLS failure.
    EXPECT_THROW(call(std::nullopt), NetError);
    const auto foreign = ca_.issue_client("Intruder");  // signed by the wrong authority
    EXPECT_THROW(call(ClientCertificate::pem(foreign.pem())), NetError);
    const auto issued = client_ca_.issue_client("Estacao 07");
    EXPECT_THROW(call(ClientCertificate::pkcs12(issued.pkcs12("right"), "wrong")), TlsError);
}

// It waited for the time set, and ended long before the client's default. libcurl's timers may
// fire a little early (they round to the millisecond and read a clock of their own), so the
// lower bound leaves room for the clock.
void expect_waited_for(std::chrono::steady_clock::duration waited,
                       std::chrono::milliseconds timeout,
                       std::chrono::milliseconds client_default) {
    EXPECT_GE(waited, timeout - std::chrono::milliseconds(50));
    EXPECT_LT(waited, client_default / 2);
}

TEST(HttpSocketErrors, SilentPeerTimesOutWithinTheReadTimeout) {
    korva::peers::SilentServer silent;
    ClientSettings s;
    s.read_timeout = std::chrono::milliseconds(300);
    const HttpClient client(s);
    const auto start = std::chrono::steady_clock::now();
    try {
        client.get(silent.url("/"));
        FAIL() << "no time-out";
    } catch (const SocketError& e) {
        EXPECT_EQ(e.failure(), SocketFailure::TimedOut);
        EXPECT_EQ(e.number(), 10060);
    }
    expect_waited_for(std::chrono::steady_clock::now() - start, s.read_timeout,
                      ClientSettings{}.read_timeout);
}

TEST(HttpSocketErrors, UnreachablePeerTimesOutWithinTheConnectTimeout) {
    korva::peers::StalledListener stalled;
    ClientSettings s;
    s.connect_timeout = std::chrono::milliseconds(300);
    const HttpClient client(s);
    const auto start = std::chrono::steady_clock::now();
    try {
        client.get(stalled.url("/"));
        FAIL() << "connected";
    } catch (const SocketError& e) {
        EXPECT_EQ(e.failure(), SocketFailure::TimedOut);
        EXPECT_STREQ(e.what(), "Socket Error # 10060\nConnection timed out.");
    }
    expect_waited_for(std::chrono::steady_clock::now() - start, s.connect_timeout,
                      ClientSettings{}.connect_timeout);
}

TEST(HttpSocketErrors, RefusedConnectionCarriesTheSocketErrorNumber) {
    const HttpClient client;
    try {
        client.get("http://127.0.0.1:" + std::to_string(korva::peers::unused_port()) + "/");
        FAIL() << "connected";
    } catch (const SocketError& e) {
        EXPECT_EQ(e.failure(), SocketFailure::Refused);
        // Callers look for the number at characters 16 to 20 of the message.
        EXPECT_EQ(std::string(e.what()).substr(15, 5), "10061");
    }
}

// Refused before any connection: the port has no listener, so a socket error means it was sent.
void expect_refused_unsent(const HttpClient& client, Request req) {
    req.url = "http://127.0.0.1:" + std::to_string(korva::peers::unused_port()) + "/";
    try {
        client.send(req);
        ADD_FAILURE() << "no exception";
    } catch (const SocketError&) {
        ADD_FAILURE() << "the request was sent";
    } catch (const NetError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Invalid HTTP header", 0), 0u) << e.what();
    }
}

TEST(HttpHeaders, LineBreaksCannotSmuggleHeaders) {
    const HttpClient client;
    const std::vector<Header> bad = {{"grupo", "1\r\nX-Admin: 1"},
                                     {"grupo\nX", "1"},
                                     {"a:b", "1"},
                                     {"", "1"},
                                     {"grupo", std::string("1\0X", 3)}};
    for (const auto& header : bad) {
        SCOPED_TRACE(header.first);
        Request req;
        req.headers = {header};
        expect_refused_unsent(client, req);
    }
    Request req;
    req.content_type = "text/plain\r\nX: y";
    expect_refused_unsent(client, req);
}

TEST(HttpUrls, CredentialsAreCutFromLoggedAddresses) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"https://u:p@host:8080/a?b=1", "https://host:8080/a?b=1"},
        {"http://u@host", "http://host"},
        {"https://host/a@b", "https://host/a@b"},
        {"no scheme", "no scheme"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(redact_url(in), out) << in;
}

}  // namespace
