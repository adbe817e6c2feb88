#pragma once
// A 2D picture that images, fonts, cursors and hit-test regions draw from or read. It knows where
// its pixels come from (a file name of the resource archive, a resource identifier, or memory that
// a loader fills), keeps the picture's used size and the power-of-two size that holds it, counts
// the users that need its pixels loaded, and locks its pixels for direct access. Created only
// through the 2D engine, which shares file and resource textures.

#include "utils/Color.h"
#include "utils/Point2i.h"
#include "utils/SharedObject.h"
#include "utils/StringBase.h"

#include <cstdint>

class Texture;

enum TextureFlags : std::uint16_t {
    TF_SOURCE_FILE = 0,
    TF_SOURCE_RES = 0x100,
    TF_SOURCE_MEMORY = 0x300,
    TF_SOURCE_MASK = 0x300,
    // An image in stretch mode is filtered only when both its sides differ from the picture.
    TF_FILTER_WHEN_BOTH_SIDES_DIFFER = 0x400,
    // Passed on to the storage creation of a memory texture.
    TF_CREATE_OPTION = 0x1000,
    TF_NO_BORDER_SMOOTHING = 0x4000,
};

// What a lock gives; unlocks on destruction when it still holds a texture.
class LockedData {
public:
    LockedData() = default;
    ~LockedData() { unlock(); }
    LockedData(const LockedData&) = delete;
    LockedData& operator=(const LockedData&) = delete;

    // Unlocks the texture still held, then locks this one.
    int lock(Texture* iTexture, bool iWrite);
    // The held texture's unlock; 0 when none is held.
    int unlock();

    // The first pixel of the first row.
    std::uint8_t* mData = nullptr;
    // Bytes from one row to the next.
    int mPitch = 0;
    Texture* mTexture = nullptr;
};

// Fills the pixels of a memory texture once its storage exists.
class TextureLoader {
public:
    virtual ~TextureLoader() = default;
    virtual int loadDataOf(Texture* iTexture, int iValue) = 0;
};

class Texture : public SharedObject {
public:
    // Each form registers with the 2D engine.
    Texture(const char* iFileName, std::uint16_t iFlags);
    Texture(std::uint32_t iResource, std::uint16_t iFlags);
    Texture(int iWidth, int iHeight, std::uint16_t iFlags, TextureLoader* iLoader, int iLoaderValue);
    // Requires every load reference to be gone.
    ~Texture() override;

    // Only while not loaded.
    virtual void setFormat(int iFormat);
    // The base records the texture in the lock.
    virtual int lock(LockedData& oLockedData, bool iWrite);
    // The base smooths the borders unless TF_NO_BORDER_SMOOTHING, then forgets the texture.
    virtual int unlock(LockedData& ioLockedData);
    virtual bool isLoaded() const = 0;
    // Creates the storage of a memory texture; the options are not used.
    virtual int createTexture(int iWidth, int iHeight, int iFormat, int iOption1, int iOption2, int iOption3) = 0;
    // A load that fails leaves the texture unloaded.
    virtual int load() = 0;
    virtual int unload() = 0;
    // Around a reset of the graphics device.
    virtual int preReload() { return 0; }
    virtual int postReload() { return 0; }

    std::uint16_t getSource() const { return mFlags & TF_SOURCE_MASK; }
    std::uint16_t getFlags() const { return mFlags; }
    // Options only: the source bits stay as they are.
    void addFlags(std::uint16_t iFlags);
    const char* getFileName() const;
    std::uint32_t getResource() const;
    TextureLoader* getLoader() const;
    int getLoaderValue() const { return mLoaderValue; }

    // The used size; loaded only.
    int getWidth() const;
    int getHeight() const;
    Point2i getSize() const;
    // The allocated size; loaded only.
    int getTextureWidth() const;
    int getTextureHeight() const;
    // The used size is the whole allocation: repeated, the picture shows no blank.
    bool isFull() const;
    int getFormat() const { return mFormat; }
    int getLoadedCount() const { return mLoadedCount; }
    int getReferenceCount() const { return mReferenceCount; }
    // Resource and memory textures always; a file texture when the application finds the file.
    bool isAvailable() const;

    // The first reference loads the pixels; when that fails the user is told, the application
    // quits and the count stays. A load given up because the program is stopping
    // (ERROR_STOP_RENDERING) only leaves the count.
    int incLoadedCount();
    // The last reference unloads them.
    int decLoadedCount();

    // The used area, or with iWhole the allocated one, in one colour (formats 1, 2 and 6).
    int fill(Color iColor, bool iWhole);
    // Repeats the last column and row of the picture once beyond it, so that filtering at the
    // picture's edge does not blend in the undefined pixels around it.
    int smoothBorders(const LockedData& iLockedData);

protected:
    Color mColor;
    Point2i mSize;
    Point2i mTextureSize;
    int mFormat = 0;

private:
    void setSource(std::uint16_t iSource);

    StringBase<char> mFileName;
    std::uint32_t mResource = 0;
    TextureLoader* mLoader = nullptr;
    int mLoaderValue = 0;
    int mLoadedCount = 0;
    std::uint16_t mFlags;
};
