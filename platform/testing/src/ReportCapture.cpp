#include "testing/ReportCapture.h"

#include "win32/MessageBox.h"
#include "win32/TestHooks.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace tstest {

namespace {

constexpr unsigned kButtonMask = 0x0000000F;
constexpr unsigned kIconMask = 0x000000F0;

std::string gLastError;

int DefaultMessageBox(void*, const char* text, const char* caption, const unsigned type) {
    std::fprintf(stderr, "[%s] %s\n", caption, text);
    if ((type & kIconMask) == MB_ICONERROR) {
        gLastError = text;
    }
    if ((type & kButtonMask) == MB_ABORTRETRYIGNORE) {
        ADD_FAILURE() << "unexpected assertion: " << gLastError;
        return IDRETRY;
    }
    return IDOK;
}

} // namespace

void InstallDefaultReportHooks() {
    win32::SetDebugOutputSink(nullptr, nullptr);
    win32::SetMessageBoxResponder(DefaultMessageBox, nullptr);
}

ReportCapture::ReportCapture() : mAnswer(IDRETRY) {
    win32::SetDebugOutputSink(OnOutput, this);
    win32::SetMessageBoxResponder(OnMessageBox, this);
}

ReportCapture::~ReportCapture() { InstallDefaultReportHooks(); }

std::vector<std::string> ReportCapture::Errors() const {
    std::vector<std::string> errors;
    for (const MessageBoxRecord& box : mBoxes) {
        if ((box.type & kIconMask) == MB_ICONERROR) {
            errors.push_back(box.text);
        }
    }
    return errors;
}

void ReportCapture::Clear() {
    mOutput.clear();
    mBoxes.clear();
    mQuestions = 0;
}

void ReportCapture::OnOutput(void* const context, const char* const text) {
    static_cast<ReportCapture*>(context)->mOutput += text;
}

int ReportCapture::OnMessageBox(void* const context, const char* const text, const char* const caption,
                                const unsigned type) {
    ReportCapture& capture = *static_cast<ReportCapture*>(context);
    capture.mBoxes.push_back({text, caption, type});
    if (capture.mOnBox) {
        capture.mOnBox(capture.mBoxes.back());
    }
    if ((type & kButtonMask) == MB_ABORTRETRYIGNORE) {
        ++capture.mQuestions;
        return capture.mAnswer;
    }
    return IDOK;
}

} // namespace tstest
