#pragma once
// A fake of the postal-code web service on loopback (plain HTTP, rpc-style SOAP): it answers
// both operations from its table of addresses, or with a fault when told to, and records each
// call's operation, arguments and SOAP action.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tests/peers/loopback_server.h"

namespace korva::peers {

struct FakeCepAddress {
    std::string cod_munic, cep, endereco, uf, nome_munic, bairro;
};

struct FakeCepCall {
    std::string operation;
    std::map<std::string, std::string> args;
    std::string soap_action;
    std::string path;
};

class FakeCepService {
public:
    FakeCepService();
    ~FakeCepService();
    FakeCepService(const FakeCepService&) = delete;
    FakeCepService& operator=(const FakeCepService&) = delete;

    void add(FakeCepAddress a);
    // Every call answers with this fault text while it is not empty.
    void fail_with(const std::string& fault);
    std::vector<FakeCepCall> calls() const;
    // "127.0.0.1:PORT", the service's host setting.
    std::string host() const { return "127.0.0.1:" + std::to_string(server_.port()); }

private:
    std::string answer(const FakeCepCall& call) const;
    LoopbackServer server_;
    mutable std::mutex mutex_;
    std::vector<FakeCepAddress> addresses_;
    std::vector<FakeCepCall> calls_;
    std::string fault_;
};

}  // namespace korva::peers
