#include "core/TsCore_Assert.h"
#include "core/TsCore_Param.h"
#include "core/TsCore_Report.h"

#include "testing/ReportCapture.h"
#include "win32/MessageBox.h"
#include "win32/TestHooks.h"

#include "testing/TestText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace ts::core;

namespace {

class ReportTest : public testing::Test {
protected:
    void SetUp() override { tscore_Param_Init(); }
};
using CallStackTest = ReportTest;

} // namespace

// A site answered "ignore" stays silent until the process ends: a test that ignores a site has
// sites of its own, and FailingSite is never ignored.
namespace probe {

void FailingSite(const bool holds) { TS_ASSERT(holds); }
void AnsweredSite(const bool holds) { TS_ASSERT(holds); }
void OtherSite(const bool holds) { TS_ASSERT(holds); }
void ThirdSite(const bool holds) { TS_ASSERT(holds); }
bool GuardedSite(const bool holds) { return TS_CHECK(holds); }

} // namespace probe

TEST_F(ReportTest, LineAndHeaderTextsByLevel) {
    struct Case {
        int level;
        const char* file;
        const char* function;
        const char* expected;
    };
    const Case cases[] = {
        {REPORT_MESSAGE, nullptr, nullptr, "<Tarsel 0.1416-debugopt> Message : hello\n"},
        {REPORT_MESSAGE, "a/File", "ns::F", "<Tarsel 0.1416-debugopt> Message : hello [a/File, ns::F(), L12]\n"},
        {REPORT_WARNING, "a/File", nullptr, "<Tarsel 0.1416-debugopt> Warning : hello [a/File, (), L12]\n"},
        {3, "a/File", "ns::F", ""},
        {-1, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        tstest::ReportCapture capture;
        Report(c.level, "hello", c.file, c.function, 12);
        EXPECT_EQ(capture.Output(), c.expected) << "level " << c.level;
    }
}

TEST_F(ReportTest, WarningBoxShowsTheTextAlone) {
    tstest::ReportCapture capture;
    Report(REPORT_WARNING, "careful", "a/File", "ns::F", 3);
    ASSERT_EQ(capture.Boxes().size(), 1u);
    EXPECT_EQ(capture.Boxes()[0].text, "careful");
    EXPECT_EQ(capture.Boxes()[0].caption, "Tarsel WARNING");
    EXPECT_EQ(capture.Boxes()[0].type, MB_TOPMOST | MB_ICONWARNING);
}

TEST_F(ReportTest, ErrorDumpsTheCallStackThenShowsAnErrorBox) {
    SetPointerParam(PR_STACK_TOP, reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) + 4096);
    tstest::ReportCapture capture;
    Report(REPORT_ERROR, "broken", nullptr, nullptr, 0);
    EXPECT_NE(capture.Output().find("<Tarsel 0.1416-debugopt> Error : broken\n"), std::string::npos);
    EXPECT_NE(capture.Output().find("<Tarsel> call-stack :\n[0] "), std::string::npos);
    ASSERT_EQ(capture.Boxes().size(), 1u);
    EXPECT_EQ(capture.Boxes()[0].caption, "Tarsel ERROR");
    EXPECT_EQ(capture.Boxes()[0].type, MB_TOPMOST | MB_ICONERROR);
}

TEST_F(ReportTest, ErrorWithoutAStackTopDumpsNothing) {
    SetPointerParam(PR_STACK_TOP, 0);
    tstest::ReportCapture capture;
    Report(REPORT_ERROR, "broken", nullptr, nullptr, 0);
    EXPECT_EQ(capture.Output().find("call-stack"), std::string::npos);
}

TEST_F(ReportTest, AssertionReportsConditionLocationAndQualifiedFunction) {
    tstest::ReportCapture capture;
    probe::FailingSite(true);
    EXPECT_EQ(capture.Questions(), 0);
    probe::FailingSite(false);
    EXPECT_EQ(capture.Questions(), 1);
    ASSERT_EQ(capture.Errors().size(), 1u);
    EXPECT_EQ(capture.Errors()[0], "Assert has failed on holds");
    EXPECT_NE(capture.Output().find("Assert has failed on holds [engine3d/tests/ReportTest.cpp, probe::FailingSite(), L"),
              std::string::npos)
        << capture.Output();
}

TEST_F(ReportTest, UserActionsOnAnAssertionSite) {
    tstest::ReportCapture capture;
    capture.AnswerQuestionsWith(IDRETRY);
    probe::AnsweredSite(false);
    probe::AnsweredSite(false);
    EXPECT_EQ(capture.Questions(), 2) << "retry reports again next time";

    capture.AnswerQuestionsWith(IDIGNORE);
    probe::AnsweredSite(false);
    EXPECT_EQ(capture.Questions(), 3);
    probe::AnsweredSite(false);
    EXPECT_EQ(capture.Questions(), 3) << "ignore silences the site";
    probe::OtherSite(false);
    EXPECT_EQ(capture.Questions(), 4) << "another site with the same text still reports";

    capture.AnswerQuestionsWith(IDABORT);
    probe::ThirdSite(false);
    EXPECT_EQ(capture.Questions(), 5) << "abort without a debugger continues";
}

TEST_F(ReportTest, CheckGivesTheConditionAndReportsLikeAnAssertion) {
    tstest::ReportCapture capture;
    EXPECT_TRUE(probe::GuardedSite(true));
    EXPECT_EQ(capture.Questions(), 0);
    EXPECT_FALSE(probe::GuardedSite(false));
    EXPECT_NE(capture.Output().find("Assert has failed on holds [engine3d/tests/ReportTest.cpp, probe::GuardedSite(), L"),
              std::string::npos)
        << "the enclosing function, not the expression's own: " << capture.Output();
    capture.AnswerQuestionsWith(IDIGNORE);
    EXPECT_FALSE(probe::GuardedSite(false));
    EXPECT_EQ(capture.Questions(), 2);
    EXPECT_FALSE(probe::GuardedSite(false)) << "an ignored site still gives the value";
    EXPECT_EQ(capture.Questions(), 2) << "ignore silences the site";
}

TEST_F(ReportTest, AskUserActionMapsTheButtons) {
    struct Case {
        int button;
        UserAction action;
    };
    const Case cases[] = {{IDABORT, USER_ABORT}, {IDRETRY, USER_RETRY}, {IDIGNORE, USER_IGNORE}, {0, USER_EXIT}};
    for (const Case& c : cases) {
        tstest::ReportCapture capture;
        capture.AnswerQuestionsWith(c.button);
        EXPECT_EQ(AskUserAction(), c.action);
        ASSERT_EQ(capture.Boxes().size(), 1u);
        EXPECT_EQ(capture.Boxes()[0].text, "Please select an action to do :");
        EXPECT_EQ(capture.Boxes()[0].caption, "Tarsel User Action");
        EXPECT_EQ(capture.Boxes()[0].type, MB_TOPMOST | MB_ICONQUESTION | MB_ABORTRETRYIGNORE);
    }
}

TEST_F(ReportTest, FailedAssertionWithoutAPersonExitsWithTheFaultCode) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        setenv("TS_NONINTERACTIVE", "1", 1);
        win32::SetMessageBoxResponder(nullptr, nullptr);
        win32::SetDebugOutputSink(nullptr, nullptr);
        probe::FailingSite(false);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
}

namespace {

__attribute__((noinline)) int Innermost(const char* label) {
    StackFrame frame{};
    if (!CallStackBegin(&frame)) {
        return 0;
    }
    return CallStackDump(&frame, label);
}
// A store after each call: the optimiser can neither fold the frames nor turn a call into a jump
// that leaves its caller's frame off the stack.
volatile int gLinesSeen = 0;
__attribute__((noinline)) int Middle(const char* label) {
    const int lines = Innermost(label);
    gLinesSeen = lines;
    return lines;
}
__attribute__((noinline)) int Outer(const char* label) {
    const int lines = Middle(label);
    gLinesSeen = lines;
    return lines;
}

} // namespace

TEST_F(CallStackTest, WalkStopsAtTheRecordedStackTop) {
    SetPointerParam(PR_STACK_TOP, reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)));
    tstest::ReportCapture capture;
    const int lines = Outer("t");
    EXPECT_GE(lines, 3);
    EXPECT_LE(lines, 4);
    EXPECT_EQ(tstest::CountOf(capture.Output(), "t["), lines);
    EXPECT_NE(capture.Output().find("t[0] "), std::string::npos);
}

TEST_F(CallStackTest, CallerAddressLiesInTheCaller) {
    SetPointerParam(PR_STACK_TOP, reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) + 4096);
    EXPECT_NE(GetCallerAddress(), 0u);
    SetPointerParam(PR_STACK_TOP, 0);
    EXPECT_EQ(GetCallerAddress(), 0u);
}

TEST_F(CallStackTest, BrokenFrameWordsEndTheWalk) {
    SetPointerParam(PR_STACK_TOP, ~std::uintptr_t{0});
    std::uintptr_t fakeStack[2] = {1, 2}; // a "saved frame pointer" below the frame itself
    const StackFrame bogus = {reinterpret_cast<std::uintptr_t>(&fakeStack[0]), 8, 1, 1};
    StackFrame out{};
    EXPECT_FALSE(CallStackNext(&out, &bogus));
    const StackFrame zero = {reinterpret_cast<std::uintptr_t>(&fakeStack[0]), 0, 1, 1};
    EXPECT_FALSE(CallStackNext(&out, &zero));
}
