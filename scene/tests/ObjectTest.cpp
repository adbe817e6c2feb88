// Reference counting of scene objects and their holder: when Shut and the destructor run, and in
// which order.

#include "SceneFixture.h"

#include "body/RhBody.h"
#include "camera/RhPlayerCamera.h"
#include "frame/RhDrawable.h"
#include "geometry/RhGeometry.h"
#include "light/RhPlayerLight.h"
#include "load/RhLoad.h"
#include "object/RhObject.h"
#include "object/RhRef.h"
#include "particle/RhParticle.h"
#include "particle/RhParticleEmitterPoint.h"
#include "particle/RhParticleSystem.h"
#include "scene/RhScene.h"
#include "testing/ReportCapture.h"
#include "win32/MessageBox.h"
#include "world/RhWorld.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Written by Counted's Shut and destructor and read by the tests. It outlives a single test, so
// SetUp empties it, and the table test empties it again before each case.
std::vector<std::string> gLog;
bool gInitFails = false;

// Logs "shut <id>" and "destroyed <id>".
class Counted final : public RhObject {
public:
    // The new object starts with one reference, which the caller must release or hand to a holder
    // with attach. When Init fails the result is null and the object is already destroyed.
    static Counted* Create() { return Initialised(new Counted()); }
    // The check is evaluated here and its outcome passed on. With a count of 0 it is reported, and
    // the call returns 0 without running Shut or the destructor.
    std::uint32_t Release() override { return ReleaseChecked(TS_CHECK(refCpt > 0)); }

    // Stands for an object whose last reference is already gone.
    void LoseCount() { refCpt = 0; }
    // Gives back the one reference that LoseCount took away, so that a normal Release can still
    // destroy the object.
    void RestoreCount() { refCpt = 1; }

    // Numbers objects from 1 in order of creation. The number is taken during construction, before
    // Init, so an object whose Init fails uses one up as well.
    const int id = ++sCreated;
    static inline int sCreated = 0;
    // Released at Shut, after the log line.
    RhRef<Counted> held;

protected:
    // The base Init runs first even when a failure is wanted, so the object fails after its base
    // part has been set up.
    bool Init() override { return RhObject::Init() && !gInitFails; }
    void Shut() override {
        // Logged before held is reset, so an owner's "shut" line precedes whatever the release of
        // the held object logs.
        gLog.push_back("shut " + std::to_string(id));
        held.reset();
        RhObject::Shut();
    }
    ~Counted() override { gLog.push_back("destroyed " + std::to_string(id)); }
};

// The count of any scene object, for releases that find none.
struct RefCount : RhObject {
    // A derived class may name a protected member of its base through itself. The member pointer
    // formed that way belongs to RhObject, so it applies to any scene object, and no RefCount is
    // ever created.
    static std::uint32_t& Of(RhObject* const inObject) { return inObject->*(&RefCount::refCpt); }
};

class ObjectTest : public SceneTest {
protected:
    // The globals keep their values from one test to the next, so ids, log and the failure switch
    // start afresh here.
    void SetUp() override {
        SceneTest::SetUp();
        gLog.clear();
        gInitFails = false;
        Counted::sCreated = 0;
    }
};

} // namespace

TEST_F(ObjectTest, ReferencesDecideWhenShutAndTheDestructorRun) {
    struct Case {
        const char* name;
        // Runs the steps; the log checked at mark is what happened up to there.
        std::function<void(std::vector<std::string>* atMark)> run;
        // What the log must hold at the mark. The log is not cleared there, so atEnd repeats these
        // lines and adds those that follow.
        std::vector<std::string> atMark;
        std::vector<std::string> atEnd;
    };
    const Case cases[] = {
        {"one release of a fresh object",
         [](std::vector<std::string>* mark) {
             Counted* const object = Counted::Create();
             EXPECT_EQ(object->GetRefCount(), 1u);
             EXPECT_EQ(object->GetInstance(), object);
             *mark = gLog;
             EXPECT_EQ(object->Release(), 0u);
         },
         {},
         {"shut 1", "destroyed 1"}},
        {"AddRef then two releases",
         [](std::vector<std::string>* mark) {
             // The count goes 1, 2, 1, 0. The mark is taken at 1, where nothing may have been
             // logged yet.
             Counted* const object = Counted::Create();
             EXPECT_EQ(object->AddRef(), 2u);
             EXPECT_EQ(object->Release(), 1u);
             *mark = gLog;
             object->Release();
         },
         {},
         {"shut 1", "destroyed 1"}},
        {"reset with the pointer held, the only reference",
         [](std::vector<std::string>* mark) {
             RhRef<Counted> ref;
             ref.attach(Counted::Create());
             // The holder has the sole reference. Releasing it before adding the new one would
             // destroy the object that is about to be held again, and the mark would not be empty.
             ref.reset(ref.get());
             EXPECT_EQ(ref->GetRefCount(), 1u);
             *mark = gLog;
         },
         {},
         {"shut 1", "destroyed 1"}},
        {"attach handing over a reference of the pointer held",
         [](std::vector<std::string>* mark) {
             RhRef<Counted> ref;
             ref.create();
             Counted* const same = ref.get();
             same->AddRef();
             // Two references exist by now, the holder's and the one from AddRef. attach takes
             // over the second and must drop one, or the object would be left at 2 and never be
             // destroyed.
             ref.attach(same);
             EXPECT_EQ(ref->GetRefCount(), 1u) << "the handed-over reference is the surplus";
             *mark = gLog;
         },
         {},
         {"shut 1", "destroyed 1"}},
        {"reset adds a reference the holder gives back",
         [](std::vector<std::string>* mark) {
             Counted* const object = Counted::Create();
             {
                 RhRef<Counted> ref;
                 // Unlike attach, reset leaves the caller's reference with the caller: the count
                 // is 2 inside the block and 1 after it, so the test still has to release its own.
                 ref.reset(object);
                 EXPECT_EQ(object->GetRefCount(), 2u);
             }
             *mark = gLog;
             EXPECT_EQ(object->GetRefCount(), 1u);
             object->Release();
         },
         {},
         {"shut 1", "destroyed 1"}},
        {"a holder moving to another object releases the first",
         [](std::vector<std::string>* mark) {
             RhRef<Counted> ref;
             ref.create();
             // attach takes the second object's initial reference as it is. The first object loses
             // its only one and is gone by the mark.
             ref.attach(Counted::Create());
             *mark = gLog;
             ref.reset();
             EXPECT_EQ(ref.get(), nullptr);
         },
         {"shut 1", "destroyed 1"},
         {"shut 1", "destroyed 1", "shut 2", "destroyed 2"}},
        {"reset to an object whose last reference the held one holds",
         [](std::vector<std::string>* mark) {
             RhRef<Counted> ref;
             ref.create();
             ref->held.create();
             // Object 2 is kept alive by object 1 alone, and releasing object 1 resets its held.
             // The holder must therefore add its reference to 2 before it releases 1: the count of
             // 2 goes 1, 2, 1. In the other order ref would point at a destroyed object.
             ref.reset(ref->held.get());
             EXPECT_EQ(ref->id, 2);
             EXPECT_EQ(ref->GetRefCount(), 1u);
             *mark = gLog;
         },
         {"shut 1", "destroyed 1"},
         {"shut 1", "destroyed 1", "shut 2", "destroyed 2"}},
        {"an Init that fails",
         [](std::vector<std::string>* mark) {
             // Stays on for both creations of this case; the loop switches it off before the next.
             // The log then shows "destroyed" without "shut", since Shut is not run for an object
             // whose Init failed.
             gInitFails = true;
             EXPECT_EQ(Counted::Create(), nullptr);
             RhRef<Counted> ref;
             ref.create();
             EXPECT_EQ(ref.get(), nullptr);
             *mark = gLog;
         },
         {"destroyed 1", "destroyed 2"},
         {"destroyed 1", "destroyed 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gLog.clear();
        gInitFails = false;
        Counted::sCreated = 0;
        std::vector<std::string> atMark;
        c.run(&atMark);
        EXPECT_EQ(atMark, c.atMark);
        // Read after run has returned, when the holders local to the case have been destroyed and
        // have given back their references.
        EXPECT_EQ(gLog, c.atEnd);
    }
}

TEST_F(ObjectTest, AReleaseWithoutAReferenceIsReportedAndChangesNothing) {
    Counted* const object = Counted::Create();
    // Stages a release too many without touching freed memory: the object is still whole, and just
    // its count says otherwise.
    object->LoseCount();
    {
        tstest::ReportCapture capture;
        EXPECT_EQ(object->Release(), 0u);
        EXPECT_EQ(capture.Questions(), 1);
        EXPECT_NE(capture.Output().find("refCpt > 0"), std::string::npos) << capture.Output();
    }
    EXPECT_TRUE(gLog.empty()) << "neither shut nor destroyed";
    // Without this the object could not be destroyed through Release and would leak.
    object->RestoreCount();
    object->Release();
    EXPECT_EQ(gLog, (std::vector<std::string>{"shut 1", "destroyed 1"}));
}

TEST_F(ObjectTest, EachClassReportsAReleaseWithoutAReferenceUnderItsOwnNameAndIgnoresItAlone) {
    // Bases come before the classes derived from them: a class that answered with its base's
    // check would find that check ignored already.
    const struct {
        const char* name;
        RhObject* (*create)();
    } classes[] = {
        {"RhFrame", [] { return static_cast<RhObject*>(RhFrame::Create()); }},
        {"RhDrawable", [] { return static_cast<RhObject*>(RhDrawable::Create()); }},
        {"RhBody", [] { return static_cast<RhObject*>(RhBody::Create()); }},
        {"RhGeometry", [] { return static_cast<RhObject*>(RhGeometry::Create()); }},
        {"RhScene", [] { return static_cast<RhObject*>(RhScene::Create()); }},
        {"RhCamera", [] { return static_cast<RhObject*>(RhCamera::Create()); }},
        {"RhPlayerCamera", [] { return static_cast<RhObject*>(RhPlayerCamera::Create()); }},
        {"RhLight", [] { return static_cast<RhObject*>(RhLight::Create()); }},
        {"RhPlayerLight", [] { return static_cast<RhObject*>(RhPlayerLight::Create()); }},
        {"RhParticleSystem", [] { return static_cast<RhObject*>(RhParticleSystem::Create()); }},
        {"RhParticle", [] { return static_cast<RhObject*>(RhParticle::Create()); }},
        {"RhParticleEmitterPoint", [] { return static_cast<RhObject*>(RhParticleEmitterPoint::Create()); }},
        {"RhWorld", [] { return static_cast<RhObject*>(RhWorld::Create()); }},
        {"RhLoad", [] { return static_cast<RhObject*>(RhLoad::Create()); }},
    };
    for (const auto& c : classes) {
        SCOPED_TRACE(c.name);
        RhObject* const object = c.create();
        ASSERT_NE(object, nullptr);
        // Set from outside, because these classes offer no LoseCount of their own. The object
        // stays intact, so it can be released properly at the end of the round.
        RefCount::Of(object) = 0;
        tstest::ReportCapture capture;
        // Answering "ignore" silences the check that asked, so the second Release below raises no
        // further question. It is also why the order of the table matters.
        capture.AnswerQuestionsWith(IDIGNORE);
        EXPECT_EQ(object->Release(), 0u);
        EXPECT_EQ(capture.Questions(), 1);
        const std::string& output = capture.Output();
        // The function name and the source file are both looked for, so a class that left the
        // check to its base's Release would be found out by the base's name in the report.
        EXPECT_NE(output.find(std::string(c.name) + "::Release"), std::string::npos) << output;
        EXPECT_NE(output.find(std::string(c.name) + ".cpp"), std::string::npos) << output;
        EXPECT_NE(output.find("refCpt > 0"), std::string::npos) << output;
        EXPECT_EQ(object->Release(), 0u);
        EXPECT_EQ(capture.Questions(), 1) << "ignored from then on";
        EXPECT_EQ(object->GetRefCount(), 0u) << "a release without a reference changes nothing";
        // One reference again, so that this last Release shuts and destroys the object.
        RefCount::Of(object) = 1;
        object->Release();
    }
}
