// Clip bounds from an animation's notes, the capsule that names clips of an archive animation, and
// a frame playing the capsule's clips.

#include "SceneEngineFixture.h"
#include "SceneFixture.h"

#include "anim/AnimCap.h"
#include "anim/ClipNotes.h"
#include "frame/RhFrame.h"
#include "load/RhNameTable.h"
#include "world/RhFrameInterface.h"

#include "managers/TsRscManager.h"
#include "rscpack/Archive.h"
#include "rscpack/RawResource.h"
#include "testing/TempFolder.h"

#include "resources/TsAnim.h"
#include "resources/TsUID.h"
#include "testing/ReportCapture.h"
#include "testing/TestText.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Location x = t from 0 to 4 seconds.
constexpr const char* kRamp = "loc linear\n"
                              "key 0  0 0 0\n"
                              "key 4  4 0 0\n";

// One row of the table: the note lines appended to the ramp, and what FindClipNotes must return
// and write. A bound of -1 means that its note was not found.
struct NotesCase {
    const char* name;
    const char* notes;
    ClipNotes result;
    float start;
    float end;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failures
// instead of the raw bytes of the struct.
void PrintTo(const NotesCase& inCase, std::ostream* const outStream) {
    *outStream << inCase.name;
}

const NotesCase kNotesCases[] = {
    {"Found", "note 1.0 marche.debut\nnote 2.5 marche.fin\n", ClipNotes::kFound, 1.0f, 2.5f},
    {"OnlyEnd", "note 2.5 marche.fin\n", ClipNotes::kNoStart, -1.0f, 2.5f},
    {"OnlyStart", "note 1.0 marche.debut\n", ClipNotes::kNoEnd, 1.0f, -1.0f},
    {"Inverted", "note 3.0 marche.debut\nnote 2.0 marche.fin\n", ClipNotes::kInverted, 3.0f, 2.0f},
    {"Empty", "note 2.0 marche.debut\nnote 2.0 marche.fin\n", ClipNotes::kFound, 2.0f, 2.0f},
    {"LaterWins", "note 0.5 marche.debut\nnote 1.0 marche.debut\nnote 3.0 marche.fin\nnote 2.0 marche.fin\n",
     ClipNotes::kFound, 1.0f, 2.0f},
    {"OtherNamesOnly", "note 1.0 marche2.debut\nnote 2.0 Marche.fin\nnote 2.0 marche.Fin\nnote 3 marche\n",
     ClipNotes::kNone, -1.0f, -1.0f},
    {"NoNotes", "", ClipNotes::kNone, -1.0f, -1.0f},
};

// Each row runs as its own test with a fresh fixture, so no animation is shared between rows.
class ClipNotesTest : public SceneTest, public testing::WithParamInterface<NotesCase> {};

} // namespace

TEST_P(ClipNotesTest, FindsTheClipBetweenItsNotes) {
    const NotesCase& test = GetParam();
    OpenAndLoad({AnimResource("anims/notes.anm", std::string(kRamp) + test.notes)});
    TsAnim* const anim = TsAnim::Create(ts::UIDFromName("anims/notes.anm"));
    ASSERT_NE(anim, nullptr);
    Keep(anim);
    // Both bounds start at 0, a value no row expects, so a bound that FindClipNotes leaves
    // unwritten fails the test, even where the note is missing and -1 is due.
    float start = 0.0f;
    float end = 0.0f;
    EXPECT_EQ(FindClipNotes(*anim, "marche", &start, &end), test.result);
    EXPECT_EQ(start, test.start);
    EXPECT_EQ(end, test.end);
}

INSTANTIATE_TEST_SUITE_P(Notes, ClipNotesTest, testing::ValuesIn(kNotesCases));

namespace {

// Frames are reference counted, so the unique_ptr must give its reference back through Release
// rather than delete the object.
struct Releaser {
    void operator()(RhFrame* const inFrame) const { inFrame->Release(); }
};
using FramePtr = std::unique_ptr<RhFrame, Releaser>;

// The condition of the first engine assertion the call reports, or "" when none fails.
template <typename F> std::string AssertionOf(F&& inCall) {
    // The capture has to exist before the call, since it holds only what is reported during its
    // lifetime.
    const tstest::ReportCapture capture;
    inCall();
    const std::string& output = capture.Output();
    const std::string head = "Assert has failed on ";
    const std::size_t at = output.find(head);
    if (at == std::string::npos) {
        return {};
    }
    // The condition lies between the head and the next " [", so "Assert has failed on !mAnimCap ["
    // gives "!mAnimCap". Without a bracket the count becomes huge and substr stops at the end of
    // the output.
    const std::size_t begin = at + head.size();
    return output.substr(begin, output.find(" [", begin) - begin);
}

// The scene layer started on an archive of the resources, with its name table.
class AnimCapTest : public SceneEngineTest {
protected:
    void SetUp() override {
        SceneEngineTest::SetUp();
        mOldFolder = std::filesystem::current_path().string();
        // The working folder must change before Start, which writes the archive under this folder
        // but opens it by its bare file name.
        std::filesystem::current_path(mFolder.Path());
        // In walk only marche is complete: saut lacks its start and chute ends before it starts.
        // In run marche has other times, saut is complete and chute has no notes.
        Start({SceneTest::AnimResource("data\\walk.anm", std::string(kRamp) +
                                                             "note 1.0 marche.debut\nnote 2.5 marche.fin\n"
                                                             "note 1.5 saut.fin\n"
                                                             "note 3.0 chute.debut\nnote 2.0 chute.fin\n"),
               SceneTest::AnimResource("data\\run.anm", std::string(kRamp) +
                                                            "note 0.5 marche.debut\nnote 1.0 marche.fin\n"
                                                            "note 2.0 saut.debut\nnote 4.0 saut.fin\n")});
    }
    void TearDown() override {
        rh::load::SetNameTable(nullptr);
        rh::frame::Shutdown();
        // Leave the temporary folder before mFolder is destroyed, because some platforms cannot
        // delete the current directory.
        std::filesystem::current_path(mOldFolder);
        SceneEngineTest::TearDown();
    }

    // The order matters: the archive is built and written before it is opened, and the name table
    // is opened by its UID only after that. A failed ASSERT returns from Start alone, so SetUp
    // itself does not stop there.
    void Start(std::vector<rscpack::Resource> inResources) {
        rscpack::Resource root;
        std::string error;
        ASSERT_TRUE(rscpack::MakeRawResource("data\\_root.txt", {'r'}, &root, &error)) << error;
        inResources.push_back(std::move(root));
        rscpack::Archive archive;
        ASSERT_TRUE(rscpack::BuildArchive(inResources, &archive, &error)) << error;
        ASSERT_TRUE(rscpack::WriteArchive(archive, mFolder.Path(rscpack::kBaseName), &error)) << error;
        ASSERT_TRUE(rh::frame::Init());
        ASSERT_TRUE(RscManager::OpenBigFile(rscpack::kBaseName));
        ASSERT_TRUE(rh::load::OpenNameTable(ts::UIDFromName(rscpack::kNameTableName)));
    }

    // A capsule over the named animation with the clips marche, saut and chute.
    static void Name(AnimCap& ioCap, const char* const inAnim) {
        ioCap.setTsAnim(inAnim);
        // The count comes before the names because setAnim asserts that its index is below the
        // count.
        ioCap.setAnimCount(3);
        ioCap.setAnim(0, "marche");
        ioCap.setAnim(1, "saut");
        ioCap.setAnim(2, "chute");
    }

    // Exact comparison is fine here, as the times used, such as 0.5 and 2.5, have exact binary
    // values.
    static void ExpectClip(const AnimCap& inCap, const std::uint32_t inIndex, const float inStart, const float inEnd) {
        EXPECT_EQ(inCap.getAnimDesc(inIndex).start, inStart) << inCap.getAnimDesc(inIndex).name;
        EXPECT_EQ(inCap.getAnimDesc(inIndex).end, inEnd) << inCap.getAnimDesc(inIndex).name;
    }

private:
    tstest::TempFolder mFolder;
    std::string mOldFolder;
};

} // namespace

TEST_F(AnimCapTest, ResolvesEveryClipOnceAndEmptiesTheOnesTheNotesDoNotDelimit) {
    AnimCap cap;
    Name(cap, "data\\walk.anm");
    // Capturing starts after the capsule is filled, so the messages counted below come from
    // getTsAnim: that call does the search, not the setters.
    tstest::ReportCapture capture;
    ASSERT_NE(cap.getTsAnim(), nullptr);
    ExpectClip(cap, 0, 1.0f, 2.5f);
    // A clip that cannot be resolved becomes 0 to 0. The one bound that was found, 1.5 for the end
    // of saut, is not kept.
    ExpectClip(cap, 1, 0.0f, 0.0f);
    ExpectClip(cap, 2, 0.0f, 0.0f);
    const std::string& log = capture.Output();
    EXPECT_EQ(tstest::CountOf(log, "Note de debut manquante\n"), 1) << log;
    EXPECT_EQ(tstest::CountOf(log, "Impossible de trouver l'animation saut"), 1) << log;
    EXPECT_EQ(tstest::CountOf(log, "Notes inversées temporellement !!\n"), 1) << log;
    EXPECT_EQ(tstest::CountOf(log, "Impossible de trouver l'animation chute"), 1) << log;
    // Two in total, one each for saut and chute, so marche was not reported.
    EXPECT_EQ(tstest::CountOf(log, "Impossible"), 2) << log;
    EXPECT_EQ(tstest::CountOf(log, "\n\n"), 0) << "no blank line: " << log;

    // Resolved once: a second use searches nothing.
    capture.Clear();
    EXPECT_NE(cap.getTsAnim(), nullptr);
    EXPECT_EQ(capture.Output().find("Impossible"), std::string::npos) << capture.Output();
}

TEST_F(AnimCapTest, AnotherAnimationSearchesEveryClipAgain) {
    AnimCap cap;
    Name(cap, "data\\walk.anm");
    tstest::ReportCapture capture;
    ASSERT_NE(cap.getTsAnim(), nullptr);
    cap.setTsAnim("data\\run.anm");
    ASSERT_NE(cap.getTsAnim(), nullptr);
    ExpectClip(cap, 0, 0.5f, 1.0f);
    // saut failed in walk but resolves here, so an earlier failure does not stick. chute, absent
    // from run, is emptied.
    ExpectClip(cap, 1, 2.0f, 4.0f);
    ExpectClip(cap, 2, 0.0f, 0.0f);
}

TEST_F(AnimCapTest, AnUnknownNameIsLoggedAndGivesNoAnimation) {
    AnimCap cap;
    tstest::ReportCapture capture;
    EXPECT_EQ(cap.getTsAnim(), nullptr);
    EXPECT_EQ(tstest::CountOf(capture.Output(), "Attention, le nom du tsAnim n'a pas été spécifié\n"), 1);
    capture.Clear();
    // The load error is logged while the capsule is being named, before getTsAnim is called. After
    // it, getTsAnim warns as if no name had been given.
    Name(cap, "data\\nothing.anm");
    EXPECT_EQ(tstest::CountOf(capture.Output(), "Erreur lors du chargement de data\\nothing.anm"), 1)
        << capture.Output();
    EXPECT_EQ(cap.getTsAnim(), nullptr);
    EXPECT_EQ(tstest::CountOf(capture.Output(), "Attention, le nom du tsAnim"), 1) << capture.Output();
}

TEST_F(AnimCapTest, AnEmptyClipNameIsABrokenPrecondition) {
    AnimCap cap;
    cap.setAnimCount(1);
    tstest::ReportCapture capture;
    // Each call breaks one precondition only: here the index is valid and the name empty, below
    // the name is valid and index 1 is past the single entry.
    EXPECT_EQ(AssertionOf([&] { cap.setAnim(0, ""); }), "iStr[0] != 0");
    EXPECT_EQ(AssertionOf([&] { cap.setAnim(1, "marche"); }), "iIndex < mAnims.size()");
    EXPECT_EQ(cap.getAnimCount(), 1u);
}

TEST_F(AnimCapTest, AFramePlaysTheCapsuleClipWrappedInItsLength) {
    AnimCap cap;
    Name(cap, "data\\walk.anm");
    // Declared after the capsule, so it is released first and the capsule outlives the frame that
    // was given its address.
    const FramePtr frame(RhFrame::Create());
    frame->setAnimCap(&cap);
    ASSERT_NE(frame->GetTsAnim(), nullptr);
    frame->PlayAnim(0, true, 1.0f);
    // (frame time, animation time, sampled x): the clip runs from 1.0 to 2.5.
    struct Step {
        float t;
        float animTime;
        float x;
    };
    // The first update only sets the time base, so 10.0 gives 0. The length is 1.5, so at 12.0 the
    // 2.0 s elapsed wrap to 0.5, and at 12.75 the 2.75 s wrap to 1.25. On the ramp x equals time,
    // hence 1.0 plus the animation time.
    for (const Step step :
         {Step{10.0f, 0.0f, 1.0f}, Step{10.5f, 0.5f, 1.5f}, Step{12.0f, 0.5f, 1.5f}, Step{12.75f, 1.25f, 2.25f}}) {
        frame->Update(step.t);
        EXPECT_NEAR(frame->GetAnimTime(), step.animTime, 1e-5f) << step.t;
        EXPECT_NEAR(frame->location.x, step.x, 1e-5f) << step.t;
    }

    // An empty clip holds its start; an entry outside the capsule has no length either.
    frame->PlayAnim(1, true, 1.0f);
    frame->Update(13.0f);
    EXPECT_EQ(frame->GetAnimTime(), 0.0f);
    // saut was resolved as 0 to 0, so its start is time 0 of the ramp, where x is 0.
    EXPECT_NEAR(frame->location.x, 0.0f, 1e-5f);
    frame->PlayAnim(7, true, 1.0f);
    frame->Update(14.0f);
    EXPECT_EQ(frame->GetAnimTime(), 0.0f);
}

TEST_F(AnimCapTest, AFrameDrivenByACapsuleRefusesAPlainAnimation) {
    AnimCap cap;
    Name(cap, "data\\walk.anm");
    const FramePtr frame(RhFrame::Create());
    frame->setAnimCap(&cap);
    tstest::ReportCapture capture;
    EXPECT_EQ(AssertionOf([&] { frame->setTsAnim(nullptr); }), "!mAnimCap");
    // The refused call leaves the capsule's animation in place.
    EXPECT_NE(frame->GetTsAnim(), nullptr);
}
