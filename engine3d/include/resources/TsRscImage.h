#pragma once
// Resource images: each resource is one contiguous image that starts with a 4-byte tag and a
// 4-byte variant (little endian). Every reference inside an image is a u32 byte offset from the
// image's first byte, 0 meaning none; images keep their offsets in memory and are read through
// ImageAt, which checks each offset against the image's size.

#include "TsRscUID.h"

#include <cstdint>

namespace ts::rsc {

inline constexpr std::uint32_t kVariantNeutral = 0x58585858;  // "XXXX": platform-neutral images
inline constexpr std::uint32_t kVariantPlatform = 0x5F5F5043; // "CP__": images prepared for this platform

struct ImageHeader {
    std::uint32_t tag;
    std::uint32_t variant;
};
static_assert(sizeof(ImageHeader) == 8);

struct ImageFormat {
    RscClassUID classUID;
    std::uint32_t tag;
    std::uint32_t variant;
    std::uint32_t minBSize;
};

inline constexpr ImageFormat kSkeletonFormat = {0x1C788D96, 0x534B3034, kVariantNeutral, 80};    // "40KS"
inline constexpr ImageFormat kAnimFormat = {0x43B9A627, 0x414E3034, kVariantNeutral, 88};        // "40NA"
inline constexpr ImageFormat kUIDTableFormat = {0xF5FADCD5, 0x4E553032, kVariantNeutral, 24};    // "20UN"
inline constexpr ImageFormat kMorphAnimFormat = {0x24EEF409, 0x4D413033, kVariantNeutral, 24};   // "30AM"
inline constexpr ImageFormat kMorphTargetFormat = {0x9007C441, 0x4D543032, kVariantNeutral, 24}; // "20TM"
inline constexpr ImageFormat kSkelAnimFormat = {0x4DF8CA5B, 0x53413036, kVariantNeutral, 104};   // "60AS"
inline constexpr ImageFormat kSoundFormat = {0x9A77CC99, 0x53443036, kVariantPlatform, 24};      // "60DS"
inline constexpr ImageFormat kBitmapFormat = {0xB067EBB2, 0x424D3034, kVariantPlatform, 24};     // "40MB"
inline constexpr ImageFormat kMeshFormat = {0xC57DF82A, 0x4D483130, kVariantPlatform, 240};      // "01HM"

// At least the format's minimum size, with its tag and variant.
bool CheckImageHeader(const void* inImage, std::uint32_t inBSize, const ImageFormat& inFormat);

// True when count records of recordBSize bytes at offset lie inside an image of imageBSize
// bytes and offset is a multiple of alignment; offset 0 never does.
bool IsInImage(std::uint32_t inImageBSize, std::uint32_t inOffset, std::uint64_t inRecordBSize, std::uint32_t inCount,
               std::uint32_t inAlignment);

// The count records of type T at a byte offset of the image, or null for offset 0 and for
// records that would not lie inside the image or be aligned for T.
template <typename T>
const T* ImageAt(const void* const inImage, const std::uint32_t inBSize, const std::uint32_t inOffset,
                 const std::uint32_t inCount = 1) {
    if (inImage == nullptr || !IsInImage(inBSize, inOffset, sizeof(T), inCount, alignof(T))) {
        return nullptr;
    }
    return reinterpret_cast<const T*>(static_cast<const std::uint8_t*>(inImage) + inOffset);
}

template <typename T>
T* ImageAt(void* const inImage, const std::uint32_t inBSize, const std::uint32_t inOffset,
           const std::uint32_t inCount = 1) {
    return const_cast<T*>(ImageAt<T>(static_cast<const void*>(inImage), inBSize, inOffset, inCount));
}

// The NUL-terminated text at a byte offset of the image, or null for offset 0 and for a text
// that does not end inside the image.
const char* ImageTextAt(const void* inImage, std::uint32_t inBSize, std::uint32_t inOffset);

} // namespace ts::rsc
