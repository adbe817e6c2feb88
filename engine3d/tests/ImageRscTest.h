#pragma once
// Support for the tests of the engine's typed resources: images made by the packer's writers,
// loaded through the resource manager, or handed straight to a factory.

#include "RscTestSupport.h"

#include <cstring>

class ImageRscTest : public RscTest {
protected:
    void TearDown() override;

    static rscpack::Resource Typed(const std::string& name, RscClassUID classUID, std::vector<std::uint8_t> image);
    // Opens an archive of the resources and loads them all.
    void OpenAndLoad(std::vector<rscpack::Resource> resources);
    // Hands a copy of the image to the class's factory as the manager would, under a capture;
    // false when the factory refuses it.
    static bool Prefetch(RscClassUID classUID, RscUID uid, const std::vector<std::uint8_t>& image);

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
