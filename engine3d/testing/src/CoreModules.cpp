#include "enginetesting/CoreModules.h"

#include "core/TsCore_Param.h"
#include "src/Core/PC/TsCore_Components.h"

#include <gtest/gtest.h>

namespace tstest {

namespace component = ts::core::component;
static_assert(CORE_MEM == component::COMPONENT_MEM && CORE_LIBC == component::COMPONENT_LIBC &&
              CORE_MATH == component::COMPONENT_MATH && CORE_FILE == component::COMPONENT_FILE &&
              CORE_NET == component::COMPONENT_NET && CORE_CTRL == component::COMPONENT_CTRL &&
              CORE_NVR == component::COMPONENT_NVR && CORE_CLOCK == component::COMPONENT_CLOCK);

CoreModules::CoreModules(const unsigned modules) : mModules(modules) {
    tscore_Param_Init();
    mStarted = component::InitSome(modules);
    EXPECT_TRUE(mStarted) << "a core module failed to start";
}

CoreModules::~CoreModules() {
    component::ShutSome(mModules);
}

} // namespace tstest
