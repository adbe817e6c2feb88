// Boxes shown by a process of their own: its answer is the box's, and a termination request takes
// the box down while the request stays for the program's loop. The helper's part is played by
// shell commands.

#include "WindowFixture.h"

#include "win32/MessageBox.h"
#include "win32/TestHooks.h"
#include "win32/WindowTestHooks.h"

#include "testing/ReportCapture.h"
#include "testing/TempFolder.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr UINT kQuestion = MB_ABORTRETRYIGNORE | MB_ICONQUESTION;
constexpr UINT kError = MB_OK | MB_ICONERROR;

std::string Contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

// Waits up to ten seconds for the file to hold something.
bool AwaitContents(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Contents(path).empty()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class MessageBoxProcessTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        mWindow = MakeWindow();
        ShowWindow(mWindow, SW_SHOWNORMAL);
        Drain();
        win32::SetMessageBoxResponder(nullptr, nullptr);
    }
    void TearDown() override {
        win32::SetMessageBoxHelper(nullptr);
        tstest::InstallDefaultReportHooks();
        Drain();
    }

    // The box shown by `sh -c SCRIPT`; the script's $1.. are the helper's arguments.
    static int Ask(const std::string& script, const UINT type, const char* const text = "texte",
                   const char* const caption = "titre") {
        const char* const command[] = {"/bin/sh", "-c", script.c_str(), "sh", nullptr};
        win32::SetMessageBoxHelper(command);
        const int answer = MessageBoxA(nullptr, text, caption, type);
        win32::SetMessageBoxHelper(nullptr);
        return answer;
    }

    static bool Holds(const std::vector<MSG>& messages, const HWND window, const UINT message) {
        return std::any_of(messages.begin(), messages.end(),
                           [&](const MSG& m) { return m.hwnd == window && m.message == message; });
    }

    enum class Request { Signal, Close };

    // Shows a box whose helper never answers, makes the request once the helper runs, and checks
    // that the box goes at once and the request stays; the box's answer is returned.
    int AskUntilRequest(const Request request, const UINT type) const {
        const tstest::TempFolder folder;
        const std::string pidFile = folder.Path("pid");
        std::thread requester([&] {
            if (AwaitContents(pidFile)) {
                MakeRequest(request);
            }
        });
        const auto start = std::chrono::steady_clock::now();
        const int answer = Ask("echo $$ >'" + pidFile + "'; exec sleep 60", type);
        const auto waited = std::chrono::steady_clock::now() - start;
        requester.join();
        EXPECT_LT(waited, std::chrono::seconds(10));
        // The helper is ended and reaped.
        const pid_t helper = static_cast<pid_t>(std::stol("0" + Contents(pidFile)));
        EXPECT_GT(helper, 0);
        EXPECT_EQ(kill(helper, 0), -1);
        EXPECT_EQ(errno, ESRCH);
        EXPECT_TRUE(Holds(Drain(), mWindow, MessageOf(request)));
        return answer;
    }

    static void ExpectSdlCatchesTheSignal() {
        struct sigaction action {};
        sigaction(SIGTERM, nullptr, &action);
        // Else the signal would end the test: SDL catches it once its video runs.
        ASSERT_NE(action.sa_handler, SIG_DFL);
    }

    void MakeRequest(const Request request) const {
        if (request == Request::Signal) {
            kill(getpid(), SIGTERM);
        } else {
            win32::InjectWindowEvent(mWindow, win32::WindowEvent::Close);
        }
    }

    // What the program's loop sees of the request afterwards, for its window.
    UINT MessageOf(const Request request) const { return request == Request::Signal ? WM_QUIT : WM_CLOSE; }

    HWND mWindow = nullptr;
};

} // namespace

TEST_F(MessageBoxProcessTest, TheHelpersAnswerIsTheBoxs) {
    struct Case {
        const char* script;
        UINT type;
        int expected;
    };
    const Case cases[] = {
        {"echo 1", kError, IDOK},
        {"echo 4", kQuestion, IDRETRY},
        {"printf 5", kQuestion, IDIGNORE},
        // Written at once, the process ending later.
        {"echo 3; sleep 0.3", kQuestion, IDABORT},
        // A process left behind that holds the output open does not hold up the answer.
        {"echo 4; sleep 3 &", kQuestion, IDRETRY},
        // No answer the box could give.
        {"echo 1", kQuestion, 0},
        {"echo 4", kError, 0},
        {"echo 4x", kQuestion, 0},
        {"echo", kError, 0},
        {"yes 4 | head -c 100000", kQuestion, 0},
        // Ended without answering, or died.
        {"exit 0", kError, 0},
        {"kill -9 $$", kQuestion, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Ask(c.script, c.type), c.expected) << c.script;
    }
}

TEST_F(MessageBoxProcessTest, TheTextsReachTheHelperAsTheyStand) {
    const tstest::TempFolder folder;
    const std::string seen = folder.Path("arguments");
    const char* const caption = "Probl\xE8me \"$HOME\" `id`; *";
    const char* const text = "ligne 1\nligne 2 $(exit 3) 'x' \\ | &";
    EXPECT_EQ(Ask("printf '%s\\0' \"$@\" >'" + seen + "'; echo 1", kError, text, caption), IDOK);
    const std::string expected =
        std::to_string(getpid()) + '\0' + std::to_string(kError) + '\0' + caption + '\0' + text + '\0';
    EXPECT_EQ(Contents(seen), expected);
}

TEST_F(MessageBoxProcessTest, ATerminationRequestTakesTheBoxDown) {
    ExpectSdlCatchesTheSignal();
    for (const Request request : {Request::Signal, Request::Close}) {
        EXPECT_EQ(AskUntilRequest(request, kError), IDOK);
        EXPECT_EQ(AskUntilRequest(request, kQuestion), 0);
    }
}

// The input a person gives the program's window while the box is up is not read: it must not fill
// SDL's queue, which would lose the quit.
TEST_F(MessageBoxProcessTest, InputWhileTheBoxIsUpDoesNotLoseTheRequest) {
    ExpectSdlCatchesTheSignal();
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    while (SDL_PushEvent(&motion) == 1) {
    }
    EXPECT_EQ(AskUntilRequest(Request::Signal, kError), IDOK);
}

TEST_F(MessageBoxProcessTest, NoBoxIsShownOnceTheProgramIsAskedToEnd) {
    for (const Request request : {Request::Signal, Request::Close}) {
        const tstest::TempFolder folder;
        const std::string started = folder.Path("started");
        MakeRequest(request);
        EXPECT_EQ(Ask("touch '" + started + "'; echo 4", kQuestion), 0);
        EXPECT_FALSE(std::filesystem::exists(started));
        EXPECT_TRUE(Holds(Drain(), mWindow, MessageOf(request)));
    }
}

TEST_F(MessageBoxProcessTest, AResponderAnswersBeforeTheHelper) {
    const tstest::TempFolder folder;
    const std::string started = folder.Path("started");
    win32::SetMessageBoxResponder([](void*, const char*, const char*, UINT) { return IDIGNORE; }, nullptr);
    EXPECT_EQ(Ask("touch '" + started + "'; echo 4", kQuestion), IDIGNORE);
    EXPECT_FALSE(std::filesystem::exists(started));
}

TEST_F(MessageBoxProcessTest, TheAnswerComesAlsoWhenSigchldIsIgnored) {
    const auto previous = signal(SIGCHLD, SIG_IGN);
    EXPECT_EQ(Ask("echo 4", kQuestion), IDRETRY);
    signal(SIGCHLD, previous);
}

// The layer's own helper, with no display to show a box on, gives no answer and says why on the
// program's error output.
TEST_F(MessageBoxProcessTest, TheHelperSaysWhyNoBoxCanBeShown) {
    const char* const helper = TS_MESSAGE_BOX_HELPER;
    const char* const command[] = {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", helper, nullptr};
    win32::SetMessageBoxHelper(command);
    testing::internal::CaptureStderr();
    const auto start = std::chrono::steady_clock::now();
    const int answer = MessageBoxA(nullptr, "texte", "titre", kError);
    const auto waited = std::chrono::steady_clock::now() - start;
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, 0);
    // It waits for nobody: a loaded machine only slows its start.
    EXPECT_LT(waited, std::chrono::seconds(30));
    const std::string said = "win32_message_box: no box could be shown: ";
    const std::size_t at = output.find(said);
    ASSERT_NE(at, std::string::npos) << output;
    const std::string reason = output.substr(at + said.size(), output.find('\n', at) - at - said.size());
    EXPECT_FALSE(reason.empty()) << output;
}
