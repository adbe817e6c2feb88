// Scenes loaded from scene models: the demo arena of the game data, built by the gamedata target,
// over the real display, and a small archive of nodes with a forward parent.

#include "SceneFixture.h"
#include "SceneRscFixture.h"

#include "camera/RhCamera.h"
#include "geometry/RhGeometry.h"
#include "light/RhLight.h"
#include "load/RhLoader.h"
#include "managers/TsDpyManager.h"
#include "managers/TsRscManager.h"
#include "model/RhModelFactories.h"
#include "object/RhRef.h"
#include "objects/TsLightmapShader.h"
#include "scene/RhScene.h"
#include "testing/BuildFolder.h"
#include "testing/ReportCapture.h"
#include "testing/TestText.h"

#include <string>

namespace {

// Looks the name up by its UID in the drawables, then the cameras, then the lights, and returns
// the first match, or null when no list holds it. The result is a plain pointer without a
// reference of its own, good only while the scene lives.
RhFrame* FindNode(RhScene& inScene, const char* const inName) {
    const RscUID id = ts::UIDFromName(inName);
    for (RhDrawable* const drawable : inScene.drawables) {
        if (drawable->nodeId == id) {
            return drawable;
        }
    }
    for (RhCamera* const camera : inScene.cameras) {
        if (camera->nodeId == id) {
            return camera;
        }
    }
    for (RhLight* const light : inScene.lights) {
        if (light->nodeId == id) {
            return light;
        }
    }
    return nullptr;
}

class ArenaSceneTest : public SceneModelTest {
protected:
    void SetUp() override {
        SceneModelTest::SetUp();
        const std::string base = (tstest::ShippedGameData() / "BIGFILE_DX").string();
        ASSERT_TRUE(RscManager::OpenBigFile(base.c_str())) << base;
    }
    void TearDown() override {
        // The scene goes before the base class tears down; left to the member's destructor, it
        // would outlive everything TearDown shuts.
        scene.reset();
        SceneModelTest::TearDown();
    }

    RhRef<RhScene> scene;
};

TEST_F(ArenaSceneTest, TheArenaLoadsItsHierarchyRootsEmptyNodesShadersAndCasters) {
    scene.attach(RhScene::CreateFromUID(ts::UIDFromName("arena\\arena.scn")));
    ASSERT_NE(scene.get(), nullptr);
    // The three counts add up to the 12 rows of the table below: 7 meshes and 3 empty nodes among
    // the drawables, plus one camera and one light.
    EXPECT_EQ(scene->drawables.size(), 10u);
    EXPECT_EQ(scene->cameras.size(), 1u);
    EXPECT_EQ(scene->lights.size(), 1u);

    struct Node {
        const char* name;
        const char* parent; // null: a root
        bool geometry;
    };
    const Node nodes[] = {
        {"arena", nullptr, false},     {"floor", "arena", true},           {"wall_north", "arena", true},
        {"wall_south", "arena", true}, {"glow_panel", "wall_north", true}, {"pillar", "arena", true},
        {"crate", "arena", true},      {"block", "arena", true},           {"view", nullptr, false},
        {"sun", nullptr, false},       {"spawn_1", "arena", false},        {"spawn_2", "arena", false},
    };
    for (const Node& node : nodes) {
        SCOPED_TRACE(node.name);
        RhFrame* const frame = FindNode(*scene.get(), node.name);
        // An assertion, because the lines after it use the frame; it ends the whole test at the
        // first missing node.
        ASSERT_NE(frame, nullptr);
        // Parents are compared by pointer. A parent name that was not found would also give null
        // and pass for a root, but each parent named here has a row of its own that asserts it
        // exists.
        EXPECT_EQ(frame->GetParent(), node.parent != nullptr ? FindNode(*scene.get(), node.parent) : nullptr);
        // Empty nodes sit in the drawables too, so only the cast tells them from meshes.
        EXPECT_EQ(dynamic_cast<RhGeometry*>(frame) != nullptr, node.geometry);
    }
    EXPECT_EQ(FindNode(*scene.get(), "crate")->location.x, 2.5f);
    EXPECT_EQ(FindNode(*scene.get(), "spawn_1")->location.z, 4.0f) << "an empty node keeps its transform";

    int lightmapped = 0;
    int casters = 0;
    for (RhDrawable* const drawable : scene->drawables) {
        const auto* const geometry = dynamic_cast<RhGeometry*>(drawable);
        if (geometry == nullptr) {
            continue;
        }
        EXPECT_EQ(geometry->GetDrawSession(), 3u) << "no arena mesh inverts its culling";
        // The result of SetMultiply serves as the probe: it is counted when the shader accepts the
        // setting, which just one mesh of the arena may do.
        lightmapped += TsLightmapShader_Mesh::SetMultiply(geometry->GetShader(), 0, true) ? 1 : 0;
        casters += geometry->CastsShadow() ? 1 : 0;
    }
    EXPECT_EQ(lightmapped, 1) << "only the glow panel";
    EXPECT_EQ(casters, 3);
    EXPECT_TRUE(scene->CastsShadow());
}

class SceneNodesTest : public SceneRscTest {};

TEST_F(SceneNodesTest, AParentThatComesLaterLeavesTheNodeARoot) {
    // A node line gives the name, the parent or a dash for a root, and optionally a place. Here
    // "early" names "late" one line before it is defined.
    OpenArchive({{"nodes.scn", "node root -\nnode child root at 1 2 3\nnode early late\nnode late -\n"}},
                "scenemdl scenes\\nodes.scn nodes.scn\n");
    RhRef<RhScene> scene;
    scene.attach(RhScene::CreateFromUID(UID("scenes\\nodes.scn")));
    ASSERT_NE(scene.get(), nullptr);
    ASSERT_EQ(scene->drawables.size(), 4u);
    // The drawables keep the order of the text, so the indices 0 to 3 are root, child, early and
    // late.
    EXPECT_EQ(scene->drawables[1]->GetParent(), scene->drawables[0]);
    EXPECT_EQ(scene->drawables[1]->location.y, 2.0f);
    EXPECT_EQ(scene->drawables[2]->nodeId, UID("early"));
    EXPECT_EQ(scene->drawables[2]->GetParent(), nullptr);
    EXPECT_EQ(scene->drawables[3]->GetParent(), nullptr);
    EXPECT_EQ(scene->GetScene(), scene.get());
    EXPECT_EQ(scene->drawables[1]->GetScene(), nullptr) << "the scene parents nothing";
}

TEST_F(SceneNodesTest, ANodeNestedDeeperThanTheBoundIsLeftARoot) {
    // Node n0 has depth 0, so n(kMaxNodeDepth) is the last one allowed in the chain. The three
    // extra nodes are n0 itself, the first node past the bound and one child of that.
    constexpr std::uint32_t kNodes = RhScene::kMaxNodeDepth + 3;
    std::string nodes = "node n0 -\n";
    for (std::uint32_t i = 1; i < kNodes; ++i) {
        nodes += "node n" + std::to_string(i) + " n" + std::to_string(i - 1) + "\n";
    }
    OpenArchive({{"chain.scn", nodes}}, "scenemdl scenes\\chain.scn chain.scn\n");
    RhRef<RhScene> scene;
    {
        // The capture covers the load alone. One report is expected, not two: the node past the
        // bound starts again as a root, so its child is at depth 1.
        tstest::ReportCapture capture;
        scene.attach(RhScene::CreateFromUID(UID("scenes\\chain.scn")));
        EXPECT_EQ(tstest::CountOf(capture.Output(), "deeper than"), 1) << capture.Output();
    }
    ASSERT_NE(scene.get(), nullptr);
    ASSERT_EQ(scene->drawables.size(), kNodes);
    // Depths 0 to the bound, then a new root with its child.
    for (std::uint32_t i = 1; i < kNodes; ++i) {
        const RhFrame* const parent = i == RhScene::kMaxNodeDepth + 1 ? nullptr : scene->drawables[i - 1];
        EXPECT_EQ(scene->drawables[i]->GetParent(), parent) << i;
    }
}

} // namespace
