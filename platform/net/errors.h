#pragma once
// Failures of calls to outside services.
#include <string>
#include <utility>

#include "platform/core/errors.h"

namespace korva::net {

// Any failed call: the base the callers catch when the cause does not matter.
class NetError : public core::Error {
public:
    using core::Error::Error;
};

// The peer answered with a status outside 200..299; carries what it said.
class HttpStatusError : public NetError {
public:
    HttpStatusError(int status, std::string reason, std::string body)
        : NetError("HTTP/1.1 " + std::to_string(status) + (reason.empty() ? "" : " " + reason)),
          status_(status),
          reason_(std::move(reason)),
          body_(std::move(body)) {}
    int status() const { return status_; }
    const std::string& reason() const { return reason_; }
    const std::string& body() const { return body_; }

private:
    int status_;
    std::string reason_;
    std::string body_;
};

// No reply could be had. The numbers are the socket error numbers the callers have always
// recognised in the message ("Socket Error # 10061" for a refused connection).
enum class SocketFailure {
    Refused = 10061,
    TimedOut = 10060,
    NameNotFound = 11001,
    Other = 10050,
};

class SocketError : public NetError {
public:
    SocketError(SocketFailure failure, const std::string& detail)
        : NetError("Socket Error # " + std::to_string(static_cast<int>(failure)) + "\n" + detail),
          failure_(failure) {}
    SocketFailure failure() const { return failure_; }
    int number() const { return static_cast<int>(failure_); }

private:
    SocketFailure failure_;
};

// The TLS handshake failed: unknown authority, wrong host name, refused client certificate.
class TlsError : public NetError {
public:
    using NetError::NetError;
};

// A redirect that was not asked for, or that leaves https.
class RedirectRefused : public NetError {
public:
    using NetError::NetError;
};

// A reply larger than the configured cap, after decompression.
class ReplyTooLarge : public NetError {
public:
    using NetError::NetError;
};

}  // namespace korva::net
