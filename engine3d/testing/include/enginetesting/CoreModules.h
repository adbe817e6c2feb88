#pragma once
// The part of the engine's core a test uses, started for the scope: the parameter table reset, then
// the chosen modules in the core's own init order; stopped at the end in the core's shut order.
// A module that fails to start is a test failure.

namespace tstest {

enum CoreModule : unsigned {
    CORE_MEM = 1u << 0,
    CORE_LIBC = 1u << 1,
    CORE_MATH = 1u << 2,
    CORE_FILE = 1u << 3,
    CORE_NET = 1u << 4,
    CORE_CTRL = 1u << 5,
    CORE_NVR = 1u << 6,
    CORE_CLOCK = 1u << 7,
};

class CoreModules {
public:
    explicit CoreModules(unsigned modules);
    ~CoreModules();
    CoreModules(const CoreModules&) = delete;
    CoreModules& operator=(const CoreModules&) = delete;

    bool Started() const { return mStarted; }

private:
    unsigned mModules;
    bool mStarted;
};

} // namespace tstest
