// What reaches stderr: the program's Latin-1 texts arrive as UTF-8; a test's sink still sees the
// bytes the program holds.

#include "win32/Debug.h"
#include "win32/MessageBox.h"
#include "win32/TestHooks.h"

#include "testing/ReportCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

// "Déjà initialisé" in Latin-1, and as UTF-8.
constexpr const char* kLatin1 = "D\xE9j\xE0 initialis\xE9";
constexpr const char* kUtf8 = "D\xC3\xA9j\xC3\xA0 initialis\xC3\xA9";

// What the call wrote to stderr.
template <class Call> std::string Stderr(const Call& call) {
    std::fflush(stderr);
    std::FILE* const capture = std::tmpfile();
    EXPECT_NE(capture, nullptr);
    const int saved = dup(fileno(stderr));
    dup2(fileno(capture), fileno(stderr));
    call();
    std::fflush(stderr);
    dup2(saved, fileno(stderr));
    close(saved);
    std::string written;
    std::rewind(capture);
    for (int c = std::fgetc(capture); c != EOF; c = std::fgetc(capture)) {
        written += static_cast<char>(c);
    }
    std::fclose(capture);
    return written;
}

} // namespace

TEST(TextOutputTest, DebugOutputAndUnansweredBoxesReachStderrAsUtf8) {
    ASSERT_FALSE(win32::IsInteractive());
    EXPECT_EQ(Stderr([] { OutputDebugStringA(kLatin1); }), kUtf8);
    // Longer than any buffer a conversion might use, with a two-byte form at every position.
    std::string longLatin1;
    std::string longUtf8;
    for (int i = 0; i < 700; ++i) {
        longLatin1 += i % 3 == 0 ? "\xE9" : "a";
        longUtf8 += i % 3 == 0 ? "\xC3\xA9" : "a";
    }
    EXPECT_EQ(Stderr([&] { OutputDebugStringA(longLatin1.c_str()); }), longUtf8);
    // The box as the program shows it, without the test main's responder.
    win32::SetMessageBoxResponder(nullptr, nullptr);
    EXPECT_EQ(Stderr([] { EXPECT_EQ(MessageBoxA(nullptr, kLatin1, "Probl\xE8me", MB_OK | MB_ICONWARNING), IDOK); }),
              "[Probl\xC3\xA8me] D\xC3\xA9j\xC3\xA0 initialis\xC3\xA9\n");
    tstest::InstallDefaultReportHooks();
}

TEST(TextOutputTest, ASinkSeesTheProgramsOwnBytes) {
    std::string seen;
    win32::SetDebugOutputSink(
        [](void* const context, const char* const text) { *static_cast<std::string*>(context) += text; }, &seen);
    const std::string written = Stderr([] { OutputDebugStringA(kLatin1); });
    win32::SetDebugOutputSink(nullptr, nullptr);
    EXPECT_EQ(seen, kLatin1);
    EXPECT_EQ(written, "");
}
