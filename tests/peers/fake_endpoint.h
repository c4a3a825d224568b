#pragma once
// A fake integration endpoint: an HTTPS server on loopback, with a certificate from its own test
// authority, that records every request and answers each from a script.
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "tests/peers/loopback_server.h"
#include "tests/peers/test_ca.h"

namespace korva::peers {

struct ScriptedReply {
    int status = 200;
    std::string body;
    std::string content_type = "application/json";
    std::chrono::milliseconds delay{0};  // before the reply is sent

    // {"status":"OK","message":"Integração recebida"}
    static ScriptedReply ok();
    // 200 with {"status": status, "message": message}
    static ScriptedReply status_pair(const std::string& status, const std::string& message);
    static ScriptedReply with(int status, std::string body,
                              std::string content_type = "text/plain");
    // ok(), sent after the delay.
    static ScriptedReply slow(std::chrono::milliseconds delay);
};

struct RecordedRequest {
    std::string method;
    std::string path;
    std::string body;
    std::string content_type;
    std::string content_encoding;
    std::string authorization;
    std::string accept;
    std::string user_agent;
};

class FakeEndpoint {
public:
    FakeEndpoint();
    ~FakeEndpoint();
    FakeEndpoint(const FakeEndpoint&) = delete;
    FakeEndpoint& operator=(const FakeEndpoint&) = delete;

    // Each request takes the next reply; the last one answers every request after it.
    // Without a script every request gets ok().
    void script(std::vector<ScriptedReply> replies);
    std::vector<RecordedRequest> requests() const;

    // "https://127.0.0.1:PORT" followed by `path`.
    std::string url(const std::string& path = "") const { return server_.url(path); }
    // The authority a client must trust to reach it.
    const std::string& ca_pem() const { return ca_.cert_pem(); }

private:
    void answer(const httplib::Request& req, httplib::Response& res);

    TestCa ca_;
    LoopbackServer server_;
    mutable std::mutex mutex_;
    std::deque<ScriptedReply> script_;
    std::vector<RecordedRequest> requests_;
    std::atomic<bool> stopping_{false};
};

}  // namespace korva::peers
