#pragma once
// Support for the tests of the engine's typed resources: images made by the packer's writers,
// loaded through the resource manager, or handed straight to a factory.

#include "RscTestSupport.h"

#include <cstring>
#include <span>
#include <vector>

// One damage done to an image: the value's low bytes written at the offset.
struct ImageDamage {
    const char* what;
    std::size_t at;
    std::uint32_t value;
    std::size_t bytes = 4;
};

class ImageRscTest : public RscTest {
protected:
    void TearDown() override;

    static rscpack::Resource Typed(const std::string& name, RscClassUID classUID, std::vector<std::uint8_t> image);
    // The image the packer's writer makes of a mesh's text source, and that image as a resource.
    static std::vector<std::uint8_t> MeshImage(const std::string& source);
    static rscpack::Resource MeshResource(const std::string& name, const std::string& source);
    // Opens an archive of the resources and loads them all.
    void OpenAndLoad(std::vector<rscpack::Resource> resources);
    // Hands a copy of the image to the class's factory as the manager would, under a capture;
    // false when the factory refuses it.
    static bool Prefetch(RscClassUID classUID, RscUID uid, const std::vector<std::uint8_t>& image);
    // Expects the factory to refuse the good image with each damage done to it alone.
    static void ExpectEachDamageRefused(RscClassUID classUID, RscUID uid, const std::vector<std::uint8_t>& good,
                                        std::span<const ImageDamage> damages);

    RscManager::PrefetchQ mRequest;
};

template <typename T> void PutAt(std::vector<std::uint8_t>& image, const std::size_t offset, const T& value) {
    std::memcpy(image.data() + offset, &value, sizeof(T));
}

template <typename T> T GetAt(const std::vector<std::uint8_t>& image, const std::size_t offset) {
    T value;
    std::memcpy(&value, image.data() + offset, sizeof(T));
    return value;
}

// Marks the bytes [offset, offset + count) of the image 1, 2, 3... and gives the marks.
inline std::vector<std::uint8_t> MarkBytes(std::vector<std::uint8_t>& image, const std::size_t offset,
                                           const std::size_t count) {
    std::vector<std::uint8_t> marks(count);
    for (std::size_t i = 0; i < count; ++i) {
        marks[i] = static_cast<std::uint8_t>(i + 1);
    }
    std::memcpy(image.data() + offset, marks.data(), count);
    return marks;
}
