/*
 * Builds register replies as XML text and serves them from two loopback servers. In both, a
 * handler records the request under the server's own mutex, then takes the next reply from the
 * ReplyScript and sends it without that mutex, so requests() stays usable during a slow reply.
 * Routes are set before the server starts, and the script is stopped before the server, so a
 * handler still waiting out a delay lets go early.
 */
#include "tests/peers/fake_cadastro.h"

#include <thread>

namespace korva::peers {

namespace cadastro {

// An empty list gives a reply with a status and no infCad, which suits a "not found" case. The
// CNPJ and UF in the header are fixed and do not follow the registers passed in.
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
        // Optional elements are left out when empty. xMun has its own flag instead, so a test can
        // tell a missing element from an empty one.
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

// The inner reply must carry no XML declaration, since one is legal only at the very start of a
// document; retorno() writes none.
std::string envelope(const std::string& ret_cons_cad) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
           "<nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4\">" +
           ret_cons_cad + "</nfeResultMsg></soap:Body></soap:Envelope>";
}

// Gives only the body; the HTTP status that goes with the fault is chosen in the ScriptedReply.
std::string soap_fault(const std::string& reason) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
           "<soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code>"
           "<soap:Reason><soap:Text xml:lang=\"pt\">" +
           reason + "</soap:Text></soap:Reason></soap:Fault></soap:Body></soap:Envelope>";
}

}  // namespace cadastro

// Replaces whatever is left of the previous script; an empty list brings the fallback back.
void ReplyScript::set(std::vector<ScriptedReply> replies) {
    std::lock_guard lock(mutex_);
    replies_.assign(replies.begin(), replies.end());
}

ScriptedReply ReplyScript::take() {
    std::lock_guard lock(mutex_);
    if (replies_.empty()) return fallback_;
    ScriptedReply r = replies_.front();
    // The last reply is kept in the queue so that it repeats: a script of 500 then 200 answers
    // 500, 200, 200 and so on.
    if (replies_.size() > 1) replies_.pop_front();
    return r;
}

// Stopping only cuts the wait short, and the reply is still written. An empty body leaves the
// content type unset as well.
void ReplyScript::send(const ScriptedReply& reply, httplib::Response& res) const {
    const auto until = std::chrono::steady_clock::now() + reply.delay;
    while (!stopping_ && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    res.status = reply.status;
    if (!reply.body.empty()) res.set_content(reply.body, reply.content_type);
}

FakeManager::FakeManager()
    : script_(ScriptedReply::with(
          200, cadastro::retorno("111", "Consulta cadastro com uma ocorrência", {{}}),
          "text/xml")) {
    server_.routes().Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        {
            // The request is stored before its reply is sent, so a test that has its answer will
            // find the request in requests(). A repeated query key keeps its last value.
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
        }
        script_.send(script_.take(), res);
    });
    server_.start();
}

FakeManager::~FakeManager() {
    script_.stop();
    server_.stop();
}

std::vector<ManagerRequest> FakeManager::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

FakeAuthority::FakeAuthority()
    : script_(ScriptedReply::with(200,
                                  cadastro::envelope(cadastro::retorno(
                                      "111", "Consulta cadastro com uma ocorrência", {{}})),
                                  "application/soap+xml")),
      server_(TlsServerSetup{ca_.issue_server("localhost", {"DNS:localhost", "IP:127.0.0.1"}),
                             ca_.cert_pem()}) {
    server_.routes().Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard lock(mutex_);
            requests_.push_back({req.body, req.get_header_value("Content-Type"),
                                 LoopbackServer::client_common_name(req)});
        }
        script_.send(script_.take(), res);
    });
    server_.start();
}

FakeAuthority::~FakeAuthority() {
    script_.stop();
    server_.stop();
}

std::vector<AuthorityRequest> FakeAuthority::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

}  // namespace korva::peers
