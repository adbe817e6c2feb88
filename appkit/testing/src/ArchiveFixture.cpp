/*
 * Makes the fixture's own folder the working folder and starts the archive services there, so that
 * relative paths in a test resolve inside it. OpenArchive packs pairs of name and bytes into an
 * archive in that folder and opens it, while WriteLocal and ReadLocal handle loose files next to
 * it. TearDown stops the services before it returns to the previous folder.
 */
#include "ArchiveFixture.h"

#include "TestArchive.h"

#include "rscpack/Archive.h"
#include "rscpack/RawResource.h"

#include <filesystem>
#include <fstream>
#include <iterator>

void ArchiveFixture::SetUp() {
    mPreviousFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(mFolder.Path());
    ASSERT_TRUE(kittest::StartArchiveServices());
}

void ArchiveFixture::TearDown() {
    kittest::StopArchiveServices();
    std::filesystem::current_path(mPreviousFolder);
}

void ArchiveFixture::OpenArchive(const std::vector<std::pair<std::string, std::string>>& iFiles) {
    std::vector<rscpack::Resource> resources;
    std::string error;
    for (const auto& [name, bytes] : iFiles) {
        rscpack::Resource resource;
        ASSERT_TRUE(rscpack::MakeRawResource(name, {bytes.begin(), bytes.end()}, &resource, &error)) << error;
        resources.push_back(std::move(resource));
    }
    // This one-byte resource is added whatever the caller passes, so the list to pack is not empty
    // even when iFiles is.
    rscpack::Resource root;
    ASSERT_TRUE(rscpack::MakeRawResource("_root.txt", {'r'}, &root, &error)) << error;
    resources.push_back(std::move(root));
    rscpack::Archive archive;
    ASSERT_TRUE(rscpack::BuildArchive(resources, &archive, &error)) << error;
    ASSERT_TRUE(rscpack::WriteArchive(archive, mFolder.Path(rscpack::kBaseName), &error)) << error;
    ASSERT_TRUE(kittest::OpenTestArchive(rscpack::kBaseName));
}

void ArchiveFixture::WriteLocal(const std::string& iPath, const std::string& iBytes) const {
    const std::filesystem::path path = mFolder.Path(iPath);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << iBytes;
}

std::string ArchiveFixture::ReadLocal(const std::string& iPath) const {
    // A file that cannot be opened reads as an empty string, just like an empty one.
    std::ifstream file(mFolder.Path(iPath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
