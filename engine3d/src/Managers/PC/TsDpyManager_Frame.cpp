#include "TsDpyManager_State.h"

#include "core/TsCore_File.h"
#include "core/TsCore_Mem.h"
#include "kernel/TsHrdwRaster.h"

#include <cstring>

namespace DpyManager {

namespace {

constexpr std::uint32_t kTgaHeaderBSize = 18;
// The header goes right before the pixels, inside this reserve at the buffer's start.
constexpr std::uint32_t kTgaReserve = 256;

void WriteTgaHeader(std::uint8_t* const header, const unsigned width, const unsigned height) {
    std::memset(header, 0, kTgaHeaderBSize);
    header[2] = 2; // uncompressed true colour
    header[12] = std::uint8_t(width & 0xFF);
    header[13] = std::uint8_t(width >> 8);
    header[14] = std::uint8_t(height & 0xFF);
    header[15] = std::uint8_t(height >> 8);
    header[16] = 32;
    header[17] = 32; // top-left origin
}

} // namespace

bool ReadFrame(void* const outPixels) {
    const Hrdw::RasterId id = HardwareRaster(DPYR_IN_FRAME);
    return id >= 0 && outPixels != nullptr && Hrdw::ReadRaster(outPixels, id);
}

bool WriteFrame(const void* const inPixels) {
    const Hrdw::RasterId id = HardwareRaster(DPYR_IN_FRAME);
    return id >= 0 && inPixels != nullptr && Hrdw::WriteRaster(inPixels, id);
}

bool SaveFrameTGA(const char* const inPath) {
    if (inPath == nullptr || inPath[0] == '\0') {
        return false;
    }
    const unsigned width = GetRasterWidth(DPYR_IN_FRAME);
    const unsigned height = GetRasterHeight(DPYR_IN_FRAME);
    // The header stores 16-bit sizes.
    if (width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF) {
        return false;
    }
    const std::uint32_t pixelsBSize = std::uint32_t(width) * std::uint32_t(height) * 4;
    std::uint8_t* const buffer =
        static_cast<std::uint8_t*>(ts::mem::Alloc(pixelsBSize + kTgaReserve, ts::mem::ALLOC_FLAGS_2));
    if (buffer == nullptr) {
        return false;
    }
    bool saved = false;
    if (ReadFrame(buffer + kTgaReserve)) {
        std::uint8_t* const header = buffer + kTgaReserve - kTgaHeaderBSize;
        WriteTgaHeader(header, width, height);
        saved = ts::file::Save(inPath, header, pixelsBSize + kTgaHeaderBSize);
    }
    ts::mem::Free(buffer);
    return saved;
}

} // namespace DpyManager
