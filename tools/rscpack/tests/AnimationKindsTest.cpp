#include "RscpackRun.h"

#include "rscpack/Manifest.h"

#include "resources/TsRscImage.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class AnimationKindsTest : public testing::Test {
protected:
    void SetUp() override {
        WriteText(mFolder.Path("_root.txt"), "r");
        WriteText(mFolder.Path("body.skl"), "bone hip - 0 1 0  0 0 0 1\nbone leg hip 0 -0.5 0  0 0 0 1\n");
        WriteText(mFolder.Path("walk.ska"), "rate 30\ntrack hip tr\nkey 0 1 0  0 0 0 1\nkey 0 1.1 0  0 0.1 0 1\n"
                                            "track leg r\nkey 0 0 0 1\nkey 0.1 0 0 1\nnote 0 walk.debut\n");
        WriteText(mFolder.Path("door.anm"), "loc linear loop\nkey 0 0 0 0\nkey 1 0 2 0\nrot axis\n"
                                            "key 0 0 1 0 0\nkey 1 0 1 0 1.57\nnote 0.5 open\n");
        WriteText(mFolder.Path("smile.mtg"), "id 4\ndelta 0 0 0.1 0\ndelta 7 0 0.2 0\n");
        WriteText(mFolder.Path("smile.mor"), "target 4 cubic pingpong range 0 100\nkey 0 0 0 0\nkey 1 100 0 0\n");
    }
    void WriteManifest(const std::string& extra = "") const {
        WriteText(mFolder.Path("anims.manifest"), "raw _root.txt _root.txt\n"
                                                  "skeleton bodies\\hero.skl body.skl\n"
                                                  "skelanim bodies\\hero_walk.ska walk.ska pack dep=bodies\\hero.skl\n"
                                                  "anim doors\\door.anm door.anm\n"
                                                  "morphtarget faces\\smile.mtg smile.mtg\n"
                                                  "morphanim faces\\smile.mor smile.mor dep=faces\\smile.mtg\n" +
                                                      extra);
    }

    tstest::TempFolder mFolder;
};

} // namespace

TEST_F(AnimationKindsTest, EveryKindBuildsIntoImagesTheEngineLoads) {
    WriteManifest();
    std::vector<rscpack::Resource> resources;
    std::string error;
    ASSERT_TRUE(rscpack::ReadManifest(mFolder.Path("anims.manifest"), &resources, &error)) << error;
    ASSERT_EQ(resources.size(), 6u);
    EXPECT_EQ(resources[1].classUID, ts::rsc::kSkeletonFormat.classUID);
    EXPECT_EQ(resources[2].classUID, ts::rsc::kSkelAnimFormat.classUID);
    EXPECT_EQ(resources[3].classUID, ts::rsc::kAnimFormat.classUID);
    EXPECT_EQ(resources[4].classUID, ts::rsc::kMorphTargetFormat.classUID);
    EXPECT_EQ(resources[5].classUID, ts::rsc::kMorphAnimFormat.classUID);
    EXPECT_EQ(resources[2].name, "bodies\\hero_walk.ska");

    std::string output;
    ASSERT_EQ(RunRscpack("build " + mFolder.Path("anims.manifest") + " " + mFolder.Path(), &output), 0) << output;
    output.clear();
    EXPECT_EQ(RunRscpack("verify " + mFolder.Path("BIGFILE_DX.TOC"), &output), 0) << output;
}

TEST_F(AnimationKindsTest, ABadSourceNamesItsFileAndLine) {
    WriteText(mFolder.Path("broken.anm"), "loc linear\nkey 0 0 0 0\nkey zero 1 1 1\n");
    WriteManifest("anim doors\\broken.anm broken.anm\n");
    std::vector<rscpack::Resource> resources;
    std::string error;
    EXPECT_FALSE(rscpack::ReadManifest(mFolder.Path("anims.manifest"), &resources, &error));
    EXPECT_NE(error.find("anims.manifest:7: "), std::string::npos) << error;
    EXPECT_NE(error.find("broken.anm: line 3: not a number: zero"), std::string::npos) << error;
}
