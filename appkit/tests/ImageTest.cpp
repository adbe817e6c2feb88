// GUI images: a skin slot that follows the current skin at each refresh, a texture given directly
// that stays, the tint, the sizes of the short forms, and the three-part image's layout.

#include "GuiFixture.h"

#include "engine2d/Image2D.h"
#include "engine2d/Texture.h"
#include "gui/Image.h"
#include "gui/Image3Part.h"
#include "gui/Skin.h"

#include <memory>

namespace {

// Two skins with different textures in the same slots let a test tell by the texture drawn which
// skin an image followed. Skin A is current when each test starts.
class ImageTest : public GuiTest {
protected:
    void SetUp() override {
        // The base comes first, because MakeSkin works with its engine and its skin manager.
        GuiTest::SetUp();
        mSkinA = MakeSkin("A", {8, 8}, {16, 4});
        mSkinB = MakeSkin("B", {4, 4}, {2, 2});
        mSkins->setCurrentSkin(mSkinA.get());
    }
    void TearDown() override {
        // Taken down in reverse: the manager lets go of the current skin before that skin is
        // deleted, and both skins go before the base is torn down.
        mSkins->setCurrentSkin(nullptr);
        mSkinA.reset();
        mSkinB.reset();
        GuiTest::TearDown();
    }

    // A skin whose two slots hold memory textures of those sizes; the skin releases them.
    std::unique_ptr<Skin> MakeSkin(const char* const iName, const Point2i& iSlot0, const Point2i& iSlot1) {
        auto skin = std::make_unique<Skin>(iName, (std::string(iName) + ".ini").c_str(), iName, *mSkins);
        skin->setTexture(0, mEngine->createTexture(iSlot0.x, iSlot0.y, 0, nullptr, 0));
        skin->setTexture(1, mEngine->createTexture(iSlot1.x, iSlot1.y, 0, nullptr, 0));
        return skin;
    }
    // A texture of the test's own, released with the fixture.
    Texture* Own(const int iWidth, const int iHeight) {
        // The fixture keeps the texture and the caller gets a plain pointer that it must not
        // release.
        mOwn.emplace_back(mEngine->createTexture(iWidth, iHeight, 0, nullptr, 0));
        return mOwn.back().get();
    }
    // What one render of the component draws.
    std::vector<Record2D> Drawn(Component& iComponent) {
        mEngine->clearRecording();
        EXPECT_EQ(iComponent.render(), 0);
        std::vector<Record2D> drawn;
        // Keeps the drawn images and passes over whatever else the render recorded.
        for (const Record2D& record : mEngine->getRecording()) {
            if (record.kind == RECORD2D_IMAGE_DRAWN) {
                drawn.push_back(record);
            }
        }
        return drawn;
    }

    // These textures are given back through release() instead of being deleted directly.
    struct Releaser {
        void operator()(Texture* const iTexture) const { iTexture->release(); }
    };
    std::vector<std::unique_ptr<Texture, Releaser>> mOwn;
    std::unique_ptr<Skin> mSkinA;
    std::unique_ptr<Skin> mSkinB;
};

TEST_F(ImageTest, ASkinSlotShowsFromTheFirstRefreshAndFollowsTheSkinAtTheNextRefresh) {
    Image image(10, 20, 30, 40, 0);
    EXPECT_TRUE(Drawn(image).empty()) << "no picture before the first refresh";
    // Between the empty render above and the next one nothing but setColor is called, so a change
    // of colour brings the picture up as a refresh does.
    image.setColor(Color(255, 0, 0, 128));
    std::vector<Record2D> drawn = Drawn(image);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].texture, mSkinA->getTexture(0));
    EXPECT_EQ(drawn[0].vertices[0].x, 10);
    EXPECT_EQ(drawn[0].vertices[0].y, 20);
    EXPECT_EQ(drawn[0].vertices[3].x, 40);
    EXPECT_EQ(drawn[0].vertices[3].y, 60);
    EXPECT_EQ(drawn[0].vertices[0].color, Color(255, 0, 0, 128)) << "tinted";
    // getTexture answers a texture given directly; for an image that shows a skin slot it is null,
    // even while that slot's texture is drawn.
    EXPECT_EQ(image.getTexture(), nullptr);

    mSkins->setCurrentSkin(mSkinB.get());
    // The image keeps the texture it took from the old skin, so a change of skin must be followed
    // by a refresh of the images.
    EXPECT_EQ(Drawn(image)[0].texture, mSkinA->getTexture(0)) << "until the refresh";
    image.refresh();
    EXPECT_EQ(Drawn(image)[0].texture, mSkinB->getTexture(0));
}

TEST_F(ImageTest, AGivenTextureStaysAcrossSkinChangesUntilASkinSlotReplacesIt) {
    Texture* const own = Own(8, 8);
    Image image(Rect2i(0, 0, 8, 8), own);
    image.refresh();
    mSkins->setCurrentSkin(mSkinB.get());
    image.refresh();
    EXPECT_EQ(Drawn(image)[0].texture, own);
    EXPECT_EQ(image.getTexture(), own);

    // Drops the given texture and shows slot 1 of the current skin at once, with no call to
    // refresh.
    image.setSkinTexture(1);
    EXPECT_EQ(image.getTexture(), nullptr);
    EXPECT_EQ(Drawn(image)[0].texture, mSkinB->getTexture(1));
}

TEST_F(ImageTest, TheShortFormsTakeTheirTexturesSize) {
    // An integer picks a slot, here skin A's 16 by 4 one, while a pointer gives the texture
    // itself. With a null texture the size falls back to 1 by 1.
    EXPECT_EQ(Image(5, 5, 1).getSize(), Point2i(16, 4));
    EXPECT_EQ(Image(5, 5, Own(12, 6)).getSize(), Point2i(12, 6));
    EXPECT_EQ(Image(5, 5, static_cast<Texture*>(nullptr)).getSize(), Point2i(1, 1));
}

TEST_F(ImageTest, AThreePartImageKeepsItsEndsProportionsAndHalvesWhatIsTooShort) {
    // Ends 8 wide and 16 high, or 16 wide and 8 high for the vertical case.
    Texture* const across[3] = {Own(8, 16), Own(4, 16), Own(8, 16)};
    Texture* const down[3] = {Own(16, 8), Own(16, 4), Own(16, 8)};
    // The ends are scaled to the thickness of the image: at 32 high an 8 by 16 end doubles to 16
    // wide, and the middle gets 100 - 2 * 16 = 68. A length of 20 cannot hold both ends, so each
    // takes half and the middle 0. For 21 the half rounds down to 10.
    const struct {
        Rect2i rect;
        bool vertical;
        int lengths[3];
    } cases[] = {
        {{10, 20, 100, 32}, false, {16, 68, 16}},
        {{10, 20, 20, 32}, false, {10, 0, 10}},
        {{10, 20, 32, 100}, true, {16, 68, 16}},
        {{10, 20, 32, 21}, true, {10, 0, 10}},
    };
    for (const auto& c : cases) {
        Image3Part image(c.rect, c.vertical, c.vertical ? down : across);
        // Adds up the lengths, since each part must start where the one before it ends.
        int offset = 0;
        for (int i = 0; i < 3; ++i) {
            const Image* const part = image.getPart(i);
            const Point2i position = c.vertical ? Point2i(10, 20 + offset) : Point2i(10 + offset, 20);
            const Point2i size = c.vertical ? Point2i(c.rect.w, c.lengths[i]) : Point2i(c.lengths[i], c.rect.h);
            EXPECT_EQ(part->getPosition(), position)
                << "part " << i << (c.vertical ? " down " : " across ") << c.rect.w;
            EXPECT_EQ(part->getSize(), size) << "part " << i << (c.vertical ? " down " : " across ") << c.rect.w;
            offset += c.lengths[i];
        }
    }

    Image3Part image(Rect2i(0, 0, 100, 32), false, across);
    image.setColor(Color(0, 255, 0, 255));
    EXPECT_EQ(Drawn(image)[1].vertices[0].color, Color(0, 255, 0, 255)) << "every part is tinted";
    // Without a middle picture the parts keep where they were.
    image.setTexture(1, nullptr);
    // A full layout would move the last part to 200 - 16 = 184, but with no middle picture it
    // stays at 100 - 16 = 84.
    image.setSize(200, 32, true);
    EXPECT_EQ(image.getPart(2)->getPosition(), Point2i(84, 0));
    // Giving the middle back lays the parts out again, now for the width of 200 set before.
    image.setTexture(1, across[1]);
    EXPECT_EQ(image.getPart(2)->getPosition(), Point2i(184, 0));
}

} // namespace
