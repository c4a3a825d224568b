#pragma once
// A local stand-in for a remote database: a Unix socket that forwards to the real server's
// socket, each request reaching the server `delay` late (a link of that round trip).
#include <chrono>
#include <memory>
#include <string>

namespace korva::bench {

class DelayingProxy {
public:
    // target: the server's socket file (".../.s.PGSQL.5432"); the proxy's socket has the
    // same name in a folder of its own.
    DelayingProxy(const std::string& target, std::chrono::milliseconds delay);
    ~DelayingProxy();
    DelayingProxy(const DelayingProxy&) = delete;
    DelayingProxy& operator=(const DelayingProxy&) = delete;

    // The folder to give libpq as host.
    const std::string& folder() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

// The connection string with its host (a socket folder) replaced by the proxy's, and the
// server's socket file it named.
std::string socket_file_of(const std::string& conninfo);
std::string with_host(const std::string& conninfo, const std::string& host);

}  // namespace korva::bench
