#pragma once
// A 2D engine that draws nothing and records, in order, the textures it creates, the images it
// draws and the frame's steps, so that the kit runs and is checked without a display. Memory
// textures keep their pixels in memory; file and resource textures are the archive's bitmaps.

#include "Engine2D.h"
#include "Recording2D.h"

class Engine2DRecording : public Engine2D {
public:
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
    void textRendered(const Text& iText) override;

    int beginFrame() override;
    int endFrame() override;
    int beginFrame2D() override;
    int endFrame2D() override;
    unsigned getTextureMemoryUsed() const override { return 0; }
    unsigned getTextureMemoryAvailable() const override { return 0; }
    int getKind() const override { return ENGINE2D_KIND_RECORDING; }
    // No opening effect.
    int getEffectCount() const override { return 0; }
    OpeningEffect* getEffect(int) override { return nullptr; }

    const Recording2D& getRecording() const { return mRecording; }
    void clearRecording() { mRecording.clear(); }
    void record(const Record2D& iRecord) { mRecording.push_back(iRecord); }

protected:
    Texture* newTexture(std::uint32_t iResource, std::uint16_t iFlags) override;
    Texture* newTexture(const char* iFileName, std::uint16_t iFlags) override;

private:
    Texture* recordCreated(Texture* iTexture);
    int recordStep(Record2DKind iKind);

    Recording2D mRecording;
};
