#pragma once
// A one-glyph font ('a', 4 wide unless told, 16 high) saved in the working folder and installed as
// the application's font 0, for the components that show texts.

#include "TestApplication.h"

#include "engine2d/PoliceBitmapData.h"
#include "engine2d/PoliceThumbs.h"
#include "utils/ErrorCode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

inline void InstallTestFont(TestApplication& ioApplication, const int iGlyphWidth = 4, const int iCharSpacing = 1) {
    PoliceBitmapData data(16, 0, iCharSpacing);
    data.setCharInfo('a', iGlyphWidth, std::vector<std::uint8_t>(std::size_t(iGlyphWidth) * 16, 255));
    ASSERT_EQ(data.save("test.fnt"), ERROR_OK);
    ioApplication.setPoliceCount(1);
    ioApplication.setPolice(0, new PoliceThumbs("test.fnt"));
    ASSERT_EQ(POL(0)->load(), ERROR_OK);
}
