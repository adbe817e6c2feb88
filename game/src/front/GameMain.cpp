/*
 * Sets the screen size, publishes the application through the global pointer, runs it and reports
 * a failed run. The same size goes to the engine's parameters and to the kit's system, so both
 * must change together.
 */
#include "GameMain.h"

#include "Application.h"
#include "GameErrorReport.h"

#include "system/SystemTarsel.h"
#include "utils/ErrorCode.h"
#include "utils/Point2i.h"

#include "core/TsCore_Param.h"

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

} // namespace

void SetGameScreenParams() {
    ts::core::SetUInt32Param(ts::core::PR_WINDOW_WIDTH, kScreenWidth);
    ts::core::SetUInt32Param(ts::core::PR_WINDOW_HEIGHT, kScreenHeight);
    ts::core::SetUInt32Param(ts::core::PR_RASTER_WIDTH, kScreenWidth);
    ts::core::SetUInt32Param(ts::core::PR_RASTER_HEIGHT, kScreenHeight);
}

int RunGameApplication(Application& ioApplication) {
    // Set before RunApplication, which fetches the application through GetApplication and would
    // assert on a null pointer.
    gApplication = &ioApplication;
    ioApplication.getSystem()->setScreenSize(Point2i(kScreenWidth, kScreenHeight));
    return RunApplication();
}

int RunApplication() {
    Application& application = *GetApplication();
    application.setName("Quildane");
    const int err = application.run();
    // A run that ended on a fatal report, which asks to quit, has said why already.
    if (err != ERROR_OK && !application.isQuitRequested()) {
        ReportGameError(application.getErrorText(err));
    }
    // The code is returned even when the report was skipped.
    return err;
}
