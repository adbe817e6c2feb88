/*
 * Checks how textures get their pixels from an archive, from a loader or from plain memory, and
 * what remains when that fails. StartWith builds the archive for each test; textures come from the
 * recording back-end or directly from TextureTarsel. A texture is loaded while its loaded count is
 * above zero, so the tests pair incLoadedCount with decLoadedCount and finish with release. Failed
 * loads must leave the count at zero, and whether the application was asked to quit tells a real
 * failure from an ordinary course.
 */
#include "AssertCatcher.h"
#include "BindingFixture.h"
#include "PictureResource.h"

#include "engine2d/Engine2DRecording.h"
#include "engine2d/Image2D.h"
#include "engine2d/Region.h"
#include "engine2d/TextureFormat.h"
#include "engine2d/TextureTarsel.h"
#include "utils/ErrorCode.h"

#include "testing/ReportCapture.h"
#include "win32/WindowTestHooks.h"

#include <cstring>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A grey picture of that size whose first pixel is transparent.
rscpack::Resource Picture(const std::string& iName, const std::uint32_t iWidth, const std::uint32_t iHeight,
                          const bool iMaskOnly = false) {
    rscpack::BitmapSource source;
    source.width = iWidth;
    source.height = iHeight;
    source.pixels.assign(std::size_t(iWidth) * iHeight, 0xFF808080u);
    // One transparent pixel among opaque ones lets a test tell whether the alpha reached the mask
    // or the region.
    source.pixels[0] = 0x00000000u;
    source.maskOnly = iMaskOnly;
    return PictureResource(iName, std::move(source));
}

// A memory texture's loader that always fails; counts its calls.
class FailingLoader : public TextureLoader {
public:
    int loadDataOf(Texture*, int) override {
        ++mCalls;
        return ERROR_FAILED;
    }
    int mCalls = 0;
};

class ArchiveTextureTest : public BindingTest {
protected:
    void SetUp() override {
        BindingTest::SetUp();
        mEngine = new Engine2DRecording;
        // Installed after the base SetUp; mEngine is kept beside it so that tests can reach the
        // recording.
        mApplication.setManager(mEngine);
    }

    Engine2DRecording* mEngine = nullptr;
};

} // namespace

TEST_F(ArchiveTextureTest, AFileTextureFindsItsSizedPictureAndUsedSize) {
    // The first name carries a used size, 100 x 60, and is asked for below without it. The second
    // has none, so its size is that of the bitmap.
    StartWith({"_root.txt"}, {Picture("menu\\fond_0100_0060.png", 100, 60), Picture("plain.png", 16, 8)});
    Texture* const sized = mEngine->createTexture("menu\\fond.png", 0);
    ASSERT_EQ(sized->incLoadedCount(), ERROR_OK);
    EXPECT_EQ(sized->getSize(), Point2i(100, 60));
    // The bitmap is padded to the next powers of two, while getSize goes on answering the used 100
    // x 60.
    EXPECT_EQ(Point2i(sized->getTextureWidth(), sized->getTextureHeight()), Point2i(128, 64));
    EXPECT_NE(static_cast<TextureTarsel*>(sized)->getTsBitmap(), nullptr);
    Texture* const plain = mEngine->createTexture("plain.png", 0);
    ASSERT_EQ(plain->incLoadedCount(), ERROR_OK);
    EXPECT_EQ(plain->getSize(), Point2i(16, 8));
    for (Texture* const texture : {sized, plain}) {
        // One load was counted, so one decrement must unload the texture. Only then is it
        // released.
        EXPECT_EQ(texture->decLoadedCount(), ERROR_OK);
        EXPECT_FALSE(texture->isLoaded());
        texture->release();
    }
    EXPECT_FALSE(mApplication.quitRequested());
}

TEST_F(ArchiveTextureTest, AMaskBitmapReadsAsAnA8CopyAndRefusesWrites) {
    StartWith({"_root.txt"}, {Picture("hit.png", 4, 2, true)});
    Texture* const texture = mEngine->createTexture("hit.png", 0);
    ASSERT_EQ(texture->incLoadedCount(), ERROR_OK);
    LockedData locked;
    // The mask is read through a converted copy, so a lock for writing is refused while one for
    // reading succeeds.
    EXPECT_EQ(locked.lock(texture, true), ERROR_FAILED);
    ASSERT_EQ(locked.lock(texture, false), ERROR_OK);
    EXPECT_EQ(texture->getFormat(), TEXTURE_FORMAT_A8);
    // Four pixels of one byte each. The first byte is the transparent pixel, the second an opaque
    // one.
    EXPECT_EQ(locked.mPitch, 4);
    EXPECT_EQ(locked.mData[0], 0x00);
    EXPECT_EQ(locked.mData[1], 0xFF);
    // Given back before the region is built, which has to read the same texture itself.
    EXPECT_EQ(locked.unlock(), ERROR_OK);

    Region region;
    ASSERT_EQ(region.initFromTexture(texture, nullptr), ERROR_OK);
    EXPECT_FALSE(region.contains({0, 0}));
    EXPECT_TRUE(region.contains({1, 0}));
    // Still the single load made above: building the region left the count as it was.
    EXPECT_EQ(texture->getLoadedCount(), 1);
    texture->decLoadedCount();
    texture->release();
}

TEST_F(ArchiveTextureTest, AStoredUsedSizeBeyondTheBitmapIsCutToTheBitmap) {
    // The name promises 100 x 50 but the bitmap is 4 x 2; believing the name would make the region
    // read past the pixels.
    StartWith({"_root.txt"}, {Picture("hit_0100_0050.png", 4, 2, true)});
    Texture* const texture = mEngine->createTexture("hit.png", 0);
    ASSERT_EQ(texture->incLoadedCount(), ERROR_OK);
    EXPECT_EQ(texture->getSize(), Point2i(4, 2));
    Region region;
    ASSERT_EQ(region.initFromTexture(texture, nullptr), ERROR_OK);
    EXPECT_EQ(region.getSize(), Point2i(4, 2));
    // The last pixel of the bitmap is still inside after the cut.
    EXPECT_TRUE(region.contains({3, 1}));
    texture->decLoadedCount();
    texture->release();
}

TEST_F(ArchiveTextureTest, AMemoryTextureWhoseLoaderFailsStaysUnloadedInBothBackEnds) {
    StartWith({"_root.txt"});
    // Declared before the loop, so it outlives the textures that point to it.
    FailingLoader loader;
    // The cast gives both elements the same type, which the braced list needs.
    for (Texture* const texture : {static_cast<Texture*>(new TextureTarsel(8, 8, 0, &loader, 0)),
                                   mEngine->createTexture(8, 8, 0, &loader, 0)}) {
        EXPECT_EQ(texture->incLoadedCount(), ERROR_FAILED);
        EXPECT_FALSE(texture->isLoaded());
        // The next load starts afresh rather than over a half-made texture.
        EXPECT_EQ(AssertionOf([&] { EXPECT_EQ(texture->incLoadedCount(), ERROR_FAILED); }), "");
        EXPECT_FALSE(texture->isLoaded());
        EXPECT_EQ(texture->getLoadedCount(), 0);
        texture->release();
    }
    // Two textures with two attempts each: the second load really asks the loader again instead of
    // remembering the failure.
    EXPECT_EQ(loader.mCalls, 4);
    EXPECT_TRUE(mApplication.quitRequested());
}

TEST_F(ArchiveTextureTest, AMissingPictureIsReportedAndEndsTheApplication) {
    StartWith({"_root.txt"});
    const struct {
        const char* name;
        // A name with an extension is looked for and not found; one without an extension fails
        // with a different error.
        int error;
    } cases[] = {{"missing.png", ERROR_FILENOTFOUND}, {"noextension", ERROR_FAILED}};
    for (const auto& c : cases) {
        Texture* const texture = mEngine->createTexture(c.name, 0);
        EXPECT_EQ(texture->incLoadedCount(), c.error) << c.name;
        EXPECT_EQ(texture->getLoadedCount(), 0);
        texture->release();
    }
    // The cast selects the overload that takes a resource number, as a plain 0 could also be a
    // null name.
    Texture* const resource = mEngine->createTexture(std::uint32_t(0), 0);
    EXPECT_EQ(resource->incLoadedCount(), ERROR_FILENOTFOUND);
    resource->release();
    EXPECT_TRUE(mApplication.quitRequested());
}

TEST_F(ArchiveTextureTest, AnImageOfAMissingPictureKeepsNoTextureAndDrawsNothing) {
    StartWith({"_root.txt"});
    Texture* const texture = mEngine->createTexture("missing.png", 0);
    {
        const std::unique_ptr<Image2D> image(
            mEngine->createImage2D(0, 0, texture, IMAGE2D_MODE_TEXTURE_SIZE, 8, 8, gColorWhite, nullptr));
        // The image lets go of a texture that failed to load; the test still holds its own
        // reference and releases it at the end.
        EXPECT_EQ(image->getTexture(), nullptr);
        // Cleared so that whatever is recorded next can come only from this render.
        mEngine->clearRecording();
        image->render();
        EXPECT_TRUE(mEngine->getRecording().empty());
    }
    EXPECT_EQ(texture->getLoadedCount(), 0);
    EXPECT_TRUE(mApplication.quitRequested());
    texture->release();
}

// The program is stopping: the picture is given up, not missing. Nothing is reported, and an
// image over it keeps no texture, as over a missing one.
TEST_F(ArchiveTextureTest, APictureGivenUpForAQuitIsNoMissingPicture) {
    StartWith({"_root.txt"}, {Picture("plain.png", 16, 8)});
    ASSERT_TRUE(win32::InjectQuitRequest());
    // The injected request takes effect when the system is updated, so this has to happen before
    // the load.
    ASSERT_EQ(mSystem->update(), ERROR_STOP_RENDERING);
    // Started after the update, so the output holds just what the load and the image write.
    const tstest::ReportCapture capture;
    Texture* const texture = mEngine->createTexture("plain.png", 0);
    EXPECT_EQ(texture->incLoadedCount(), ERROR_STOP_RENDERING);
    EXPECT_EQ(texture->getLoadedCount(), 0);
    {
        const std::unique_ptr<Image2D> image(
            mEngine->createImage2D(0, 0, texture, IMAGE2D_MODE_TEXTURE_SIZE, 8, 8, gColorWhite, nullptr));
        EXPECT_EQ(image->getTexture(), nullptr);
    }
    texture->release();
    const std::string& output = capture.Output();
    // The load does leave a line in the log, but neither as a warning nor as an error, and no box
    // is shown.
    EXPECT_NE(output.find("Synchronous load given up"), std::string::npos) << output;
    EXPECT_EQ(output.find("[WARN]"), std::string::npos) << output;
    EXPECT_EQ(output.find("[EROR]"), std::string::npos) << output;
    EXPECT_TRUE(capture.Boxes().empty());
}

TEST_F(ArchiveTextureTest, EngineImagesLockSmoothAndSurviveADeviceReset) {
    StartWith({"_root.txt"});
    // Without a loader the texture still loads, and its pixels are written through the lock below.
    Texture* const texture = new TextureTarsel(100, 60, 0, nullptr, 0);
    ASSERT_EQ(texture->incLoadedCount(), ERROR_OK);
    EXPECT_EQ(Point2i(texture->getTextureWidth(), texture->getTextureHeight()), Point2i(128, 64));
    LockedData locked;
    ASSERT_EQ(locked.lock(texture, true), ERROR_OK);
    EXPECT_EQ(texture->getFormat(), TEXTURE_FORMAT_A8R8G8B8_IMAGE);
    // A row spans the padded width, 128 x 4 = 512 bytes, not the 100 pixels in use.
    EXPECT_EQ(locked.mPitch, 128 * 4);
    std::uint8_t* const data = locked.mData;
    const std::uint32_t edge = 0xFF123456u;
    for (int y = 0; y < 60; ++y) {
        // Colours the last used column, x = 99, in each of the 60 used rows.
        std::memcpy(data + y * locked.mPitch + 99 * 4, &edge, 4);
    }
    ASSERT_EQ(locked.unlock(), ERROR_OK);
    std::uint32_t beyond = 0;
    // Pixel (100, 60) lies one step past both the right and the bottom edge. Nothing wrote it
    // here, so its colour shows that unlocking spread the edge outwards, which smooth sampling at
    // the border needs.
    std::memcpy(&beyond, data + 60 * 128 * 4 + 100 * 4, 4);
    EXPECT_EQ(beyond, edge);

    // Unloading and reloading everything keeps the loaded count, so the single decrement further
    // down is still enough to unload the texture.
    EXPECT_EQ(mEngine->unloadAllTextures(), ERROR_OK);
    EXPECT_EQ(mEngine->reloadAllTextures(), ERROR_OK);
    EXPECT_TRUE(texture->isLoaded());
    EXPECT_EQ(texture->fill(gColorWhite, true), ERROR_OK);
    texture->decLoadedCount();
    EXPECT_FALSE(texture->isLoaded());
    texture->release();
}
