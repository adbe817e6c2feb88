/*
 * Runs the resource manager, the model factories and the loader, and starts no display or sound
 * itself. A test either opens an archive with OpenArchive and then loads from it by name with
 * Load, or skips the archive and feeds bytes of its own making straight to a factory with
 * Prefetch.
 */
#include "SceneRscFixture.h"

#include "core/TsCore_File.h"
#include "core/TsCore_LibC.h"
#include "core/TsCore_Mem.h"
#include "core/TsCore_Param.h"
#include "enginetesting/CoreModules.h"
#include "load/RhLoader.h"
#include "managers/TsRscManager.h"
#include "model/RhModelFactories.h"
#include "resources/TsRscFactory.h"
#include "rscpack/Manifest.h"
#include "rscpack/RawResource.h"
#include "testing/ReportCapture.h"

#include <cstring>
#include <filesystem>
#include <fstream>

void SceneRscTest::SetUp() {
    ASSERT_TRUE(mCore.Started());
    ASSERT_TRUE(RscManager::Init());
    ASSERT_TRUE(rh::model::RegisterFactories());
    rh::load::Init();
}

void SceneRscTest::TearDown() {
    // The loader stops first, then the resource manager, and the factories it used are deleted
    // last.
    rh::load::Shutdown();
    RscManager::Shut();
    rh::model::DeleteFactories();
}

void SceneRscTest::OpenArchive(const std::vector<SourceFile>& sources, const std::string& manifest) {
    for (const auto& [path, text] : sources) {
        const std::filesystem::path file = mFolder.Path(path);
        // Sources may sit in subfolders, which an output stream does not create.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    std::ofstream(mFolder.Path("_root.txt")) << "r";
    // The marker's line comes before the test's own, so callers leave it out of their manifest.
    std::ofstream(mFolder.Path("test.manifest")) << "raw _root.txt _root.txt\n" << manifest;
    std::vector<rscpack::Resource> resources;
    rscpack::Archive archive;
    std::string error;
    ASSERT_TRUE(rscpack::ReadManifest(mFolder.Path("test.manifest"), &resources, &error)) << error;
    ASSERT_TRUE(rscpack::BuildArchive(resources, &archive, &error)) << error;
    const std::string base = mFolder.Path(rscpack::kBaseName);
    ASSERT_TRUE(rscpack::WriteArchive(archive, base, &error)) << error;
    ASSERT_TRUE(RscManager::OpenBigFile(base.c_str()));
}

bool SceneRscTest::Prefetch(const RscClassUID classUID, const RscUID uid, const std::vector<std::uint8_t>& image,
                            std::string* const report) {
    RscFactory* const factory = RscManager::FindFactory(classUID);
    EXPECT_NE(factory, nullptr);
    if (factory == nullptr) {
        return false;
    }
    const std::uint32_t bsize = static_cast<std::uint32_t>(image.size());
    // At least one byte is asked for, so an empty image still reaches the factory with a buffer,
    // and with size 0.
    void* const buffer = factory->Alloc(bsize == 0 ? 1 : bsize);
    if (!image.empty()) {
        std::memcpy(buffer, image.data(), image.size());
    }
    tstest::ReportCapture capture;
    const bool taken = factory->PrefetchRsc(uid, buffer, bsize);
    // A factory that takes the image keeps the buffer; after a refusal it is still this function's
    // to free.
    if (!taken) {
        factory->Free(buffer, bsize);
    }
    if (report != nullptr) {
        *report = capture.Output();
    }
    return taken;
}

void SceneRscTest::Load(const std::initializer_list<const char*> names) {
    // The requests are queued first and waited for once, so a single wait covers the whole list.
    for (const char* const name : names) {
        rh::load::Request(UID(name));
    }
    ASSERT_TRUE(rh::load::WaitUntilIdle());
}
