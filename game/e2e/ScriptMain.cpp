// The game played end to end by a script: its own GameMain over the scripted application. It
// ends with the fault code when the run fails or the script did not reach its end.

#include "ScriptedApplication.h"

#include "front/GameMain.h"

#include "utils/ErrorCode.h"

#include "core/TsCore.h"

void GameMain() {
    if (PlayGame<ScriptedApplication>() != ERROR_OK || !ScriptedApplication::isFinished()) {
        ts::core::Exit(ts::core::EXIT_CODE_FAULT);
    }
}
