// Frames: the animation clock and its wrap rule, sampling, the parent chain and its world
// matrices, updates at an unchanged time, cycles refused; the plain drawable.

#include "SceneFixture.h"

#include "core/TsCore_Math.h"
#include "frame/RhDrawable.h"
#include "frame/RhFrame.h"
#include "object/RhRef.h"
#include "resources/TsAnim.h"
#include "testing/ReportCapture.h"

#include <pthread.h>

#include <cmath>
#include <functional>

namespace {

using ts::math::Matrix;
using ts::math::Quat;
using ts::math::Vec3;

// Location (t, 2t, 3t) from 0 to 2 seconds; no rotation or scale channel.
constexpr const char* kSlide = "loc linear\n"
                               "key 0  0 0 0\n"
                               "key 2  2 4 6\n";

// Runs the call on a thread of its own with a 256 KiB stack, and waits for it.
void OnSmallStack(const std::function<void()>& inCall) {
    // The stack size has to be in the attributes before the thread is created; it cannot be
    // changed afterwards.
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
    pthread_t thread;
    // A lambda without captures converts to the plain function pointer that pthread_create wants,
    // so the call travels through the context pointer instead.
    const auto run = [](void* const inContext) -> void* {
        (*static_cast<const std::function<void()>*>(inContext))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&inCall)), 0);
    // The thread uses the caller's function object by address, so this must not return before the
    // thread has ended.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

// Provides one animation whose x equals its time, so a sampled location shows directly which time
// was used.
class FrameTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        OpenAndLoad({AnimResource("anims/slide.anm", kSlide)});
        Keep(TsAnim::Create(ts::UIDFromName("anims/slide.anm")));
    }

    // A frame playing the slide, first updated at t0.
    static RhFrame* Sliding(const bool loop, const float speed, const float t0) {
        // The frame is returned with its creation reference, which the tests hand to an RhRef
        // through attach. The frame keeps the animation alive by itself, hence the release right
        // after setting it.
        RhFrame* const frame = RhFrame::Create();
        TsAnim* const anim = TsAnim::Create(ts::UIDFromName("anims/slide.anm"));
        EXPECT_NE(anim, nullptr);
        frame->setTsAnim(anim);
        anim->Release();
        frame->PlayAnim(0, loop, speed);
        // The first update only fixes where the clock starts, so later times count from t0.
        frame->Update(t0);
        return frame;
    }
};

// Compares the first three columns of a row; row 3 is the translation.
testing::AssertionResult RowNear(const Matrix& m, const int row, const Vec3& expected) {
    const Vec3 actual(m.m[row][0], m.m[row][1], m.m[row][2]);
    if (std::fabs(actual.x - expected.x) > 1e-5f || std::fabs(actual.y - expected.y) > 1e-5f ||
        std::fabs(actual.z - expected.z) > 1e-5f) {
        return testing::AssertionFailure()
               << "row " << row << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
    }
    return testing::AssertionSuccess();
}

} // namespace

TEST_F(FrameTest, TheAnimationTimeWrapsWhenLoopingAndClampsOtherwise) {
    struct Case {
        bool loop;
        float speed;
        float dt;
        float expected;
    };
    // The length is 2. Looping, 5 seconds lose two turns and give 1, while exactly 2 stays at the
    // end and does not jump to 0. Going backwards, -0.5 wraps to 1.5 and -2 gives 0. Speed is
    // applied before wrapping: 1.5 seconds at speed 2 are 3, which wraps to 1. The large values
    // are exact as floats; 1e9 is a whole number of turns and ends at 2, as a single turn does.
    const Case cases[] = {
        {true, 1.0f, 5.0f, 1.0f},
        {true, 1.0f, 2.0f, 2.0f},
        {true, 1.0f, -0.5f, 1.5f},
        {true, 1.0f, -2.0f, 0.0f},
        {false, 1.0f, 5.0f, 2.0f},
        {false, 1.0f, -0.5f, 0.0f},
        {false, 1.0f, 1.25f, 1.25f},
        {true, 2.0f, 1.5f, 1.0f},
        {true, -1.0f, 0.5f, 1.5f},
        // Far past the length: whole turns are taken off at once, not step by step.
        {true, 1.0f, 1.0e9f, 2.0f},
        {true, 1.0f, 1.0e7f + 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " speed " << c.speed << " dt " << c.dt);
        RhRef<RhFrame> frame;
        frame.attach(Sliding(c.loop, c.speed, 0.0f));
        frame->Update(c.dt);
        EXPECT_FLOAT_EQ(frame->GetAnimTime(), c.expected);
        EXPECT_FLOAT_EQ(frame->location.x, c.expected) << "sampled at the animation time";
    }
}

TEST_F(FrameTest, AFrameStartsItsAnimationAtItsFirstUpdateWhateverTheTime) {
    RhRef<RhFrame> frame;
    // A clock counted from time 0 would be well into the animation here; starting at the first
    // update gives 0, and half a second later 0.5.
    frame.attach(Sliding(true, 1.0f, 1000.25f));
    EXPECT_FLOAT_EQ(frame->GetAnimTime(), 0.0f);
    EXPECT_TRUE(RowNear(frame->GetWorldMatrix(), 3, Vec3(0.0f, 0.0f, 0.0f)));
    frame->Update(1000.75f);
    EXPECT_FLOAT_EQ(frame->GetAnimTime(), 0.5f);
    EXPECT_TRUE(RowNear(frame->GetWorldMatrix(), 3, Vec3(0.5f, 1.0f, 1.5f)));
}

TEST_F(FrameTest, PlayingTheSameEntryKeepsThePositionAndAnotherRestarts) {
    RhRef<RhFrame> frame;
    frame.attach(Sliding(true, 1.0f, 0.0f));
    frame->Update(1.5f);
    // The same entry takes the new loop setting but keeps its position of 1.5.
    frame->PlayAnim(0, false, 1.0f);
    EXPECT_FLOAT_EQ(frame->GetAnimTime(), 1.5f);
    frame->Update(2.0f);
    EXPECT_FLOAT_EQ(frame->GetAnimTime(), 2.0f) << "clamped now, the last update time kept";
    frame->PlayAnim(1, true, 1.0f);
    EXPECT_FLOAT_EQ(frame->GetAnimTime(), 0.0f);
    // The restart counts from the last update at 2.0, so 2.25 gives 0.25.
    frame->Update(2.25f);
    EXPECT_FLOAT_EQ(frame->GetAnimTime(), 0.25f);
}

TEST_F(FrameTest, WithoutAnAnimationTheRangeIsEmptyAndTheTimeMinusOne) {
    RhRef<RhFrame> plain;
    plain.create();
    EXPECT_FLOAT_EQ(plain->GetAnimTime(), -1.0f);
    EXPECT_FLOAT_EQ(plain->GetAnimStart(), 0.0f);
    EXPECT_FLOAT_EQ(plain->GetAnimEnd(), 0.0f);
    EXPECT_EQ(plain->GetTsAnim(), nullptr);
    EXPECT_EQ(plain->GetScene(), nullptr);

    RhRef<RhFrame> sliding;
    sliding.attach(Sliding(true, 1.0f, 0.0f));
    EXPECT_FLOAT_EQ(sliding->GetAnimStart(), 0.0f);
    EXPECT_FLOAT_EQ(sliding->GetAnimEnd(), 2.0f);
    EXPECT_FLOAT_EQ(sliding->GetAnimLength(), 2.0f);
    EXPECT_EQ(sliding->GetScene(), nullptr) << "no scene at the end of the chain";
    sliding->setTsAnim(nullptr);
    // Removing the animation brings back the -1 of a frame that never had one.
    EXPECT_FLOAT_EQ(sliding->GetAnimTime(), -1.0f);
}

TEST_F(FrameTest, AThreeLevelChainComposesLocalTimesParentWorld) {
    RhRef<RhFrame> root, middle, leaf;
    root.create();
    middle.create();
    leaf.create();
    root->location = Vec3(1.0f, 0.0f, 5.0f);
    root->SetDirty();
    middle->rotation = Quat(0.5f * float(M_PI), Vec3(0.0f, 0.0f, 1.0f));
    middle->SetDirty();
    leaf->location = Vec3(0.0f, 1.0f, 0.0f);
    leaf->scale = Vec3(2.0f, 2.0f, 2.0f);
    leaf->SetDirty();
    ASSERT_TRUE(middle->SetParent(root.get()));
    ASSERT_TRUE(leaf->SetParent(middle.get()));
    EXPECT_EQ(leaf->GetParent(), middle.get());

    // Updating the leaf evaluates the chain from the root down.
    leaf->Update(0.5f);
    struct Row {
        const RhFrame* frame;
        int row;
        Vec3 expected;
    };
    // The middle frame turns x onto y and y onto -x. The leaf's x axis, doubled to (2, 0, 0),
    // therefore becomes (0, 2, 0), and its y axis becomes (-2, 0, 0).
    const Row rows[] = {
        {root.get(), 3, Vec3(1.0f, 0.0f, 5.0f)},
        {middle.get(), 0, Vec3(0.0f, 1.0f, 0.0f)},
        {middle.get(), 3, Vec3(1.0f, 0.0f, 5.0f)},
        {leaf.get(), 0, Vec3(0.0f, 2.0f, 0.0f)},
        {leaf.get(), 1, Vec3(-2.0f, 0.0f, 0.0f)},
        {leaf.get(), 2, Vec3(0.0f, 0.0f, 2.0f)},
        // (0, 1, 0) turned onto -x, then moved by the root.
        {leaf.get(), 3, Vec3(0.0f, 0.0f, 5.0f)},
    };
    for (const Row& r : rows) {
        EXPECT_TRUE(RowNear(r.frame->GetWorldMatrix(), r.row, r.expected));
    }
    // The local matrix keeps the leaf's own placement, without the parents.
    EXPECT_TRUE(RowNear(leaf->GetLocalMatrix(), 3, Vec3(0.0f, 1.0f, 0.0f)));

    // The holders may go: the chain keeps its parents.
    root.reset();
    middle.reset();
    // A new time makes the whole chain run again, now held only by the references from child to
    // parent.
    leaf->Update(1.0f);
    EXPECT_TRUE(RowNear(leaf->GetWorldMatrix(), 3, Vec3(0.0f, 0.0f, 5.0f)));
}

TEST_F(FrameTest, AnUpdateAtTheSameTimeRecomputesOnlyADirtyFrame) {
    RhRef<RhFrame> parent, child;
    parent.create();
    child.create();
    child->SetParent(parent.get());
    child->Update(1.0f);
    parent->location = Vec3(3.0f, 0.0f, 0.0f);
    parent->SetDirty();
    // At an unchanged time a clean child returns without looking at its parent. Whoever moves a
    // parent between two updates at the same time must mark the child dirty as well to see the
    // move.
    child->Update(1.0f);
    EXPECT_TRUE(RowNear(child->GetWorldMatrix(), 3, Vec3(0.0f, 0.0f, 0.0f))) << "clean: the moved parent unseen";
    child->SetDirty();
    child->Update(1.0f);
    EXPECT_TRUE(RowNear(child->GetWorldMatrix(), 3, Vec3(3.0f, 0.0f, 0.0f)));

    // An animated frame made dirty at the same time keeps the writes to channels its animation lacks.
    RhRef<RhFrame> sliding;
    sliding.attach(Sliding(true, 1.0f, 0.0f));
    sliding->Update(1.0f);
    // The slide has no scale channel, so this write survives, while the location is still the one
    // sampled at 1 second.
    sliding->scale = Vec3(3.0f, 3.0f, 3.0f);
    sliding->SetDirty();
    sliding->Update(1.0f);
    EXPECT_TRUE(RowNear(sliding->GetWorldMatrix(), 0, Vec3(3.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(RowNear(sliding->GetWorldMatrix(), 3, Vec3(1.0f, 2.0f, 3.0f)));
    EXPECT_FLOAT_EQ(sliding->GetAnimTime(), 1.0f);
}

TEST_F(FrameTest, AParentThatWouldCloseACycleIsRefused) {
    RhRef<RhFrame> a, b, c;
    a.create();
    b.create();
    c.create();
    ASSERT_TRUE(b->SetParent(a.get()));
    ASSERT_TRUE(c->SetParent(b.get()));
    // The frame itself, its child and its grandchild: the check has to follow the whole chain and
    // not just the direct parent.
    for (RhFrame* const descendant : {a.get(), b.get(), c.get()}) {
        tstest::ReportCapture capture;
        EXPECT_FALSE(a->SetParent(descendant));
        EXPECT_EQ(capture.Questions(), 1);
        EXPECT_EQ(a->GetParent(), nullptr);
    }
    EXPECT_EQ(c->GetRefCount(), 1u) << "no reference taken by a refused parent";
    // The test's own reference and the one its child b holds.
    EXPECT_EQ(a->GetRefCount(), 2u);

    // Moving the leaf up and detaching are fine.
    ASSERT_TRUE(c->SetParent(a.get()));
    // Moving c away gives back the reference it held on its old parent.
    EXPECT_EQ(b->GetRefCount(), 1u);
    ASSERT_TRUE(c->SetParent(nullptr));
    EXPECT_EQ(a->GetRefCount(), 2u);
    a->Update(0.0f);
    c->Update(0.0f);
}

// On a thread of a small stack, where a release recursing through the chain would overflow it.
TEST_F(FrameTest, ALongParentChainIsReleasedFrameByFrame) {
    // Built from the leaf up, each parent new, so that no cycle check walks the chain.
    constexpr int kDepth = 20000;
    RhFrame* leaf = RhFrame::Create();
    RhRef<RhFrame> middle;
    RhFrame* frame = leaf;
    for (int i = 1; i < kDepth; ++i) {
        RhFrame* const parent = RhFrame::Create();
        ASSERT_NE(parent, nullptr);
        ASSERT_TRUE(frame->SetParent(parent));
        // Drops the creation reference, so that each parent is kept alive only by its child and
        // one release at the leaf can run through the chain.
        parent->Release();
        if (i == kDepth / 2) {
            // Takes a second reference on the frame 10000 steps up, which splits the chain into
            // two halves.
            middle.reset(parent);
        }
        frame = parent;
    }
    // The release stops at the frame still held; the one holding it goes later.
    OnSmallStack([&] { leaf->Release(); });
    // The leaf and the 9999 frames above it are gone; the frame held here has lost its child's
    // reference but still has its own parent.
    EXPECT_EQ(middle->GetRefCount(), 1u);
    EXPECT_NE(middle->GetParent(), nullptr);
    // Frees the remaining 10000 frames, starting from a held frame this time and again on the
    // small stack.
    OnSmallStack([&] { middle.reset(); });
}

TEST_F(FrameTest, APlainDrawableDrawsNothingAndCastsNoShadow) {
    RhRef<RhDrawable> drawable;
    drawable.create();
    ASSERT_NE(drawable.get(), nullptr);
    EXPECT_TRUE(drawable->Draw(nullptr, 1.0f));
    EXPECT_FALSE(drawable->CastsShadow());
    RhDrawable* first = nullptr;
    // The two pointers start out different, so a drawable that added itself to the shadow list
    // would change at least one of them.
    RhDrawable* last = drawable.get();
    drawable->DrawShadow(nullptr, nullptr, 7, &first, &last);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(last, drawable.get());
    EXPECT_TRUE(RowNear(drawable->GetWorldMatrix(), 0, Vec3(1.0f, 0.0f, 0.0f))) << "identity after Init";
}
