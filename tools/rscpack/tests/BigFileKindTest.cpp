#include "rscpack/BigFileKind.h"
#include "rscpack/Manifest.h"

#include "io/BigFile.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

class BigFileKindTest : public testing::Test {
protected:
    void Write(const std::string& path, const std::string& bytes) const {
        const std::filesystem::path full = mFolder.Path(path);
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << bytes;
    }

    // Writes the resource's image out and opens it as the kit opens a big file.
    void OpenPacked(const rscpack::Resource& resource, BigFile& bigFile) const {
        const std::string packed = mFolder.Path("packed.big");
        std::ofstream(packed, std::ios::binary)
            .write(reinterpret_cast<const char*>(resource.image.data()), std::streamsize(resource.image.size()));
        ASSERT_EQ(bigFile.open(packed.c_str()), 0);
    }

    tstest::TempFolder mFolder;
};

std::string Text(const BigFile& bigFile, const char* const path) {
    const std::unique_ptr<MemoryFile> file(bigFile.getFile(path));
    return file ? std::string(reinterpret_cast<const char*>(file->getData()), file->getSize()) : "<none>";
}

} // namespace

TEST_F(BigFileKindTest, PacksTheFolderAsARawResourceTheKitReads) {
    Write("skins/Default/skin.ini", "Name = Default\r\n");
    Write("skins/Default/parts/frame.txt", "frame");
    Write("skins/readme.tmp", "left out");
    Write("skins.bigfile", "# the skins\nstart data\\skins\nfolder skins\nexclude *.tmp\n");
    Write("pack.manifest", "bigfile data\\skins.dat skins.bigfile\n");

    std::vector<rscpack::Resource> resources;
    std::string error;
    ASSERT_TRUE(rscpack::ReadManifest(mFolder.Path("pack.manifest"), &resources, &error)) << error;
    ASSERT_EQ(resources.size(), 1u);
    EXPECT_EQ(resources[0].name, "data\\skins.dat");
    EXPECT_EQ(resources[0].classUID, ts::UIDFromName("dat"));

    BigFile bigFile;
    OpenPacked(resources[0], bigFile);
    EXPECT_EQ(Text(bigFile, "data\\skins\\Default\\skin.ini"), "Name = Default\r\n");
    EXPECT_EQ(Text(bigFile, "data\\skins\\Default\\parts\\frame.txt"), "frame");
    EXPECT_FALSE(bigFile.fileExists("data\\skins\\readme.tmp"));
    const Directory* const skin = bigFile.getDirectory("data\\skins\\Default");
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->getDirectories()[0]->getFiles()[0]->getOffset(), 0u) << "subfolders come first";
    EXPECT_EQ(skin->getFiles()[0]->getOffset(), 5u);
}

TEST_F(BigFileKindTest, ALinkBackUpTheFolderIsNotFollowed) {
    Write("skins/Default/skin.ini", "Name = Default\r\n");
    std::filesystem::create_directory_symlink("..", mFolder.Path("skins/Default/up"));
    Write("skins.bigfile", "start data\\skins\nfolder skins\n");
    rscpack::Resource resource;
    std::string error;
    ASSERT_TRUE(rscpack::ReadBigFile("data\\skins.dat", mFolder.Path("skins.bigfile"), &resource, &error)) << error;

    BigFile bigFile;
    OpenPacked(resource, bigFile);
    EXPECT_EQ(Text(bigFile, "data\\skins\\Default\\skin.ini"), "Name = Default\r\n");
    EXPECT_FALSE(bigFile.directoryExists("data\\skins\\Default\\up"));
}

TEST_F(BigFileKindTest, SourcesThatCannotBePackedAreRefusedWithTheReason) {
    Write("empty/a.txt", "a");
    struct Case {
        std::string source;
        std::string reason;
    };
    const Case cases[] = {
        {"folder empty\n", "needs a start and a folder"},
        {"start p\n", "needs a start and a folder"},
        {"start p\nfolder empty\nexclude .tmp\n", "line 3: cannot read exclude .tmp"},
        {"start p q\nfolder empty\n", "line 1: expected start and one value"},
        {"start p\nfolder missing\n", "cannot pack the folder"},
        {"start p\nfolder empty\nsize 3\n", "line 3: cannot read size 3"},
    };
    for (const Case& c : cases) {
        Write("x.bigfile", c.source);
        rscpack::Resource resource;
        std::string error;
        EXPECT_FALSE(rscpack::ReadBigFile("x.dat", mFolder.Path("x.bigfile"), &resource, &error)) << c.source;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    rscpack::Resource resource;
    std::string error;
    EXPECT_FALSE(rscpack::ReadBigFile("x.dat", mFolder.Path("none.bigfile"), &resource, &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}
