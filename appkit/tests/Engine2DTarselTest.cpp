// The 2D engine over the 3D engine: the frame clock, the pixel mapping of the 2D view, and frames
// drawn headless over the scene layer's frame and read back from the in-frame raster.

#include "BindingFixture.h"
#include "FrameCapture.h"
#include "GuiManagers.h"
#include "PictureResource.h"
#include "TestFont.h"

#include "engine2d/Engine2DTarsel.h"
#include "engine2d/Image2D.h"
#include "engine2d/Image2DTarsel.h"
#include "engine2d/Police.h"
#include "engine2d/Text.h"
#include "engine2d/Texture.h"
#include "engine2d/TextureFormat.h"
#include "engine2d/TextureTarsel.h"
#include "gui/Button.h"
#include "gui/ButtonG.h"
#include "gui/ButtonGS.h"
#include "gui/ComponentGSManager.h"
#include "gui/ContainerWindow.h"
#include "gui/InterfaceManager.h"
#include "gui/SkinManager.h"
#include "gui/Window.h"
#include "input/InputManager.h"
#include "utils/ErrorCode.h"
#include "utils/Time.h"

#include "core/TsCore_Color.h"
#include "core/TsCore_MathMatrix.h"
#include "core/TsCore_MathVec.h"
#include "core/TsCore_Param.h"
#include "d3d9/TestHooks.h"
#include "kernel/TsDpyRaster.h"
#include "managers/TsDpyManager.h"
#include "objects/TsDpyState.h"
#include "objects/TsFrameFx.h"
#include "objects/TsGeomShader.h"
#include "objects/TsShader.h"
#include "resources/TsSurface.h"
#include "testing/DemoRun.h"
#include "world/RhFrameInterface.h"
#include "world/RhWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using ts::math::Matrix;
using ts::math::Vec3;

// The screen size comes from the frame capture, so the pixel positions probed below match the
// frame that is read back.
constexpr int kWidth = FrameCapture::kWidth;
constexpr int kHeight = FrameCapture::kHeight;

TEST(Engine2DTarselMathTest, FrameTimesCountAtMostATenthOfASecond) {
    // Up to 100 milliseconds the time is simply converted. 250 and 60000 both give 0.1, so a long
    // pause moves the clock on by no more than a tenth of a second.
    const struct {
        std::int32_t milliseconds;
        float seconds;
    } cases[] = {{0, 0.0f}, {16, 0.016f}, {100, 0.1f}, {250, 0.1f}, {60000, 0.1f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Engine2DTarsel::frameSeconds(Time(c.milliseconds)), c.seconds) << c.milliseconds;
    }
}

// The engine's pixel codes 0 to 3 and the kit formats they stand for, both ways; the rest have no counterpart.
TEST(Engine2DTarselMathTest, PixelFormatsTranslateBothWays) {
    // Each pair is checked in both directions, so the two translations cannot drift apart.
    const std::pair<int, int> pairs[] = {{0, TEXTURE_FORMAT_R8G8B8A8},
                                         {1, TEXTURE_FORMAT_A8B8G8R8},
                                         {2, TEXTURE_FORMAT_A8R8G8B8_IMAGE},
                                         {3, TEXTURE_FORMAT_B8G8R8A8}};
    for (const auto& [engine, kit] : pairs) {
        EXPECT_EQ(TextureTarsel::kitFormatOf(engine), kit) << engine;
        EXPECT_EQ(TextureTarsel::engineFormatOf(kit), engine) << kit;
    }
    // The values just outside 0 to 3 on either side, and two more, give TEXTURE_FORMAT_NONE
    // instead of a wrong format.
    for (const int engine : {-1, 4, 5, 6}) {
        EXPECT_EQ(TextureTarsel::kitFormatOf(engine), TEXTURE_FORMAT_NONE) << engine;
    }
    // Kit formats that no engine code stands for. They must give kNoEngineFormat, which a caller
    // can tell from the valid code 0.
    for (const int kit : {TEXTURE_FORMAT_NONE, TEXTURE_FORMAT_A8R8G8B8, TEXTURE_FORMAT_A1R5G5B5, TEXTURE_FORMAT_A8,
                          TEXTURE_FORMAT_NONE_2, TEXTURE_FORMAT_COUNT}) {
        EXPECT_EQ(TextureTarsel::engineFormatOf(kit), TextureTarsel::kNoEngineFormat) << kit;
    }
}

TEST(Engine2DTarselMathTest, ScreenCornersLandOnTheViewAndClipCornersAtDepthZero) {
    Matrix world;
    // The 2D world matrix moves the origin from the screen's top left corner to its centre and
    // turns y upwards: x - 320 and 240 - y, so (640, 480) becomes (320, -240).
    Engine2DTarsel::computeWorld2D(kWidth, kHeight, world);
    Matrix projection;
    // The volume is as large as the screen, so a view unit is a pixel and half the width, 320,
    // lands on 1. Depth 0 is the near plane, which this projection puts at clip z -1.
    ts::math::MatrixOrthoRH(&projection, float(kWidth), float(kHeight), 0.0f, 100.0f);
    const struct {
        Vec3 screen;
        Vec3 view;
        Vec3 clip;
    } cases[] = {
        {{0, 0, 0}, {-320, 240, 0}, {-1, 1, -1}},
        {{640, 480, 0}, {320, -240, 0}, {1, -1, -1}},
        {{320, 240, 0}, {0, 0, 0}, {0, 0, -1}},
    };
    for (const auto& c : cases) {
        Vec3 view;
        ts::math::Vec3Transform(&view, &c.screen, &world);
        Vec3 clip;
        ts::math::Vec3Transform(&clip, &view, &projection);
        EXPECT_FLOAT_EQ(view.x, c.view.x) << c.screen.x;
        EXPECT_FLOAT_EQ(view.y, c.view.y) << c.screen.y;
        EXPECT_FLOAT_EQ(view.z, c.view.z);
        EXPECT_FLOAT_EQ(clip.x, c.clip.x) << c.screen.x;
        EXPECT_FLOAT_EQ(clip.y, c.clip.y) << c.screen.y;
        EXPECT_FLOAT_EQ(clip.z, c.clip.z);
    }
}

// Colours as red, green and blue without alpha, the form in which Rgb() returns a pixel.
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kBlack = 0x000000;
// The background's alpha is not passed on: the clear is this colour whatever the alpha.
const Color kBackground(0x20, 0x40, 0x60, 0);
// The red, green and blue of kBackground packed into one number. The two have to be changed
// together.
constexpr std::uint32_t kCleared = 0x204060;

// Splits a packed colour into its channels and sets alpha to 255: kRed becomes (255, 0, 0, 255).
Color Opaque(const std::uint32_t iRgb) {
    return Color(int(iRgb >> 16 & 0xFF), int(iRgb >> 8 & 0xFF), int(iRgb & 0xFF), 255);
}

class Engine2DTarselTest : public BindingTest {
protected:
    void SetUp() override {
        BindingTest::SetUp();
        // The window size has to be set before Start() runs the engine, which then creates its
        // raster in that size.
        ts::core::SetUInt32Param(ts::core::PR_WINDOW_WIDTH, kWidth);
        ts::core::SetUInt32Param(ts::core::PR_WINDOW_HEIGHT, kHeight);
    }
    void TearDown() override {
        // The images go before the textures they draw with, and both before the base class stops
        // the engine.
        mImages.clear();
        for (Texture* const texture : mTextures) {
            texture->release();
        }
        // mEngine is still null when a test fails before Start() has created it. Otherwise the
        // world is let go here, while the engine still runs.
        if (mEngine != nullptr) {
            mEngine->setWorld(nullptr);
        }
        BindingTest::TearDown();
    }

    // The engine starts with the archive; the engine's screen is the raster.
    void Start(std::vector<rscpack::Resource> iPictures = {}) {
        StartWith({"_root.txt"}, std::move(iPictures));
        // The tests probe single pixels, so a raster of another size would make each of their
        // positions wrong.
        ASSERT_EQ(DpyManager::GetRasterWidth(DPYR_IN_FRAME), unsigned(kWidth));
        ASSERT_EQ(DpyManager::GetRasterHeight(DPYR_IN_FRAME), unsigned(kHeight));
        // The cast holds because this is the kind asked for.
        mEngine = static_cast<Engine2DTarsel*>(Engine2D::create(ENGINE2D_KIND_TARSEL));
        ASSERT_NE(mEngine, nullptr);
        // From here the engine is reached through the application as its manager. mEngine is a
        // plain pointer beside it and is not deleted by the fixture.
        mApplication.setManager(mEngine);
        EXPECT_EQ(mEngine->getScreenSize(), Point2i(kWidth, kHeight));
        mEngine->setBackgroundColor(kBackground);
    }

    // The GUI's managers over the engine, with the kit's default styles and no skin.
    InterfaceManager* StartGui() {
        // The helper object is local. The managers it sets up stay with the application, which is
        // why the interface can be returned.
        const GuiManagers gui(mApplication, mEngine);
        EXPECT_EQ(gui.interface->init(), ERROR_OK);
        return gui.interface;
    }
    // A plain white memory texture: images of it show their own colour.
    Texture* White() {
        // Small because the images stretch it. It gets its texels from FillWhite(), or from the
        // test itself, before the frame is drawn.
        Texture* const texture = mEngine->createTexture(4, 4, 0, nullptr, 0);
        mTextures.push_back(texture);
        return texture;
    }
    Texture* Picture(const char* const iName) {
        Texture* const texture = mEngine->createTexture(iName, 0);
        mTextures.push_back(texture);
        return texture;
    }
    Image2D* Image(const float iX, const float iY, Texture* const iTexture, const int iMode, const float iWidth,
                   const float iHeight, const Color iColor) {
        // The list owns the image, and its order is the drawing order. The pointer returned stays
        // good as the list grows, since the vector moves the owners and not the images.
        mImages.emplace_back(mEngine->createImage2D(iX, iY, iTexture, iMode, iWidth, iHeight, iColor, nullptr));
        return mImages.back().get();
    }
    void FillWhite() {
        for (Texture* const texture : mTextures) {
            // Textures read from a picture are passed over, as filling them would wipe the texels
            // under test.
            if (texture->getSource() == TF_SOURCE_MEMORY) {
                // A failed assertion leaves this function but not the calling test, which goes on
                // with its textures unfilled.
                ASSERT_EQ(texture->fill(gColorWhite, true), ERROR_OK);
            }
        }
    }

    // One whole frame of the engine drawing every image, in creation order, then what the draw
    // given draws; the scene session also gets the object given. The pixels are read back from
    // the frame's dump.
    void DrawFrame(TsDpyObject* const iScene = nullptr, const std::function<void()>& iDraw2D = {}) {
        // The capture runs the drawing function inside the engine's frame, so images and GUI may
        // be rendered there. iScene is borrowed for the call and has to live until it returns.
        mFrame.Draw(
            *mEngine,
            [&] {
                for (const auto& image : mImages) {
                    ASSERT_EQ(image->render(), ERROR_OK);
                }
                // The default is an empty function, and calling one of those throws, hence the
                // check.
                if (iDraw2D) {
                    iDraw2D();
                }
            },
            iScene);
    }
    std::uint32_t Rgb(const int iX, const int iY) const { return mFrame.Rgb(iX, iY); }

    Engine2DTarsel* mEngine = nullptr;
    std::vector<Texture*> mTextures;
    std::vector<std::unique_ptr<Image2D>> mImages;
    FrameCapture mFrame;
};

// One pixel to read back from a frame and the colour it must have.
struct Probe {
    int x;
    int y;
    std::uint32_t rgb;
};

TEST_F(Engine2DTarselTest, QuadsAtDepthZeroCoverExactlyTheirPixelsOverTheClearedFrame) {
    Start();
    Texture* const white = White();
    // Single pixels in two opposite corners of the screen. An offset of one pixel in the mapping
    // would push one of them off the screen or leave its corner cleared.
    Image(0, 0, white, IMAGE2D_MODE_STRETCH, 1, 1, Opaque(kGreen));
    Image(10, 20, white, IMAGE2D_MODE_STRETCH, 30, 40, Opaque(kRed));
    Image(639, 479, white, IMAGE2D_MODE_STRETCH, 1, 1, Opaque(kBlue));
    FillWhite();
    mApplication.setFrameTime(Time(250));
    DrawFrame();
    // The red quad covers x 10 to 39 and y 20 to 59. Its four corners are probed, and so is the
    // next pixel out on each side, which shows that it is neither larger nor smaller than asked.
    const Probe probes[] = {
        {0, 0, kGreen},       {1, 0, kCleared},     {0, 1, kCleared}, {1, 1, kCleared},  {10, 20, kRed},
        {39, 20, kRed},       {10, 59, kRed},       {39, 59, kRed},   {9, 20, kCleared}, {40, 20, kCleared},
        {10, 19, kCleared},   {10, 60, kCleared},   {25, 40, kRed},   {639, 479, kBlue}, {638, 479, kCleared},
        {639, 478, kCleared}, {320, 240, kCleared},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(Rgb(p.x, p.y), p.rgb) << std::hex << "(" << std::dec << p.x << ", " << p.y << ")";
    }

    mApplication.setFrameTime(Time(16));
    DrawFrame();
    // The first frame's 250 milliseconds counted as 0.1 seconds and the second's 16 as 0.016.
    EXPECT_FLOAT_EQ(mEngine->getTotalTime(), 0.116f);
    EXPECT_EQ(Rgb(10, 20), kRed);
}

TEST_F(Engine2DTarselTest, AWatcherIsToldOfEachImageQueuedInOrderUntilItIsRemoved) {
    Start();
    Texture* const white = White();
    const Image2D* const first = Image(0, 0, white, IMAGE2D_MODE_STRETCH, 8, 8, Opaque(kGreen));
    const Image2D* const second = Image(20, 20, white, IMAGE2D_MODE_STRETCH, 8, 8, Opaque(kRed));
    FillWhite();
    std::vector<const Image2D*> seen;
    // The watcher is a plain function with an untyped argument, so the lambda captures nothing and
    // reaches the list through that argument.
    mEngine->setImageWatcher(
        [](void* const iSeen, const Image2D& iImage) {
            static_cast<std::vector<const Image2D*>*>(iSeen)->push_back(&iImage);
        },
        &seen);
    DrawFrame();
    // Compared by address: the watcher is given the images themselves, in the order in which they
    // were rendered.
    EXPECT_EQ(seen, (std::vector<const Image2D*>{first, second}));
    mEngine->setImageWatcher(nullptr, nullptr);
    DrawFrame();
    // Still the two from the first frame, although the second one drew both images again.
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(Engine2DTarselTest, APictureShowsItsTexelsAndLaterImagesDrawOverEarlierOnes) {
    // Left half red, right half blue.
    rscpack::BitmapSource source;
    source.width = 16;
    source.height = 8;
    for (std::uint32_t y = 0; y < source.height; ++y) {
        for (std::uint32_t x = 0; x < source.width; ++x) {
            // Texels are written with alpha in the top byte, so both halves are opaque.
            source.pixels.push_back(x < 8 ? 0xFFFF0000u : 0xFF0000FFu);
        }
    }
    Start({PictureResource("pics\\halves.png", source)});
    // In this mode the image takes its size from the texture, so the zeros passed for width and
    // height do not count. The check on the width after the frame relies on it.
    Image(100, 50, Picture("pics\\halves.png"), IMAGE2D_MODE_TEXTURE_SIZE, 0, 0, gColorWhite);
    // Covers x 108 to 115 and y 54 to 57, the lower half of the blue part, so blue stays visible
    // above it.
    Image(108, 54, White(), IMAGE2D_MODE_STRETCH, 8, 4, Opaque(kGreen));
    FillWhite();
    DrawFrame();
    EXPECT_EQ(mImages[0]->getWidth(), 16);
    // The red and blue probes keep a little away from the line between the halves. The last two
    // lie one pixel outside the picture, at 99 and 116.
    const Probe probes[] = {
        {102, 51, kRed},   {105, 56, kRed},   {112, 51, kBlue},   {114, 52, kBlue},
        {110, 55, kGreen}, {114, 57, kGreen}, {99, 51, kCleared}, {116, 55, kCleared},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(Rgb(p.x, p.y), p.rgb) << std::hex << "(" << std::dec << p.x << ", " << p.y << ")";
    }
}

// An opaque rectangle over the right half of the frame, in pixels, depth-tested at depth 0.5: it
// writes the depth values that the outline follows.
class RightHalf {
public:
    // Builds a surface of four coloured vertices and a shader that draws it in pixel coordinates.
    // The tests hand the shader to DrawFrame() as the scene's object.
    RightHalf() {
        mSurf = TsSurface::Create(4, SURF_POSITION | SURF_COLOR);
        mShader = TsGeomShader_Surf::Create(mSurf);
        mShader->EnableFlags(SHF_PIXEL_ORTHO);
        mShader->SetKickCount(4);
        EXPECT_TRUE(mSurf->Begin(0));
        // Left and right corner of the top edge, then of the bottom edge, the order in which a
        // strip of two triangles fills the rectangle.
        const float corners[4][3] = {{320, 0, 0.5f}, {640, 0, 0.5f}, {320, 480, 0.5f}, {640, 480, 0.5f}};
        for (const auto& corner : corners) {
            mSurf->Color(0xFF000000u | kBlue, ts::color::FORMAT_ARGB);
            // The second argument is true for the first vertex alone: the address of the current
            // corner equals the start of the array there and nowhere else. The colour is set
            // before each vertex.
            mSurf->Vertex(corner, &corner == corners);
        }
        mSurf->End();
    }
    // The shader was made from the surface, so it is released first.
    ~RightHalf() {
        ts::SafeRelease(&mShader);
        ts::SafeRelease(&mSurf);
    }
    // Lends the pointer without adding a reference, so the RightHalf has to outlive the frames
    // that draw it.
    TsShader* shader() const { return mShader; }

private:
    TsSurface* mSurf = nullptr;
    TsShader* mShader = nullptr;
};

// The outline is drawn after the 2D layer and covers it: an opaque quad of the GUI writes depth
// values as the scene does, so the outline follows its edges too. Blended, its depth output has
// alpha 0 and changes nothing.
TEST_F(Engine2DTarselTest, TheWorldsOutlineFollowsTheSceneAndTheEdgesOfAnOpaqueGuiQuad) {
    constexpr std::uint32_t kNoBlending = 0x2000;
    Start();
    RhWorld* const world = RhWorld::Create();
    ASSERT_NE(world, nullptr);
    world->EnableEffect(4);
    // Makes sure that the effect enabled above really is the outline. Otherwise the blended case
    // below would pass with nothing switched on.
    ASSERT_TRUE((world->GetEffects() & TsFrameFx::EFFECT_OUTLINE) != 0);
    mEngine->setWorld(world);
    // Gives up the test's own reference. The engine keeps using the world until TearDown() sets it
    // to null.
    world->Release();
    const RightHalf scene;
    // The quad covers x 200 to 239 and y 100 to 129, well inside the left half, so its outline
    // cannot be confused with the scene's edge at x 320.
    constexpr int kLeft = 200;
    constexpr int kTop = 100;
    Image2D* const quad = Image(kLeft, kTop, White(), IMAGE2D_MODE_STRETCH, 40, 30, Opaque(kRed));
    FillWhite();
    // Black pixels within two pixels of each edge of the quad, across its middle.
    const auto blackAtEdges = [this] {
        std::vector<int> black(4, 0);
        // Five pixels across each edge: for the left one x 198 to 202 at y 115. The range allows
        // the line to fall on either side of the edge.
        for (int d = -2; d <= 2; ++d) {
            black[0] += Rgb(kLeft + d, kTop + 15) == kBlack ? 1 : 0;
            black[1] += Rgb(kLeft + 39 + d, kTop + 15) == kBlack ? 1 : 0;
            black[2] += Rgb(kLeft + 20, kTop + d) == kBlack ? 1 : 0;
            black[3] += Rgb(kLeft + 20, kTop + 29 + d) == kBlack ? 1 : 0;
        }
        return black;
    };

    DrawFrame(scene.shader());
    // The outline is on in this frame too, so no black here means that a blended quad leaves the
    // depth values alone.
    EXPECT_EQ(blackAtEdges(), std::vector<int>(4, 0)) << "blended";
    // The first frame has drawn the quad's state: the change stays.
    static_cast<Image2DTarsel*>(quad)->getShader()->GetDpyState(0)->SetMode(kNoBlending);
    // The same scene and the same quad as before. The quad's blending is the one thing that
    // changed.
    DrawFrame(scene.shader());

    int outlined = 0;
    // Looks across the scene's left edge at x 320, on row 50, which is above the quad.
    for (int x = 316; x < 324; ++x) {
        outlined += Rgb(x, 50) == kBlack ? 1 : 0;
    }
    EXPECT_GE(outlined, 1) << "the scene's edge";
    for (const int black : blackAtEdges()) {
        EXPECT_GE(black, 1) << "an edge of the opaque quad";
    }
    // The middle of the quad keeps its colour and the background six pixels to its left stays
    // clear: the outline marks the edges and does not spread.
    EXPECT_EQ(Rgb(kLeft + 20, kTop + 15), kRed);
    EXPECT_EQ(Rgb(kLeft - 6, kTop + 15), kCleared);
}

TEST_F(Engine2DTarselTest, ATextAndAButtonAreDrawnOverTheWorldInTheDumpedFrame) {
    Start();
    // The caption and the text below both use font 0, so it is installed before anything that
    // needs it is created.
    InstallTestFont(mApplication);
    InterfaceManager* const interface = StartGui();
    ComponentGSManager* const styles = mApplication.getComponentGSManager();
    // A face picture of the button's own, and red captions.
    styles->reserveStyles(CGS_FIRST_FREE + 1);
    // The dynamic style leaves the face picture to each button, which is what lets this one be
    // given a texture further down.
    auto* const style = new ButtonGSSimpleDynamic(0);
    style->setColor(Opaque(kRed));
    styles->setComponentGS(CGS_FIRST_FREE, style);
    auto* const window = new Window(Rect2i(0, 0, kWidth, kHeight), CGS_CONTAINER_INVISIBLE, false);
    window->open();
    auto* const button = new Button(Rect2i(400, 100, 60, 30), "aa", CGS_FIRST_FREE, "");
    window->addComponent(button);
    Texture* const face = White();
    // The cast relies on the button having been created with the style registered above, whose
    // buttons carry this kind of graphics.
    static_cast<ButtonGSimpleDynamic*>(button->getButtonG())->setTexture(BUTTON_STATE_RELEASED, face);
    // Called after the texture is set, so that the button takes it up before the interface is
    // updated and drawn.
    button->refresh();
    interface->update();
    // The texture comes from White() but is filled green here. This test does not call
    // FillWhite(), which would turn the face white.
    ASSERT_EQ(face->fill(Opaque(kGreen), true), ERROR_OK);
    // Glyphs 4 wide, one pixel apart.
    std::unique_ptr<Text> text(POL(0)->createText(100, 300, 200, "aaa", Opaque(kRed), 0, 0));

    const RightHalf scene;
    // mImages is empty in this test, so the 2D layer holds just what this function renders: the
    // windows, then the text.
    DrawFrame(scene.shader(), [&] {
        ASSERT_EQ(interface->render(), ERROR_OK);
        ASSERT_EQ(text->render(), ERROR_OK);
    });
    // The glyphs start at x 100, 105 and 110 and cover rows 300 to 315, so 104 is a gap and 114 is
    // past the end. The button covers x 400 to 459 and y 100 to 129, with the scene's blue showing
    // right up to its edges.
    const Probe probes[] = {
        {100, 300, kRed},     {103, 315, kRed},    {104, 305, kCleared}, {105, 300, kRed},     {113, 315, kRed},
        {114, 305, kCleared}, {99, 305, kCleared}, {101, 316, kCleared}, {101, 299, kCleared}, {400, 100, kGreen},
        {459, 100, kGreen},   {400, 129, kGreen},  {459, 129, kGreen},   {399, 110, kBlue},    {460, 110, kBlue},
        {430, 99, kBlue},     {430, 130, kBlue},   {300, 200, kCleared}, {500, 200, kBlue},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(Rgb(p.x, p.y), p.rgb) << std::hex << "(" << std::dec << p.x << ", " << p.y << ")";
    }
    // The caption's two glyphs, whole, on the face.
    int caption = 0;
    // Goes over each pixel of the button. A colour other than the face's or the caption's would
    // mean that the scene shows through or that a glyph is blended at its edge.
    for (int y = 100; y < 130; ++y) {
        for (int x = 400; x < 460; ++x) {
            const std::uint32_t rgb = Rgb(x, y);
            caption += rgb == kRed ? 1 : 0;
            ASSERT_TRUE(rgb == kRed || rgb == kGreen) << std::hex << rgb << std::dec << " (" << x << ", " << y << ")";
        }
    }
    // Two glyphs of 4 by 16 pixels make 128. A smaller count would mean that the caption is cut.
    EXPECT_EQ(caption, 2 * 4 * 16);
    // What holds textures goes while the engine runs: the windows, the text, then the font.
    mApplication.setManager(new InterfaceManager);
    text.reset();
    mApplication.setPolice(0, nullptr);
}

// Notes the reload steps it gets, and answers a chosen code to the first.
class ReloadProbe : public Component {
public:
    ReloadProbe(std::vector<std::string>* const ioLog, const int iPreResult)
        : Component(0, 0, 1, 1), mLog(ioLog), mPreResult(iPreResult) {}
    // The comma notes the step and then gives the code to return, so the step is logged even when
    // the answer is a failure.
    int preReload() override { return mLog->push_back("pre"), mPreResult; }
    int postReload() override { return mLog->push_back("post"), 0; }

private:
    std::vector<std::string>* mLog;
    int mPreResult;
};

TEST_F(Engine2DTarselTest, AReloadTakesTheWindowsAlongAndStopsAtTheirFailure) {
    Start();
    InterfaceManager* const interface = StartGui();
    std::vector<std::string> log;
    auto* const probe = new ReloadProbe(&log, ERROR_OK);
    // The probe sits among the windows, so it is reached just when the engine passes a reload on
    // to the interface.
    interface->getWindowContainer()->addComponent(probe);
    EXPECT_EQ(mEngine->preReload(), ERROR_OK);
    EXPECT_EQ(mEngine->postReload(), ERROR_OK);
    EXPECT_EQ(log, (std::vector<std::string>{"pre", "post"}));

    interface->getWindowContainer()->deleteComponent(probe);
    // The second probe fails, and its own code has to come back out of the engine, not a general
    // error. The first probe is deleted before, so that it has no part in the result.
    interface->getWindowContainer()->addComponent(new ReloadProbe(&log, ERROR_D3D));
    EXPECT_EQ(mEngine->preReload(), ERROR_D3D);
}

// The recorder is told of device calls by name. Keeping Reset alone leaves a log short enough to
// compare as a whole. The names are compared as strings, since comparing the pointers would not
// compare the text.
void NoteDeviceReset(void* const ioLog, const char* const iCall) {
    if (std::string(iCall) == "Reset") {
        static_cast<std::vector<std::string>*>(ioLog)->push_back("Reset");
    }
}

// The system manager's frames over a device lost for three of them, then reset: the windows let
// their device objects go once, before the reset, and make them again once, after it.
TEST_F(Engine2DTarselTest, TheSystemsFramesTakeTheWindowsAroundADeviceResetOnce) {
    Start();
    InterfaceManager* const interface = StartGui();
    std::vector<std::string> log;
    interface->getWindowContainer()->addComponent(new ReloadProbe(&log, ERROR_OK));
    // Set after the engine has started, and writing to the same log as the probe, so that the
    // order of the reset and the reload steps can be seen.
    d3d9::SetCallRecorder(NoteDeviceReset, &log);
    for (const HRESULT level :
         {D3DERR_DEVICELOST, D3DERR_DEVICELOST, D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET, D3D_OK, D3D_OK}) {
        // Sets the state that the device reports to the next update, so each entry of the list
        // stands for one frame.
        d3d9::SetCooperativeLevel(level);
        // A lost device is no error for the frame: the update answers ERROR_OK throughout.
        ASSERT_EQ(mSystem->update(), ERROR_OK);
    }
    // The recorder holds the address of a local log, so it is taken away before the log goes out
    // of scope and the engine is shut down.
    d3d9::SetCallRecorder(nullptr, nullptr);
    // The lost frames repeat without a second "pre", and the two good frames at the end give a
    // single "post".
    EXPECT_EQ(log, (std::vector<std::string>{"pre", "Reset", "post"}));
}

} // namespace
