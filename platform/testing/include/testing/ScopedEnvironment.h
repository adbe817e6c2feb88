#pragma once
// For the scope's length, an environment variable holds the value given; the value before it, or
// its absence, comes back at the end.

#include <cstdlib>
#include <optional>
#include <string>

namespace tstest {

class ScopedEnvironment {
public:
    ScopedEnvironment(const char* const name, const std::string& value) : mName(name) {
        if (const char* const previous = std::getenv(name)) {
            mPrevious = previous;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (mPrevious) {
            setenv(mName.c_str(), mPrevious->c_str(), 1);
        } else {
            unsetenv(mName.c_str());
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string mName;
    std::optional<std::string> mPrevious;
};

} // namespace tstest
