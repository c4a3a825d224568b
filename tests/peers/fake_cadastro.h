#pragma once
// Fakes of the taxpayer register's two roads, each answering from a script and recording what
// it was asked: the electronic-document manager's HTTP interface (plain HTTP on loopback) and
// the state authority's register service (HTTPS, SOAP 1.2, a client certificate required).
#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tests/peers/fake_endpoint.h"
#include "tests/peers/loopback_server.h"
#include "tests/peers/test_ca.h"

namespace korva::peers {

// Register-query replies (retConsCad) as the authority writes them.
namespace cadastro {
struct Registro {
    std::string cSit = "1";
    std::string IE = "111222333444";
    std::string CNPJ = "11222333000181";
    std::string xNome = "MERCADO CENTRAL SA";
    std::string xFant = "";
    std::string UF = "SP";
    std::string xRegApur = "NORMAL - REGIME PERIÓDICO DE APURAÇÃO";
    std::string CNAE = "4711302";
    bool ender = true;
    std::string xLgr = "RUA DAS FLORES";
    std::string nro = "100";
    std::string xCpl = "";
    std::string xBairro = "CENTRO";
    std::string cMun = "3550308";
    bool com_xMun = true;
    std::string xMun = "SAO PAULO";
    std::string CEP = "01001000";
};
// Values are written as given: entities stay entities.
std::string retorno(const std::string& c_stat, const std::string& x_motivo,
                    const std::vector<Registro>& registros);
// The reply inside the SOAP 1.2 envelope of the authority's service.
std::string envelope(const std::string& ret_cons_cad);
std::string soap_fault(const std::string& reason);
}  // namespace cadastro

// The replies of a fake: each request takes the next one, the last answers every request after
// it, and without a script the fallback answers. A reply's delay is waited out in small steps,
// so a stopping server never waits it all.
class ReplyScript {
public:
    explicit ReplyScript(ScriptedReply fallback) : fallback_(std::move(fallback)) {}
    void set(std::vector<ScriptedReply> replies);
    ScriptedReply take();
    void send(const ScriptedReply& reply, httplib::Response& res) const;
    void stop() { stopping_ = true; }

private:
    std::mutex mutex_;
    std::deque<ScriptedReply> replies_;
    ScriptedReply fallback_;
    std::atomic<bool> stopping_{false};
};

struct ManagerRequest {
    std::string path;
    std::map<std::string, std::string> query;  // decoded
    std::string target;                        // as sent, encoded
    std::string encode, cnpj, grupo;           // custom headers
    std::string authorization;
};

class FakeManager {
public:
    FakeManager();
    ~FakeManager();
    FakeManager(const FakeManager&) = delete;
    FakeManager& operator=(const FakeManager&) = delete;

    // Without a script every request gets one enabled register.
    void script(std::vector<ScriptedReply> replies) { script_.set(std::move(replies)); }
    std::vector<ManagerRequest> requests() const;
    int port() const { return server_.port(); }

private:
    ReplyScript script_;
    LoopbackServer server_;
    mutable std::mutex mutex_;
    std::vector<ManagerRequest> requests_;
};

struct AuthorityRequest {
    std::string body;
    std::string content_type;
    std::string client;  // common name of the client certificate
};

class FakeAuthority {
public:
    FakeAuthority();
    ~FakeAuthority();
    FakeAuthority(const FakeAuthority&) = delete;
    FakeAuthority& operator=(const FakeAuthority&) = delete;

    void script(std::vector<ScriptedReply> replies) { script_.set(std::move(replies)); }
    std::vector<AuthorityRequest> requests() const;
    std::string url() const { return server_.url("/ws/cadconsultacadastro4.asmx"); }
    const std::string& ca_pem() const { return ca_.cert_pem(); }
    // A client certificate the service accepts, as PKCS#12 under the password.
    std::string client_pkcs12(const std::string& common_name, const std::string& password) const {
        return ca_.issue_client(common_name).pkcs12(password);
    }

private:
    ReplyScript script_;
    TestCa ca_;
    LoopbackServer server_;
    mutable std::mutex mutex_;
    std::vector<AuthorityRequest> requests_;
};

}  // namespace korva::peers
