#include "core/TsCore.h"
#include "core/TsCore_Param.h"
#include "testing/BuildFolder.h"
#include "testing/ReportCapture.h"
#include "win32/Window.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

using namespace ts::core;

namespace {

// What this test program's GameMain does; each test sets it in the child that runs WinMain.
void (*gGameMainBody)() = nullptr;

// Exit codes through which the child tells which check failed.
enum ChildFailure : int {
    FAILED_COMMAND_LINE = 20,
    FAILED_INSTANCE,
    FAILED_INIT,
    FAILED_CLIENT_SIZE,
};

char gInstance;

void StartAt640By480() {
    const char* commandLine = nullptr;
    GetStringParam(PR_COMMAND_LINE, &commandLine);
    if (commandLine == nullptr || std::strcmp(commandLine, "--flag value") != 0) {
        _exit(FAILED_COMMAND_LINE);
    }
    std::uintptr_t instance = 0;
    GetPointerParam(PR_INSTANCE, &instance);
    if (instance != reinterpret_cast<std::uintptr_t>(&gInstance)) {
        _exit(FAILED_INSTANCE);
    }
    SetUInt32Param(PR_WINDOW_WIDTH, 640);
    SetUInt32Param(PR_WINDOW_HEIGHT, 480);
    SetUInt32Param(PR_RASTER_WIDTH, 640);
    SetUInt32Param(PR_RASTER_HEIGHT, 480);
    if (!Init()) {
        _exit(FAILED_INIT);
    }
    std::uintptr_t window = 0;
    GetPointerParam(PR_MAIN_WINDOW, &window);
    RECT client{};
    if (!GetClientRect(reinterpret_cast<HWND>(window), &client) || client.right != 640 || client.bottom != 480) {
        _exit(FAILED_CLIENT_SIZE);
    }
}

void StartWithoutVideo() {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    Init();
}

// Runs WinMain in a child process and returns its exit code, or -1 when it did not exit.
int ExitCodeOfWinMain(void (*const body)()) {
    const pid_t child = fork();
    if (child == 0) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        gGameMainBody = body;
        // Assertions are answered with retry, so a failed start ends through WinMain itself.
        tstest::ReportCapture capture;
        static char commandLine[] = "--flag value";
        WinMain(reinterpret_cast<HINSTANCE>(&gInstance), nullptr, commandLine, SW_SHOWNORMAL);
        _exit(100);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

std::string DemoPath() {
    return (tstest::BuildFolder() / "engine3d/demo/core_demo").string();
}

// The demo as a child process with its standard error on a pipe.
struct Demo {
    pid_t pid;
    int errorOutput;
};

Demo StartDemo(const char* const frames) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return {-1, -1};
    }
    const std::string path = DemoPath();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("TS_NONINTERACTIVE", "1", 1);
        if (frames != nullptr) {
            execl(path.c_str(), path.c_str(), "--frames", frames, static_cast<char*>(nullptr));
        } else {
            execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    close(pipeEnds[1]);
    return {pid, pipeEnds[0]};
}

// Reads the demo's standard error until `wanted` shows, or to its end when `wanted` is null; gives
// up after a while so that a demo that never gets there fails the test instead of hanging it.
bool ReadUntil(const Demo& demo, const char* const wanted, std::string& output) {
    const auto found = [&] { return wanted != nullptr && output.find(wanted) != std::string::npos; };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    char buffer[4096];
    while (!found() && std::chrono::steady_clock::now() < deadline) {
        pollfd readable = {demo.errorOutput, POLLIN, 0};
        if (poll(&readable, 1, 100) <= 0) {
            continue;
        }
        const ssize_t count = read(demo.errorOutput, buffer, sizeof(buffer));
        if (count <= 0) {
            return wanted == nullptr;
        }
        output.append(buffer, static_cast<std::size_t>(count));
    }
    return found();
}

// Reads the rest of the output first: a demo writing into a closed pipe would die of it.
int WaitForExit(const Demo& demo, std::string& output) {
    ReadUntil(demo, nullptr, output);
    close(demo.errorOutput);
    int status = 0;
    if (waitpid(demo.pid, &status, 0) != demo.pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

} // namespace

void GameMain() {
    if (gGameMainBody != nullptr) {
        gGameMainBody();
    }
}

TEST(CoreEntryTest, NormalRunEndsWithSuccess) {
    EXPECT_EQ(ExitCodeOfWinMain(StartAt640By480), EXIT_CODE_SUCCESS);
    EXPECT_EQ(ExitCodeOfWinMain(nullptr), EXIT_CODE_SUCCESS) << "a program that never starts the engine";
}

TEST(CoreEntryTest, FailedStartEndsWithTheFaultCode) {
    EXPECT_EQ(ExitCodeOfWinMain(StartWithoutVideo), EXIT_CODE_FAULT);
}

TEST(CoreEntryTest, AnExceptionOutOfGameMainEndsWithTheFaultCode) {
    EXPECT_EQ(ExitCodeOfWinMain([] {
                  StartAt640By480();
                  throw std::runtime_error("listener failed");
              }),
              EXIT_CODE_FAULT);
    EXPECT_EQ(ExitCodeOfWinMain([] { throw 42; }), EXIT_CODE_FAULT) << "not a standard exception";
}

TEST(CoreDemoTest, RunsTheFramesItIsGiven) {
    const Demo demo = StartDemo("3");
    ASSERT_GT(demo.pid, 0);
    std::string output;
    EXPECT_TRUE(ReadUntil(demo, "core_demo: 3 frames, frame count reached\n", output)) << output;
    EXPECT_EQ(WaitForExit(demo, output), 0) << output;
}

TEST(CoreDemoTest, QuitRequestEndsTheRun) {
    const Demo demo = StartDemo(nullptr);
    ASSERT_GT(demo.pid, 0);
    std::string output;
    const bool running = ReadUntil(demo, "<Tarsel> Components initialized.\n", output);
    kill(demo.pid, running ? SIGTERM : SIGKILL);
    ASSERT_TRUE(running) << output;
    EXPECT_TRUE(ReadUntil(demo, ", quit\n", output)) << output;
    EXPECT_EQ(WaitForExit(demo, output), 0) << output;
}
