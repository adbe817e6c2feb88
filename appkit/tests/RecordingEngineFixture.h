/*
 * Installs an Engine2DRecording as the application's engine before a test body runs and keeps a
 * list of the textures requested through it.
 */
#pragma once

// A test over the recording 2D engine, with the memory textures it made released at its end.

#include "TestApplication.h"

#include "engine2d/Engine2DRecording.h"
#include "engine2d/Texture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

class RecordingEngineTest : public testing::Test {
protected:
    void SetUp() override {
        mEngine = new Engine2DRecording;
        mApplication.setManager(mEngine);
    }
    // Runs before the members are destroyed, so the application is still there when the textures
    // go.
    void TearDown() override {
        for (Texture* const texture : mTextures) {
            texture->release();
        }
    }

    Texture* MemoryTexture(const int iWidth, const int iHeight, const std::uint16_t iFlags = 0,
                           TextureLoader* const iLoader = nullptr) {
        // The fixture keeps the reference it will release, so a test must not release the returned
        // texture itself.
        mTextures.push_back(mEngine->createTexture(iWidth, iHeight, iFlags, iLoader, 0));
        return mTextures.back();
    }

    TestApplication mApplication;
    Engine2DRecording* mEngine = nullptr;
    std::vector<Texture*> mTextures;
};
