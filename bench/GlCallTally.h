#pragma once
// Every OpenGL call made between Start and Stop through the device's counted function table, by
// function, the engine's and a floor's alike; and the scenes the device ended meanwhile.

#include <utility>
#include <vector>

struct GlCallTally {
    unsigned long total = 0;
    // Most called first.
    std::vector<std::pair<const char*, unsigned long>> byFunction;
    // Those the device's context ended, as d3d9::GetSceneCount counts them.
    unsigned long scenes = 0;

    // "<label>: N GL calls per frame, most: f n ..." with the six functions called most.
    void Print(const char* label) const;
    // "<label>: N scenes a frame".
    void PrintScenes(const char* label) const;
    // These calls over the other tally's, engine over floor.
    double CallsRatio(const GlCallTally& other) const { return double(total) / double(other.total); }
};

class GlCallCounter {
public:
    void Start();
    GlCallTally Stop();

private:
    std::vector<std::pair<const char*, unsigned long>> mBefore;
    unsigned long mScenesBefore = 0;
};
