#pragma once
// A picture of the resource archive as the source of a texture: the name resolved with its
// used-size suffix ("menu\fond.png" finds "menu\fond_0640_0480.png"), the resource loaded at
// once, its bitmap, and the used size its stored name gives.

#include "utils/Point2i.h"
#include "utils/StringBase.h"

#include <cstdint>
#include <vector>

class TsBitmap;

class ArchivePicture {
public:
    ArchivePicture() = default;
    ~ArchivePicture() { release(); }
    ArchivePicture(const ArchivePicture&) = delete;
    ArchivePicture& operator=(const ArchivePicture&) = delete;

    // ERROR_FAILED without an extension, ERROR_FILENOTFOUND when neither the sized name nor the
    // plain one resolves to exactly one resource or the bitmap cannot be made; logged.
    // ERROR_STOP_RENDERING, not logged, when the load gave up because the program is stopping.
    int loadFile(const char* iName);
    // ERROR_FILENOTFOUND for the identifier 0 or when the bitmap cannot be made; logged.
    // ERROR_STOP_RENDERING as loadFile's.
    int loadResource(std::uint32_t iUID);
    void release();

    bool isLoaded() const { return mBitmap != nullptr; }
    TsBitmap* getBitmap() const { return mBitmap; }
    Point2i getUsedSize() const { return mUsedSize; }
    Point2i getBitmapSize() const { return mBitmapSize; }
    // One byte a pixel over the bitmap's size, rows top to bottom: 0xFF where its 1-bit mask is set.
    void copyMask(std::vector<std::uint8_t>& oMask) const;

    // The name up to its last '.', then "_????_????" and the extension; false without a '.'.
    static bool makeSizedPattern(const char* iName, StringBase<char>& oPattern);
    // The size that a stored name's "_WWWW_HHHH" before its extension gives, each side at most the
    // bitmap's (a larger one is logged); else the bitmap's.
    static Point2i usedSizeOf(const char* iStoredName, const Point2i& iBitmapSize);

private:
    int loadUID(std::uint32_t iUID);

    TsBitmap* mBitmap = nullptr;
    Point2i mUsedSize;
    Point2i mBitmapSize;
};
