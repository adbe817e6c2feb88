#pragma once
// The GUI fixture with what widgets need besides: a font of 4-pixel glyphs, a sound manager that
// notes the sounds played, and a skin of memory pictures, one per texture slot and registered picture name, so a
// test reads which picture an image shows.

#include "GuiFixture.h"

#include "engine2d/Image2D.h"
#include "engine2d/PoliceBitmapData.h"
#include "engine2d/PoliceThumbs.h"
#include "engine2d/Texture.h"
#include "gui/Skin.h"
#include "sound/SoundManagerEmpty.h"
#include "utils/ErrorCode.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class PlayedSounds : public SoundManagerEmpty {
public:
    int playSound(const int iSound, int, bool) override {
        mPlayed.push_back(iSound);
        return 0;
    }
    std::vector<int> mPlayed;
};

class WidgetTest : public GuiTest {
protected:
    static constexpr int kFontHeight = 16;
    static constexpr int kGlyphWidth = 4;

    void SetUp() override {
        GuiTest::SetUp();
        mApplication.setManager(mSound);
        // Printable ASCII and the Latin-1 letters, but no '~'.
        PoliceBitmapData data(kFontHeight, 0, 0);
        for (int c = ' '; c < 256; ++c) {
            if (c != '~' && (c < 127 || c >= 0xC0)) {
                data.setCharInfo(static_cast<unsigned char>(c), kGlyphWidth,
                                 std::vector<std::uint8_t>(kGlyphWidth * kFontHeight, 255));
            }
        }
        ASSERT_EQ(data.save("widget.fnt"), ERROR_OK);
        mApplication.setPoliceCount(1);
        mApplication.setPolice(0, new PoliceThumbs("widget.fnt"));
        ASSERT_EQ(POL(0)->load(), ERROR_OK);
    }
    // The windows go first: their images hold loads of the skin's pictures.
    void TearDown() override {
        Windows()->deleteAllComponents();
        mSkins->setCurrentSkin(nullptr);
        mSkin.reset();
        GuiTest::TearDown();
    }

    // Call once every style is built: each registered name gets its own picture.
    void MakeSkin() {
        mSkin = std::make_unique<Skin>("test", "skin.ini", "", *mSkins);
        for (int i = 0; i < mSkins->getSkinTexCount(); ++i) {
            mSkin->setTexture(i, NewPicture(mSkins->getSkinTex(i)));
        }
        for (int i = 0; i < mSkins->getRegisteredTextureCount(); ++i) {
            mSkin->addExtraTexture(NewPicture(mSkins->getRegisteredTexture(i)));
        }
        mSkins->setCurrentSkin(mSkin.get());
    }
    // Opens a window over the screen holding the component.
    void Show(Component* const iComponent) {
        auto* const window = new ProbeWindow("w", Rect2i(0, 0, 640, 480), &mLog);
        window->addComponent(iComponent);
        window->open();
        mInterface->update();
    }
    void Click(const int iX, const int iY) {
        Move(iX, iY);
        Press();
        Release();
    }
    Texture* NewPicture(const std::string& iName) {
        Texture* const texture = mEngine->createTexture(8, 8, 0, nullptr, 0);
        mNames[texture] = iName;
        return texture;
    }
    // The registered name of the picture the image shows; "" for none.
    std::string PictureOf(const Image2D* const iImage) const {
        const auto found = mNames.find(iImage->getTexture());
        return found != mNames.end() ? found->second : "";
    }

    PlayedSounds* const mSound = new PlayedSounds;
    std::unique_ptr<Skin> mSkin;
    std::map<const Texture*, std::string> mNames;
};
