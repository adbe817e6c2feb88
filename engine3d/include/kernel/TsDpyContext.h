#pragma once
// The draw state of the frame being built. Every Draw pushes the state it was queued under; the
// state is copied lazily, only the kinds that changed since the previous push. Display objects walk
// their chain at flush time, newest entry first, and read the records of each entry.

#include "core/TsCore_MathTypes.h"
#include "core/TsCore_STL_I.h"

#include <cstdint>

class TsDpyContext {
public:
    struct Light {
        ts::math::Vec4 color[3];  // ambient, light 1, light 2 (RGBA)
        ts::math::Vec3 vector[2]; // lights 1 and 2
    };
    struct View {
        ts::math::Matrix view;
        ts::math::Matrix projection;
        float depthRange[2]; // near, far
        float viewport[4];   // x, y, width, height in pixels
    };
    struct Context {
        std::uint8_t target; // a DpyRaster
        std::int16_t view;
        std::int16_t light;
        std::int16_t world;
    };
    struct ContextChain {
        std::int16_t context;
        std::int16_t next; // the previous entry of the same object, -1 at the end
    };

    enum DirtyFlags : std::uint32_t {
        DIRTY_LIGHT = 0x1,
        DIRTY_VIEW = 0x2,
        DIRTY_WORLD = 0x4,
        DIRTY_TARGET = 0x8,
    };

    // Past this many entries a frame's pushes are refused, so that 16-bit indices never wrap.
    static constexpr std::uint32_t kMaxChain = 32000;

    TsDpyContext();
    TsDpyContext(const TsDpyContext&) = delete;
    TsDpyContext& operator=(const TsDpyContext&) = delete;

    bool Init();
    bool Shut();
    // The default state, and the stacks down to their base entries; their memory is kept.
    bool Reset();

    // False, changing nothing, for an id outside the display rasters.
    bool SetTarget(int inRaster);
    // Null arguments keep their part of the view.
    void SetView(const ts::math::Matrix* inView, const ts::math::Matrix* inProjection, const float* inDepthRange,
                 const float* inViewport);
    void SetWorldTR(const ts::math::Matrix* inWorld);
    // Light 0 is the ambient one and has no vector; an index above 2 changes nothing.
    void SetLight(unsigned inIndex, const ts::math::Vec4* inColor, const ts::math::Vec3* inVector);

    // Records the current state for one Draw and returns its chain index, linked to inPrevious; -1
    // under the null target or when the chain is full.
    std::int16_t Push(std::int16_t inPrevious);

    std::uint32_t GetDirtyFlags() const { return dirty; }
    const ts::sysvector<Light>& GetLights() const { return lights; }
    const ts::sysvector<View>& GetViews() const { return views; }
    const ts::sysvector<ts::math::Matrix>& GetWorlds() const { return worlds; }
    const ts::sysvector<Context>& GetContexts() const { return contexts; }
    const ts::sysvector<ContextChain>& GetChain() const { return chain; }

private:
    Light curLight;
    View curView;
    ts::math::Matrix curWorld;
    Context curContext;
    std::uint32_t dirty;
    ts::sysvector<Light> lights;
    ts::sysvector<View> views;
    ts::sysvector<ts::math::Matrix> worlds;
    ts::sysvector<Context> contexts;
    ts::sysvector<ContextChain> chain;
};
