#include "testing/ReportCapture.h"

#include "win32/WindowTestHooks.h"

#include <gtest/gtest.h>

namespace {

// The tests of a suite share one process: windows a test left behind end with it, as they would
// with its own process.
class WindowReset : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { win32::ResetWindows(); }
};

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    tstest::InstallDefaultReportHooks();
    testing::UnitTest::GetInstance()->listeners().Append(new WindowReset);
    return RUN_ALL_TESTS();
}
