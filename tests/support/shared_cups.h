#pragma once
// A fixture on Base whose whole suite shares one private scheduler: started once, by the
// suite's SetUpTestSuite through start_cups, with the queues the suite names; each test starts
// with nothing printed in any of them.
//
//     class PrintersTest : public test::CupsTest {
//     protected:
//         static void SetUpTestSuite() { start_cups({"Zebra", "Argox"}, "Zebra"); }
//         io::Printers printers{cups().socket()};
//     };
//
// A suite that has a TearDownTestSuite of its own calls this one's too.
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/private_cups.h"

namespace korva::test {

template <class Base>
class WithSharedCups : public Base {
protected:
    // Base's constructor arguments pass through (a ScreenTest's template, say).
    template <class... Args>
    explicit WithSharedCups(Args&&... args) : Base(std::forward<Args>(args)...) {
        cups().clear_outputs();
    }

    // The queues, default_queue among them as the default printer. A scheduler that does not
    // start fails each test with the reason (thrown from SetUpTestSuite, GoogleTest would only
    // mark them skipped).
    static void start_cups(const std::vector<std::string>& queues,
                           const std::string& default_queue) {
        cups_error_.clear();
        try {
            cups_ = std::make_unique<PrivateCups>(queues, default_queue);
        } catch (const std::exception& e) {
            cups_error_ = e.what();
        }
    }
    static void TearDownTestSuite() { cups_.reset(); }

    static PrivateCups& cups() {
        if (!cups_error_.empty())
            throw std::runtime_error("the private CUPS did not start: " + cups_error_);
        if (!cups_) throw std::logic_error("the suite's SetUpTestSuite did not call start_cups");
        return *cups_;
    }

private:
    static inline std::unique_ptr<PrivateCups> cups_;
    static inline std::string cups_error_;
};

// A plain test with the suite's scheduler.
using CupsTest = WithSharedCups<::testing::Test>;

}  // namespace korva::test
