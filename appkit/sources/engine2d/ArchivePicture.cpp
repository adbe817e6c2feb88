/*
 * Turns an archive name or identifier into a bitmap held for a texture, together with the part of
 * it that is really used. loadFile resolves a name, first as a sized pattern and then as given,
 * while loadResource starts from an identifier; both end in loadUID, which drops the previous
 * bitmap, loads the resource and works out the two sizes. The bitmap is held until release or the
 * next load. copyMask reads it directly, so it needs a successful load first.
 */
#include "ArchivePicture.h"

#include "system/SystemTarsel.h"
#include "utils/ErrorCode.h"
#include "utils/Log.h"

#include "resources/TsBitmap.h"
#include "resources/TsUID.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// The four characters as a decimal number; -1 when one is not a digit.
int FourDigits(const char* const iText) {
    // The cast to unsigned char matters because isdigit is undefined for a negative char, which an
    // accented letter can be. Stopping at the first non-digit also keeps the loop from running
    // past the end of a short string.
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(iText[i]))) {
            return -1;
        }
        value = value * 10 + (iText[i] - '0');
    }
    return value;
}

} // namespace

bool ArchivePicture::makeSizedPattern(const char* const iName, StringBase<char>& oPattern) {
    const char* const dot = std::strrchr(iName, '.');
    if (dot == nullptr) {
        return false;
    }
    oPattern.assign(iName, std::size_t(dot - iName));
    oPattern << "_????_????" << dot;
    return true;
}

Point2i ArchivePicture::usedSizeOf(const char* const iStoredName, const Point2i& iBitmapSize) {
    const char* const dot = iStoredName != nullptr ? std::strrchr(iStoredName, '.') : nullptr;
    // The suffix is found by counting back from the dot. In "fond_0640_0480.png" the dot is at
    // index 14, the underscores are at 9 and 4, and the digits start at 5 and 10, which gives 640
    // by 480. A distance of 10 or less is refused before dot[-10] is read, so at least one
    // character must precede the suffix.
    if (dot == nullptr || dot - iStoredName <= 10 || dot[-5] != '_' || dot[-10] != '_') {
        return iBitmapSize;
    }
    const int width = FourDigits(dot - 9);
    const int height = FourDigits(dot - 4);
    // A name that only looks sized (letters in place of digits) is taken at the bitmap's size.
    if (width < 0 || height < 0) {
        return iBitmapSize;
    }
    // Every read of the picture stays inside the bitmap, whatever its stored name says.
    if (width > iBitmapSize.x || height > iBitmapSize.y) {
        KIT_LOG(LOG_KIND_WARNING, "ArchivePicture::usedSizeOf",
                (StringBase<char>("Taille utilisée plus grande que l'image, ramenée à l'image : ") << iStoredName)
                    .c_str());
    }
    return Point2i(std::min(width, iBitmapSize.x), std::min(height, iBitmapSize.y));
}

int ArchivePicture::loadFile(const char* const iName) {
    StringBase<char> pattern;
    if (!makeSizedPattern(iName, pattern)) {
        StringBase<char> text("Impossible de trouver l'extension de ");
        text << iName;
        KIT_LOG(LOG_KIND_ERROR, "TextureTarsel::load", text.c_str());
        return ERROR_FAILED;
    }
    std::uint32_t uid = SystemTarsel::resolveUID(pattern.c_str(), true);
    if (uid == 0) {
        uid = SystemTarsel::resolveUID(iName, true);
    }
    if (uid == 0) {
        StringBase<char> text("Impossible de trouver le fichier ");
        text << pattern.c_str() << ". Vérifier qu'il n'est pas une racine commune d'un autre fichier";
        KIT_LOG(LOG_KIND_ERROR, "TextureTarsel::load", text.c_str());
        return ERROR_FILENOTFOUND;
    }
    return loadUID(uid);
}

int ArchivePicture::loadResource(const std::uint32_t iUID) {
    if (iUID == 0) {
        KIT_LOG(LOG_KIND_ERROR, "TextureTarsel::load", "UID de ressource invalide : 0");
        return ERROR_FILENOTFOUND;
    }
    return loadUID(iUID);
}

int ArchivePicture::loadUID(const std::uint32_t iUID) {
    // The old bitmap goes first, so isLoaded is false after any failure below; the two sizes keep
    // their earlier values in that case.
    release();
    ts::vector<unsigned int> uids;
    uids.push_back(iUID);
    // A load given up because the program is stopping finds no missing picture.
    if (SystemTarsel::loadUIDs(uids) == ERROR_STOP_RENDERING) {
        return ERROR_STOP_RENDERING;
    }
    mBitmap = TsBitmap::Create(iUID);
    if (mBitmap == nullptr) {
        KIT_LOG(LOG_KIND_ERROR, "TextureTarsel::load", "Chargement de texture impossible");
        return ERROR_FILENOTFOUND;
    }
    mBitmapSize = Point2i(int(mBitmap->GetWidth()), int(mBitmap->GetHeight()));
    mUsedSize = usedSizeOf(SystemTarsel::getRscUID()->FindNameByUID(iUID), mBitmapSize);
    return ERROR_OK;
}

// Clearing the pointer lets the destructor or a second call follow an explicit release without
// giving the bitmap back twice.
void ArchivePicture::release() {
    if (mBitmap != nullptr) {
        mBitmap->Release();
        mBitmap = nullptr;
    }
}

void ArchivePicture::copyMask(std::vector<std::uint8_t>& oMask) const {
    oMask.assign(std::size_t(mBitmapSize.x) * std::size_t(mBitmapSize.y), 0);
    for (int y = 0; y < mBitmapSize.y; ++y) {
        for (int x = 0; x < mBitmapSize.x; ++x) {
            if (mBitmap->TestMask(std::uint32_t(x), std::uint32_t(y))) {
                oMask[std::size_t(y) * std::size_t(mBitmapSize.x) + std::size_t(x)] = 0xFF;
            }
        }
    }
}
