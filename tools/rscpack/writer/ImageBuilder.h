#pragma once
// Grows a resource image: records appended on their boundaries, u32 offsets patched in later.

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace rscpack {

class ImageBuilder {
public:
    // The header's bytes, zeroed, come first.
    explicit ImageBuilder(const std::size_t inHeaderBSize) : mBytes(inHeaderBSize, 0) {}

    // Pads with zeros to the boundary; the offset reached.
    std::uint32_t Align(const std::uint32_t inAlignment) {
        mBytes.resize((mBytes.size() + inAlignment - 1) / inAlignment * inAlignment, 0);
        return static_cast<std::uint32_t>(mBytes.size());
    }

    // The count records on the boundary; their offset.
    template <typename T>
    std::uint32_t Append(const T* const inRecords, const std::size_t inCount,
                         const std::uint32_t inAlignment = alignof(T)) {
        const std::uint32_t offset = Align(inAlignment);
        const auto* const bytes = reinterpret_cast<const std::uint8_t*>(inRecords);
        mBytes.insert(mBytes.end(), bytes, bytes + sizeof(T) * inCount);
        return offset;
    }
    template <typename T>
    std::uint32_t Append(const std::vector<T>& inRecords, const std::uint32_t inAlignment = alignof(T)) {
        return Append(inRecords.data(), inRecords.size(), inAlignment);
    }
    std::uint32_t AppendText(const std::string& inText) { return Append(inText.c_str(), inText.size() + 1, 1); }

    template <typename T> void Put(const std::size_t inOffset, const T& inValue) {
        std::memcpy(mBytes.data() + inOffset, &inValue, sizeof(T));
    }

    std::uint32_t Size() const { return static_cast<std::uint32_t>(mBytes.size()); }
    std::vector<std::uint8_t> Take() { return std::move(mBytes); }

private:
    std::vector<std::uint8_t> mBytes;
};

} // namespace rscpack
