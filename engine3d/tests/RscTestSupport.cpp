#include "RscTestSupport.h"

#include "core/TsCore.h"
#include "core/TsCore_File.h"
#include "core/TsCore_LibC.h"
#include "core/TsCore_Mem.h"
#include "core/TsCore_Param.h"
#include "enginetesting/CoreModules.h"
#include "resources/TsRawData.h"
#include "rscpack/RawResource.h"

#include <fstream>

void RscTest::SetUp() {
    ASSERT_TRUE(mCore.Started());
    ASSERT_TRUE(ts::file::RegisterDevice(&mDevice, "mem"));
    ASSERT_TRUE(RscManager::Init());
}

void RscTest::TearDown() {
    RscManager::Shut();
}

rscpack::Resource RscTest::Raw(const std::string& name, const std::string& bytes,
                               const std::vector<std::string>& dependencies) {
    rscpack::Resource resource;
    std::string error;
    EXPECT_TRUE(rscpack::MakeRawResource(name, {bytes.begin(), bytes.end()}, &resource, &error)) << error;
    resource.dependencies = dependencies;
    return resource;
}

rscpack::Archive RscTest::Build(std::vector<rscpack::Resource> resources) {
    resources.push_back(Raw("_root.txt", "r"));
    rscpack::Archive archive;
    std::string error;
    EXPECT_TRUE(rscpack::BuildArchive(resources, &archive, &error)) << error;
    return archive;
}

std::string RscTest::WriteToFolder(const rscpack::Archive& archive) {
    const std::string base = mFolder.Path(rscpack::kBaseName);
    std::string error;
    EXPECT_TRUE(rscpack::WriteArchive(archive, base, &error)) << error;
    return base;
}

std::string RscTest::ServeFromMemory(const rscpack::Archive& archive) {
    mDevice.files[std::string(rscpack::kBaseName) + ".TOC"] = archive.toc;
    mDevice.files[std::string(rscpack::kBaseName) + ".DAT"] = archive.dat;
    return std::string("mem:") + rscpack::kBaseName;
}

void RscTest::Open(std::vector<rscpack::Resource> resources) {
    ASSERT_TRUE(RscManager::OpenBigFile(WriteToFolder(Build(std::move(resources))).c_str()));
}

void RscTest::RegisterRawClasses() {
    for (const char* const extension : {"txt", "ini", "dat"}) {
        ASSERT_NE(TsRawData::RegisterClassByName(extension), 0u);
    }
}

bool RscTest::LoadAll(RscManager::PrefetchQ& request, const float budgetMs, const int maxUpdates) {
    if (!RscManager::AddPrefetchQ(&request)) {
        return false;
    }
    for (int i = 0; i < maxUpdates && request.state == RscManager::PQ_QUEUED; ++i) {
        ts::core::Update();
        RscManager::Update(budgetMs);
    }
    return request.state != RscManager::PQ_QUEUED;
}

std::vector<unsigned int> RscTest::UIDsOf(const RscManager::PrefetchQ& request) {
    return {request.uids.begin(), request.uids.end()};
}

std::string RscTest::RawBytes(const std::string& name) {
    TsRawData* const data = TsRawData::Create(ts::UIDFromName(name.c_str()));
    if (data == nullptr) {
        return {};
    }
    const std::string bytes(static_cast<const char*>(data->GetData()), data->GetSize());
    data->Release();
    return bytes;
}

std::vector<unsigned int> UIDs(const std::initializer_list<const char*> names) {
    std::vector<unsigned int> uids;
    for (const char* const name : names) {
        uids.push_back(ts::UIDFromName(name));
    }
    return uids;
}
