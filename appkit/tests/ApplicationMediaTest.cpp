// The application's shared resources: the logo sequence before start, media files by extension,
// its textures by index (white ones and pictures of the archive), and the loading of its fonts.

#include "AssertCatcher.h"
#include "BindingFixture.h"
#include "GuiFixture.h"
#include "PictureResource.h"
#include "TestArchive.h"

#include "engine2d/PoliceThumbs.h"
#include "engine2d/TextureFormat.h"
#include "engine2d/TextureRecording.h"
#include "gui/WindowLogo.h"
#include "gui/WindowPlayVideo.h"
#include "resources/TsUID.h"
#include "testing/BuildFolder.h"
#include "testing/ReportCapture.h"
#include "utils/ErrorCode.h"

#include <algorithm>

namespace {

class ApplicationMediaTest : public GuiTest {
protected:
    // Texture 1 must exist, so a test calls createWhiteTextures before this.
    LogoData* Logo() {
        auto* const logo = new LogoData;
        logo->texture = mApplication.getTexGame(1);
        logo->holdTime = 1500;
        logo->fadeTime = 1000;
        return logo;
    }
    // One hidden cursor among the four is enough for false, so a false result does not mean that
    // all of them are hidden.
    bool AllCursorsShown() const {
        for (int cursor = 0; cursor < 4; ++cursor) {
            if (mInput->getMouse().getCursor(cursor).mShown == 0) {
                return false;
            }
        }
        return true;
    }
};

// Stands in as the end callback of playMedia. iCount must point to an int that outlives the
// playback, because the call comes from a later update.
void CountCall(Component*, void* const iCount) {
    ++*static_cast<int*>(iCount);
}

// A font whose load answers a chosen code.
class FakePolice : public Police {
public:
    // The code can be changed later through mLoadResult, which lets a test turn a failing font
    // into one that loads.
    explicit FakePolice(const int iLoadResult) : mLoadResult(iLoadResult) {}
    Text* createText(int, int, int, const StringBase<char>&, Color, int, int) override { return nullptr; }
    bool hasChar(char) const override { return false; }
    // Failed attempts are counted too, and mLoaded is set from the result, so a font that failed
    // stays eligible for the next loadPolices.
    int load() override {
        ++mLoads;
        mLoaded = mLoadResult == ERROR_OK;
        return mLoadResult;
    }

    int mLoadResult;
    int mLoads = 0;
};

// Reports a format that the white loader cannot fill.
class UnknownFormatTexture : public TextureRecording {
public:
    UnknownFormatTexture(TextureLoader* const iLoader) : TextureRecording(32, 32, 0, iLoader, 0) {}
    // The format is overwritten after the base class has locked, so the caller gets valid locked
    // data but finds TEXTURE_FORMAT_NONE when it then asks for the format.
    int lock(LockedData& oLockedData, const bool iWrite) override {
        const int err = TextureRecording::lock(oLockedData, iWrite);
        mFormat = TEXTURE_FORMAT_NONE;
        return err;
    }
};

} // namespace

TEST_F(ApplicationMediaTest, LogosShowOneAfterTheOtherThenTheCursorsAndStart) {
    // The logos made by Logo() show white texture 1, so the white textures have to be there first.
    mApplication.createWhiteTextures();
    mInput->getMouse().setCursorVisible(false, -1);
    mApplication.setLogoCount(2);
    for (int index = 0; index < 2; ++index) {
        mApplication.setLogo(index, Logo());
    }
    // Starts the sequence by hand, with no component that has just ended. The window appears at
    // the next update, which is why each round of the loop begins with one.
    ApplicationGeneric::playNextLogo(nullptr, &mApplication);
    for (int shown = 0; shown < 2; ++shown) {
        mInterface->update();
        ASSERT_EQ(Windows()->getComponentCount(), 1) << "logo " << shown;
        EXPECT_NE(dynamic_cast<WindowLogo*>(Windows()->getComponent(0)), nullptr);
        EXPECT_FALSE(AllCursorsShown()) << "the cursors stay hidden during the logos";
        EXPECT_EQ(mApplication.startCount(), 0);
        // The press ends the logo on screen. After the first one the next update shows the second
        // logo; after the second one the window is gone, the cursors are back and start has been
        // counted, with no further update.
        Press();
    }
    EXPECT_EQ(Windows()->getComponentCount(), 0);
    EXPECT_EQ(mApplication.startCount(), 1);
    EXPECT_TRUE(AllCursorsShown());
}

// With a logo count of zero, the first call already finds the sequence finished: it shows the
// cursors and calls start directly. The update afterwards proves that no window was queued.
TEST_F(ApplicationMediaTest, WithoutLogosTheCursorsShowAndTheApplicationStartsAtOnce) {
    mInput->getMouse().setCursorVisible(false, -1);
    ApplicationGeneric::playNextLogo(nullptr, &mApplication);
    EXPECT_EQ(mApplication.startCount(), 1);
    EXPECT_TRUE(AllCursorsShown());
    mInterface->update();
    EXPECT_EQ(Windows()->getComponentCount(), 0);
}

TEST_F(ApplicationMediaTest, LogoAndTextureIndexesAreChecked) {
    // The count is 1 but no logo is stored, so playing runs into the empty entry 0. For setLogo,
    // index 1 is then one past the end. No texture entries were created, so even index 0 is out of
    // range for the two texture calls.
    mApplication.setLogoCount(1);
    EXPECT_EQ(AssertionOf([&] { ApplicationGeneric::playNextLogo(nullptr, &mApplication); }),
              "This->mLogos[This->mLogoAct]");
    EXPECT_EQ(AssertionOf([&] { mApplication.setLogo(1, nullptr); }), "iIndex >= 0 && iIndex < getLogoCount()");
    EXPECT_EQ(AssertionOf([&] { mApplication.getTexGame(0); }), "iIndTex >= 0 && iIndTex < getTexGameCount()");
    EXPECT_EQ(AssertionOf([&] { mApplication.loadTexGame(0, "a.png", true); }), "iId >= 0 && iId < getTexGameCount()");
}

// The mixed letter cases check that the extension is lower-cased before it is compared. Pictures
// return ERROR_OK yet open no window and never call the end callback, whereas an unknown or
// missing extension returns ERROR_NOT_YET_IMPLEMENTED.
TEST_F(ApplicationMediaTest, MediaPlayByTheirLowerCasedExtension) {
    struct Case {
        const char* path;
        int result;
        bool video;
    };
    const Case cases[] = {
        {"intro.AVI", ERROR_OK, true},
        {"intro.wmv", ERROR_OK, true},
        {"intro.Mov", ERROR_OK, true},
        {"intro.mpg", ERROR_OK, true},
        {"intro.MPEG", ERROR_OK, true},
        {"shot.PNG", ERROR_OK, false},
        {"shot.jpg", ERROR_OK, false},
        {"shot.jpeg", ERROR_OK, false},
        {"shot.bmp", ERROR_OK, false},
        {"shot.gif", ERROR_OK, false},
        {"notes.txt", ERROR_NOT_YET_IMPLEMENTED, false},
        {"noextension", ERROR_NOT_YET_IMPLEMENTED, false},
    };
    const tstest::ReportCapture capture;
    for (const Case& c : cases) {
        // Counted afresh for each case, so a callback from one path cannot be credited to the
        // next.
        int ends = 0;
        EXPECT_EQ(mApplication.playMedia(c.path, CountCall, &ends, true), c.result) << c.path;
        // The first update brings up the video window; the second, below, finishes the playback,
        // which removes the window and calls the callback once.
        mInterface->update();
        EXPECT_EQ(Windows()->getComponentCount(), c.video ? 1 : 0) << c.path;
        if (c.video) {
            EXPECT_NE(dynamic_cast<WindowPlayVideo*>(Windows()->getComponent(0)), nullptr) << c.path;
            EXPECT_EQ(mEngine->getBackgroundColor(), gColorBlack) << c.path;
        }
        mInterface->update();
        EXPECT_EQ(ends, c.video ? 1 : 0) << c.path;
        EXPECT_EQ(Windows()->getComponentCount(), 0) << c.path;
    }
}

TEST_F(ApplicationMediaTest, TheWhiteTexturesAreWhiteEverywhere) {
    mApplication.createWhiteTextures();
    ASSERT_EQ(mApplication.getTexGameCount(), 2);
    // Gathers the textures in the order in which the engine recorded their creation.
    std::vector<const Texture*> created;
    for (const Record2D& record : mEngine->getRecording()) {
        if (record.kind == RECORD2D_TEXTURE_CREATED) {
            created.push_back(record.texture);
        }
    }
    // Entry 1 is created before entry 0, and nothing else is created along with them.
    EXPECT_EQ(created, (std::vector<const Texture*>{mApplication.getTexGame(1), mApplication.getTexGame(0)}));
    for (int index = 0; index < 2; ++index) {
        auto* const texture = static_cast<TextureRecording*>(mApplication.getTexGame(index));
        // The pixels are examined while the texture is loaded, so the loaded count is raised here
        // and lowered again at the end of each round.
        ASSERT_EQ(texture->incLoadedCount(), ERROR_OK);
        EXPECT_EQ(texture->getSize(), Point2i(32, 32));
        const std::vector<std::uint32_t>& pixels = texture->getPixels();
        EXPECT_EQ(pixels.size(), 32u * 32u);
        EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](const std::uint32_t p) { return p == 0xFFFFFFFFu; }));
        texture->decLoadedCount();
    }
}

TEST_F(ApplicationMediaTest, TheWhiteLoaderRefusesAnUnknownFormat) {
    // Declared before the texture, which keeps a pointer to it, and still alive when the texture
    // is released at the end.
    WhiteLoader loader;
    auto* const texture = new UnknownFormatTexture(&loader);
    ASSERT_EQ(texture->createTexture(32, 32, 0, 0, 0, 0), ERROR_OK);
    {
        const tstest::ReportCapture capture;
        // The loader is called directly, which gives the test its error code as well as the
        // reported text.
        EXPECT_EQ(loader.loadDataOf(texture, 0), ERROR_FAILED);
        EXPECT_NE(capture.Output().find("[EROR]"), std::string::npos);
        EXPECT_NE(capture.Output().find("Format de texture incorrect"), std::string::npos) << capture.Output();
    }
    // The pixels are still zero, so the loader refused the format before writing anything.
    EXPECT_TRUE(std::all_of(texture->getPixels().begin(), texture->getPixels().end(),
                            [](const std::uint32_t p) { return p == 0; }));
    texture->release();
}

TEST_F(ApplicationMediaTest, FontsNotYetLoadedAreLoadedAndTheFirstFailureStops) {
    auto* const loaded = new FakePolice(ERROR_OK);
    // Loaded once by hand, so its count is already 1 and must still be 1 after loadPolices.
    loaded->load();
    auto* const first = new FakePolice(ERROR_OK);
    auto* const failing = new FakePolice(ERROR_FAILED);
    auto* const after = new FakePolice(ERROR_OK);
    // Five entries with four fonts: entry 2 stays empty, and loading has to step over it. The
    // order is loaded, first, empty, failing, after.
    mApplication.setPoliceCount(5);
    mApplication.setPolice(0, loaded);
    mApplication.setPolice(1, first);
    mApplication.setPolice(3, failing);
    mApplication.setPolice(4, after);
    const tstest::ReportCapture capture;
    // Entry 0 is skipped, entry 1 loads, entry 2 is empty and entry 3 fails, so entry 4 is not
    // tried.
    EXPECT_EQ(mApplication.loadPolices(), ERROR_FAILED);
    EXPECT_EQ(loaded->mLoads, 1) << "a loaded font is not loaded again";
    EXPECT_TRUE(first->isLoaded());
    EXPECT_EQ(failing->mLoads, 1);
    EXPECT_EQ(after->mLoads, 0);
    EXPECT_NE(capture.Output().find("ApplicationGeneric::init"), std::string::npos) << capture.Output();

    // The second pass resumes where the first one stopped: entries 0 and 1 are already loaded, so
    // entries 3 and 4 are the ones that load now. The count of the first font therefore stays at
    // 1.
    failing->mLoadResult = ERROR_OK;
    EXPECT_EQ(mApplication.loadPolices(), ERROR_OK);
    EXPECT_TRUE(after->isLoaded());
    EXPECT_EQ(first->mLoads, 1);
}

TEST_F(ApplicationMediaTest, AStoredFontKnowsItsIndex) {
    auto* const font = new FakePolice(ERROR_OK);
    // A font outside the application has index -1; setPolice gives it the index of its entry.
    EXPECT_EQ(font->getIndex(), -1);
    mApplication.setPoliceCount(3);
    mApplication.setPolice(2, font);
    EXPECT_EQ(font->getIndex(), 2);
    // Storing null is allowed and leaves the entry empty.
    mApplication.setPolice(1, nullptr);
    EXPECT_EQ(mApplication.getPolice(1), nullptr);
}

TEST_F(ApplicationMediaTest, TheApplicationsFontComesFromTheDataSet) {
    const std::string base = (tstest::ShippedGameData() / "BIGFILE_DX").string();
    // Opening the archive also installs the file opener through which the font's path is resolved,
    // so it has to come before loadPolices.
    ASSERT_TRUE(kittest::OpenTestArchive(base.c_str()));
    mApplication.setPoliceCount(1);
    mApplication.setPolice(0, new PoliceThumbs("Fonts\\Arial Narrow 32.fnt"));
    ASSERT_EQ(mApplication.loadPolices(), ERROR_OK);
    EXPECT_TRUE(POL(0)->isLoaded());
    EXPECT_EQ(POL(0)->getSize(), 32);
    EXPECT_TRUE(POL(0)->hasChar('A'));
    EXPECT_FALSE(mApplication.quitRequested());
}

namespace {

// A picture of the images folder, named with its used size as the packer stores it.
rscpack::Resource Picture(const std::string& iName, const std::uint32_t iWidth, const std::uint32_t iHeight) {
    rscpack::BitmapSource source;
    source.width = iWidth;
    source.height = iHeight;
    // The buffer must hold exactly width times height pixels, all of one colour: 6000 for the 100
    // by 60 logo.
    source.pixels.assign(std::size_t(iWidth) * iHeight, 0xFF204080u);
    return PictureResource(iName, std::move(source));
}

class ApplicationTexturesTest : public BindingTest {
protected:
    void SetUp() override {
        // The base class goes first, as it makes the fixture's folder the working folder into
        // which StartWith writes the archive.
        BindingTest::SetUp();
        mEngine = new Engine2DRecording;
        // The application takes ownership of the engine, so mEngine merely borrows it and must not
        // be deleted here.
        mApplication.setManager(mEngine);
        // The logo is stored with its size in the name, 0100 by 0060, while the tests ask for
        // plain "logo.png" and expect a 100 by 60 texture.
        StartWith({"_root.txt"},
                  {Picture("data\\Ressources\\images\\logo_0100_0060.png", 100, 60), Picture("other.png", 8, 8)});
        mApplication.setTexGameCount(3);
    }

    Engine2DRecording* mEngine = nullptr;
};

} // namespace

TEST_F(ApplicationTexturesTest, PicturesLoadUnderTheImagesFolderAndAreShared) {
    // With true the name is taken as relative to the images folder and gets its path in front;
    // with false, as further down, the path is used as given.
    mApplication.loadTexGame(0, "logo.png", true);
    Texture* const logo = mApplication.getTexGame(0);
    EXPECT_STREQ(logo->getFileName(), "data\\Ressources\\images\\logo.png");
    ASSERT_EQ(logo->incLoadedCount(), ERROR_OK);
    EXPECT_EQ(logo->getSize(), Point2i(100, 60));
    logo->decLoadedCount();

    mApplication.loadTexGame(1, "data\\Ressources\\images\\logo.png", false);
    // Both spellings lead to the same full path, so entry 1 receives the texture of entry 0 and
    // the reference count rises to 2.
    EXPECT_EQ(mApplication.getTexGame(1), logo);
    EXPECT_EQ(logo->getReferenceCount(), 2);

    // Each entry gives its reference back when it is replaced.
    mApplication.loadTexGame(1, "other.png", false);
    EXPECT_EQ(logo->getReferenceCount(), 1);
    // Loads by resource uid instead of by path, so the texture is recognised by getResource.
    mApplication.loadTexGameFromResource(2, ts::UIDFromName("other.png"));
    Texture* const byResource = mApplication.getTexGame(2);
    EXPECT_EQ(byResource->getResource(), ts::UIDFromName("other.png"));
    ASSERT_EQ(byResource->incLoadedCount(), ERROR_OK);
    EXPECT_EQ(byResource->getSize(), Point2i(8, 8));
    byResource->decLoadedCount();

    // A smaller count gives back the entries it drops.
    mApplication.loadTexGame(2, "logo.png", true);
    EXPECT_EQ(logo->getReferenceCount(), 2);
    // Entries 0 and 2 share the logo at this point. Shrinking to one entry drops entries 1 and 2,
    // which takes the logo from two references to one and also frees the other picture, leaving a
    // single texture in the engine.
    mApplication.setTexGameCount(1);
    EXPECT_EQ(logo->getReferenceCount(), 1);
    EXPECT_EQ(mEngine->getTextures().size(), 1u);
    EXPECT_FALSE(mApplication.quitRequested());
}

TEST_F(ApplicationTexturesTest, AnEntryReplacedByItsOwnTextureKeepsItsOneReference) {
    mApplication.loadTexGame(0, "logo.png", true);
    Texture* const logo = mApplication.getTexGame(0);
    // The entry holds the sole reference, so giving it back before noticing that old and new are
    // the same would destroy the texture being stored.
    mApplication.setTexGame(0, mApplication.getTexGame(0));
    EXPECT_EQ(mApplication.getTexGame(0), logo);
    EXPECT_EQ(logo->getReferenceCount(), 1);
    // Loaded again under the same name: the shared texture, still held once.
    mApplication.loadTexGame(0, "logo.png", true);
    EXPECT_EQ(mApplication.getTexGame(0), logo);
    EXPECT_EQ(logo->getReferenceCount(), 1);
    mApplication.loadTexGameFromResource(1, ts::UIDFromName("other.png"));
    Texture* const other = mApplication.getTexGame(1);
    // The same rule for a load by uid: the second load finds the shared texture, and the entry
    // still holds it once.
    mApplication.loadTexGameFromResource(1, ts::UIDFromName("other.png"));
    EXPECT_EQ(other->getReferenceCount(), 1);
    // One logo and one other picture: the repeated loads created no duplicates.
    EXPECT_EQ(mEngine->getTextures().size(), 2u);
}
