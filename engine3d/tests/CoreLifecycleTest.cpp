#include "CoreTestSupport.h"

#include "src/Core/PC/TsCore_Run.h"

#include "core/TsCore.h"
#include "core/TsCore_Param.h"
#include "testing/ReportCapture.h"
#include "win32/Message.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include <unistd.h>

using namespace ts::core;
using component::PHASE_INIT;
using component::PHASE_SHUT;
using component::PHASE_UPDATE;

namespace {

using CoreLifecycleTest = CoreTest;

const std::vector<std::string> kInitOrder = {"core", "mem", "libc",  "math",     "file",  "net",
                                             "ctrl", "nvr", "clock", "platform", "memlog"};
const std::vector<std::string> kUpdateOrder = {"hrdw update", "hrdw state", "param", "core", "mem",  "libc",
                                               "math",        "clock",      "file",  "net",  "ctrl", "nvr"};
const std::vector<std::string> kShutOrder = {"ctrl", "net", "nvr",  "file",  "clock",   "math",
                                             "libc", "mem", "core", "param", "platform"};

bool QuitIsPosted(int* const code) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            *code = static_cast<int>(message.wParam);
            return true;
        }
    }
    return false;
}

} // namespace

TEST_F(CoreLifecycleTest, ComponentsRunInTheirOrderOncePerStart) {
    StepRecorder recorder;
    ASSERT_TRUE(Init());
    ASSERT_TRUE(Init()) << "a second start does nothing";
    EXPECT_EQ(recorder.Steps(PHASE_INIT), kInitOrder);

    Update();
    EXPECT_EQ(recorder.Steps(PHASE_UPDATE), kUpdateOrder);

    Shutdown();
    Shutdown();
    EXPECT_EQ(recorder.Steps(PHASE_SHUT), kShutOrder) << "a second stop does nothing";

    recorder.Clear();
    ASSERT_TRUE(Init()) << "pre-init stays, so the engine starts again";
    EXPECT_EQ(recorder.Steps(PHASE_INIT), kInitOrder);
}

TEST_F(CoreLifecycleTest, ShutdownWithoutInitDoesNothing) {
    StepRecorder recorder;
    Shutdown();
    EXPECT_TRUE(recorder.Steps(PHASE_SHUT).empty());
    int code = -1;
    EXPECT_FALSE(QuitIsPosted(&code));
}

TEST_F(CoreLifecycleTest, FailedComponentIsLoggedAndTheStartGoesOn) {
    StepRecorder recorder;
    recorder.Answer(PHASE_INIT, "file", 0);
    tstest::ReportCapture capture;
    EXPECT_TRUE(Init());
    EXPECT_NE(capture.Output().find("<Tarsel> Component \"file\" failed to initialize !\n"), std::string::npos)
        << capture.Output();
    EXPECT_EQ(recorder.Steps(PHASE_INIT), kInitOrder);
    EXPECT_TRUE(capture.Boxes().empty());
    EXPECT_EQ(RunExitCode(), EXIT_CODE_SUCCESS);
}

TEST_F(CoreLifecycleTest, PlatformRunsFromInitToTheEndOfShutdown) {
    EXPECT_FALSE(IsPlatformRunning());
    ASSERT_TRUE(Init());
    EXPECT_TRUE(IsPlatformRunning());
    Shutdown();
    EXPECT_FALSE(IsPlatformRunning());
}

TEST_F(CoreLifecycleTest, ShutdownPostsTheQuitMessage) {
    ASSERT_TRUE(Init());
    Shutdown();
    int code = -1;
    ASSERT_TRUE(QuitIsPosted(&code));
    EXPECT_EQ(code, 0);
}

TEST_F(CoreLifecycleTest, PreInitFillsTheProcessParameters) {
    SetUInt32Param(PR_WINDOW_WIDTH, 1);
    static const char commandLine[] = "alpha \"b c\"";
    char stackTop = 0;
    ASSERT_TRUE(PreInit(Instance(), commandLine, &stackTop));

    std::uint32_t width = 0;
    GetUInt32Param(PR_WINDOW_WIDTH, &width);
    EXPECT_EQ(width, 640u) << "the table is back to its defaults";
    const char* text = nullptr;
    ASSERT_TRUE(GetStringParam(PR_COMMAND_LINE, &text));
    EXPECT_EQ(text, commandLine) << "the table keeps the caller's text";
    char directory[PATH_MAX];
    ASSERT_NE(getcwd(directory, sizeof(directory)), nullptr);
    ASSERT_TRUE(GetStringParam(PR_CURRENT_DIRECTORY, &text));
    EXPECT_STREQ(text, directory);
    std::uintptr_t value = 0;
    GetPointerParam(PR_INSTANCE, &value);
    EXPECT_EQ(value, reinterpret_cast<std::uintptr_t>(Instance()));
    GetPointerParam(PR_WINDOW_PROC, &value);
    EXPECT_EQ(value, reinterpret_cast<std::uintptr_t>(&WindowProc));

    ASSERT_TRUE(PreInit(Instance(), nullptr, &stackTop));
    ASSERT_TRUE(GetStringParam(PR_COMMAND_LINE, &text));
    EXPECT_STREQ(text, "") << "no command line reads as an empty one";
}

TEST_F(CoreLifecycleTest, InitPublishesTheStackAndPrintsTheBanner) {
    char stackTop = 0;
    PreInit(Instance(), "", &stackTop);
    tstest::ReportCapture capture;
    ASSERT_TRUE(Init());

    std::uintptr_t value = 1;
    GetPointerParam(PR_STACK_TOP, &value);
    EXPECT_EQ(value, reinterpret_cast<std::uintptr_t>(&stackTop));
    GetPointerParam(PR_EXE_BASE, &value);
    EXPECT_EQ(value, 0u);
    for (const int id : {10, 11, 12, 14}) {
        std::uint32_t zero = 1;
        GetUInt32Param(ParamId{id}, &zero);
        EXPECT_EQ(zero, 0u) << "parameter " << id;
    }

    char stackLine[96];
    std::snprintf(stackLine, sizeof(stackLine), "<Tarsel> Stack : 0x%016llx (0 Ko)\n",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&stackTop)));
    const std::string& output = capture.Output();
    std::string banner(">> Tarsel Core-Engine is running\n\n<Tarsel> CoreEngine 0.1416-debugopt\n"
                       "<Tarsel> Exe   : 0x0000000000000000 (0 Ko)\n");
    banner.append(stackLine).append("<Tarsel> Heap  : 0x0000000000000000 (0 Ko)\n");
    EXPECT_EQ(output.find(banner), 0u) << output;
    const std::size_t starting = output.find("<Tarsel> Components initialization ...\n");
    EXPECT_NE(starting, std::string::npos);
    EXPECT_GT(output.find("<Tarsel> Components initialized.\n"), starting);
}

TEST(CoreWithoutPreInitTest, InitRefusesToStart) {
    StepRecorder recorder;
    tstest::ReportCapture capture;
    EXPECT_FALSE(Init());
    ASSERT_EQ(capture.Errors().size(), 1u);
    EXPECT_EQ(capture.Errors()[0], "\n\n\n** Overload the main() function is not allowed !\n** Use the function "
                                   "[void GameMain()] as your application entrypoint.");
    EXPECT_EQ(capture.Questions(), 1) << "the user chooses what happens next, as for an assertion";
    EXPECT_NE(capture.Output().find(">> Tarsel Core-Engine is running\n"), std::string::npos);
    EXPECT_TRUE(recorder.Steps(PHASE_INIT).empty());
    EXPECT_EQ(RunExitCode(), EXIT_CODE_FAULT);
    EXPECT_TRUE(IsPlatformRunning()) << "set before the start is refused";
}

TEST(CoreVersionTest, NamesTheEngine) {
    EXPECT_EQ(GetMajorVersion(), 0);
    EXPECT_EQ(GetMinorVersion(), 1416);
    EXPECT_STREQ(GetBuildName(), "debugopt");
}
