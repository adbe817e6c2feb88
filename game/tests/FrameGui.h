#pragma once
// The kit's GUI on the engine's own 2D engine over a started binding, with the game's styles in
// the "Default" skin: frames of 640 by 480 drawn headless and read back from their dump. The
// test stops it before the binding goes, since the windows and the skins hold engine textures.

#include "FrameCapture.h"
#include "GuiManagers.h"
#include "TestApplication.h"
#include "TestFont.h"

#include "front/Application.h"

#include "engine2d/Engine2D.h"
#include "gui/InterfaceManager.h"
#include "input/InputManager.h"
#include "input/MouseEvent.h"
#include "utils/ErrorCode.h"

#include "testing/BuildFolder.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// A picture as the data build drew it, RGBA rows top first.
struct SourcePicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;

    explicit SourcePicture(const std::string& iFile) {
        const std::string path = (tstest::BuildFolder() / "data/pictures/skins/Default" / iFile).string();
        int channels = 0;
        unsigned char* const pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
        EXPECT_NE(pixels, nullptr) << path;
        if (pixels != nullptr) {
            rgba.assign(pixels, pixels + std::size_t(width) * height * 4);
            stbi_image_free(pixels);
        }
    }
    std::uint32_t rgb(const int iX, const int iY) const {
        const unsigned char* const p = &rgba[(std::size_t(iY) * width + iX) * 4];
        return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    }
    bool opaque(const int iX, const int iY) const { return rgba[(std::size_t(iY) * width + iX) * 4 + 3] == 255; }
};

class FrameGui {
public:
    static constexpr int kWidth = FrameCapture::kWidth;
    static constexpr int kHeight = FrameCapture::kHeight;

    explicit FrameGui(TestApplication& ioApplication) : mApplication(ioApplication) {}

    void Start() {
        Engine2D* const engine = Engine2D::create(ENGINE2D_KIND_TARSEL);
        ASSERT_NE(engine, nullptr);
        mApplication.setManager(engine);
        engine->setBackgroundColor(Color(0, 0, 0, 255));
        InstallTestFont(mApplication);
        const GuiManagers gui(mApplication, engine);
        mInput = gui.input;
        RegisterGameStyles(*gui.styles);
        ASSERT_EQ(gui.skins->init(), ERROR_OK);
        ASSERT_GE(gui.skins->findSkin("Default"), 0);
        gui.skins->setCurrentSkin(gui.skins->getObject(gui.skins->findSkin("Default")));
        mInterface = gui.interface;
        ASSERT_EQ(mInterface->init(), ERROR_OK);
    }
    void Stop() {
        if (mInterface != nullptr) {
            mApplication.setManager(new InterfaceManager);
            mApplication.setManager(new SkinManager);
            mApplication.setPolice(0, nullptr);
            mInterface = nullptr;
        }
    }

    void MoveTo(const int iX, const int iY) {
        Mouse& mouse = mInput->getMouse();
        const Point2i old = mouse.getCursor(0).mPosition;
        mouse.setPosition({iX, iY}, 0);
        mInterface->onMouseEvent(MouseEvent(Point2i(iX, iY) - old, 0));
    }
    // The engine's frame (the world it draws, if any) with the interface over it.
    void DrawFrame() {
        mFrame.Draw(*mApplication.getEngine2D(), [&] { ASSERT_EQ(mInterface->render(), ERROR_OK); });
    }
    std::uint32_t Rgb(const int iX, const int iY) const { return mFrame.Rgb(iX, iY); }
    const std::vector<std::uint32_t>& Pixels() const { return mFrame.Pixels(); }
    static bool Near(const std::uint32_t iA, const std::uint32_t iB, const int iTolerance) {
        for (int shift = 0; shift <= 16; shift += 8) {
            if (std::abs(int(iA >> shift & 0xFF) - int(iB >> shift & 0xFF)) > iTolerance) {
                return false;
            }
        }
        return true;
    }

    // The picture drawn 1:1 at the place: every opaque probe away from an edge of its drawing
    // (where the sampling may take a neighbour) matches within the software renderer's rounding.
    void ExpectShown(const SourcePicture& iPicture, const int iLeft, const int iTop, const char* iWhat) {
        int probed = 0;
        int wrong = 0;
        for (int y = 3; y < iPicture.height - 3; y += 2) {
            for (int x = 3; x < iPicture.width - 3; x += 2) {
                const std::uint32_t drawn = iPicture.rgb(x, y);
                bool flat = true;
                for (int dy = -2; dy <= 2; ++dy) {
                    for (int dx = -2; dx <= 2; ++dx) {
                        flat = flat && iPicture.opaque(x + dx, y + dy) && Near(iPicture.rgb(x + dx, y + dy), drawn, 8);
                    }
                }
                if (flat) {
                    ++probed;
                    wrong += Near(Rgb(iLeft + x, iTop + y), drawn, 6) ? 0 : 1;
                }
            }
        }
        EXPECT_GT(probed, 10) << iWhat;
        EXPECT_EQ(wrong, 0) << iWhat;
    }

    InputManager* input() const { return mInput; }
    InterfaceManager* interface() const { return mInterface; }

private:
    TestApplication& mApplication;
    InputManager* mInput = nullptr;
    InterfaceManager* mInterface = nullptr;
    FrameCapture mFrame;
};
