#include "ImageRscTest.h"

#include "resources/TsMesh.h"
#include "resources/TsRscFactory.h"
#include "rscpack/MeshSource.h"
#include "testing/ReportCapture.h"

void ImageRscTest::TearDown() {
    mRequest.uids.free();
    RscTest::TearDown();
}

rscpack::Resource ImageRscTest::Typed(const std::string& name, const RscClassUID classUID,
                                      std::vector<std::uint8_t> image) {
    rscpack::Resource resource;
    resource.name = rscpack::ArchiveName(name);
    resource.classUID = classUID;
    resource.image = std::move(image);
    return resource;
}

std::vector<std::uint8_t> ImageRscTest::MeshImage(const std::string& source) {
    rscpack::MeshSource mesh;
    std::vector<std::uint8_t> image;
    std::string error;
    EXPECT_TRUE(rscpack::ParseMeshSource(rscpack::SplitSourceText(source), &mesh, &error)) << error;
    EXPECT_TRUE(rscpack::WriteMeshImage(mesh, &image, &error)) << error;
    return image;
}

rscpack::Resource ImageRscTest::MeshResource(const std::string& name, const std::string& source) {
    return Typed(name, TsMesh::kClassUID, MeshImage(source));
}

void ImageRscTest::OpenAndLoad(std::vector<rscpack::Resource> resources) {
    for (const rscpack::Resource& resource : resources) {
        mRequest.uids.push_back(ts::UIDFromName(resource.name.c_str()));
    }
    Open(std::move(resources));
    ASSERT_TRUE(RscManager::AtomPrefetch(nullptr, &mRequest));
}

bool ImageRscTest::Prefetch(const RscClassUID classUID, const RscUID uid, const std::vector<std::uint8_t>& image) {
    RscFactory* const factory = RscManager::FindFactory(classUID);
    EXPECT_NE(factory, nullptr);
    if (factory == nullptr) {
        return false;
    }
    const std::uint32_t bsize = static_cast<std::uint32_t>(image.size());
    void* const buffer = factory->Alloc(bsize);
    std::memcpy(buffer, image.data(), image.size());
    tstest::ReportCapture capture;
    if (factory->PrefetchRsc(uid, buffer, bsize)) {
        return true;
    }
    factory->Free(buffer, bsize);
    return false;
}

void ImageRscTest::ExpectEachDamageRefused(const RscClassUID classUID, const RscUID uid,
                                           const std::vector<std::uint8_t>& good,
                                           const std::span<const ImageDamage> damages) {
    for (const ImageDamage& damage : damages) {
        std::vector<std::uint8_t> image = good;
        std::memcpy(image.data() + damage.at, &damage.value, damage.bytes);
        EXPECT_FALSE(Prefetch(classUID, uid, image)) << damage.what;
    }
}
