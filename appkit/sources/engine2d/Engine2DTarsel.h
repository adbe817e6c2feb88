#pragma once
// The 2D engine over the 3D engine. Each frame the scene layer clears the display frame and
// queues the current world; the 2D view that follows maps screen pixels (origin top left, y
// down) one to one onto the in-frame raster, and every 2D image queued after it goes to the
// frame's 2D session, drawn over the world in the order queued.

#include "Engine2D.h"

#include "core/TsCore_MathTypes.h"

class RhWorld;
class Time;

class Engine2DTarsel : public Engine2D {
public:
    // Before the application's init: the screen takes the in-frame raster's size.
    Engine2DTarsel();

    int init() override;
    Image2D* createImage2D(float iX, float iY, Texture* iTexture, int iSizeMode, float iWidth, float iHeight,
                           Color iColor, ClipGroup2D* iClipGroup) override;
    Image2DStreched* createImage2DStreched(const float* iCorners, int iUnused1, int iValue, int iUnused2) override;
    Texture* createTexture(int iWidth, int iHeight, std::uint16_t iFlags, TextureLoader* iLoader,
                           int iLoaderValue) override;
    using Engine2D::createTexture;
    Transformation* createTransformation(const Rect2i& iRect) override;
    SheetMove* createSheetMove() override;
    RenderedComponent* createRenderedComponent(const Rect2i& iRect) override;
    void prepareMessageBox() override {}

    int beginFrame() override;
    int endFrame() override;
    int beginFrame2D() override;
    int endFrame2D() override { return 0; }
    // Not measured by this back-end.
    unsigned getTextureMemoryUsed() const override { return 0; }
    unsigned getTextureMemoryAvailable() const override { return 0; }
    int getKind() const override { return ENGINE2D_KIND_TARSEL; }
    // No opening effect.
    int getEffectCount() const override { return 0; }
    OpeningEffect* getEffect(int) override { return nullptr; }

    // The world the frames draw; the scene layer holds a reference of it. Null draws none.
    void setWorld(RhWorld* iWorld);
    // Around a reset of the graphics device, the open windows' device objects first and their
    // textures first again after; the first failure is logged and returned.
    int preReload();
    int postReload();

    // Seconds of frames drawn since construction, each frame counting at most kMaxFrameSeconds.
    float getTotalTime() const { return mTotalTime; }
    static constexpr float kMaxFrameSeconds = 0.1f;
    static float frameSeconds(Time iFrameTime);
    // Screen pixels of a screen of that size to the view: (x, y) lands at (x - w / 2, h / 2 - y).
    static void computeWorld2D(int iWidth, int iHeight, ts::math::Matrix& oWorld);

    // Told of every image queued, for a benchmark that draws the same frame another way; null
    // stops it.
    using ImageWatcher = void (*)(void* iContext, const Image2D& iImage);
    void setImageWatcher(const ImageWatcher iWatcher, void* const iContext) {
        mImageWatcher = iWatcher;
        mImageWatcherContext = iContext;
    }
    void imageDrawn(const Image2D& iImage) const {
        if (mImageWatcher != nullptr) {
            mImageWatcher(mImageWatcherContext, iImage);
        }
    }

protected:
    Texture* newTexture(std::uint32_t iResource, std::uint16_t iFlags) override;
    Texture* newTexture(const char* iFileName, std::uint16_t iFlags) override;

private:
    float mTotalTime = 0.0f;
    ImageWatcher mImageWatcher = nullptr;
    void* mImageWatcherContext = nullptr;
};
