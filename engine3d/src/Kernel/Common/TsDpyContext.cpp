#include "kernel/TsDpyContext.h"

#include "TsDpy_Fail.h"
#include "core/TsCore_MathMatrix.h"
#include "kernel/TsDpyRaster.h"

namespace {

TsDpyContext::Light DefaultLight() {
    TsDpyContext::Light light;
    for (ts::math::Vec4& color : light.color) {
        color = ts::math::Vec4(1.0f, 1.0f, 1.0f, 1.0f);
    }
    light.vector[0] = ts::math::Vec3(1.0f, 0.0f, 0.0f);
    light.vector[1] = ts::math::Vec3(0.0f, 1.0f, 0.0f);
    return light;
}

TsDpyContext::View DefaultView() {
    TsDpyContext::View view;
    ts::math::MatrixIdentity(&view.view);
    ts::math::MatrixIdentity(&view.projection);
    view.depthRange[0] = 0.1f;
    view.depthRange[1] = 500.0f;
    view.viewport[0] = 0.0f;
    view.viewport[1] = 0.0f;
    view.viewport[2] = 256.0f;
    view.viewport[3] = 256.0f;
    return view;
}

template <typename T> std::int16_t Append(ts::sysvector<T>& stack, const T& value) {
    stack.push_back(value);
    return std::int16_t(stack.size() - 1);
}

} // namespace

TsDpyContext::TsDpyContext()
    : curLight(), curView(), curWorld(), curContext(), dirty(0), lights(ts::mem::ALLOC_FLAGS_STL),
      views(ts::mem::ALLOC_FLAGS_STL), worlds(ts::mem::ALLOC_FLAGS_STL), contexts(ts::mem::ALLOC_FLAGS_STL),
      chain(ts::mem::ALLOC_FLAGS_STL) {
    Reset();
}

bool TsDpyContext::Init() {
    return true;
}

bool TsDpyContext::Shut() {
    return true;
}

bool TsDpyContext::Reset() {
    curLight = DefaultLight();
    lights.resize(1, curLight);
    lights[0] = curLight;
    curView = DefaultView();
    views.resize(1, curView);
    views[0] = curView;
    ts::math::MatrixIdentity(&curWorld);
    worlds.resize(1, curWorld);
    worlds[0] = curWorld;
    curContext = {DPYR_IN_FRAME, 0, 0, 0};
    contexts.resize(1, curContext);
    contexts[0] = curContext;
    chain.clear();
    dirty = 0;
    return true;
}

bool TsDpyContext::SetTarget(const int inRaster) {
    if (inRaster < DPYR_NULL) {
        TS_DPY_FAIL("Assert has failed on inTarget.Raster >= DPYR_NULL");
        return false;
    }
    if (inRaster > DPYR_OFF_FRAME_C32Z32) {
        TS_DPY_FAIL("Assert has failed on inTarget.Raster <= DPYR_OFF_FRAME_C32Z32");
        return false;
    }
    curContext.target = std::uint8_t(inRaster);
    dirty |= DIRTY_TARGET;
    return true;
}

void TsDpyContext::SetView(const ts::math::Matrix* const inView, const ts::math::Matrix* const inProjection,
                           const float* const inDepthRange, const float* const inViewport) {
    if (inView != nullptr) {
        curView.view = *inView;
        dirty |= DIRTY_VIEW;
    }
    if (inProjection != nullptr) {
        curView.projection = *inProjection;
        dirty |= DIRTY_VIEW;
    }
    if (inDepthRange != nullptr) {
        curView.depthRange[0] = inDepthRange[0];
        curView.depthRange[1] = inDepthRange[1];
        dirty |= DIRTY_VIEW;
    }
    if (inViewport != nullptr) {
        for (int i = 0; i < 4; ++i) {
            curView.viewport[i] = inViewport[i];
        }
        dirty |= DIRTY_VIEW;
    }
}

void TsDpyContext::SetWorldTR(const ts::math::Matrix* const inWorld) {
    if (inWorld != nullptr) {
        curWorld = *inWorld;
        dirty |= DIRTY_WORLD;
    }
}

void TsDpyContext::SetLight(const unsigned inIndex, const ts::math::Vec4* const inColor,
                            const ts::math::Vec3* const inVector) {
    if (inIndex > 2) {
        return;
    }
    if (inColor != nullptr) {
        curLight.color[inIndex] = *inColor;
        dirty |= DIRTY_LIGHT;
    }
    if (inVector != nullptr && inIndex > 0) {
        curLight.vector[inIndex - 1] = *inVector;
        dirty |= DIRTY_LIGHT;
    }
}

std::int16_t TsDpyContext::Push(const std::int16_t inPrevious) {
    if (curContext.target == DPYR_NULL) {
        return -1;
    }
    if (chain.size() >= kMaxChain) {
        TS_DPY_FAIL("DpyManager::Draw() stack overflow (>32000) !");
        return -1;
    }
    if (dirty != 0) {
        if ((dirty & DIRTY_LIGHT) != 0) {
            curContext.light = Append(lights, curLight);
        }
        if ((dirty & DIRTY_WORLD) != 0) {
            curContext.world = Append(worlds, curWorld);
        }
        if ((dirty & DIRTY_VIEW) != 0) {
            curContext.view = Append(views, curView);
        }
        Append(contexts, curContext);
        dirty = 0;
    }
    const std::int16_t n = std::int16_t(chain.size());
    chain.push_back({std::int16_t(contexts.size() - 1), inPrevious});
    return n;
}
