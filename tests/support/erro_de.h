#pragma once
// The message of the error a call raises, for comparing with what the operator would read.
#include <functional>
#include <string>

#include "platform/core/errors.h"

namespace korva::test {

// what() of the core::Error that f raises; empty when it raises none. Any other exception
// goes through, so that the test fails on it.
inline std::string erro_de(const std::function<void()>& f) {
    try {
        f();
    } catch (const core::Error& e) {
        return e.what();
    }
    return {};
}

}  // namespace korva::test
