#pragma once
// Exception types shared by every layer.
#include <stdexcept>
#include <string>

namespace korva::core {

// A failure with a text meant for the user (the system's own message).
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value that cannot be read as the type asked for.
class ConversionError : public Error {
public:
    using Error::Error;
};

// The original's silent abort: cancels the operation after its message was shown.
// Error handlers catch it and show nothing.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] inline void abort_silently() {
    throw SilentAbort();
}

}  // namespace korva::core
