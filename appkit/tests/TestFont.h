#pragma once
// A one-glyph font ('a', 4 wide, 16 high) saved in the working folder and installed as the
// application's font 0, for the components that show texts.

#include "TestApplication.h"

#include "engine2d/PoliceBitmapData.h"
#include "engine2d/PoliceThumbs.h"
#include "utils/ErrorCode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

inline void InstallTestFont(TestApplication& ioApplication) {
    PoliceBitmapData data(16, 0, 1);
    data.setCharInfo('a', 4, std::vector<std::uint8_t>(4 * 16, 255));
    ASSERT_EQ(data.save("test.fnt"), ERROR_OK);
    ioApplication.setPoliceCount(1);
    ioApplication.setPolice(0, new PoliceThumbs("test.fnt"));
    ASSERT_EQ(POL(0)->load(), ERROR_OK);
}
