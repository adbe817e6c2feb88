#pragma once
// Every OpenGL call made between Start and Stop through the device's counted function table, by
// function, the engine's and a floor's alike.

#include <utility>
#include <vector>

struct GlCallTally {
    unsigned long total = 0;
    // Most called first.
    std::vector<std::pair<const char*, unsigned long>> byFunction;

    // "<label>: N GL calls per frame, most: f n ..." with the six functions called most.
    void Print(const char* label) const;
};

class GlCallCounter {
public:
    void Start();
    GlCallTally Stop();

private:
    std::vector<std::pair<const char*, unsigned long>> mBefore;
};
