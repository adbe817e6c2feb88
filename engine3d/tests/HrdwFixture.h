#pragma once
// The hardware layer over the real device on SDL's offscreen driver, with the parameter table and
// the memory service started, the running mode set and the device's calls recorded.

#include "core/TsCore_Param.h"
#include "d3d9/TestHooks.h"
#include "enginetesting/CoreModules.h"
#include "kernel/TsHrdw.h"
#include "kernel/TsHrdwRaster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class HrdwFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A windowed start with no window of its own; running mode 3.
    void InitWindowed();
    // A window of the layer with that client size.
    static HWND MakeWindow(int width, int height);
    // The device calls recorded so far, then forgotten.
    std::vector<std::string> TakeCalls();
    // The raster's pixels as 0xAARRGGBB words, top row first.
    std::vector<std::uint32_t> ReadPixels(Hrdw::RasterId id);

    std::vector<std::string> mCalls;
    const tstest::CoreModules mCore{tstest::CORE_MEM};

private:
    static void Record(void* context, const char* call);
};
