#include "GlFunctions.h"

#include "d3d9/TestHooks.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstring>

namespace d3d9 {

GlFunctions gl;

namespace {

// The driver's own functions; `gl` holds them, or counting wrappers around them.
GlFunctions gDriver;
bool gCounting = false;

enum GlFunctionIndex : int {
#define TS_GL_INDEX(type, name) kIndex##name,
    TS_GL_ALL_FUNCTIONS(TS_GL_INDEX)
#undef TS_GL_INDEX
        kGlFunctionCount
};

constexpr const char* kGlFunctionNames[kGlFunctionCount] = {
#define TS_GL_NAME(type, name) #name,
    TS_GL_ALL_FUNCTIONS(TS_GL_NAME)
#undef TS_GL_NAME
};

unsigned long gCallCounts[kGlFunctionCount] = {};
std::chrono::steady_clock::duration gDriverTime{};

template <typename Function> struct Counted;

template <typename Result, typename... Args> struct Counted<Result (*)(Args...)> {
    using Function = Result (*)(Args...);
    template <Function GlFunctions::*member, int index> static Result Call(Args... args) {
        ++gCallCounts[index];
        const DriverTime timed;
        return (gDriver.*member)(args...);
    }
};

void FillTable() {
#define TS_GL_FILL(type, name)                                                                                         \
    gl.name = gCounting && gDriver.name != nullptr ? &Counted<type>::Call<&GlFunctions::name, kIndex##name> : gDriver.name;
    TS_GL_ALL_FUNCTIONS(TS_GL_FILL)
#undef TS_GL_FILL
}

// A lost context repeats its error for ever; GL keeps few distinct error flags.
constexpr int kMaxErrorFlags = 8;

} // namespace

DriverTime::DriverTime() : mStart(gCounting ? std::chrono::steady_clock::now().time_since_epoch().count() : 0) {}

DriverTime::~DriverTime() {
    if (mStart != 0) {
        gDriverTime += std::chrono::steady_clock::now().time_since_epoch() - std::chrono::steady_clock::duration(mStart);
    }
}

bool LoadGlFunctions() {
    bool complete = true;
#define TS_GL_LOAD(type, name)                                                                                         \
    gDriver.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                                          \
    complete = complete && gDriver.name != nullptr;
    TS_GL_FUNCTIONS(TS_GL_LOAD)
#undef TS_GL_LOAD
#define TS_GL_LOAD_LATER(type, name) gDriver.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));
    TS_GL_LATER_FUNCTIONS(TS_GL_LOAD_LATER)
#undef TS_GL_LOAD_LATER
    FillTable();
    return complete;
}

void SetGlCallCounting(const bool on) {
    gCounting = on;
    FillTable();
}

unsigned long GetGlCallCount() {
    unsigned long total = 0;
    for (const unsigned long count : gCallCounts) {
        total += count;
    }
    return total;
}

double GetGlDriverSeconds() {
    return std::chrono::duration<double>(gDriverTime).count();
}

void VisitGlCallCounts(const GlCallVisitor visit, void* const context) {
    for (int i = 0; i < kGlFunctionCount; ++i) {
        visit(context, kGlFunctionNames[i], gCallCounts[i]);
    }
}

unsigned long GetGlCallCount(const char* const function) {
    for (int i = 0; i < kGlFunctionCount; ++i) {
        if (std::strcmp(kGlFunctionNames[i], function) == 0) {
            return gCallCounts[i];
        }
    }
    return 0;
}

unsigned long GetGlDrawCount() {
    return gCallCounts[kIndexDrawArrays] + gCallCounts[kIndexDrawElementsBaseVertex] +
           gCallCounts[kIndexDrawArraysInstancedBaseInstance] +
           gCallCounts[kIndexDrawElementsInstancedBaseVertexBaseInstance];
}

void ClearGlErrors() {
    HadGlError();
}

bool HadGlError() {
    bool failed = false;
    for (int i = 0; i < kMaxErrorFlags && gl.GetError() != GL_NO_ERROR; ++i) {
        failed = true;
    }
    return failed;
}

} // namespace d3d9
