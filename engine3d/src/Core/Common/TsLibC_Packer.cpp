#include "core/TsLibC_Packer.h"

#include "core/TsCore_Mem.h"
#include "core/TsCore_Report.h"
#include "core/TsLibC_ByteOrder.h"
#include "core/TsLibC_Memory.h"
#include "core/TsLibC_Printf.h"

#include <lzo/lzo1x.h>

namespace ts::libc {

namespace {

constexpr std::size_t kWorkAlignment = 16;

// liblzo2's documented bound for an LZO1X stream that does not compress.
constexpr std::uint64_t WorstPackedBSize(const std::uint64_t srcSize) {
    return srcSize + srcSize / 16 + 64 + 3;
}

// Packed blocks come from archives and other outside sources: a corrupt one is logged and
// fails, it never stops the program to ask the user.
void LogUnpackFailure(const char* const reason) {
    Printf("<Tarsel> libc::Unpack: %s !\n", reason);
}

// Logs the failure behind an LZO result; true when the result still counts as success.
bool CheckUnpackResult(const int result) {
    switch (result) {
    case LZO_E_OK:
        return true;
    case LZO_E_INPUT_NOT_CONSUMED: {
        static bool warned = false;
        if (!warned) {
            warned = true;
            core::Report(core::REPORT_WARNING, "libc::Unpack: Input not consumed !", __FILE__, "ts::libc::Unpack",
                         __LINE__);
        }
        return true;
    }
    case LZO_E_EOF_NOT_FOUND:
        LogUnpackFailure("EOF not found");
        return false;
    case LZO_E_LOOKBEHIND_OVERRUN:
        LogUnpackFailure("Lookbehind overrun");
        return false;
    case LZO_E_OUTPUT_OVERRUN:
        LogUnpackFailure("Output overrun");
        return false;
    case LZO_E_INPUT_OVERRUN:
        LogUnpackFailure("Input overrun");
        return false;
    case LZO_E_NOT_COMPRESSIBLE:
        LogUnpackFailure("Not compressible");
        return false;
    case LZO_E_OUT_OF_MEMORY:
        LogUnpackFailure("Out of memory");
        return false;
    default:
        LogUnpackFailure("Failed");
        return false;
    }
}

} // namespace

bool InitPacker() {
    return lzo_init() == LZO_E_OK;
}

bool Pack(const void* const src, const std::uint32_t srcSize, void* const dst, std::uint32_t* const dstSize) {
    if (src == nullptr || dst == nullptr || dstSize == nullptr || srcSize == 0) {
        return false;
    }
    const std::uint64_t workBSize = kPackedHeaderBSize + WorstPackedBSize(srcSize);
    auto* const work = static_cast<unsigned char*>(mem::AllocA(workBSize, kWorkAlignment, mem::ALLOC_FLAGS_2));
    void* const compressorMemory = mem::AllocA(LZO1X_1_MEM_COMPRESS, kWorkAlignment, mem::ALLOC_FLAGS_2);
    if (work == nullptr || compressorMemory == nullptr) {
        mem::Free(work);
        mem::Free(compressorMemory);
        return false;
    }
    lzo_uint packedBSize = 0;
    const int result = lzo1x_1_compress(static_cast<const unsigned char*>(src), srcSize, work + kPackedHeaderBSize,
                                        &packedBSize, compressorMemory);
    mem::Free(compressorMemory);
    if (result != LZO_E_OK) {
        static bool siteIgnored = false;
        if (!siteIgnored) {
            core::Report(core::REPORT_ERROR, "ts::libc::Pack failed !", __FILE__, "ts::libc::Pack", __LINE__);
            core::HandleUserAction(siteIgnored);
        }
    }
    const bool saves = result == LZO_E_OK && packedBSize + kPackedHeaderBSize < srcSize;
    if (saves) {
        const std::uint32_t header[2] = {HostToLE32(kPackedMagic), HostToLE32(srcSize)};
        Memcpy(work, header, sizeof(header));
        *dstSize = static_cast<std::uint32_t>(packedBSize + kPackedHeaderBSize);
        Memcpy(dst, work, *dstSize);
    }
    mem::Free(work);
    return saves;
}

bool Unpack(const void* const src, const std::uint32_t srcSize, void* const dst) {
    std::uint32_t unpackedSize = 0;
    if (dst == nullptr || !IsPacked(src, srcSize, &unpackedSize)) {
        return false;
    }
    if (unpackedSize > MaxUnpackedBSize(srcSize)) {
        LogUnpackFailure("Unpacked size past what the stream can hold");
        return false;
    }
    lzo_uint outBSize = unpackedSize;
    const int result =
        lzo1x_decompress_safe(static_cast<const unsigned char*>(src) + kPackedHeaderBSize, srcSize - kPackedHeaderBSize,
                              static_cast<unsigned char*>(dst), &outBSize, nullptr);
    if (!CheckUnpackResult(result)) {
        return false;
    }
    if (outBSize != unpackedSize) {
        LogUnpackFailure("Incorrect outlen");
        return false;
    }
    return true;
}

bool IsPacked(const void* const src, const std::uint32_t srcSize, std::uint32_t* const unpackedSize) {
    if (src == nullptr || srcSize <= kPackedHeaderBSize) {
        return false;
    }
    const auto* const bytes = static_cast<const unsigned char*>(src);
    const std::uint32_t storedSize = ReadLE32(bytes + 4);
    if (ReadLE32(bytes) != kPackedMagic || storedSize <= srcSize) {
        return false;
    }
    if (unpackedSize != nullptr) {
        *unpackedSize = storedSize;
    }
    return true;
}

std::uint64_t MaxUnpackedBSize(const std::uint32_t srcSize) {
    return srcSize > kPackedHeaderBSize ? std::uint64_t{srcSize - kPackedHeaderBSize} * kMaxUnpackRatio : 0;
}

bool CheckPacked(const void* const src, const std::uint32_t srcSize) {
    return IsPacked(src, srcSize, nullptr);
}

} // namespace ts::libc
