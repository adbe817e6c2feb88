#pragma once
// The frame builder between the scene layer and the hardware layer. Between BeginFrame and EndFrame
// callers set a draw context (target, view, world, lights), pick one of 16 sessions and queue
// display objects; nothing reaches the device until FlushFrame plays the sessions back in order,
// each object once per frame for every context it was queued under. Device objects the display
// may still read are released later, through the garbager.

#include "core/TsCore_MathTypes.h"
#include "kernel/TsDpyRaster.h"
#include "kernel/TsHrdwRaster.h"

#include <cstdint>

class RscFactory;
class TsDpyContext;
class TsDpyObject;
class TsInterface;

namespace DpyManager {

inline constexpr int SESSION_NB = 16;

// The hardware raster of each display raster; -1 for none.
extern Hrdw::RasterId hwraster[DPYR_NB];

// Settles the running mode, creates the device, the rasters and the tables. False only when the
// device cannot be created.
bool Init(int inMode);
// Drains the garbager, frees everything and shuts the hardware layer down.
bool Shut();

bool BeginFrame();
bool EndFrame();
// Plays the closed frame back; the device's end-of-scene result. With present set, the frame
// reaches the screen at the next flush.
bool FlushFrame(bool inPresent, bool inCountDraws);
// Ends the device's use of the last flushed frame and flushes the garbager.
void SyncFrame();

// Valid only while a frame is open; false otherwise or when the argument is refused.
bool SetTarget(int inRaster);
bool SetView(const ts::math::Matrix* inView, const ts::math::Matrix* inProjection, const float inDepthRange[2],
             const float inViewport[4]);
// Values above 15 select session 15.
bool SetSession(std::uint8_t inSession);
bool SetWorldTR(const ts::math::Matrix* inWorld);
bool SetLight(unsigned inIndex, const ts::math::Vec4* inColor, const ts::math::Vec3* inVector);
// Queues the object under the current context: once in the current session per frame, once in
// its chain per call. False when nothing was queued.
bool Draw(TsDpyObject* inObj);

// False while FlushFrame plays back a frame in which no queued object reads the depth values of
// the second targets (TsDpyObject_PC::ReadsDepthValues): the geometry of such a frame does not
// write them, which leaves each pixel shader one output to fill. The frame clear still clears
// them: without it, some runs of a whole process drew a match frame at under half the rate on
// llvmpipe. A later frame reads the same values, since it clears them before writing them.
bool KeepsDepthValues();
// On by default; off, every frame keeps the depth values, for tests that compare both.
void SkipUnreadDepthValues(bool inSkip);

// -1 before Init, then +1 at each BeginFrame.
int GetFrameNumber();
bool IsInFrame(TsDpyObject* inObj);
// Whether the display may still read what was queued in the stamp's frame.
bool IsStampInUse(int inStamp);
bool IsDrawing(TsDpyObject* inObj);
// Takes over one release of the interface until the display is done with the current frames.
void AddToGarbager(TsInterface* inItf);
void FlushGarbager();

// 0 outside 0..7 and for a raster that does not exist.
unsigned GetRasterWidth(int inRaster);
unsigned GetRasterHeight(int inRaster);
unsigned GetDisplayWidth();
unsigned GetDisplayHeight();
// 1 when the display has no height (a minimised window).
float GetAspectRatio();
// The same three values under the names of the screen.
unsigned GetScreenWidth();
unsigned GetScreenHeight();
float GetScreenAspectRatio();
bool IsFullscreen();
unsigned GetFrameRate();
int GetInitMode();
// Kind 2: the draw total of the last counted flush; 0 for any other kind.
float GetStat(int inKind);
bool ResetDevice();
// The registered factory of meshes; null until one is registered.
RscFactory* GetMeshFactory();

// Debugging aids: the next flushes end the scene before, or right after, that object. Each call
// clears the other; null clears both.
void SetStopBefore(TsDpyObject* inObj);
void SetStopAfter(TsDpyObject* inObj);

// The in-frame raster's pixels, 4 bytes each (B, G, R, A), rows from the top.
bool ReadFrame(void* outPixels);
bool WriteFrame(const void* inPixels);
// An uncompressed 32-bit TGA of the in-frame raster, top row first.
bool SaveFrameTGA(const char* inPath);

// Device palette numbers for paletted images, lowest free number first.
unsigned AllocPaletteNumber();
// Numbers never handed out are ignored.
void FreePaletteNumber(unsigned inNumber);

// The draw state the display objects read while drawing; null before Init.
const TsDpyContext* GetContext();
// Maps a clip depth of -w..w to 0..w; the display shaders apply it after view and projection.
const ts::math::Matrix& GetDepthRemap();

} // namespace DpyManager
