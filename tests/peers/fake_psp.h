#pragma once
// A fake instant-payment PSP of bank 341: one loopback HTTPS server with the bank's paths for
// production and sandbox. It issues OAuth tokens for one client, wants a client certificate
// on the production paths other than the certificate request, keeps locations and charges
// (/loc, /cob/{txid}, /cobv/{txid}), and can be scripted to redirect, fail or answer late.
#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tests/peers/loopback_server.h"
#include "tests/peers/test_ca.h"

namespace korva::peers {

struct PspRequest {
    std::string method, path, query, body;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string client_cn;                       // "" without a client certificate
    std::string host;                            // the Host header
    std::string header(const std::string& lower_name) const {
        const auto it = headers.find(lower_name);
        return it == headers.end() ? std::string() : it->second;
    }
};

struct PspReply {
    int status = 200;
    std::string body;
    std::string content_type = "application/json";
    std::string location;  // a Location header, for redirects
    std::chrono::milliseconds delay{0};
};

class FakePsp {
public:
    static constexpr const char* kSandboxApi = "/sandboxapi/pix_recebimentos_ext_v2/v2";
    static constexpr const char* kProductionApi = "/pix_recebimentos/v2";

    FakePsp(std::string client_id = "cliente-teste", std::string client_secret = "segredo-teste");
    ~FakePsp();
    FakePsp(const FakePsp&) = delete;
    FakePsp& operator=(const FakePsp&) = delete;

    // "https://127.0.0.1:PORT"; the same server as another host: "https://localhost:PORT".
    std::string base() const { return server_.url(); }
    std::string other_host_base() const;
    const std::string& ca_pem() const { return ca_.cert_pem(); }
    IssuedCertificate client_certificate(const std::string& cn) const {
        return ca_.issue_client(cn);
    }

    // Replies for the next requests to `path` (query left out), before the normal handling.
    void script(const std::string& method, const std::string& path, std::vector<PspReply> replies);
    // Seconds the next tokens are valid for (default 3600).
    void token_lifetime(int seconds) { lifetime_ = seconds; }
    // A charge the bank already keeps, as the API's JSON document.
    void put_charge(const std::string& txid, const std::string& json);
    // pixCopiaECola of the charges it makes ("" by default).
    void copy_and_paste(const std::string& text) { copia_e_cola_ = text; }

    std::vector<PspRequest> requests() const;
    // The tokens issued, in order.
    std::vector<std::string> tokens() const;

private:
    void answer(const httplib::Request& req, httplib::Response& res);
    PspReply handle(const PspRequest& r);
    PspReply token(const PspRequest& r);
    PspReply api(const PspRequest& r, const std::string& rest);
    std::string new_location(const std::string& tipo);

    TestCa ca_;
    LoopbackServer server_;
    std::string client_id_, client_secret_;
    mutable std::mutex mutex_;
    std::map<std::string, std::deque<PspReply>> scripts_;
    std::vector<PspRequest> requests_;
    std::vector<std::string> tokens_;
    std::map<std::string, std::string> charges_;  // txid -> JSON
    std::map<long, std::string> locations_;       // id -> JSON
    long next_location_ = 7000;
    std::atomic<int> lifetime_{3600};
    std::string copia_e_cola_;
    std::atomic<bool> stopping_{false};
};

}  // namespace korva::peers
