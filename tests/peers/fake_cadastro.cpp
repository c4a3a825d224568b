#include "tests/peers/fake_cadastro.h"

#include <thread>

namespace korva::peers {

namespace cadastro {

std::string retorno(const std::string& c_stat, const std::string& x_motivo,
                    const std::vector<Registro>& registros) {
    std::string s =
        "<retConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><infCons>"
        "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>" +
        c_stat + "</cStat><xMotivo>" + x_motivo +
        "</xMotivo><UF>SP</UF><CNPJ>11222333000181</CNPJ><dhCons>2026-12-15T10:00:00-03:00"
        "</dhCons><cUF>35</cUF>";
    for (const Registro& r : registros) {
        s += "<infCad><IE>" + r.IE + "</IE><CNPJ>" + r.CNPJ + "</CNPJ><UF>" + r.UF + "</UF><cSit>" +
             r.cSit + "</cSit><indCredNFe>1</indCredNFe><xNome>" + r.xNome + "</xNome>";
        if (!r.xFant.empty()) s += "<xFant>" + r.xFant + "</xFant>";
        s += "<xRegApur>" + r.xRegApur + "</xRegApur><CNAE>" + r.CNAE + "</CNAE>";
        if (r.ender) {
            s += "<ender><xLgr>" + r.xLgr + "</xLgr><nro>" + r.nro + "</nro>";
            if (!r.xCpl.empty()) s += "<xCpl>" + r.xCpl + "</xCpl>";
            s += "<xBairro>" + r.xBairro + "</xBairro><cMun>" + r.cMun + "</cMun>";
            if (r.com_xMun) s += "<xMun>" + r.xMun + "</xMun>";
            s += "<CEP>" + r.CEP + "</CEP></ender>";
        }
        s += "</infCad>";
    }
    return s + "</infCons></retConsCad>";
}

std::string envelope(const std::string& ret_cons_cad) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
           "<nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4\">" +
           ret_cons_cad + "</nfeResultMsg></soap:Body></soap:Envelope>";
}

std::string soap_fault(const std::string& reason) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
           "<soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code>"
           "<soap:Reason><soap:Text xml:lang=\"pt\">" +
           reason + "</soap:Text></soap:Reason></soap:Fault></soap:Body></soap:Envelope>";
}

}  // namespace cadastro

void wait_delay(std::chrono::milliseconds delay, const std::atomic<bool>& stopping) {
    const auto until = std::chrono::steady_clock::now() + delay;
    while (!stopping && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

namespace {

ScriptedReply next(std::deque<ScriptedReply>& script, const ScriptedReply& fallback) {
    if (script.empty()) return fallback;
    ScriptedReply r = script.front();
    if (script.size() > 1) script.pop_front();
    return r;
}

}  // namespace

FakeManager::FakeManager() {
    server_.routes().Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        ScriptedReply reply;
        {
            std::lock_guard lock(mutex_);
            ManagerRequest r;
            r.path = req.path;
            for (const auto& [k, v] : req.params)
                r.query[k] = v;
            r.target = req.target;
            r.encode = req.get_header_value("encode");
            r.cnpj = req.get_header_value("cnpj");
            r.grupo = req.get_header_value("grupo");
            r.authorization = req.get_header_value("Authorization");
            requests_.push_back(std::move(r));
            reply = next(
                script_,
                ScriptedReply::with(
                    200, cadastro::retorno("111", "Consulta cadastro com uma ocorrência", {{}}),
                    "text/xml"));
        }
        wait_delay(reply.delay, stopping_);
        res.status = reply.status;
        if (!reply.body.empty()) res.set_content(reply.body, reply.content_type);
    });
    server_.start();
}

FakeManager::~FakeManager() {
    stopping_ = true;
    server_.stop();
}

void FakeManager::script(std::vector<ScriptedReply> replies) {
    std::lock_guard lock(mutex_);
    script_.assign(replies.begin(), replies.end());
}

std::vector<ManagerRequest> FakeManager::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

FakeAuthority::FakeAuthority()
    : server_(TlsServerSetup{ca_.issue_server("localhost", {"DNS:localhost", "IP:127.0.0.1"}),
                             ca_.cert_pem()}) {
    server_.routes().Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
        ScriptedReply reply;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back({req.body, req.get_header_value("Content-Type"),
                                 LoopbackServer::client_common_name(req)});
            reply = next(script_, ScriptedReply::with(
                                      200,
                                      cadastro::envelope(cadastro::retorno(
                                          "111", "Consulta cadastro com uma ocorrência", {{}})),
                                      "application/soap+xml"));
        }
        wait_delay(reply.delay, stopping_);
        res.status = reply.status;
        if (!reply.body.empty()) res.set_content(reply.body, reply.content_type);
    });
    server_.start();
}

FakeAuthority::~FakeAuthority() {
    stopping_ = true;
    server_.stop();
}

void FakeAuthority::script(std::vector<ScriptedReply> replies) {
    std::lock_guard lock(mutex_);
    script_.assign(replies.begin(), replies.end());
}

std::vector<AuthorityRequest> FakeAuthority::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

}  // namespace korva::peers
