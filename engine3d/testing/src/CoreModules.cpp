#include "enginetesting/CoreModules.h"

#include "core/TsCore_Param.h"
#include "src/Core/PC/TsCore_Components.h"

#include <gtest/gtest.h>

namespace tstest {

namespace component = ts::core::component;
static_assert(unsigned(CORE_MEM) == component::COMPONENT_MEM && unsigned(CORE_LIBC) == component::COMPONENT_LIBC &&
              unsigned(CORE_MATH) == component::COMPONENT_MATH && unsigned(CORE_FILE) == component::COMPONENT_FILE &&
              unsigned(CORE_NET) == component::COMPONENT_NET && unsigned(CORE_CTRL) == component::COMPONENT_CTRL &&
              unsigned(CORE_NVR) == component::COMPONENT_NVR && unsigned(CORE_CLOCK) == component::COMPONENT_CLOCK);

CoreModules::CoreModules(const unsigned modules) : mModules(modules) {
    tscore_Param_Init();
    mStarted = component::InitSome(modules);
    EXPECT_TRUE(mStarted) << "a core module failed to start";
}

CoreModules::~CoreModules() {
    component::ShutSome(mModules);
}

} // namespace tstest
