/*
 * Draws one frame, an optional scene first and the 2D drawing after it, then saves it to
 * "frame.tga" in the working folder and reads the pixels back into mPixels.
 */
#include "FrameCapture.h"

#include "engine2d/Engine2D.h"
#include "utils/ErrorCode.h"

#include "managers/TsDpyManager.h"
#include "testing/DemoRun.h"

#include <gtest/gtest.h>

void FrameCapture::Draw(Engine2D& ioEngine, const std::function<void()>& iDraw2D, TsDpyObject* const iScene) {
    ASSERT_EQ(ioEngine.beginFrame(), ERROR_OK);
    if (iScene != nullptr) {
        ASSERT_TRUE(DpyManager::SetSession(1));
        ASSERT_TRUE(DpyManager::Draw(iScene));
    }
    ASSERT_EQ(ioEngine.beginFrame2D(), ERROR_OK);
    if (iDraw2D) {
        iDraw2D();
    }
    ASSERT_EQ(ioEngine.endFrame2D(), ERROR_OK);
    ASSERT_EQ(ioEngine.endFrame(), ERROR_OK);
    ReadBack();
}

void FrameCapture::ReadBack() {
    DpyManager::SyncFrame();
    // Cleared before saving, so a failed save cannot leave the pixels of an earlier frame.
    mPixels.clear();
    ASSERT_TRUE(DpyManager::SaveFrameTGA("frame.tga"));
    mPixels = ReadTgaPixels("frame.tga", kWidth, kHeight);
    ASSERT_FALSE(mPixels.empty()) << "no frame of " << kWidth << " by " << kHeight;
}
