#include "AssertCatcher.h"
#include "TestApplication.h"

#include "engine2d/Engine2DRecording.h"
#include "engine2d/Texture.h"
#include "utils/ErrorCode.h"

#include <gtest/gtest.h>

namespace {

class Engine2DTest : public testing::Test {
protected:
    void SetUp() override {
        mEngine = static_cast<Engine2DRecording*>(Engine2D::create(ENGINE2D_KIND_RECORDING));
        ASSERT_NE(mEngine, nullptr);
        mApplication.setManager(mEngine);
    }

    TestApplication mApplication;
    Engine2DRecording* mEngine = nullptr;
};

// Fails its reload as a device reset would, counting the calls.
class FailingReloadTexture : public Texture {
public:
    FailingReloadTexture(int* const ioCalls, const int iResult)
        : Texture(1, 1, 0, nullptr, 0), mCalls(ioCalls), mResult(iResult) {}
    bool isLoaded() const override { return false; }
    int createTexture(int, int, int, int, int, int) override { return ERROR_OK; }
    int load() override { return ERROR_OK; }
    int unload() override { return ERROR_OK; }
    int preReload() override { return ++*mCalls, mResult; }
    int postReload() override { return ++*mCalls, mResult; }

private:
    int* mCalls;
    int mResult;
};

} // namespace

TEST_F(Engine2DTest, StartsWithTheDefaultScreenAndAnOnlyKnownKind) {
    EXPECT_EQ(mEngine->getWidth(), 1024);
    EXPECT_EQ(mEngine->getHeight(), 768);
    EXPECT_EQ(mEngine->getBackgroundColor(), gColorBlack);
    EXPECT_EQ(mEngine->getKind(), ENGINE2D_KIND_RECORDING);
    EXPECT_EQ(Engine2D::create(7), nullptr);
    mEngine->setScreenSize({640, 480});
    EXPECT_EQ(mEngine->getScreenSize(), Point2i(640, 480));
    mApplication.setState(APPSTATE_INITIALISING);
    EXPECT_EQ(AssertionOf([&] { mEngine->setScreenSize({800, 600}); }), "gAppG->isBeforeInit()");
}

TEST_F(Engine2DTest, FileTexturesAreSharedByExactNameUntilTheLastRelease) {
    Texture* const first = mEngine->createTexture("a.png", 0);
    Texture* const second = mEngine->createTexture("a.png", TF_NO_BORDER_SMOOTHING);
    ASSERT_EQ(first, second);
    EXPECT_EQ(first->getReferenceCount(), 2);
    EXPECT_EQ(first->getFlags(), TF_SOURCE_FILE);
    Texture* const otherCase = mEngine->createTexture("A.png", 0);
    EXPECT_NE(otherCase, first);

    mEngine->releaseTexture(first);
    EXPECT_EQ(mEngine->getTextures().size(), 2u);
    mEngine->releaseTexture(second);
    EXPECT_EQ(mEngine->findTextureByFileName("a.png"), nullptr);
    EXPECT_EQ(mEngine->getTextures().size(), 1u);
    mEngine->releaseTexture(otherCase);
    EXPECT_TRUE(mEngine->getTextures().empty());
}

TEST_F(Engine2DTest, SourcesNeverMatchAcrossForms) {
    Texture* const resource = mEngine->createTexture(std::uint32_t(42), 0);
    Texture* const sameResource = mEngine->createTexture(std::uint32_t(42), 0);
    Texture* const file = mEngine->createTexture("42", 0);
    Texture* const memory1 = mEngine->createTexture(8, 8, 0, nullptr, 0);
    Texture* const memory2 = mEngine->createTexture(8, 8, 0, nullptr, 0);
    EXPECT_EQ(resource, sameResource);
    EXPECT_NE(file, resource);
    EXPECT_NE(memory1, memory2);
    EXPECT_EQ(mEngine->findTextureByResource(42), resource);
    EXPECT_EQ(mEngine->findTextureByFileName("42"), file);
    for (Texture* const texture : {resource, sameResource, file, memory1, memory2}) {
        mEngine->releaseTexture(texture);
    }
    EXPECT_TRUE(mEngine->getTextures().empty());
}

TEST_F(Engine2DTest, TheRecordingListsCreationsAndFrameStepsInOrder) {
    Texture* const texture = mEngine->createTexture(4, 4, 0, nullptr, 0);
    mEngine->beginFrame();
    mEngine->beginFrame2D();
    mEngine->endFrame2D();
    mEngine->endFrame();
    const Recording2D& recording = mEngine->getRecording();
    ASSERT_EQ(recording.size(), 5u);
    EXPECT_EQ(recording[0].kind, RECORD2D_TEXTURE_CREATED);
    EXPECT_EQ(recording[0].texture, texture);
    EXPECT_EQ(recording[1].kind, RECORD2D_FRAME_BEGUN);
    EXPECT_EQ(recording[2].kind, RECORD2D_FRAME2D_BEGUN);
    EXPECT_EQ(recording[3].kind, RECORD2D_FRAME2D_ENDED);
    EXPECT_EQ(recording[4].kind, RECORD2D_FRAME_ENDED);
    mEngine->releaseTexture(texture);
}

TEST_F(Engine2DTest, UnloadAndReloadStopAtTheFirstFailingTexture) {
    EXPECT_EQ(mEngine->unloadAllTextures(), ERROR_OK);
    EXPECT_EQ(mEngine->reloadAllTextures(), ERROR_OK);
    int calls = 0;
    Texture* const good = new FailingReloadTexture(&calls, ERROR_OK);
    Texture* const failing = new FailingReloadTexture(&calls, ERROR_D3D);
    Texture* const after = new FailingReloadTexture(&calls, ERROR_OK);
    EXPECT_EQ(mEngine->unloadAllTextures(), ERROR_D3D);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(mEngine->reloadAllTextures(), ERROR_D3D);
    EXPECT_EQ(calls, 4);
    for (Texture* const texture : {good, failing, after}) {
        texture->release();
    }
}

TEST_F(Engine2DTest, UnregisteringAStrangerIsAProgrammingError) {
    Texture* const texture = mEngine->createTexture(1, 1, 0, nullptr, 0);
    mEngine->unregisterTexture(texture);
    EXPECT_EQ(AssertionOf([&] { mEngine->unregisterTexture(texture); }), "ret");
    mEngine->registerTexture(texture);
    texture->release();
}
