#pragma once
// HTTP and HTTPS calls to outside services, on libcurl.
//
// Peer and host-name verification are always on; there is no switch to turn them off. Every
// call has a connect and a read time-out, so a peer that never answers cannot hold the screen.
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/errors.h"

namespace korva::net {

enum class Method { Get, Post, Put, Patch, Delete };
std::string_view method_name(Method m);

using Header = std::pair<std::string, std::string>;
using Headers = std::vector<Header>;

// First value of a header, by name without regard to case.
std::optional<std::string> find_header(const Headers& headers, std::string_view name);

struct Authentication {
    enum class Kind { None, Basic, Bearer };
    Kind kind = Kind::None;
    std::string user;
    std::string password;  // basic
    std::string token;     // bearer

    static Authentication basic(std::string user, std::string password) {
        return {Kind::Basic, std::move(user), std::move(password), {}};
    }
    static Authentication bearer(std::string token) {
        return {Kind::Bearer, {}, {}, std::move(token)};
    }
};

// A client certificate with its private key. `content` is the PEM text (certificate, then
// the key, in one text or in `key`) or the PKCS#12 bytes; `path` names a file instead.
struct ClientCertificate {
    enum class Format { Pem, Pkcs12 };
    Format format = Format::Pem;
    std::string content;
    std::string key;  // PEM key when it is not inside `content`
    std::string path;
    std::string key_path;
    std::string password;

    static ClientCertificate pem(std::string cert_and_key, std::string password = {}) {
        ClientCertificate c;
        c.content = std::move(cert_and_key);
        c.password = std::move(password);
        return c;
    }
    static ClientCertificate pkcs12(std::string bytes, std::string password) {
        ClientCertificate c;
        c.format = Format::Pkcs12;
        c.content = std::move(bytes);
        c.password = std::move(password);
        return c;
    }
    static ClientCertificate pem_file(std::string path, std::string key_path = {},
                                      std::string password = {}) {
        ClientCertificate c;
        c.path = std::move(path);
        c.key_path = std::move(key_path);
        c.password = std::move(password);
        return c;
    }
    static ClientCertificate pkcs12_file(std::string path, std::string password) {
        ClientCertificate c;
        c.format = Format::Pkcs12;
        c.path = std::move(path);
        c.password = std::move(password);
        return c;
    }
};

struct Request {
    Method method = Method::Get;
    std::string url;
    Headers headers;
    std::string body;  // sent as is; UTF-8 text for the JSON and XML callers
    std::string content_type;
    Authentication auth;
    std::optional<std::chrono::milliseconds> connect_timeout;  // the client's default if unset
    std::optional<std::chrono::milliseconds> read_timeout;
    bool follow_redirects = false;  // only to https, and only when asked
    // Statuses outside 200..299 raise HttpStatusError unless this is false.
    bool raise_for_status = true;
};

struct Response {
    int status = 0;
    std::string reason;
    Headers headers;
    std::string body;
    std::string url;  // the address that answered, after redirects

    std::optional<std::string> header(std::string_view name) const {
        return find_header(headers, name);
    }
};

struct ClientSettings {
    std::chrono::milliseconds connect_timeout{10'000};
    // Longest silence while waiting for the reply; not a limit on a reply that keeps coming.
    std::chrono::milliseconds read_timeout{30'000};
    std::string ca_bundle_file;  // trusted authorities; the system's when both are empty
    std::string ca_bundle_pem;
    std::optional<ClientCertificate> client_certificate;
    std::string user_agent;                   // none sent when empty
    std::size_t max_reply_bytes = 64u << 20;  // after gzip or deflate decoding
    int max_redirects = 5;
    // An HTTP proxy ("host:port"); the environment's when empty.
    std::string proxy;
    std::string proxy_user, proxy_password;
    // One line per call (method, address without credentials, outcome). Never carries
    // passwords, tokens or authorization headers.
    std::function<void(const std::string&)> log;
};

class HttpClient {
public:
    explicit HttpClient(ClientSettings settings = {});
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    ClientSettings& settings() { return settings_; }
    const ClientSettings& settings() const { return settings_; }

    // Raises SocketError (refused, timed out, name not found), TlsError, RedirectRefused,
    // ReplyTooLarge, or HttpStatusError for statuses outside 200..299 when asked to.
    Response send(const Request& request) const;

    Response get(const std::string& url, Headers headers = {}) const;
    Response post(const std::string& url, std::string body, std::string content_type,
                  Headers headers = {}) const;

private:
    ClientSettings settings_;
};

// The address as it may be written to a log: no user or password.
std::string redact_url(std::string_view url);

}  // namespace korva::net
