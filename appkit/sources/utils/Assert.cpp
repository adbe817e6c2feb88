#include "Assert.h"

#include "ApplicationHooks.h"
#include "Format.h"
#include "MsgBox.h"
#include "core/TsCore.h"
#include "win32/MessageBox.h"

namespace {

constexpr int kReportBSize = 256;

AssertEndHook gEndHook = nullptr;
bool gReporting = false;

// Cleared on the way out too, so a test hook that throws leaves the next assertion reported.
class ReportingScope {
public:
    ReportingScope() { gReporting = true; }
    ~ReportingScope() { gReporting = false; }
    ReportingScope(const ReportingScope&) = delete;
    ReportingScope& operator=(const ReportingScope&) = delete;
};

void Report(const char* const iCondition) {
    char text[kReportBSize];
    Asnprintf(text, kReportBSize, "assertion attrapée %s", iCondition);
    MsgBox("%s", text);
    if (GetApplicationHooks().pauseUpdates != nullptr) {
        GetApplicationHooks().pauseUpdates();
    }
    MessageBoxA(nullptr, text, "Erreur", MB_OK | MB_ICONERROR | MB_TOPMOST);
}

} // namespace

void AssertCaught(const char* const iCondition) {
    const char* const condition = iCondition != nullptr ? iCondition : "";
    // An assertion failing while one is reported (in the 2D engine's hook, say) ends the program
    // at once instead of reporting again without end.
    if (!gReporting) {
        const ReportingScope scope;
        Report(condition);
    }
    if (gEndHook != nullptr) {
        gEndHook(condition);
    }
    ts::core::Exit(ts::core::EXIT_CODE_FAULT);
}

void SetAssertEndHook(const AssertEndHook iHook) {
    gEndHook = iHook;
}
