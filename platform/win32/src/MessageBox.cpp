#include "win32/MessageBox.h"
#include "win32/TestHooks.h"

#include "Latin1.h"
#include "MessageBoxProcess.h"
#include "MessageBoxType.h"
#include "SdlMessageBox.h"
#include "SystemEvents.h"

#include <cstdio>

namespace {

win32::MessageBoxResponder gResponder = nullptr;
void* gResponderContext = nullptr;
const char* const* gTestHelper = nullptr;

// The layer's own program that shows one box, built beside it.
constexpr const char* kHelper[] = {TS_MESSAGE_BOX_HELPER, nullptr};

// Without a person to answer, the box is written out and stays unanswered.
int AnswerNonInteractive(const char* text, const char* caption, const UINT type) {
    std::fputc('[', stderr);
    win32::PutLatin1(caption, stderr);
    std::fputs("] ", stderr);
    win32::PutLatin1(text, stderr);
    std::fputc('\n', stderr);
    return win32::UnansweredAnswer(type);
}

} // namespace

void win32::SetMessageBoxResponder(const MessageBoxResponder responder, void* const context) {
    gResponder = responder;
    gResponderContext = context;
}

void win32::SetMessageBoxHelper(const char* const* const command) {
    gTestHelper = command;
}

int MessageBoxA(HWND, const LPCSTR text, const LPCSTR caption, const UINT type) {
    if (gResponder != nullptr) {
        return gResponder(gResponderContext, text, caption, type);
    }
    if (gTestHelper == nullptr && !win32::IsInteractive()) {
        return AnswerNonInteractive(text, caption, type);
    }
    // A program asked to end is not held up by a box it has yet to show.
    if (win32::IsTerminationRequested()) {
        return win32::UnansweredAnswer(type);
    }
    const std::optional<int> answer =
        win32::AskInOwnProcess(gTestHelper != nullptr ? gTestHelper : kHelper, text, caption, type);
    return answer.has_value() ? *answer : win32::ShowSdlMessageBox(text, caption, type);
}
