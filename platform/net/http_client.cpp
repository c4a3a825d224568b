/*
 * Sends one HTTP request per call through libcurl and returns the reply or throws a NetError type.
 * send() checks the headers, sets up a fresh handle from the client's settings and the request,
 * runs it in perform() and ends in raise_failure() or finish(). A Transfer is the state they
 * share: the libcurl callbacks fill in the reply, perform() tracks the peer's silence in it, and
 * the final steps read why the transfer stopped. As each call has its own handle and Transfer,
 * nothing of one request carries over to the next.
 */
#include "platform/net/http_client.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "platform/core/text.h"

namespace korva::net {

namespace {

using Clock = std::chrono::steady_clock;

// libcurl's global set-up must run before its handles are made, and once per process is enough;
// the flag also holds when clients are constructed from several threads.
void global_init() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// What one transfer collects while it runs.
struct Transfer {
    Response response;
    std::size_t max_bytes = 0;
    bool too_large = false;
    std::chrono::milliseconds read_timeout{};
    bool connected = false;
    // Starts at -1 so that the first count, even 0, differs and starts the silence clock.
    curl_off_t last_bytes = -1;
    Clock::time_point last_activity = Clock::now();
    bool read_timed_out = false;
};

// The size test comes before the append, so the body does not exceed max_bytes: with a cap of 1000
// and 900 held, a block of 200 is dropped whole. libcurl has decompressed the data by then, so the
// cap counts expanded bytes.
size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->response.body.size() + n > t->max_bytes) {
        t->too_large = true;
        return 0;  // stops the transfer with a write error
    }
    t->response.body.append(data, n);
    return n;
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (line.rfind("HTTP/", 0) == 0) {
        // A new status line: an interim reply or a redirect came before.
        t->response.headers.clear();
        t->response.reason.clear();
        // "HTTP/1.1 404 Not Found" has spaces at 8 and 12, so the reason is "Not Found". An HTTP/2
        // status line carries no reason and leaves it empty.
        const auto sp1 = line.find(' ');
        if (sp1 != std::string::npos) {
            const auto sp2 = line.find(' ', sp1 + 1);
            if (sp2 != std::string::npos) t->response.reason = core::trim(line.substr(sp2 + 1));
        }
        return n;
    }
    // The blank line that ends the headers has no colon and is passed over. Repeated names are
    // kept as separate entries, in order of arrival.
    const auto colon = line.find(':');
    if (colon != std::string::npos && colon > 0)
        t->response.headers.emplace_back(core::trim(line.substr(0, colon)),
                                         core::trim(line.substr(colon + 1)));
    return n;
}

// Runs the transfer, waking at least every 50 ms to judge the peer's silence: libcurl's own
// low-speed check counts whole seconds only.
CURLcode perform(CURL* c, Transfer& t) {
    struct MultiDeleter {
        void operator()(CURLM* m) const { curl_multi_cleanup(m); }
    };
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!multi) return CURLE_OUT_OF_MEMORY;
    curl_multi_add_handle(multi.get(), c);
    CURLcode result = CURLE_OK;
    int running = 1;
    while (running) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            result = CURLE_RECV_ERROR;
            break;
        }
        if (!running) break;
        const auto now = Clock::now();
        if (!t.connected) {
            curl_off_t connect_us = 0;
            curl_easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &connect_us);
            if (connect_us > 0) {  // until then the connect time-out applies
                t.connected = true;
                t.last_activity = now;
            }
        }
        if (t.connected) {
            curl_off_t down = 0, up = 0;
            curl_easy_getinfo(c, CURLINFO_SIZE_DOWNLOAD_T, &down);
            curl_easy_getinfo(c, CURLINFO_SIZE_UPLOAD_T, &up);
            // Bytes in either direction count as activity, so a long upload is not taken for
            // silence. With a read time-out of 1000 ms, a peer that stops is noticed at the first
            // wake-up past 1000 ms, about 50 ms later at most.
            if (down + up != t.last_bytes) {
                t.last_bytes = down + up;
                t.last_activity = now;
            } else if (now - t.last_activity > t.read_timeout) {
                t.read_timed_out = true;
                result = CURLE_OPERATION_TIMEDOUT;
                break;
            }
        }
        // Returns early when the socket has something to do, so the 50 ms limit does not slow a
        // busy transfer.
        curl_multi_poll(multi.get(), nullptr, 0, 50, nullptr);
    }
    // The transfer's own result comes from the multi handle's messages. A read time-out has no
    // such message, as the transfer was cut off unfinished, and keeps the result set above.
    if (!t.read_timed_out) {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi.get(), &left))
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == c) result = msg->data.result;
    }
    // The easy handle must leave the multi handle before either is cleaned up.
    curl_multi_remove_handle(multi.get(), c);
    return result;
}

void set_blob(CURL* c, CURLoption opt, const std::string& bytes) {
    // CURL_BLOB_COPY makes libcurl keep its own copy, so bytes need not outlive this call.
    curl_blob blob{const_cast<char*>(bytes.data()), bytes.size(), CURL_BLOB_COPY};
    curl_easy_setopt(c, opt, &blob);
}

void apply_client_certificate(CURL* c, const ClientCertificate& cert) {
    // A PKCS#12 container carries certificate and key together, so the key options are set for PEM
    // alone.
    const bool p12 = cert.format == ClientCertificate::Format::Pkcs12;
    curl_easy_setopt(c, CURLOPT_SSLCERTTYPE, p12 ? "P12" : "PEM");
    if (!cert.path.empty())
        curl_easy_setopt(c, CURLOPT_SSLCERT, cert.path.c_str());
    else
        set_blob(c, CURLOPT_SSLCERT_BLOB, cert.content);
    if (!p12) {
        curl_easy_setopt(c, CURLOPT_SSLKEYTYPE, "PEM");
        // The key is looked for in order: its own file, its own text, the certificate's text, the
        // certificate's file. The last two serve a PEM that holds both.
        if (!cert.key_path.empty())
            curl_easy_setopt(c, CURLOPT_SSLKEY, cert.key_path.c_str());
        else if (!cert.key.empty())
            set_blob(c, CURLOPT_SSLKEY_BLOB, cert.key);
        else if (cert.path.empty())
            set_blob(c, CURLOPT_SSLKEY_BLOB, cert.content);
        else
            curl_easy_setopt(c, CURLOPT_SSLKEY, cert.path.c_str());
    }
    if (!cert.password.empty()) curl_easy_setopt(c, CURLOPT_KEYPASSWD, cert.password.c_str());
}

bool is_tls_failure(CURLcode rc) {
    switch (rc) {
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_USE_SSL_FAILED:
            return true;
        default:
            return false;
    }
}

[[noreturn]] void raise_failure(CURLcode rc, const Transfer& t, const Request& req,
                                const char* detail) {
    const std::string what = detail[0] ? detail : curl_easy_strerror(rc);
    // The client's own reasons come first, because libcurl sees them differently: an oversized
    // reply is a write error to it, and a read time-out bears the same code as a connect time-out.
    if (t.too_large)
        throw ReplyTooLarge("Reply larger than " + std::to_string(t.max_bytes) + " bytes");
    if (t.read_timed_out) throw SocketError(SocketFailure::TimedOut, "Read timed out.");
    switch (rc) {
        case CURLE_COULDNT_CONNECT:
            throw SocketError(SocketFailure::Refused, "Connection refused.");
        case CURLE_OPERATION_TIMEDOUT:
            throw SocketError(SocketFailure::TimedOut, "Connection timed out.");
        case CURLE_COULDNT_RESOLVE_HOST:
            throw SocketError(SocketFailure::NameNotFound, "Host not found.");
        case CURLE_UNSUPPORTED_PROTOCOL:
            if (req.follow_redirects)
                throw RedirectRefused("Redirect refused: only https addresses are followed");
            break;
        case CURLE_TOO_MANY_REDIRECTS:
            throw RedirectRefused("Too many redirects");
        default:
            break;
    }
    if (is_tls_failure(rc)) throw TlsError("SSL negotiation failed: " + what);
    throw SocketError(SocketFailure::Other, what);
}

// A value read from the database or typed by a user must not add headers of its own.
void check_headers(const Request& req) {
    const auto bad = [](std::string_view s) {
        // The length 3 is given because the text contains a null, which would otherwise end it
        // after two characters.
        return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
    };
    // A colon in a name would move the split between name and value. The message quotes the name
    // with line breaks replaced, and leaves out the value.
    for (const auto& [k, v] : req.headers)
        if (k.empty() || bad(k) || k.find(':') != std::string::npos || bad(v))
            throw NetError("Invalid HTTP header: " +
                           core::replace_all(core::replace_all(k, "\r", " "), "\n", " "));
    if (bad(req.content_type)) throw NetError("Invalid HTTP header: Content-Type");
}

std::string outcome_line(const Request& req, const std::string& outcome) {
    return std::string(method_name(req.method)) + " " + redact_url(req.url) + " -> " + outcome;
}

// Where and how to connect: address, protocols, proxy, TLS and its certificates, time-out for
// the connection, redirects, encodings.
void apply_connection(CURL* c, const ClientSettings& settings, const Request& req) {
    curl_easy_setopt(c, CURLOPT_URL, req.url.c_str());
    // Keeps libcurl from using signals for its time-outs, which would disturb a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // A proxy from the environment is used, except for this machine's own services.
    curl_easy_setopt(c, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    if (!settings.proxy.empty()) {
        curl_easy_setopt(c, CURLOPT_PROXY, settings.proxy.c_str());
        if (!settings.proxy_user.empty()) {
            curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, settings.proxy_user.c_str());
            curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, settings.proxy_password.c_str());
        }
    }
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.ca_bundle_file.empty())
        curl_easy_setopt(c, CURLOPT_CAINFO, settings.ca_bundle_file.c_str());
    if (!settings.ca_bundle_pem.empty()) set_blob(c, CURLOPT_CAINFO_BLOB, settings.ca_bundle_pem);
    if (settings.client_certificate) apply_client_certificate(c, *settings.client_certificate);

    const auto connect_timeout = req.connect_timeout.value_or(settings.connect_timeout);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connect_timeout.count()));

    if (req.follow_redirects) {
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        // Redirects are held to https even when the first address was plain http.
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, static_cast<long>(settings.max_redirects));
    }
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    if (!settings.user_agent.empty())
        curl_easy_setopt(c, CURLOPT_USERAGENT, settings.user_agent.c_str());
}

void apply_authentication(CURL* c, const Authentication& auth) {
    switch (auth.kind) {
        case Authentication::Kind::None:
            break;
        case Authentication::Kind::Basic:
            curl_easy_setopt(c, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
            curl_easy_setopt(c, CURLOPT_USERNAME, auth.user.c_str());
            curl_easy_setopt(c, CURLOPT_PASSWORD, auth.password.c_str());
            break;
        case Authentication::Kind::Bearer:
            curl_easy_setopt(c, CURLOPT_HTTPAUTH, CURLAUTH_BEARER);
            curl_easy_setopt(c, CURLOPT_XOAUTH2_BEARER, auth.token.c_str());
            break;
    }
}

// The request's headers; the list must outlive the transfer.
std::unique_ptr<curl_slist, ListDeleter> apply_headers(CURL* c, const Request& req) {
    curl_slist* raw = nullptr;
    for (const auto& [k, v] : req.headers)
        raw = curl_slist_append(raw, (k + ": " + v).c_str());
    if (!req.content_type.empty())
        raw = curl_slist_append(raw, ("Content-Type: " + req.content_type).c_str());
    // An empty Expect removes the header libcurl would add for larger bodies, with its wait for a
    // 100 reply.
    raw = curl_slist_append(raw, "Expect:");
    std::unique_ptr<curl_slist, ListDeleter> list(raw);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, raw);
    return list;
}

void apply_method(CURL* c, const Request& req) {
    // Post, Put and Patch send a body even when it is empty, so the request has a length of 0; Get
    // and Delete do so when one was given.
    const bool has_body = !req.body.empty() || req.method == Method::Post ||
                          req.method == Method::Put || req.method == Method::Patch;
    if (has_body) {
        // The size is set because a body may contain nulls. POSTFIELDS keeps a pointer, not a
        // copy, so req must stay alive until the transfer ends.
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, req.body.data());
        // POSTFIELDS makes the request a POST; the custom name changes the verb alone. method_name
        // views string literals, so data() ends in a null.
        if (req.method != Method::Post)
            curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method_name(req.method).data());
    } else if (req.method == Method::Delete) {
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "DELETE");
    } else {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    }
}

// A finished transfer's status and address, logged; a status outside 2xx raises when asked.
Response finish(CURL* c, Transfer& t, const Request& req, const ClientSettings& settings) {
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    t.response.status = static_cast<int>(status);
    char* effective = nullptr;
    curl_easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &effective);
    t.response.url = effective ? effective : req.url;
    // Logged before the status is judged, so a reply that raises leaves a line too, ending for
    // example in "404 (12 bytes)".
    if (settings.log)
        settings.log(outcome_line(req, std::to_string(status) + " (" +
                                           std::to_string(t.response.body.size()) + " bytes)"));
    if (req.raise_for_status && (status < 200 || status > 299))
        throw HttpStatusError(t.response.status, t.response.reason, std::move(t.response.body));
    return std::move(t.response);
}

}  // namespace

std::string_view method_name(Method m) {
    switch (m) {
        case Method::Get:
            return "GET";
        case Method::Post:
            return "POST";
        case Method::Put:
            return "PUT";
        case Method::Patch:
            return "PATCH";
        case Method::Delete:
            return "DELETE";
    }
    return "GET";
}

std::optional<std::string> find_header(const Headers& headers, std::string_view name) {
    // Letter case is ignored, and of repeated headers the first is returned.
    for (const auto& [k, v] : headers)
        if (core::iequals(k, name)) return v;
    return std::nullopt;
}

std::string redact_url(std::string_view url) {
    const auto scheme = url.find("://");
    if (scheme == std::string_view::npos) return std::string(url);
    const auto host_start = scheme + 3;
    // The authority ends at the first of these, so an @ in the path or query is left alone.
    const auto path_start = url.find_first_of("/?#", host_start);
    const auto authority =
        url.substr(host_start, path_start == std::string_view::npos ? std::string_view::npos
                                                                    : path_start - host_start);
    // The last @ counts, so a user part that itself holds one is removed whole: the authority
    // "a:b@c@host" becomes "host".
    const auto at = authority.rfind('@');
    if (at == std::string_view::npos) return std::string(url);
    return std::string(url.substr(0, host_start)) + std::string(authority.substr(at + 1)) +
           (path_start == std::string_view::npos ? "" : std::string(url.substr(path_start)));
}

HttpClient::HttpClient(ClientSettings settings) : settings_(std::move(settings)) {
    global_init();
}

Response HttpClient::send(const Request& req) const {
    // Refused headers throw here, before a connection is made and without a log line.
    check_headers(req);
    std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
    if (!handle) throw NetError("Could not start an HTTP call");
    CURL* c = handle.get();

    // libcurl keeps pointers to t, error_text and the header list, so they live in this function
    // until perform() has returned.
    Transfer t;
    t.max_bytes = settings_.max_reply_bytes;
    t.read_timeout = req.read_timeout.value_or(settings_.read_timeout);
    char error_text[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);

    apply_connection(c, settings_, req);
    apply_authentication(c, req.auth);
    const auto header_list = apply_headers(c, req);
    apply_method(c, req);

    const CURLcode rc = perform(c, t);
    if (rc != CURLE_OK) {
        // raise_failure throws in every case; it is caught just to log the outcome, and the bare
        // throw passes on the original type.
        try {
            raise_failure(rc, t, req, error_text);
        } catch (const NetError& e) {
            if (settings_.log) settings_.log(outcome_line(req, std::string("failed: ") + e.what()));
            throw;
        }
    }
    return finish(c, t, req, settings_);
}

Response HttpClient::get(const std::string& url, Headers headers) const {
    Request r;
    r.url = url;
    r.headers = std::move(headers);
    return send(r);
}

Response HttpClient::post(const std::string& url, std::string body, std::string content_type,
                          Headers headers) const {
    Request r;
    r.method = Method::Post;
    r.url = url;
    r.body = std::move(body);
    r.content_type = std::move(content_type);
    r.headers = std::move(headers);
    return send(r);
}

}  // namespace korva::net
