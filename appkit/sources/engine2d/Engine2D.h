#pragma once
// The kit's 2D engine: the manager that creates every 2D drawing object, keeps the list of live
// textures so that a file or a resource is loaded only once, brackets each frame and holds the
// screen rectangle and the background colour. The back-ends implement the factory and the frame.

#include "utils/Color.h"
#include "utils/Manager.h"
#include "utils/Point2i.h"
#include "utils/Rect2i.h"

#include <cstdint>
#include <list>
#include <vector>

class ClipGroup2D;
class Image2D;
class Image2DStreched;
class OpeningEffect;
class RenderedComponent;
class SheetMove;
class Text;
class Texture;
class TextureLoader;
class Transformation;
class VolumeTarget;

// The kinds Engine2D::create knows.
enum Engine2DKind : int {
    // Draws nothing: records what the kit creates and draws, for runs without a display.
    ENGINE2D_KIND_RECORDING = 1,
    // The back-end over the 3D engine.
    ENGINE2D_KIND_TARSEL = 4,
};

class Engine2D : public Manager {
public:
    // Null, with a logged error, for a kind that is not built.
    static Engine2D* create(int iKind);

    Engine2D() = default;
    // The textures themselves belong to their users.
    ~Engine2D() override = default;

    ManagerId getId() const override { return MANAGER_ENGINE2D; }

    virtual Image2D* createImage2D(float iX, float iY, Texture* iTexture, int iSizeMode, float iWidth, float iHeight,
                                   Color iColor, ClipGroup2D* iClipGroup) = 0;
    // Twelve corner values, or null; the third argument is kept, the second and fourth are not used.
    virtual Image2DStreched* createImage2DStreched(const float* iCorners, int iUnused1, int iValue, int iUnused2) = 0;
    // A texture whose pixels the loader fills; never shared.
    virtual Texture* createTexture(int iWidth, int iHeight, std::uint16_t iFlags, TextureLoader* iLoader,
                                   int iLoaderValue) = 0;
    // Shared: a texture of the same source gets one reference more, and the flags are ignored.
    Texture* createTexture(std::uint32_t iResource, std::uint16_t iFlags);
    Texture* createTexture(const char* iFileName, std::uint16_t iFlags);
    virtual Transformation* createTransformation(const Rect2i& iRect) = 0;
    virtual SheetMove* createSheetMove() = 0;
    virtual RenderedComponent* createRenderedComponent(const Rect2i& iRect) = 0;
    // Drops one reference of the texture.
    void releaseTexture(Texture* iTexture);
    // Called by MsgBox before it reports a message.
    virtual void prepareMessageBox() = 0;
    // Told of each text drawn, after its images.
    virtual void textRendered(const Text&) {}

    virtual int beginFrame() = 0;
    virtual int endFrame() = 0;
    virtual int beginFrame2D() = 0;
    virtual int endFrame2D() = 0;
    virtual unsigned getTextureMemoryUsed() const = 0;
    virtual unsigned getTextureMemoryAvailable() const = 0;
    virtual int getKind() const = 0;
    // The window opening effects the engine offers; the window that asks owns the new effect.
    virtual int getEffectCount() const = 0;
    virtual OpeningEffect* getEffect(int iIndex) = 0;

    // Before the application's init only.
    void setScreenSize(const Point2i& iSize);
    const Rect2i& getScreenRect() const { return mScreenRect; }
    Point2i getScreenSize() const { return mScreenRect.getSize(); }
    int getWidth() const { return mScreenRect.w; }
    int getHeight() const { return mScreenRect.h; }
    Color getBackgroundColor() const { return mBackgroundColor; }
    void setBackgroundColor(const Color iColor) { mBackgroundColor = iColor; }
    float getDepth2D() const { return mDepth2D; }
    void setDepth2D(const float iDepth) { mDepth2D = iDepth; }

    // Not owned; the sound manager hands its volume to each.
    void addVolumeTarget(VolumeTarget* iTarget);
    void removeVolumeTarget(VolumeTarget* iTarget);
    const std::vector<VolumeTarget*>& getVolumeTargets() const { return mVolumeTargets; }

    // Every texture registers in its constructor and unregisters in its destructor.
    void registerTexture(Texture* iTexture);
    void unregisterTexture(Texture* iTexture);
    const std::list<Texture*>& getTextures() const { return mTextures; }
    // The first texture of that source; the name compares byte for byte.
    Texture* findTextureByFileName(const char* iFileName) const;
    Texture* findTextureByResource(std::uint32_t iResource) const;

    // Around a reset of the graphics device; the walk stops at the first texture that fails.
    int unloadAllTextures();
    int reloadAllTextures();

protected:
    // The back-end's textures of the two shared forms.
    virtual Texture* newTexture(std::uint32_t iResource, std::uint16_t iFlags) = 0;
    virtual Texture* newTexture(const char* iFileName, std::uint16_t iFlags) = 0;

private:
    Color mBackgroundColor = gColorBlack;
    std::vector<VolumeTarget*> mVolumeTargets;
    float mDepth2D = 1024.0f;
    std::list<Texture*> mTextures;
    Rect2i mScreenRect{0, 0, 1024, 768};
};
