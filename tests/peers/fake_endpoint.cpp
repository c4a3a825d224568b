/*
 * Serves scripted JSON or other replies over TLS and records what each request carried. The static
 * builders make the replies, script() queues them, and answer() runs on the server's threads for
 * each request. The queue and the recorded requests share a mutex, which is released before the
 * delay, so requests() does not block behind a slow reply.
 */
#include "tests/peers/fake_endpoint.h"

#include <thread>

namespace korva::peers {

ScriptedReply ScriptedReply::ok() {
    return status_pair("OK", "Integração recebida");
}

// Both values go into the JSON as given, so quotes or backslashes in them must already be escaped.
ScriptedReply ScriptedReply::status_pair(const std::string& status, const std::string& message) {
    ScriptedReply r;
    r.body = "{\"status\":\"" + status + "\",\"message\":\"" + message + "\"}";
    return r;
}

ScriptedReply ScriptedReply::with(int status, std::string body, std::string content_type) {
    ScriptedReply r;
    r.status = status;
    r.body = std::move(body);
    r.content_type = std::move(content_type);
    return r;
}

ScriptedReply ScriptedReply::slow(std::chrono::milliseconds delay) {
    ScriptedReply r = ok();
    r.delay = delay;
    return r;
}

// ca_ issues the server's certificate, so it must be built before server_. The handler is
// installed before the server starts.
FakeEndpoint::FakeEndpoint()
    : server_(
          TlsServerSetup{ca_.issue_server("localhost", {"DNS:localhost", "IP:127.0.0.1"}), {}}) {
    server_.answer_everything(
        [this](const httplib::Request& req, httplib::Response& res) { answer(req, res); });
    server_.start();
}

FakeEndpoint::~FakeEndpoint() {
    // Set first, so that a handler in its delay loop ends before the server is stopped.
    stopping_ = true;
    server_.stop();
}

void FakeEndpoint::script(std::vector<ScriptedReply> replies) {
    std::lock_guard lock(mutex_);
    script_.assign(replies.begin(), replies.end());
}

std::vector<RecordedRequest> FakeEndpoint::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void FakeEndpoint::answer(const httplib::Request& req, httplib::Response& res) {
    ScriptedReply reply = ScriptedReply::ok();
    {
        std::lock_guard lock(mutex_);
        // Filled by position, so the order here must follow the fields of RecordedRequest.
        requests_.push_back({req.method, req.path, req.body, req.get_header_value("Content-Type"),
                             req.get_header_value("Content-Encoding"),
                             req.get_header_value("Authorization"), req.get_header_value("Accept"),
                             req.get_header_value("User-Agent")});
        // Without a script the OK reply above stands. The last entry stays queued, so a script of
        // one reply answers every request.
        if (!script_.empty()) {
            reply = script_.front();
            if (script_.size() > 1) script_.pop_front();
        }
    }
    // In small steps, so that stopping the server never waits out a long delay.
    const auto until = std::chrono::steady_clock::now() + reply.delay;
    while (!stopping_ && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    res.status = reply.status;
    if (!reply.body.empty()) res.set_content(reply.body, reply.content_type);
}

}  // namespace korva::peers
