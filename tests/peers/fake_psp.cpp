/*
 * Plays the bank's side of the payment API from memory, over TLS on loopback. answer() turns each
 * HTTP request into a PspRequest, records it and, under one lock, takes the reply from a matching
 * script or else from handle(), which checks the client certificate and passes token and API
 * requests on to token() and api(). The tokens that token() issues are the ones api() later
 * accepts, and a charge made by a PUT is kept as JSON text for later GET and PATCH requests.
 * handle(), token(), api() and new_location() use the shared containers without locking, so they
 * rely on answer() holding mutex_.
 */
#include "tests/peers/fake_psp.h"

#include <nlohmann/json.hpp>

#include <thread>

namespace korva::peers {

namespace {

using Json = nlohmann::ordered_json;

// One fixed creation time, so that the documents are the same on every run.
constexpr const char* kCreated = "2026-12-15T10:00:00.000Z";

PspReply json_reply(int status, const Json& j) {
    return {status, j.dump(), "application/json", {}, {}};
}

PspReply problem(int status, const std::string& title, const std::string& detail) {
    return json_reply(status, {{"type", "https://pix.bcb.gov.br/api/v2/error/" + title},
                               {"title", title},
                               {"status", status},
                               {"detail", detail}});
}

// rfind from position 0 can match only at the start, so the rest of a long string is not searched.
bool starts_with(const std::string& s, const std::string& p) {
    return s.rfind(p, 0) == 0;
}

// The scheme is matched with its exact case and one space: "Bearer tok-1-abcdef" gives
// "tok-1-abcdef". A missing header or another scheme gives "".
std::string bearer(const PspRequest& r) {
    const std::string a = r.header("authorization");
    return starts_with(a, "Bearer ") ? a.substr(7) : std::string();
}

std::map<std::string, std::string> form_fields(const std::string& body) {
    std::map<std::string, std::string> out;
    httplib::Params p;
    // Also undoes the percent-encoding of the form. Of a key sent twice, the loop below keeps the
    // last value.
    httplib::detail::parse_query_text(body, p);
    for (const auto& [k, v] : p)
        out[k] = v;
    return out;
}

}  // namespace

FakePsp::FakePsp(std::string client_id, std::string client_secret)
    : server_([this] {
          TlsServerSetup tls{ca_.issue_server("localhost", {"DNS:localhost", "IP:127.0.0.1"}),
                             ca_.cert_pem(), true};
          return tls;
      }()),
      client_id_(std::move(client_id)),
      client_secret_(std::move(client_secret)) {
    server_.answer_everything(
        [this](const httplib::Request& req, httplib::Response& res) { answer(req, res); });
    // Started last: a request may come in at once, and by now the handler is registered and the
    // members it uses are built.
    server_.start();
}

FakePsp::~FakePsp() {
    // Set before stop(), which joins the server thread; otherwise the join would have to wait out
    // the delay of a reply in progress.
    stopping_ = true;
    server_.stop();
}

std::string FakePsp::other_host_base() const {
    return "https://localhost:" + std::to_string(server_.port());
}

void FakePsp::script(const std::string& method, const std::string& path,
                     std::vector<PspReply> replies) {
    std::lock_guard lock(mutex_);
    // The key looks like "POST /api/jwt". Later calls append, so replies queued earlier are used
    // first, and once the queue is empty the normal handling takes over again.
    auto& q = scripts_[method + " " + path];
    q.insert(q.end(), replies.begin(), replies.end());
}

void FakePsp::put_charge(const std::string& txid, const std::string& json) {
    std::lock_guard lock(mutex_);
    // Replaces a charge with the same txid. A later PUT for that txid then gets 409.
    charges_[txid] = json;
}

std::vector<PspRequest> FakePsp::requests() const {
    // Returns a copy made under the lock, since server threads may be appending while a test
    // reads.
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<std::string> FakePsp::tokens() const {
    std::lock_guard lock(mutex_);
    return tokens_;
}

void FakePsp::answer(const httplib::Request& req, httplib::Response& res) {
    PspRequest r;
    r.method = req.method;
    r.path = req.path;
    const auto q = req.target.find('?');
    // The query is kept as it was sent, without the '?'.
    if (q != std::string::npos) r.query = req.target.substr(q + 1);
    r.body = req.body;
    for (const auto& [k, v] : req.headers) {
        std::string name = k;
        // PspRequest::header() looks names up in lower case. The cast matters because tolower is
        // undefined for negative char values.
        for (auto& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        r.headers[name] = v;
    }
    r.client_cn = LoopbackServer::client_common_name(req);
    r.host = req.get_header_value("Host");
    PspReply reply;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(r);
        auto it = scripts_.find(r.method + " " + r.path);
        // A scripted reply skips handle() altogether, so it needs neither certificate nor token
        // and changes no stored charge or location.
        if (it != scripts_.end() && !it->second.empty()) {
            reply = it->second.front();
            it->second.pop_front();
        } else {
            reply = handle(r);
        }
    }
    // In small steps, so that stopping the server never waits out a long delay.
    const auto until = std::chrono::steady_clock::now() + reply.delay;
    // Waits after the lock is released, so a slow reply does not hold up other requests or a test
    // that calls requests().
    while (!stopping_ && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    res.status = reply.status;
    if (!reply.location.empty()) res.set_header("Location", reply.location);
    if (!reply.body.empty()) res.set_content(reply.body, reply.content_type);
}

// Called with the lock held.
PspReply FakePsp::handle(const PspRequest& r) {
    // Everything outside the sandbox prefix and its token path counts as production, so an unknown
    // path without a certificate gets 403 rather than 404.
    const bool production = !starts_with(r.path, "/sandboxapi") && r.path != "/api/jwt";
    const bool certificate_request = r.path.find("/certificado/solicitacao") != std::string::npos;
    if (production && !certificate_request && r.client_cn.empty())
        return problem(403, "Forbidden", "certificado do cliente ausente");
    if (r.path == "/api/jwt" || r.path == "/as/token.oauth2") return token(r);
    if (r.path.find("/seguranca/v1/certificado/") != std::string::npos) {
        if (r.method != "POST") return problem(405, "MethodNotAllowed", r.method);
        // Any non-empty bearer token will do here; unlike api(), this does not look it up in
        // tokens_.
        if (bearer(r).empty()) return problem(401, "Unauthorized", "token ausente");
        if (!starts_with(r.body, "-----BEGIN CERTIFICATE REQUEST-----"))
            return problem(400, "BadRequest", "CSR inválido");
        return {200,
                "-----BEGIN CERTIFICATE-----\nRU1JVElETw==\n-----END CERTIFICATE-----\n",
                "text/plain",
                {},
                {}};
    }
    // What is left after the prefix is the same for both environments, for example "/cob/abc", so
    // api() need not know which one was called.
    for (const std::string prefix : {kSandboxApi, kProductionApi})
        if (starts_with(r.path, prefix)) return api(r, r.path.substr(prefix.size()));
    return problem(404, "NotFound", r.path);
}

PspReply FakePsp::token(const PspRequest& r) {
    const auto f = form_fields(r.body);
    const auto get = [&](const char* k) {
        const auto it = f.find(k);
        return it == f.end() ? std::string() : it->second;
    };
    if (get("grant_type") != "client_credentials" || get("client_id") != client_id_ ||
        get("client_secret") != client_secret_)
        return json_reply(401, {{"error", "invalid_client"}});
    // Numbered by the count of tokens so far: the first is "tok-1-abcdef", the second
    // "tok-2-abcdef". The number keeps them distinct. lifetime_ is only reported in expires_in;
    // api() goes on accepting a token after that time.
    const std::string t = "tok-" + std::to_string(tokens_.size() + 1) + "-abcdef";
    tokens_.push_back(t);
    return json_reply(200, {{"access_token", t},
                            {"token_type", "Bearer"},
                            {"expires_in", lifetime_.load()},
                            {"refresh_token", "ref-" + t},
                            {"scope", "cob.write cob.read"}});
}

std::string FakePsp::new_location(const std::string& tipo) {
    // Incremented before use, so the first id is 7001.
    const long id = ++next_location_;
    const Json loc = {
        {"id", id},
        {"location", "pix.psp-teste.com.br/qr/v2/" + std::to_string(id) + "a1b2c3d4e5f6"},
        {"tipoCob", tipo},
        {"criacao", kCreated}};
    locations_[id] = loc.dump();
    return loc.dump();
}

PspReply FakePsp::api(const PspRequest& r, const std::string& rest) {
    const std::string token = bearer(r);
    bool known = false;
    for (const auto& t : tokens_)
        known = known || t == token;
    if (!known) return problem(401, "Unauthorized", "token inválido ou ausente");

    if (rest == "/loc" && r.method == "POST") {
        std::string tipo = "cob";
        try {
            const Json b = Json::parse(r.body);
            if (b.contains("tipoCob")) tipo = b["tipoCob"].get<std::string>();
        } catch (const std::exception&) {
            return problem(400, "BadRequest", "JSON inválido");
        }
        return {201, new_location(tipo), "application/json", {}, {}};
    }
    if (starts_with(rest, "/loc/") && r.method == "GET") {
        // atol gives 0 for text that is not a number. Ids start at 7001, so that ends in the 404
        // below.
        const auto it = locations_.find(std::atol(rest.substr(5).c_str()));
        if (it == locations_.end()) return problem(404, "NaoEncontrado", "Location não encontrada");
        return {200, it->second, "application/json", {}, {}};
    }
    // The trailing slash keeps the two kinds apart: "/cobv/abc" does not start with "/cob/". Both
    // share charges_, so a txid used by one kind is taken for the other too.
    for (const std::string kind : {"/cob/", "/cobv/"}) {
        if (!starts_with(rest, kind)) continue;
        const std::string txid = rest.substr(kind.size());
        const auto it = charges_.find(txid);
        if (r.method == "GET") {
            if (it == charges_.end()) return problem(404, "CobNaoEncontrado", txid);
            return {200, it->second, "application/json", {}, {}};
        }
        Json body;
        try {
            body = Json::parse(r.body);
        } catch (const std::exception&) {
            return problem(400, "BadRequest", "JSON inválido");
        }
        if (r.method == "PUT") {
            if (it != charges_.end()) return problem(409, "TxidDuplicado", txid);
            // Starts from the client's document, so its own fields survive; the fields the bank
            // decides are then written over it.
            Json c = body;
            c["txid"] = txid;
            c["revisao"] = 0;
            c["status"] = "ATIVA";
            c["calendario"]["criacao"] = kCreated;
            // new_location() has already stored the location without a txid. The charge takes that
            // form as its "loc", and the stored entry is then replaced by one that names the
            // charge, so a GET on /loc/{id} shows the txid.
            Json loc = Json::parse(new_location(kind == "/cob/" ? "cob" : "cobv"));
            c["loc"] = loc;
            loc["txid"] = txid;  // a location in use names its charge
            locations_[loc["id"].get<long>()] = loc.dump();
            c["location"] = loc["location"];
            c["pixCopiaECola"] = copia_e_cola_;
            charges_[txid] = c.dump();
            return json_reply(201, c);
        }
        if (r.method == "PATCH" && kind == "/cobv/") {
            if (it == charges_.end()) return problem(404, "CobNaoEncontrado", txid);
            Json c = Json::parse(it->second);
            if (body.contains("status")) c["status"] = body["status"];
            // The default of 0 covers a charge from put_charge() without "revisao". A charge made
            // by PUT goes from 0 to 1 on its first PATCH.
            c["revisao"] = c.value("revisao", 0) + 1;
            it->second = c.dump();
            return json_reply(200, c);
        }
    }
    return problem(404, "NotFound", rest);
}

}  // namespace korva::peers
