#pragma once
// Turns a kit assertion into an exception for the test's scope, so the failing operation is
// abandoned and the test can check which condition failed.

#include "utils/Assert.h"

#include <string>

struct CaughtAssertion {
    std::string condition;
};

class AssertCatcher {
public:
    AssertCatcher() { SetAssertEndHook(Throw); }
    ~AssertCatcher() { SetAssertEndHook(nullptr); }
    AssertCatcher(const AssertCatcher&) = delete;
    AssertCatcher& operator=(const AssertCatcher&) = delete;

private:
    static void Throw(const char* const iCondition) { throw CaughtAssertion{iCondition}; }
};

// The condition of the assertion that stopped the call, or "" when none failed.
template <typename F> std::string AssertionOf(F&& iCall) {
    const AssertCatcher catcher;
    try {
        iCall();
    } catch (const CaughtAssertion& caught) {
        return caught.condition;
    }
    return {};
}
