/*
 * Builds a small set of model sources that refer to one another, from skeleton to scene, and
 * checks the resources that the manifest reader makes of them. The same manifest then goes through
 * the packer as a child process, first to build an archive and then to verify it, so the second
 * run depends on the files of the first. A table of faulty sources calls the model makers
 * directly, without files, and looks for the reason each one gives.
 */
#include "RscpackRun.h"

#include "rscpack/Manifest.h"
#include "rscpack/ModelWriters.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

TEST(ModelKindsTest, EveryModelKindBuildsWithItsDependenciesAndVerifiesThroughTheEngine) {
    tstest::TempFolder folder;
    WriteText(folder.Path("_root.txt"), "r");
    // A bone line gives the name and then the parent, with - for none: head hangs from hip. The
    // track in nod.ska and the geom line in hero.bdy refer to head by that name.
    WriteText(folder.Path("hero.skl"), "bone hip - 0 1 0  0 0 0 1\nbone head hip 0 1 0  0 0 0 1\n");
    WriteText(folder.Path("nod.ska"), "rate 4\ntrack head r\nkey 0 0 0 1\nkey 0.1 0 0 1\n");
    WriteText(folder.Path("bob.anm"), "loc linear\nkey 0 0 0 0\nkey 1 0 1 0\n");
    WriteText(folder.Path("hat.msh"), "box 1 1 1\n");
    WriteText(folder.Path("hat.geo"), "mesh props\\hat.msh\n");
    // References inside the sources use archive names such as bodies\hero.skl, not the plain file
    // names in the folder. The manifest below ties the two together.
    WriteText(folder.Path("hero.bdy"), "skeleton bodies\\hero.skl\nanim bodies\\nod.ska\n"
                                       "geom props\\hat.geo bone head anim anims\\bob.anm\n");
    WriteText(folder.Path("view.cam"), "fov 1\nnear 0.5\nfar 100\ncontroller 0 anims\\bob.anm\n");
    WriteText(folder.Path("sun.lgt"), "color 1 1 0.5\n");
    WriteText(folder.Path("arena.scn"), "node root -\nnode hero root model bodies\\hero.bdy\n");
    WriteText(folder.Path("tiny.fnt"), "font 21 16 12 128 128\nglyph 65 0 0 7 8 0 4 7\n");
    // Resources keep the order of these lines, and the indices below rely on it: 5 is the
    // geometry, 6 the body, 7 the camera, 8 the light and 10 the font.
    WriteText(folder.Path("models.manifest"), "raw _root.txt _root.txt\n"
                                              "skeleton bodies\\hero.skl hero.skl\n"
                                              "skelanim bodies\\nod.ska nod.ska\n"
                                              "anim anims\\bob.anm bob.anm\n"
                                              "mesh props\\hat.msh hat.msh\n"
                                              "geommdl props\\hat.geo hat.geo\n"
                                              "bodymdl bodies\\hero.bdy hero.bdy\n"
                                              "cameramdl cameras\\view.cam view.cam\n"
                                              "lightmdl lights\\sun.lgt sun.lgt\n"
                                              "scenemdl scenes\\arena.scn arena.scn\n"
                                              "fontmdl fonts\\tiny.fnt tiny.fnt\n");
    std::vector<rscpack::Resource> resources;
    std::string error;
    ASSERT_TRUE(rscpack::ReadManifest(folder.Path("models.manifest"), &resources, &error)) << error;
    ASSERT_EQ(resources.size(), 11u);
    // Dependencies follow the order of mention in hero.bdy; on the geom line the geometry comes
    // before the animation. The mesh is absent, since only the geometry refers to it: dependencies
    // are direct ones.
    const std::vector<std::string> bodyParts = {"bodies\\hero.skl", "bodies\\nod.ska", "props\\hat.geo",
                                                "anims\\bob.anm"};
    EXPECT_EQ(resources[6].dependencies, bodyParts);
    EXPECT_EQ(resources[5].dependencies, std::vector<std::string>{"props\\hat.msh"});
    EXPECT_EQ(resources[7].dependencies, std::vector<std::string>{"anims\\bob.anm"});
    EXPECT_EQ(resources[8].image.size(), 36u);
    EXPECT_EQ(resources[10].image.size(), 3596u);

    std::string output;
    // Stops the test on failure, because verify reads the table of contents that this run writes
    // into the folder.
    ASSERT_EQ(RunRscpack("build " + folder.Path("models.manifest") + " " + folder.Path(), &output), 0) << output;
    // RunRscpack appends, so without this a failed verify would also show the build's output.
    output.clear();
    EXPECT_EQ(RunRscpack("verify " + folder.Path("BIGFILE_DX.TOC"), &output), 0) << output;
}

TEST(ModelKindsTest, BadModelSourcesAreRefusedWithTheirReason) {
    using Maker = bool (*)(const std::vector<rscpack::SourceLine>&, rscpack::Resource*, std::string*);
    struct Case {
        Maker make;
        const char* source;
        const char* reason;
    };
    // Reasons with a line number come from a single bad line. Others need the whole source: near
    // 10 and far 5 are each fine alone and clash only together, and an empty scene has no line to
    // blame. A rotation of four zeros is refused because it has no length to normalise by.
    const Case cases[] = {
        {&rscpack::MakeBodyMdl, "skeleton a.skl\nskeleton b.skl\n", "line 2: a second skeleton"},
        {&rscpack::MakeBodyMdl, "geom hat.geo bone\n", "line 1: unknown or incomplete option bone"},
        {&rscpack::MakeBodyMdl, "geom hat.geo rot 0 0 0 0\n", "line 1: zero rotation"},
        {&rscpack::MakeBodyMdl, "hat hat.geo\n", "line 1: expected skeleton"},
        {&rscpack::MakeGeometryMdl, "mesh a.msh\nmesh b.msh\n", "line 2: a second mesh"},
        {&rscpack::MakeGeometryMdl, "morphtarget\n", "line 1: expected mesh"},
        {&rscpack::MakeSceneMdl, "node a -\nnode a -\n", "line 2: node a given twice"},
        {&rscpack::MakeSceneMdl, "node a ghost\n", "line 1: no node named ghost"},
        {&rscpack::MakeSceneMdl, "node a - matrix 1 0 0\n", "line 1: matrix needs 16 numbers"},
        {&rscpack::MakeSceneMdl, "", "a scene needs nodes"},
        {&rscpack::MakeCameraMdl, "near 10\nfar 5\n", "0 < near < far"},
        {&rscpack::MakeCameraMdl, "controller 8 a.anm\n", "line 1: expected controller K"},
        {&rscpack::MakeLightMdl, "color 1 1\n", "line 1: color takes 3 fields"},
        {&rscpack::MakeFontMdl, "glyph 65 0 0 7 8 0 4 7\n", "a font needs its font line"},
        {&rscpack::MakeFontMdl, "font 21 16 12 128 128\nglyph 256 0 0 1 1 0 0 1\n", "line 2: expected a code"},
        {&rscpack::MakeFontMdl, "font 21 16 12 128 128\nglyph 66 0 0 1 1 0 0 0\n", "an advance above 0"},
        {&rscpack::MakeFontMdl, "font 21 40000 12 128 128\n", "line 1: a value out of range"},
    };
    for (const Case& c : cases) {
        rscpack::Resource resource;
        std::string error;
        EXPECT_FALSE(c.make(rscpack::SplitSourceText(c.source), &resource, &error)) << c.source;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.source << " gave: " << error;
    }
}
